#pragma once

// The basket tab: the lines of the dealer's server-side basket, the selection of the lines
// to order (stored on the server line by line), and the totals of the selected lines.
// Everything here runs on the window thread; a load blocks it for the call.

#include "baglantiac.h"
#include "datatable.h"

#include <QPointer>
#include <QWidget>

#include <QStringList>

#include <functional>
#include <memory>

class ListGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class SepetToplamPaneli;
class SiparisPaneli;
class TSQLConnection;
class TSonucBilgisi;

class SepetGorunumu : public QWidget
{
    Q_OBJECT
public:
    // connection and session: the main window's; every call works on a copy of the
    // connection's parameters and passes the session's CARINO.
    SepetGorunumu(TSQLConnection &bagc, TSonucBilgisi &sbilgi, QWidget *parent = nullptr);
    ~SepetGorunumu() override;

    // Run each time the tab becomes the active page.
    void ssepetShow();
    // Reloads the lines from the server and recomputes the totals. The one reload the other
    // features call after changing the basket. When the connection cannot be opened the
    // message is shown and the view keeps what it showed; a server error escapes to the
    // caller's command and changes nothing either.
    void SepetYukle();
    // Recomputes the totals panel from the local lines.
    void SepetToplamHesapla();
    void Button4Click(); // "Hepsini Seç"
    void Button5Click(); // "Seçimleri Kaldır"
    // Stores one line's flag on the server; false when it was not stored.
    bool SatirSecimGonder(int sirano, int secim);
    void SepetKolonDuzenle();
    void KullaniciTipiUygula(int musteriTipi);

    // Whether a load has filled the basket since start-up.
    bool Yuklendi() const { return m_yuklendi; }
    DataTable &sepet() { return m_sepet; }

    // Where the tab caption goes ("12=Sepet"), and the search box that gets the focus back
    // after the selection buttons.
    void setBaslikYazici(std::function<void(const QString &)> yazici);
    void setAramaKutusu(QLineEdit *kutu);

    // The tab's connections, opened with BaglantiAc and its message: a copy of the main
    // connection (null when it cannot be opened), or the main connection itself.
    std::unique_ptr<TSQLConnection> KopyaBaglantiAc();
    bool AnaBaglantiAc();

    // For tests: the pause between connection attempts of the whole tab, and the screen
    // width of the column rule (0: the real screen's).
    void setRetryPause(int ms) { m_retryPauseMs = ms; }
    void setEkranGenisligi(int px) { m_ekranGenisligi = px; }

    ListGrid *cxGrid2;
    QPushButton *Button4;
    QPushButton *Button5;
    QLabel *lbluyarbakiye;
    // Delivery and cargo choice, the message, the totals beside it, sending and export.
    SiparisPaneli *siparisPaneli;
    SepetToplamPaneli *toplamlar;

    // The rows the lines always have room for, the panel beside them if need be.
    static constexpr int enAzSatir = 8;
    QSplitter *ayirici() const { return m_ayirici; }

signals:
    // After every load that replaced the lines.
    void yuklendi();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void YerlesimSec();
    QString ayiriciAnahtari() const;

    QSplitter *m_ayirici = nullptr;
    QWidget *m_panelAlani = nullptr;
    int m_alttaPanelYuksekligi = 0;
    bool m_yerlesimSecildi = false;
    void SecimleriAyarla(int secim);

    TSQLConnection &m_bagc;
    TSonucBilgisi &m_sbilgi;
    DataTable m_sepet;
    bool m_yuklendi = false;
    std::function<void(const QString &)> m_baslikYazici;
    QPointer<QLineEdit> m_aramaKutusu;
    QStringList m_secimHatalari; // the server's texts of refused selections
    int m_retryPauseMs = baglantiBeklemeMs;
    int m_ekranGenisligi = 0;
};
