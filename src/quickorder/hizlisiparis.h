#pragma once

// "Hızlı Sipariş": the dealer's list of parts (pasted, scanned or typed) looked up through
// the stock search and put into the basket through the same calls as the stock dialog.
// Searches run on a few workers, each with its own connection; their answers fill the lines
// as they come. Sending raises the quantity of a stock the basket already holds at the same
// VAT rate instead of adding a second line, and a line that went in is never sent again.

#include "hizlilisteayristir.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>

class HizliSatirlar;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class TSQLConnection;
class TSonucBilgisi;

class HizliSiparis : public QDialog
{
    Q_OBJECT
public:
    HizliSiparis(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi,
                 QWidget *parent = nullptr);
    ~HizliSiparis() override;

    // Searches at once at most.
    static constexpr int aramaSiniri = 4;

    // Lines from a text as pasted; looked up at once.
    void metinEkle(const QString &metin);
    // Lines as another window hands them on (an order to repeat); looked up at once.
    void satirlarEkle(const QList<HizliSatirGirdisi> &satirlar);
    void Yapistir(); // the clipboard's text
    void DosyaAc();  // a .xls, .csv or .txt list chosen in the file dialog
    void Cozumle();  // looks up the lines still waiting
    void Iptal();    // the searches not started yet are dropped
    void SepeteEkle();
    bool calisiyor() const;

    // After lines went into the basket.
    std::function<void()> sepetYukle;
    // The pause between connection attempts, for tests.
    void setRetryPause(int ms) { m_retryPauseMs = ms; }

    HizliSatirlar *satirlar() const { return m_satirlar; }
    QLineEdit *okutma;
    QTableView *tablo;
    QProgressBar *ilerleme;
    QPushButton *yapistirTusu, *dosyaTusu, *cozTusu, *iptalTusu, *sepeteEkleTusu, *temizleTusu, *kapatTusu;
    QLabel *netToplam, *kdvToplam, *genelToplam, *ozet;

signals:
    void cozumlendi();  // no search left running
    void gonderildi();  // a send has ended

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct Is;
    void toplamYaz();
    void okutuldu();
    void ilerlemeYaz();

    const TSQLConnection &m_bagc;
    const TSonucBilgisi &m_sbilgi;
    HizliSatirlar *m_satirlar;
    std::shared_ptr<Is> m_is; // the searches in flight
    bool m_gonderiliyor = false;
    bool m_toplamBekliyor = false;
    int m_retryPauseMs;
};

// Opens the window over parent, or brings it up if it is open.
HizliSiparis *HizliSiparisAc(QWidget *parent, const TSQLConnection &bagc,
                             const TSonucBilgisi &sbilgi, std::function<void()> sepetYukle);
