#pragma once

// The basket grid's line commands: change a line (or tick it, on the "Seç" column), delete
// a line, empty the basket. Each change is made on the server and the basket reloaded.

#include <QObject>

#include <functional>
#include <memory>

class DataTable;
class QMenu;
class SepetGorunumu;
class TSQLConnection;
class TSonucBilgisi;

class SepetSatirIslemleri : public QObject
{
    Q_OBJECT
public:
    // Adds the context menu and the double click to sepet's grid. bagc and sbilgi are the
    // main window's.
    SepetSatirIslemleri(SepetGorunumu &sepet, TSQLConnection &bagc, TSonucBilgisi &sbilgi);

    // The change dialog of basket line satir of sepet (the stock dialog owns it).
    using Degistirici = std::function<void(const DataTable &sepet, int satir)>;
    void setSatirDegistirici(Degistirici degistir) { m_degistir = std::move(degistir); }
    // For tests: the pause between connection attempts (the real one is 500 ms).
    void setRetryPause(int ms) { m_retryPauseMs = ms; }

    void Deitir1Click();     // "Satır Değiştir", and a double click on a line
    void SatrSil1Click();    // "Satır Sil"
    void HepsiniSil1Click(); // "Hepsini Sil"

    QMenu *PopupMenu1;

private:
    // The table row of the focused line, the cursor moved to it; -1 when none is focused.
    int odakSatiri();
    // A copy of the main connection opened with BaglantiAc and its message; null on failure.
    std::unique_ptr<TSQLConnection> baglan();

    SepetGorunumu &m_sepet;
    TSQLConnection &m_bagc;
    TSonucBilgisi &m_sbilgi;
    Degistirici m_degistir;
    int m_retryPauseMs = -1;
};
