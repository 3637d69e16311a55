#pragma once

// The main window: the frame every view lives in, and the composition root of the client.
// It owns the shared connection and the session record, runs the login at start-up and puts
// the feature views into its tabs. The views own their data and operations; the window only
// shows them and runs a tab's load hook whenever that tab becomes the active page.

#include "records.h"
#include "yapilandirma.h"
#include "yenileme.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class BusyIndicator;
class KayanResim;
class KayanYazi;
class NotificationChannel;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class SekmeKontrol;
class TGifResim;
class TSQLConnection;

class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(const Yapilandirma &config, QWidget *parent = nullptr);
    ~TForm1() override;

    // Start-up: Giris, then GirisiTamamla. Returns false when the process was told to end
    // (only a scripted platform returns at all then).
    bool FormCreate();
    // Title, machine fields, connection parameters and the login; false as above. The window
    // needs none of its views for it, so they may be put in afterwards.
    bool Giris();
    // Once the views are in: the user type, the start-up refresh, the notification channel.
    void GirisiTamamla();
    // After the login dialog closed with result: ends the process unless it was accepted
    // and the session has a public address.
    bool GirisSonucu(int result);
    // Shown where the user left it last time, else maximized.
    void Goster();
    // Shows and hides what a user type may see.
    void KullaniciTipiUygula(int musteriTipi);

    void AnaBilgiAl();
    void WebSitesi1Click();
    void G1Click();
    void BaskaCariSec();
    // A server notification: queues one full refresh of the window (never merged).
    void GeriBildirimAlQue();
    // The refresh's steps after the header, on a worker (see Yenileme); features add theirs
    // (ticker, banners, ad count, counters) in the order they run.
    QList<Yenileme::Adim> yenilemeAdimlari;
    // The refresh's closing step on the window thread (the opening ads).
    std::function<void()> acilisReklamGoster;
    Yenileme *yenileme() const { return m_yenileme; }
    NotificationChannel *geriBildirimKanali() const { return m_kanal; }
    // Shown in the header while the notification channel is being opened again.
    QLabel *kanalDurumu;

    // Shows the banners that have arrived, the bottom bar as high as its picture. A window
    // shorter than kisaPencere folds both banners away and keeps its height for the tabs.
    void BannerlariYerlestir();
    static constexpr int kisaPencere = 800;

    // The tabs, in their order.
    enum Sekme {
        sstoklistesi,
        ssepet,
        sonceki,
        sccariekstre,
        syeniler,
        skampanyali,
        sTabSheetduyuru,
        sTabbakiyeler
    };
    // A view for a tab, the hook run each time the tab becomes the active page and the one
    // run each time another page takes its place.
    void sekmeKur(Sekme sekme, QWidget *view, std::function<void()> onShow,
                  std::function<void()> onHide = {});

    TSQLConnection &bagc() { return *m_bagc; }
    TSonucBilgisi &sbilgi() { return m_sbilgi; }
    const Yapilandirma &config() const { return m_config; }

    // Controls other parts and the tests reach.
    QLabel *kullanicilbl;
    QLabel *cariadilbl;
    QLabel *saticilbl;
    TGifResim *GifResim1;
    QToolButton *Button3;
    QMenu *Genelmenu;
    QAction *M1, *N4, *WebSitesi1, *G1, *R1;
    QLineEdit *araedit;
    QPushButton *arabuton;
    QPushButton *temizlebuton;
    QPushButton *musteritus;
    QPushButton *hizliSiparisTusu; // opens the quick order (hizliSiparis)
    BusyIndicator *gifstokara, *gifyeniler, *gifkampanyali, *gifduyuru, *gifoncekiler, *gifekstre;
    TGifResim *RxGIFAnimator2;
    SekmeKontrol *sPageControl1;
    KayanYazi *kayanyazi;
    KayanResim *RealTimeMarquee1;
    int _acilisadet = 0;

    // The customer board, modal over parent; true when a customer was chosen. Set by the
    // program's composition (main), so the shell does not depend on the salesman views.
    std::function<bool(QWidget *parent)> cariSecimi;
    // "Raporlar" of the general menu, modal over parent; set by the composition, as above.
    std::function<void(QWidget *parent)> raporlar;
    // The window's refresh after the customer board closed; views add their part.
    std::function<void()> cariDegisti;
    // "Hızlı Sipariş" beside the search; set by the composition.
    std::function<void()> hizliSiparis;
    // Views hide and show their columns for a user type.
    std::function<void(int musteriTipi)> kullaniciTipiDegisti;

signals:
    // The start-up refresh's window-thread part has run.
    void baslangicYenilendi();
    // A refresh queued by a server notification has run.
    void geriBildirimYenilendi();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *baslikKur();
    QWidget *aramaSeridiKur();
    QWidget *durumSeridiKur();
    QWidget *altSeritKur();
    void sekmeGosterildi(int index);
    void baslangicYenilemesi();
    void kanaliKaydet();
    void kanalKoptu();
    void kanaliYenidenAc();
    void resimleriYukle();

    const Yapilandirma m_config;
    std::unique_ptr<TSQLConnection> m_bagc;
    TSonucBilgisi m_sbilgi;
    QList<std::function<void()>> m_sekmeKancalari;
    QList<std::function<void()>> m_gizlemeKancalari;
    int m_aktifSekme = -1;
    NotificationChannel *m_kanal = nullptr;
    int m_kanalDenemesi = 0; // opens that failed in a row
    bool m_kanalKoptu = false;
    Yenileme *m_yenileme = nullptr;
    bool m_ilkYenileme = true;
    bool m_bitti = false;
};
