#pragma once

// The basket grid's line commands: change a line (or tick it, on the "Seç" column), delete
// a line, empty the basket. Each change is made on the server and the basket reloaded.

#include <QObject>

#include <functional>
#include <memory>

class DataTable;
class QMenu;
class SepetGorunumu;
class TSonucBilgisi;

class SepetSatirIslemleri : public QObject
{
    Q_OBJECT
public:
    // Adds the context menu and the double click to sepet's grid; the changes go over the
    // tab's connections. sbilgi is the main window's session.
    SepetSatirIslemleri(SepetGorunumu &sepet, TSonucBilgisi &sbilgi);

    // The change dialog of basket line satir of sepet (the stock dialog owns it).
    using Degistirici = std::function<void(const DataTable &sepet, int satir)>;
    void setSatirDegistirici(Degistirici degistir) { m_degistir = std::move(degistir); }

    void Deitir1Click();     // "Satır Değiştir", and a double click on a line
    void SatrSil1Click();    // "Satır Sil"
    void HepsiniSil1Click(); // "Hepsini Sil"

    QMenu *PopupMenu1;

private:
    // The table row of the focused line, the cursor moved to it; -1 when none is focused.
    int odakSatiri();

    SepetGorunumu &m_sepet;
    TSonucBilgisi &m_sbilgi;
    Degistirici m_degistir;
};
