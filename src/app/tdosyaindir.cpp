#include "tdosyaindir.h"

#include "folders.h"
#include "mesajgoster.h"
#include "platform.h"
#include "webtrust.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QSaveFile>
#include <QVBoxLayout>

#include <zlib.h>

#include <algorithm>

namespace {

// An installer is far below this; a reply that inflates beyond it is not one.
constexpr qsizetype maxSetupBytes = 1024LL * 1024 * 1024;

QByteArray inflated(const QByteArray &data, bool gzip, bool *ok)
{
    z_stream s{};
    *ok = inflateInit2(&s, gzip ? 16 + MAX_WBITS : MAX_WBITS) == Z_OK;
    if (!*ok)
        return {};
    QByteArray out;
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    s.avail_in = uInt(data.size());
    char buffer[65536];
    int rc = Z_OK;
    while (rc == Z_OK) {
        s.next_out = reinterpret_cast<Bytef *>(buffer);
        s.avail_out = sizeof buffer;
        rc = inflate(&s, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - s.avail_out));
        if (out.size() > maxSetupBytes)
            break;
        if (rc == Z_BUF_ERROR && s.avail_in == 0)
            break;
    }
    inflateEnd(&s);
    *ok = rc == Z_STREAM_END;
    return out;
}

} // namespace

Tdosyaindir::Tdosyaindir(QWidget *owner, int requiredVersion, const QUrl &address, int ownVersion)
    : QDialog(owner, Qt::Tool), m_address(address)
{
    setWindowTitle(QStringLiteral("Dosya İndir"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    sLabel1 = new QLabel(this);
    sLabel1->setAlignment(Qt::AlignCenter);
    sLabel1->setWordWrap(true);
    sLabel1->setText(
        QStringLiteral("Trelvan Otomotiv B2B Programı Programının\nYeni versiyonu indirilecektir\n"
                       "Lütfen Bekleyiniz...!\nVersion: %1-%2")
            .arg(requiredVersion)
            .arg(ownVersion));
    bilgi = new QLabel(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sLabel1, 1);
    layout->addWidget(bilgi);
    layout->addWidget(ProgressBar1);
    resize(420, 220);
}

QString Tdosyaindir::noticeText() const
{
    return sLabel1->text();
}

QString Tdosyaindir::progressText() const
{
    return bilgi->text();
}

int Tdosyaindir::progressMaximum() const
{
    return ProgressBar1->maximum();
}

int Tdosyaindir::progressValue() const
{
    return ProgressBar1->value();
}

QString Tdosyaindir::targetFile() const
{
    return YerelVeriKlasoru() + QStringLiteral("/TrelvanOtoSetup.exe");
}

QString Tdosyaindir::progressTextFor(qint64 read, qint64 total)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator); // "%f" writes no thousands separators
    const double percent = double(read) / double(total) * 100;
    return QStringLiteral("Bilgi: %") + locale.toString(percent, 'f', 2) +
           QStringLiteral("  İndirilen: ") + locale.toString(double(read) / 1024 / 1024, 'f', 2) +
           u'/' + locale.toString(double(total) / 1024 / 1024, 'f', 2) + QStringLiteral(" Mb");
}

void Tdosyaindir::ilerleme(qint64 read, qint64 total)
{
    if (total <= 0)
        return;
    bilgi->setText(progressTextFor(read, total));
    // The bar counts in kilobytes so that files over 2 GB still fit an int.
    const bool large = total > INT_MAX;
    ProgressBar1->setMaximum(int(large ? total / 1024 : total));
    ProgressBar1->setValue(int(large ? read / 1024 : read));
}

bool Tdosyaindir::event(QEvent *e)
{
    // While the download runs the dialog stays: the login behind it waits for its end.
    if (basladi &&
        (e->type() == QEvent::Close ||
         (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape))) {
        e->ignore();
        return true;
    }
    const bool handled = QDialog::event(e);
    // Activation starts the download; showing does too, for window managers that do not
    // activate a new window. basladi keeps it to one.
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && !basladi)
        QMetaObject::invokeMethod(this, &Tdosyaindir::indir, Qt::QueuedConnection);
    return handled;
}

namespace {

// One GET while the window keeps processing its events; the body, or why not.
QByteArray fetch(QNetworkAccessManager &network, const QUrl &address, QObject *progressTo,
                 void (Tdosyaindir::*progress)(qint64, qint64), QString *error)
{
    QNetworkRequest request(address);
    request.setTransferTimeout(60000);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setRawHeader(
        "Accept",
        "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8");
    request.setRawHeader("Accept-Encoding", "gzip, deflate");
    request.setRawHeader("Accept-Language", "en-US,tr-TR;q=0.8,tr;q=0.6,en;q=0.4");
    request.setRawHeader(
        "User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like "
                      "Gecko) Chrome/60.0.3112.32 Safari/537.36");

    QNetworkReply *reply = network.get(request);
    QEventLoop loop;
    if (progress)
        QObject::connect(reply, &QNetworkReply::downloadProgress,
                         static_cast<Tdosyaindir *>(progressTo), progress);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Held in memory as it comes: a reply past what any installer is, is no installer.
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, &tooLarge](qint64 received, qint64) {
        if (received > maxSetupBytes && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    });
    loop.exec();

    QByteArray body = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
    // A failure status says more than the transfer error the network layer derives from it.
    if (tooLarge)
        *error = QStringLiteral("Dosya beklenenden büyük (1 GB üstü)");
    else if (status >= 400)
        *error = QStringLiteral("HTTP %1 %2")
                     .arg(status)
                     .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    else if (const QString refusal = certificateRefusal(*reply); !refusal.isEmpty())
        *error = refusal;
    else if (reply->error() != QNetworkReply::NoError)
        *error = reply->errorString();
    else if (declared.isValid() && declared.toLongLong() != body.size())
        *error = QStringLiteral("Dosya eksik indi (%1 / %2 bayt)").arg(body.size()).arg(declared.toLongLong());
    if (error->isEmpty()) {
        const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (encoding == "gzip" || encoding == "deflate") {
            bool ok = false;
            body = inflated(body, encoding == "gzip", &ok);
            if (!ok)
                *error = QStringLiteral("Sıkıştırılmış dosya açılamadı");
        }
    }
    reply->deleteLater();
    return error->isEmpty() ? body : QByteArray();
}

// The published SHA-256 in sha256sum's form ("<64 hex digits>  name"); empty if it is not one.
QByteArray publishedDigest(const QByteArray &text)
{
    const QByteArray hex = text.trimmed().left(64).toLower();
    if (hex.size() != 64 || !std::all_of(hex.begin(), hex.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        }))
        return {};
    return QByteArray::fromHex(hex);
}

} // namespace

void Tdosyaindir::indir()
{
    if (basladi)
        return; // a second activation never starts a second download
    basladi = true;
    const QString file = targetFile();
    if (QFile::exists(file))
        QFile::remove(file);

    // The digest beside the file first: nothing that does not match it is ever started.
    QNetworkAccessManager network;
    trustWebReplies(network);
    QString error;
    QUrl digestAddress = m_address;
    digestAddress.setPath(m_address.path() + QStringLiteral(".sha256"));
    const QByteArray digest = publishedDigest(fetch(network, digestAddress, nullptr, nullptr, &error));
    if (error.isEmpty() && digest.isEmpty())
        error = QStringLiteral("Sunucu kurulum dosyasının özetini vermedi");
    QByteArray body;
    if (error.isEmpty())
        body = fetch(network, m_address, this, &Tdosyaindir::ilerleme, &error);
    if (error.isEmpty() && QCryptographicHash::hash(body, QCryptographicHash::Sha256) != digest)
        error = QStringLiteral("İndirilen dosya doğrulanamadı: özeti sunucununkiyle tutmuyor");
    if (error.isEmpty()) {
        // Written under a temporary name and renamed only when whole; the folder may be new.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(body) != body.size() || !out.commit())
            error = out.errorString();
    }
    if (!error.isEmpty()) {
        QFile::remove(file);
        MesajGoster(QStringLiteral("Hata Oluştu !\nHata: ") + error, mtError, {mbOK}, 0, mbOK);
        Platform::instance().exitProcess(0);
        return;
    }
#ifndef Q_OS_WIN
    // Here a downloaded program runs only with its execute bit.
    QFile::setPermissions(file, QFile::permissions(file) | QFile::ExeOwner | QFile::ExeUser);
#endif
    if (!Platform::instance().startProgram(file, {QStringLiteral("/silent")}))
        MesajGoster(QStringLiteral("Hata Oluştu !\nHata: Yeni sürümün kurulumu başlatılamadı: ") +
                        QDir::toNativeSeparators(file),
                    mtError, {mbOK}, 0, mbOK);
    Platform::instance().exitProcess(0);
}
