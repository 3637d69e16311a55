/*
 * Drives the login dialog's three worker stages and the window-thread decisions between them.
 * Button1Click starts the public-address lookup, Devamet points the shared connection at the local
 * or general server and fetches this computer's record, karar checks version and registration,
 * girisYap sends the typed credentials, and girisSonucu acts on the server's answer. Each worker
 * gets its own clone of the main connection and hands its result back through a shared holder. The
 * continuation reads that holder only while the dialog exists and bitir has not run. bosta reopens
 * the dialog for another try; bitir ends the process.
 */
#include "tgirisform.h"

#include "async.h"
#include "ayardosyasi.h"
#include "baglantiac.h"
#include "buyukharf.h"
#include "errors.h"
#include "girisarkaplani.h"
#include "makinebilgisi.h"
#include "mesajgoster.h"
#include "platform.h"
#include "recordjson.h"
#include "records.h"
#include "resimadresi.h"
#include "tgifresim.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"
#include "webtrust.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <optional>

namespace {

// Appended to a web root to form the image address; Devamet switches the root from the general to
// the local one when the public address is the central one.
const QString resimYolu = QStringLiteral("resimgoster.ashx?id=");

// White text on dark red; autoFillBackground is needed, or the palette's Window colour is never
// painted behind the text.
QLabel *kirmiziEtiket(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, QColor(192, 0, 0));
    p.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(p);
    return label;
}

// What stage 2's worker brings back: the fetched record with the machine fields filled
// again, or nothing when the connection could not be opened or the call failed.
std::optional<TSonucBilgisi> sunucudanAl(std::unique_ptr<TSQLConnection> connection,
                                         const QString &idsi, const Yapilandirma &config,
                                         int pauseMs)
{
    // A connection that cannot be opened yields nothing, which the window-thread continuation
    // reports as a failed connection.
    if (!BaglantiAc(*connection, 0, pauseMs))
        return std::nullopt;
    std::optional<TSonucBilgisi> result;
    try {
        TServerMethods1Client client(connection.get(), false);
        // A null record from BuyukGetir becomes an empty TSonucBilgisi rather than nothing, so an
        // unknown computer reaches karar, where Varmi decides, instead of being reported as a
        // connection failure.
        if (const TSonucBilgisi *bilgi = client.BuyukGetir(idsi))
            result = *bilgi;
        else
            result = TSonucBilgisi();
    } catch (const std::exception &e) {
        // The error text is shown and the connection closed, then nothing is returned, so the
        // caller treats a failed call like a failed open.
        MesajGoster(QString::fromUtf8(e.what()), mtCustom, {mbOK}, 0, mbOK);
        connection->Close();
        return std::nullopt;
    }
    connection->Close();
    // The copy overwrote the machine fields; the public address stays the server's.
    MakineBilgileriniDoldur(*result, config);
    return result;
}

// The login on a worker: the typed name and password go to the server, which checks them.
// Nothing when the connection could not be opened or the answer was not understood.
std::optional<GirisCevabi> sunucudaGiris(std::unique_ptr<TSQLConnection> connection,
                                         const login::Request &istek, const Yapilandirma &config,
                                         int pauseMs)
{
    if (!BaglantiAc(*connection, 0, pauseMs))
        return std::nullopt;
    std::optional<GirisCevabi> cevap;
    try {
        // Accepted, it gives the main connection (whose clone this is) the token.
        const login::Reply reply = connection->LogIn(istek);
        // An answer is kept even when refused; only an accepted one carries a session record,
        // parsed from the reply's JSON.
        cevap.emplace();
        cevap->red = reply.refused;
        if (reply.refused == login::Refusal::None) {
            cevap->bilgi = recordFromJson<TSonucBilgisi>(reply.sessionJson.toUtf8());
            // The copy overwrote the machine fields; the public address stays the server's.
            MakineBilgileriniDoldur(*cevap->bilgi, config);
        }
    } catch (const std::exception &e) {
        MesajGoster(QString::fromUtf8(e.what()), mtCustom, {mbOK}, 0, mbOK);
        // A throw, including one while parsing the session, drops any partly filled answer so the
        // caller reports a connection failure.
        cevap.reset();
    }
    connection->Close();
    return cevap;
}

} // namespace

// Builds the fixed 368 by 550 layout over a background covering the whole dialog, then loads the
// remembered fields and centres the dialog.
Tgirisform::Tgirisform(TSQLConnection &bagim_, TSonucBilgisi &Bilgim_, const Yapilandirma &config,
                       Adimlar adimlar, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      bagim(bagim_), Bilgim(Bilgim_), m_config(config), m_adimlar(std::move(adimlar))
{
    setWindowTitle(QStringLiteral("Giriş"));
    setFixedSize(368, 550);
    QFont f = font();
    f.setPixelSize(13);
    f.setBold(true);
    setFont(f);

    auto *Image1 = new GirisArkaPlani(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());

    auto *Label1 = kirmiziEtiket(QStringLiteral(" Kullanıcı Adı:"), this);
    Label1->setGeometry(34, 292, 118, 26);
    adi = new QLineEdit(this);
    adi->setGeometry(156, 292, 178, 26);
    BuyukHarfYap(adi);
    auto *Label2 = kirmiziEtiket(QStringLiteral(" Şifre:"), this);
    Label2->setGeometry(34, 326, 118, 26);
    sifre = new QLineEdit(this);
    sifre->setGeometry(156, 326, 178, 26);
    sifre->setEchoMode(QLineEdit::Password);
    BuyukHarfYap(sifre);
    benihatirla = new QCheckBox(QStringLiteral("Beni hatırla"), this);
    benihatirla->setGeometry(156, 358, 178, 24);
    // Checked by default; AyarYukle replaces it with the settings file's flag when the file
    // exists.
    benihatirla->setChecked(true);

    Button1 = new QPushButton(QStringLiteral("Giriş"), this);
    Button1->setGeometry(52, 394, 116, 34);
    RxGIFAnimator1 = new BusyIndicator(this);
    RxGIFAnimator1->setGeometry(168, 395, 32, 32);
    Button2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    Button2->setGeometry(200, 394, 116, 34);
    // Enter belongs to the fields, not to a default button.
    for (QPushButton *b : {Button1, Button2})
        b->setAutoDefault(false);

    auto *RxLabel1 = new QLabel(this);
    RxLabel1->setAlignment(Qt::AlignCenter);
    RxLabel1->setWordWrap(true);
    RxLabel1->setGeometry(10, 452, 348, 84);
    QFont small = f;
    small.setPixelSize(11);
    RxLabel1->setFont(small);
    RxLabel1->setText(
        QStringLiteral("Trelvan Otomotiv Yedek Parça San. ve Tic. A.Ş.\n"
                       "Nilüfer Organize Sanayi Bölgesi, Kestane Cad. No: 14, Nilüfer / Bursa\n"
                       "Tel: 0 224 411 27 00   Faks: 0 224 411 27 09\n"
                       "destek@trelvan.com.tr"));

    connect(Button1, &QPushButton::clicked, this, [this] { Komut([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Komut([this] { Button2Click(); }); });
    // The filter lets Enter in either field move on or start the login before keyPressEvent would
    // swallow it.
    adi->installEventFilter(this);
    sifre->installEventFilter(this);

    // FormCreate
    SetResimAdresi(m_config.genelWebKokuOf() + resimYolu);
    // Read once here; the same ID goes with the record fetch and with the login request.
    m_idsi = m_config.bilgisayarIdOf();
    AyarYukle();
    adi->setFocus();

    // With no primary screen the dialog keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

Tgirisform::~Tgirisform()
{
    *m_alive = false;
}

// The fields are filled only when the file exists and its remember flag is set; otherwise they
// stay empty while the checkbox takes the file's flag.
void Tgirisform::AyarYukle()
{
    const AyarOkuma okuma = AyarOku(AyarDosyasi());
    if (!okuma.exists)
        return;
    benihatirla->setChecked(okuma.ayarlar.hatirla);
    if (benihatirla->isChecked()) {
        adi->setText(okuma.ayarlar.isim);
        sifre->setText(okuma.ayarlar.sifre);
    }
}

// Stores name, password and the checkbox; called only after the server accepted the credentials,
// an inactive account included.
void Tgirisform::AyarKaydet()
{
    const QString error =
        AyarYaz(AyarDosyasi(), {adi->text(), sifre->text(), benihatirla->isChecked()});
    // Not being remembered must not stop the login, but the user should know.
    if (!error.isEmpty())
        MesajGoster(QStringLiteral("Giriş bilgileri kaydedilemedi: ") + error, mtWarning, {mbOK}, 0,
                    mbOK);
}

bool Tgirisform::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == adi || watched == sifre)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // In the name field a non-blank name moves focus to the password; in the password
            // field a non-blank password starts the login, but only while Button1 is enabled, that
            // is, while no attempt is running.
            if (watched == adi) {
                if (!bosAlanUyarisi(adi, QStringLiteral("Lütfen kullanıcı adını giriniz !"))) {
                    sifre->selectAll();
                    sifre->setFocus();
                }
            } else if (!bosAlanUyarisi(sifre,
                                       QStringLiteral("Lütfen kullanıcı şifresini giriniz !")) &&
                       Button1->isEnabled()) {
                Komut([this] { Button1Click(); });
            }
            return true; // swallowed either way
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tgirisform::keyPressEvent(QKeyEvent *event)
{
    // Enter outside the fields must not close the dialog as accepted, and Escape must not
    // end the program: the ways out are "Vazgeç" and the frame's close button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

// Returns true after warning and refocusing when the field holds nothing but whitespace; the
// callers go on only on false.
bool Tgirisform::bosAlanUyarisi(QLineEdit *field, const QString &text)
{
    if (!field->text().trimmed().isEmpty())
        return false;
    MesajGoster(text, mtWarning, {mbOK}, 0, mbOK); // beeps as a warning
    field->selectAll();
    field->setFocus();
    return true;
}

// Stage 1. The button stays disabled until bosta or Devamet enables it again, or the dialog ends.
void Tgirisform::Button1Click()
{
    Button1->setText(QStringLiteral("Bağlanıyor..."));
    Button1->setEnabled(false);
    RxGIFAnimator1->GosterAnim();

    // The worker writes into a shared string that outlives this call; the QPointer keeps the
    // continuation from touching a destroyed dialog.
    auto i = std::make_shared<QString>();
    const QString service = m_config.DisIpServisi;
    QPointer<Tgirisform> self(this);
    Async([i, service] { *i = DisIpAl(service); })->Await([self, i] {
        if (!self || self->m_bitti)
            return;
        self->Button1->setText(QStringLiteral("Giriş!"));
        self->RxGIFAnimator1->GizleDurdur();
        self->Devamet(*i);
    });
}

// Runs its own event loop so it can block a worker: the loop quits when the reply finishes, and
// the timer's abort also finishes it, so the wait is bounded by timeoutMs.
QString Tgirisform::DisIpAl(const QString &service, int timeoutMs)
{
    QString result = QStringLiteral("127.0.0.1");
    QNetworkAccessManager network;
    trustWebReplies(network);
    QNetworkRequest request{QUrl(service)};
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer time-out does not cover name lookup and connecting; this does.
    QTimer::singleShot(timeoutMs, &loop, [reply] { reply->abort(); });
    // A reply already finished would not signal again, so the loop is only entered while it is
    // still running.
    if (!reply->isFinished())
        loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only a reply without error and with a status below 400 replaces the fallback; the body is
    // taken as is, untrimmed.
    if (reply->error() == QNetworkReply::NoError && status < 400)
        result = QString::fromUtf8(reply->readAll());
    else if (const QString refusal = certificateRefusal(*reply); !refusal.isEmpty())
        qWarning().noquote() << refusal; // the login goes on as from outside, as without an answer
    delete reply;
    return result;
}

void Tgirisform::Devamet(const QString &i)
{
    // A blank answer ends the attempt here; the button is re-enabled directly, so focus stays
    // where it was.
    if (i.trimmed().isEmpty()) {
        MesajGoster(QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyiniz !"), mtError,
                    {mbOK}, 0, mbOK);
        Button1->setEnabled(true);
        emit denemeBitti();
        return;
    }
    Bilgim.SetDisip(i);
    // Matching the central public address selects the local server and web root; HostName is set
    // on the main connection before it is cloned, so the workers and all later use share the
    // choice.
    if (i == m_config.MerkezDisIp) {
        bagim.SetParam(QStringLiteral("HostName"), m_config.YerelSunucu);
        SetResimAdresi(m_config.yerelWebKokuOf() + resimYolu);
    } else {
        bagim.SetParam(QStringLiteral("HostName"), m_config.GenelSunucu);
    }

    // The worker gets its own connection and hands the record back; the session record
    // itself is written on the window thread, where everything else reads it.
    auto sonuc = std::make_shared<std::optional<TSonucBilgisi>>();
    // This clone is cloned again on the worker, so the worker's own connection is owned by
    // sunucudanAl and closed there.
    auto connection = std::shared_ptr<TSQLConnection>(bagim.Clone().release());
    const QString idsi = m_idsi;
    const Yapilandirma config = m_config;
    const int pause = m_retryPauseMs;
    QPointer<Tgirisform> self(this);
    Async([sonuc, connection, idsi, config, pause] {
        *sonuc = sunucudanAl(connection->Clone(), idsi, config, pause);
    })->Await([self, sonuc] {
        if (!self || self->m_bitti)
            return;
        self->RxGIFAnimator1->GizleDurdur();
        if (!*sonuc) {
            MesajGoster(QStringLiteral("Bağlantı Kurulamadı !"), mtError, {mbOK}, 0, mbOK);
            self->bosta(true);
            return;
        }
        // The session record is written only here, on the window thread, never by the worker.
        self->Bilgim.Kopyala(**sonuc);
        self->karar();
    });
}

void Tgirisform::karar()
{
    // A version mismatch opens the update step only when one is supplied; either way the
    // registration check follows.
    if (Bilgim.Version() != m_config.ProgramSurumu && m_adimlar.GuncellemeAc)
        m_adimlar.GuncellemeAc(Bilgim.Version());
    // An unregistered computer goes to the request form, which ends the process.
    if (!Bilgim.Varmi()) {
        istekFormu();
        return;
    }
    girisYap();
}

void Tgirisform::istekFormu()
{
    if (m_adimlar.IstekFormuAc)
        m_adimlar.IstekFormuAc(m_config.genelWebKokuOf());
    bitir();
}

void Tgirisform::girisYap()
{
    RxGIFAnimator1->GosterAnim();
    auto cevap = std::make_shared<std::optional<GirisCevabi>>();
    auto connection = std::shared_ptr<TSQLConnection>(bagim.Clone().release());
    // The name and password go exactly as typed; only the server checks them.
    const login::Request istek{m_idsi, adi->text(), sifre->text()};
    const Yapilandirma config = m_config;
    const int pause = m_retryPauseMs;
    QPointer<Tgirisform> self(this);
    Async([cevap, connection, istek, config, pause] {
        *cevap = sunucudaGiris(connection->Clone(), istek, config, pause);
    })->Await([self, cevap] {
        if (!self || self->m_bitti)
            return;
        self->RxGIFAnimator1->GizleDurdur();
        self->girisSonucu(*cevap);
    });
}

void Tgirisform::girisSonucu(const std::optional<GirisCevabi> &cevap)
{
    if (!cevap) {
        MesajGoster(QStringLiteral("Bağlantı Kurulamadı !"), mtError, {mbOK}, 0, mbOK);
        bosta(true);
        return;
    }
    // Every refusal but None returns before the session is touched; a missing answer returned
    // above.
    switch (cevap->red) {
    case login::Refusal::None:
        break;
    case login::Refusal::UnknownComputer: // unregistered since the lookup
        istekFormu();
        return;
    case login::Refusal::Throttled:
        MesajGoster(QStringLiteral("Çok fazla hatalı giriş denemesi yapıldı. Lütfen bir süre sonra "
                                   "tekrar deneyiniz !"),
                    mtWarning, {mbOK}, 0, mbOK);
        bosta(true);
        return;
    case login::Refusal::Inactive:
        AyarKaydet(); // the name and password were right
        [[fallthrough]];
    case login::Refusal::WrongPassword:
        MesajGoster(QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !"),
                    mtWarning, {mbOK}, 0, mbOK);
        bosta(true);
        return;
    }
    // bilgi is set only for Refusal::None, the only case that reaches this line.
    Bilgim.Kopyala(*cevap->bilgi);
    AyarKaydet();
    const int tip = Bilgim.MusteriTipi();
    // User types 1 and 2 must choose a customer; with no customer board, or a cancelled one, bitir
    // logs the accepted session out and ends the process. Other types are accepted at once.
    if ((tip == 1 || tip == 2) && !(m_adimlar.CariSecimiAc && m_adimlar.CariSecimiAc())) {
        bitir();
        return;
    }
    accept();
    emit denemeBitti();
}

// Returns the dialog to idle after a failed attempt so the user can try again, optionally with the
// name selected.
void Tgirisform::bosta(bool focusName)
{
    Button1->setEnabled(true);
    if (focusName) {
        adi->selectAll();
        adi->setFocus();
    }
    emit denemeBitti();
}

void Tgirisform::bitir()
{
    // Set first, so any worker continuation still pending returns without acting on the dialog.
    m_bitti = true;
    bagim.Logout(); // after a login whose customer choice was cancelled
    Platform::instance().exitProcess(0);
    // Only a scripted platform returns here.
    reject();
    emit denemeBitti();
}

void Tgirisform::Button2Click()
{
    // Vazgeç ends the process, like every way out other than a successful login.
    bitir();
}
