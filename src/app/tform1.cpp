/*
 * Builds the main window inside a scroll area that grows with the window: a header with the
 * session's names and the menu, a search strip, a top banner, the eight tabs, a status legend and
 * a bottom strip. Features attach to tabs through sekmeKur, and sekmeGosterildi runs those hide
 * and show hooks as the current tab changes. FormCreate runs the login dialog; after a successful
 * login it applies the user type, starts the first refresh and opens the notification channel.
 * Each notification, and each re-registration after the channel drops, asks the refresher for
 * another round. Closing asks for confirmation, saves the window layout, logs out and ends the
 * process.
 */
#include "tform1.h"

#include "async.h"
#include "buyukharf.h"
#include "durumikonlari.h"
#include "duzendeposu.h"
#include "ikonetiketi.h"
#include "istekformu.h"
#include "kayanserit.h"
#include "makinebilgisi.h"
#include "mesajgoster.h"
#include "notificationchannel.h"
#include "platform.h"
#include "sekmekontrol.h"
#include "tdosyaindir.h"
#include "tgifresim.h"
#include "tgirisform.h"
#include "tkullanicikayit.h"
#include "tmailform.h"
#include "tsqlconnection.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

namespace {

// Key under which the layout store saves this window's geometry in closeEvent and restores it in
// Goster.
const QString anaPencereAnahtari = QStringLiteral("anapencere");

// The window's content as large as the window, and never smaller than it can be laid out
// in: then it scrolls. (A resizable scroll area would keep the content at the height its
// wrapping labels prefer, and scroll on screens where it fits.)
class AnaKaydirma : public QScrollArea
{
public:
    // setWidget makes the area own the content widget.
    AnaKaydirma(QWidget *icerik, QWidget *parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("anaKaydirma"));
        setFrameShape(QFrame::NoFrame);
        setWidget(icerik);
    }

protected:
    // Worked example: a window of 800x500 and content that needs at least 900x400. The width falls
    // short, so a horizontal bar will show and the usable height drops by that bar's height. The
    // content becomes 900 wide and 500 minus the bar tall, or 400 if that is larger.
    void resizeEvent(QResizeEvent *event) override
    {
        QScrollArea::resizeEvent(event);
        const QSize enAz = widget()->minimumSizeHint();
        QSize alan = size(); // the bars may leave less; they come only when it does not fit
        if (alan.width() < enAz.width())
            alan.rheight() -= horizontalScrollBar()->sizeHint().height();
        if (alan.height() < enAz.height())
            alan.rwidth() -= verticalScrollBar()->sizeHint().width();
        widget()->resize(qMax(alan.width(), enAz.width()), qMax(alan.height(), enAz.height()));
    }
};

// Set again at every login by Giris.
const QString baslik = QStringLiteral("Trelvan Otomotiv B2B Programı");

// One tab's caption and the name inside its icon resource path; resimleriYukle indexes sekmeler by
// tab position, so the array order is the tab order.
struct SekmeTanimi
{
    const char16_t *caption;
    const char *icon;
};
constexpr SekmeTanimi sekmeler[] = {
    {u"Stok Listesi", "stok"},  {u"Sepet", "sepet"},       {u"Önceki Siparişler", "onceki"},
    {u"Cari Ekstre", "ekstre"}, {u"Yeni Stoklar", "yeni"}, {u"Kampanyalı Stoklar", "kampanya"},
    {u"Duyurular", "duyuru"},   {u"Bakiyeler", "bakiye"},
};

// A label with an object name, by which a style sheet can select it.
QLabel *etiket(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

TForm1::TForm1(const Yapilandirma &config, QWidget *parent)
    : QMainWindow(parent), m_config(config), m_bagc(std::make_unique<TSQLConnection>())
{
    setWindowTitle(baslik);
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(baslikKur());
    layout->addWidget(aramaSeridiKur());

    RxGIFAnimator2 = new TGifResim(central);
    RxGIFAnimator2->setObjectName(QStringLiteral("RxGIFAnimator2"));
    RxGIFAnimator2->setFixedHeight(0); // until a top banner arrives
    layout->addWidget(RxGIFAnimator2);

    sPageControl1 = new SekmeKontrol(central);
    // One empty page per entry, with an empty show hook and an empty hide hook, so that both hook
    // lists hold one slot per tab before sekmeKur fills them by index.
    for (const SekmeTanimi &tanim : sekmeler) {
        auto *page = new QWidget;
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        // The icons come with the first showing (resimleriYukle).
        sPageControl1->addTab(page, QIcon(), QString::fromUtf16(tanim.caption));
        m_sekmeKancalari.append(std::function<void()>());
        m_gizlemeKancalari.append(std::function<void()>());
    }
    connect(sPageControl1, &SekmeKontrol::currentChanged, this, &TForm1::sekmeGosterildi);
    layout->addWidget(sPageControl1, 1);
    layout->addWidget(durumSeridiKur());
    layout->addWidget(altSeritKur());
    // A screen smaller than the window's least size still reaches every part by scrolling;
    // on any other the scroll bars never show.
    setCentralWidget(new AnaKaydirma(central, this));

    sPageControl1->setCurrentIndex(sstoklistesi);
    araedit->setFocus();

    // The refresher works on the window's connection: basinda fills the header's names, and
    // sonunda calls acilisReklamGoster when one is set.
    m_yenileme = new Yenileme(*m_bagc, yenilemeAdimlari, this);
    m_yenileme->basinda = [this] { AnaBilgiAl(); };
    m_yenileme->sonunda = [this] {
        if (acilisReklamGoster)
            acilisReklamGoster();
    };
    // m_ilkYenileme, cleared by the exchange, marks the completion of the refresh that
    // baslangicYenilemesi started. That one brings a minimized window up maximized and emits
    // baslangicYenilendi; every later completion emits geriBildirimYenilendi.
    connect(m_yenileme, &Yenileme::bitti, this, [this] {
        if (!std::exchange(m_ilkYenileme, false)) {
            emit geriBildirimYenilendi();
            return;
        }
        if (isMinimized()) {
            showMaximized();
            activateWindow();
        }
        emit baslangicYenilendi();
    });
}

TForm1::~TForm1() = default;

// Header row from left to right: logo, the three name labels in a caption/value grid, the hidden
// channel state, the animated emblem and the menu button.
QWidget *TForm1::baslikKur()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("baslik"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setFixedHeight(100);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(8, 6, 8, 6);

    row->addWidget(new IkonEtiketi([] { return QIcon(QStringLiteral(":/app/logo.svg")); },
                                   QSize(260, 80), header));
    row->addSpacing(16);

    auto *labels = new QGridLayout;
    labels->setVerticalSpacing(2);
    kullanicilbl = etiket({}, "baslikDegeri", header);
    cariadilbl = etiket({}, "baslikDegeri", header);
    saticilbl = etiket({}, "baslikDegeri", header);
    cariadilbl->setWordWrap(true);
    saticilbl->setWordWrap(true);
    const QList<std::pair<QString, QLabel *>> rows = {
        {QStringLiteral("Kullanıcı: "), kullanicilbl},
        {QStringLiteral("Firma: "), cariadilbl},
        {QStringLiteral("Temsilci: "), saticilbl},
    };
    // Captions go right-aligned into column 0 and values into column 1, which takes the spare
    // width.
    for (int i = 0; i < rows.size(); ++i) {
        QLabel *caption = etiket(rows[i].first, "baslikEtiketi", header);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        labels->addWidget(caption, i, 0);
        labels->addWidget(rows[i].second, i, 1);
    }
    labels->setColumnStretch(1, 1);
    row->addLayout(labels, 1);

    // Shown only while the notification channel is down; kanalKoptu shows it and a registration
    // hides it.
    kanalDurumu = new QLabel(QStringLiteral("Sunucu bildirimleri: yeniden bağlanılıyor..."), header);
    kanalDurumu->setObjectName(QStringLiteral("kanalDurumu"));
    kanalDurumu->hide();
    row->addWidget(kanalDurumu, 0, Qt::AlignBottom);

    GifResim1 = new TGifResim(header);
    GifResim1->setObjectName(QStringLiteral("GifResim1"));
    GifResim1->setFixedSize(80, 80);
    GifResim1->SetAnimate(true);
    row->addWidget(GifResim1);

    Genelmenu = new QMenu(this);
    M1 = Genelmenu->addAction(QStringLiteral("Mail Gönder"));
    Genelmenu->addSeparator();
    N4 = Genelmenu->addAction(QStringLiteral("Şifre Değiştirme İsteği"));
    Genelmenu->addSeparator();
    // Giris sets this text again from the configuration at each login.
    WebSitesi1 = Genelmenu->addAction(QStringLiteral("www.") + m_config.GenelSunucu);
    Genelmenu->addSeparator();
    G1 = Genelmenu->addAction(QStringLiteral("Çıkış"));
    Genelmenu->addSeparator();
    R1 = Genelmenu->addAction(QStringLiteral("Raporlar"));
    // Hidden until KullaniciTipiUygula shows it for user types 1 and 2.
    R1->setVisible(false);
    // The work of every menu action is handed to Komut, like the buttons and the tab hooks.
    connect(M1, &QAction::triggered, this,
            [this] { Komut([this] { MailFormuAc(this, *m_bagc, m_sbilgi); }); });
    connect(N4, &QAction::triggered, this,
            [this] { Komut([this] { SifreIstegiAc(this, *m_bagc, m_sbilgi); }); });
    // raporlar is installed by another feature; while it is unset the entry does nothing.
    connect(R1, &QAction::triggered, this, [this] {
        Komut([this] {
            if (raporlar)
                raporlar(this);
        });
    });
    connect(WebSitesi1, &QAction::triggered, this,
            [this] { Komut([this] { WebSitesi1Click(); }); });
    connect(G1, &QAction::triggered, this, [this] { Komut([this] { G1Click(); }); });

    Button3 = new QToolButton(header);
    Button3->setObjectName(QStringLiteral("menuTusu"));
    Button3->setText(QStringLiteral("Menü"));
    Button3->setMenu(Genelmenu);
    Button3->setPopupMode(QToolButton::MenuButtonPopup);
    Button3->setMinimumSize(110, 40);
    // A click on the button's main part also opens the menu, not only a click on its arrow.
    connect(Button3, &QToolButton::clicked, Button3, &QToolButton::showMenu);
    row->addWidget(Button3, 0, Qt::AlignVCenter);
    return header;
}

QWidget *TForm1::aramaSeridiKur()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("aramaSeridi"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(35);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(
        new IkonEtiketi([] { return QIcon(QStringLiteral(":/app/ara.svg")); }, QSize(22, 22), bar));
    araedit = new QLineEdit(bar);
    araedit->setObjectName(QStringLiteral("araedit"));
    araedit->setMinimumWidth(320);
    BuyukHarfYap(araedit);
    row->addWidget(araedit);
    arabuton = new QPushButton(QStringLiteral("Ara"), bar);
    arabuton->setToolTip(QStringLiteral("Ara"));
    temizlebuton = new QPushButton(QStringLiteral("Temizle"), bar);
    temizlebuton->setToolTip(QStringLiteral("Temizle"));
    musteritus = new QPushButton(QStringLiteral("Başka Cari Seç"), bar);
    // Shown only for user types 1 and 2, by KullaniciTipiUygula.
    musteritus->setVisible(false);
    connect(musteritus, &QPushButton::clicked, this, [this] { Komut([this] { BaskaCariSec(); }); });
    hizliSiparisTusu = new QPushButton(QStringLiteral("Hızlı Sipariş"), bar);
    hizliSiparisTusu->setObjectName(QStringLiteral("hizliSiparisTusu"));
    hizliSiparisTusu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    hizliSiparisTusu->setToolTip(QStringLiteral("Kod listesinden sipariş: yapıştırın, okutun "
                                                "ya da yazın (Ctrl+H)"));
    // hizliSiparis is installed by another feature; without it the button and its Ctrl+H shortcut
    // do nothing.
    connect(hizliSiparisTusu, &QPushButton::clicked, this, [this] {
        if (hizliSiparis)
            Komut(hizliSiparis);
    });
    for (QPushButton *b : {arabuton, temizlebuton, hizliSiparisTusu, musteritus}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    // Six busy indicators stored in the window's fields for the loading features to use; the
    // pointers and the object names are paired by position.
    BusyIndicator **busy[] = {&gifstokara, &gifyeniler,   &gifkampanyali,
                              &gifduyuru,  &gifoncekiler, &gifekstre};
    const char *names[] = {"gifstokara", "gifyeniler",   "gifkampanyali",
                           "gifduyuru",  "gifoncekiler", "gifekstre"};
    for (int i = 0; i < 6; ++i) {
        *busy[i] = new BusyIndicator(bar);
        (*busy[i])->setObjectName(QLatin1String(names[i]));
        row->addWidget(*busy[i]);
    }
    row->addStretch();
    return bar;
}

// A legend: each status from DurumAciklamalari as its icon followed by its text.
QWidget *TForm1::durumSeridiKur()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("durumSeridi"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(27);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(2);
    row->addWidget(new QLabel(QStringLiteral("Durum Açıklaması:    "), bar));
    for (const DurumAciklamasi &item : DurumAciklamalari()) {
        row->addWidget(
            new IkonEtiketi([code = item.code] { return DurumIkonu(code); }, QSize(18, 18), bar));
        row->addWidget(new QLabel(item.text, bar));
    }
    row->addStretch();
    return bar;
}

// The scrolling text sits above the bottom banner; BannerlariYerlestir sets the strip's fixed
// height once the banner's presence is known.
QWidget *TForm1::altSeritKur()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("altSerit"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setMinimumHeight(40); // a bottom banner makes it taller
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    kayanyazi = new KayanYazi(bar);
    kayanyazi->setObjectName(QStringLiteral("kayanyazi"));
    kayanyazi->setMinimumHeight(40);
    QPalette p = kayanyazi->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    kayanyazi->setPalette(p);
    RealTimeMarquee1 = new KayanResim(bar);
    RealTimeMarquee1->setObjectName(QStringLiteral("RealTimeMarquee1"));
    RealTimeMarquee1->setVisible(false); // until a bottom banner arrives
    column->addWidget(kayanyazi);
    column->addWidget(RealTimeMarquee1);
    return bar;
}

// Each resize decides again whether the banners fit.
void TForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    BannerlariYerlestir();
}

// Below a height of kisaPencere both banners are hidden, and the bottom one shows only when it has
// an image. The strip is 40 high for the text alone; with a 60-pixel banner it is 40 + 60 = 100.
void TForm1::BannerlariYerlestir()
{
    const bool kisa = height() < kisaPencere;
    RxGIFAnimator2->setVisible(!kisa);
    const bool altBanner = !kisa && !RealTimeMarquee1->pixmap().isNull();
    RealTimeMarquee1->setVisible(altBanner);
    kayanyazi->parentWidget()->setFixedHeight(40 + (altBanner ? RealTimeMarquee1->height() : 0));
}

void TForm1::showEvent(QShowEvent *event)
{
    // The icons are in place before the base class shows the window.
    resimleriYukle();
    QMainWindow::showEvent(event);
}

void TForm1::resimleriYukle()
{
    // Made when the window is first shown, after the login: reading them loads Qt's GIF
    // and SVG plugins, which the login dialog need not wait for.
    if (!GifResim1->IsEmpty())
        return;
    // The loaded emblem also serves as the marker, so every later show returns at the emptiness
    // check.
    GifResim1->LoadFromFile(QStringLiteral(":/app/emblem.gif"));
    for (int i = 0; i < sPageControl1->count(); ++i)
        sPageControl1->setTabIcon(
            i, QIcon(QStringLiteral(":/app/sekme-%1.svg").arg(QLatin1String(sekmeler[i].icon))));
}

// Puts view into the tab's page (nullptr for tabs that build their own content) and replaces that
// tab's show and hide hooks. A second call for the same tab drops the earlier hooks. sekme must be
// a valid tab index, because the lists are indexed without a check.
void TForm1::sekmeKur(Sekme sekme, QWidget *view, std::function<void()> onShow,
                      std::function<void()> onHide)
{
    QWidget *page = sPageControl1->widget(sekme);
    if (view)
        page->layout()->addWidget(view);
    m_sekmeKancalari[sekme] = std::move(onShow);
    m_gizlemeKancalari[sekme] = std::move(onHide);
}

// Runs the hide hook of the tab being left, then the show hook of the tab entered; going from tab
// 2 to tab 7 runs hide hook 2, then show hook 7. The same index again runs only its show hook. An
// index of -1 runs only the hide hook, and a negative previous index runs none.
void TForm1::sekmeGosterildi(int index)
{
    const int onceki = std::exchange(m_aktifSekme, index);
    if (onceki >= 0 && onceki != index && onceki < m_gizlemeKancalari.size() &&
        m_gizlemeKancalari[onceki])
        Komut(m_gizlemeKancalari[onceki]);
    if (index >= 0 && index < m_sekmeKancalari.size() && m_sekmeKancalari[index])
        Komut(m_sekmeKancalari[index]);
}

// Returns false when the login ended the client; GirisSonucu has already asked the platform to
// exit by then.
bool TForm1::FormCreate()
{
    if (!Giris())
        return false;
    GirisiTamamla();
    return true;
}

bool TForm1::Giris()
{
    _acilisadet = 0;
    setWindowTitle(baslik);
    SetMesajFontBoyutu(15);
    SetMesajAnaPencere(this);
    // The machine fields go into the session record before the login dialog receives it.
    MakineBilgileriniDoldur(m_sbilgi, m_config);
    // The connection points at the configured server and port before the dialog uses it.
    m_bagc->SetParam(QStringLiteral("HostName"), m_config.GenelSunucu);
    m_bagc->SetParam(QStringLiteral("Port"), m_config.port);
    m_config.SunucuyaGuven(*m_bagc);
    WebSitesi1->setText(QStringLiteral("www.") + m_config.GenelSunucu);

    Tgirisform::Adimlar adimlar;
    // Points at the login dialog only while that dialog is alive, so the steps below parent their
    // windows to it while it runs and to nothing at any other time.
    QPointer<Tgirisform> dialog;
    adimlar.GuncellemeAc = [this, &dialog](int version) {
        // Modal: the login waits until the update dialog ends, and that dialog ends the client
        // itself.
        Tdosyaindir update(dialog, version, QUrl(m_config.kurulumAdresiOf()),
                           m_config.ProgramSurumu);
        update.exec();
    };
    adimlar.IstekFormuAc = [this, &dialog](const QString &webKoku) {
        IstekFormuAc(dialog, webKoku, m_config.bilgisayarIdOf());
    };
    // False when no customer chooser is installed.
    adimlar.CariSecimiAc = [this, &dialog] { return cariSecimi && cariSecimi(dialog); };
    int result = QDialog::Rejected;
    {
        // The block destroys the dialog before GirisSonucu runs, and dialog becomes null with it.
        Tgirisform login(*m_bagc, m_sbilgi, m_config, adimlar);
        dialog = &login;
        result = login.exec();
    }
    return GirisSonucu(result);
}

void TForm1::GirisiTamamla()
{
    // The features' handlers receive the user type before the first refresh starts.
    KullaniciTipiUygula(m_sbilgi.MusteriTipi());
    baslangicYenilemesi();
    kanaliKaydet(); // without waiting for the refresh
}

bool TForm1::GirisSonucu(int result)
{
    // A rejected login, or an accepted one whose session has an empty Disip after trimming, logs
    // out and ends the process. m_bitti is set first so that closeEvent asks nothing.
    if (result != QDialog::Accepted || m_sbilgi.Disip().trimmed().isEmpty()) {
        m_bitti = true;
        m_bagc->Logout();
        Platform::instance().exitProcess(0);
        return false;
    }
    return true;
}

void TForm1::KullaniciTipiUygula(int musteriTipi)
{
    // Types 1 and 2 get the other-customer button and the reports entry, type 4 loses the campaign
    // tab, and then the features' chained handler receives the type.
    const bool temsilci = musteriTipi == 1 || musteriTipi == 2;
    musteritus->setVisible(temsilci);
    R1->setVisible(temsilci);
    if (musteriTipi == 4)
        sPageControl1->setTabVisible(skampanyali, false);
    if (kullaniciTipiDegisti)
        kullaniciTipiDegisti(musteriTipi);
}

void TForm1::baslangicYenilemesi()
{
    // Marks the next completed refresh as the start-up one for the bitti handler.
    m_ilkYenileme = true;
    m_yenileme->iste();
}

void TForm1::kanaliKaydet()
{
    // Host and port as the login left them, so a client inside the distributor's network
    // listens on the local server. The registration is never withdrawn.
    m_kanal = new NotificationChannel(this);
    // Each notification asks for a refresh.
    connect(m_kanal, &NotificationChannel::notified, this, [this] { GeriBildirimAlQue(); });
    connect(m_kanal, &NotificationChannel::lost, this, [this](const QString &why) {
        qInfo().noquote() << QStringLiteral("notification channel lost: %1").arg(why);
        kanalKoptu();
    });
    connect(m_kanal, &NotificationChannel::registered, this, [this] {
        // A successful registration resets the back-off counter and hides the header's state
        // label.
        m_kanalDenemesi = 0;
        kanalDurumu->hide();
        // What was published while the channel was down is shown now.
        if (std::exchange(m_kanalKoptu, false))
            m_yenileme->iste();
    });
    m_kanal->open(*m_bagc, NotificationChannel::channelName);
}

// Opened again after a pause that grows with every failure, up to 30 s; quietly, with the
// state in the header, since notifications only refresh what the user can reload.
void TForm1::kanalKoptu()
{
    m_kanalKoptu = true;
    kanalDurumu->show();
    // Worked values: 1 s, 2 s, 4 s, 8 s, 16 s, then 32 s cut to 30 s for every later attempt. The
    // shift is capped at 5, so further failures keep it at that.
    const int pause = qMin(30000, 1000 << qMin(m_kanalDenemesi++, 5));
    QTimer::singleShot(pause, this, &TForm1::kanaliYenidenAc);
}

void TForm1::kanaliYenidenAc()
{
    // A restarted server ended the token: a connection of the window's opened on a worker
    // logs in again, and the channel greets with the renewed token.
    const std::shared_ptr<TSQLConnection> kopya(m_bagc->Clone().release());
    QPointer<TForm1> self(this);
    Async([kopya] {
        try {
            kopya->Open();
        } catch (const std::exception &) {
            // Still away: the channel's own attempt fails and the next pause follows.
        }
        // Closed whether the open succeeded or threw; only the fresh login on the server matters.
        kopya->Close();
    })->Await([self] {
        // The channel is reopened only if the window still exists and is not ending.
        if (self && !self->m_bitti)
            self->m_kanal->open(*self->m_bagc, NotificationChannel::channelName);
    });
}

void TForm1::GeriBildirimAlQue()
{
    // The same refresher as at start-up, so a notification that arrives during a round goes
    // through its iste.
    m_yenileme->iste();
}

void TForm1::AnaBilgiAl()
{
    // Called at the start of every refresh and after a customer switch, so the header follows the
    // session record.
    kullanicilbl->setText(m_sbilgi.ADI());
    cariadilbl->setText(m_sbilgi.CariAdi());
    // Example: representative X, phone 5, mail m gives "X Telefonu: 5 email: m".
    saticilbl->setText(m_sbilgi.SaticiAdi() + QStringLiteral(" Telefonu: ") +
                       m_sbilgi.SaticiTelefon() + QStringLiteral(" email: ") +
                       m_sbilgi.SaticiMail());
}

void TForm1::WebSitesi1Click()
{
    // Not reported when no browser opens.
    Platform::instance().openUrl(QUrl(m_config.webSitesiOf()));
    // Selecting the text lets the next search replace it straight away.
    araedit->selectAll();
    araedit->setFocus();
}

void TForm1::G1Click()
{
    // Goes through closeEvent, so leaving from the menu still asks for confirmation.
    close();
}

void TForm1::BaskaCariSec()
{
    if (cariSecimi)
        cariSecimi(this);
    // Chosen or not, the window shows the session's account again.
    AnaBilgiAl();
    // The chained features respond; the basket, for example, loads the new customer's lines.
    if (cariDegisti)
        cariDegisti();
    sPageControl1->setCurrentIndex(sstoklistesi);
    araedit->selectAll();
    araedit->setFocus();
}

void TForm1::Goster()
{
    const DuzenDeposu *duzen = DuzenDeposu::current();
    // Restores the saved geometry when a layout store exists and accepts this window's key;
    // otherwise the window opens maximized.
    if (duzen && duzen->restoreWindow(this, anaPencereAnahtari))
        show();
    else
        showMaximized();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // The close is always refused: the window never closes by itself, and the client ends only
    // through exitProcess.
    event->ignore();
    // Once ending, whether after a failed login or a confirmed exit, further close requests are
    // dropped without a question.
    if (m_bitti)
        return;
    const int answer = MesajGoster(QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"),
                                   mtConfirmation, {mbYes, mbNo}, 0, mbYes);
    if (answer == mrYes) {
        m_bitti = true;
        // The process ends without clean-up: what the user arranged is written now.
        if (DuzenDeposu *duzen = DuzenDeposu::current()) {
            // Saved and flushed before logout, because nothing runs after exitProcess.
            duzen->saveWindow(this, anaPencereAnahtari);
            duzen->flush();
        }
        m_bagc->Logout(); // the token ends with the client
        Platform::instance().exitProcess(0); // nothing saved, nothing withdrawn
    }
}
