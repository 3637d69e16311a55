#include "belgealac.h"

#include "errors.h"
#include "folders.h"
#include "mesajgoster.h"
#include "platform.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <memory>

namespace {

constexpr qint64 parca = 1024;

void uyar(const QString &metin)
{
    MesajGoster(metin, mtError, {mbOK}, 0, mbOK);
}

} // namespace

bool BelgeYaz(const QString &path, const QByteArray &bytes, qint64 boy, QString *hata)
{
    const QString ad = QFileInfo(path).fileName();
    if (boy <= 0) {
        *hata = bytes.isEmpty()
                    ? QStringLiteral("%1 boş geldi; kaydedilmedi.").arg(ad)
                    : QStringLiteral("%1 boyu bildirilmeden geldi; kaydedilmedi.").arg(ad);
        return false;
    }
    // A temporary file in the same folder, put in place of the old one only when whole:
    // a short answer or a full disk never leaves a cut document under the name.
    QSaveFile dosya(path);
    if (!dosya.open(QIODevice::WriteOnly)) {
        *hata = QStringLiteral("%1 kaydedilemedi: %2")
                    .arg(QDir::toNativeSeparators(path), dosya.errorString());
        return false;
    }
    // Read as the stream comes, a chunk at a time, straight into the file: the document
    // is held once, in the answer.
    QBuffer akis;
    akis.setData(bytes);
    akis.open(QIODevice::ReadOnly);
    char tampon[parca];
    qint64 toplam = 0;
    for (;;) {
        const qint64 okunan = akis.read(tampon, parca);
        if (okunan > 0) {
            if (dosya.write(tampon, okunan) != okunan) {
                *hata = QStringLiteral("%1 kaydedilemedi: %2")
                            .arg(QDir::toNativeSeparators(path), dosya.errorString());
                dosya.cancelWriting();
                return false;
            }
            toplam += okunan;
        }
        if (okunan < parca)
            break;
    }
    if (toplam != boy) {
        dosya.cancelWriting();
        *hata = QStringLiteral("%1 eksik ya da fazla geldi (%2 bayt yerine %3); kaydedilmedi.")
                    .arg(ad)
                    .arg(boy)
                    .arg(bytes.size());
        return false;
    }
    if (!dosya.commit()) {
        *hata = QStringLiteral("%1 kaydedilemedi: %2")
                    .arg(QDir::toNativeSeparators(path), dosya.errorString());
        return false;
    }
    return true;
}

QString BelgeAlAc(const TSQLConnection &bagc, const QString &dosyaAdi, const BelgeGetir &getir)
{
    const QString klasor = BelgelerKlasoru();
    if (klasor.isEmpty()) {
        uyar(QStringLiteral("Belgeler klasörü bulunamadı; %1 kaydedilemedi.").arg(dosyaAdi));
        return {};
    }
    QDir().mkpath(klasor); // a new account may have none yet; a failure shows when writing
    const QString yol = QDir(klasor).filePath(dosyaAdi);

    QByteArray bytes;
    qint64 boy = 0;
    {
        const std::unique_ptr<TSQLConnection> baglanti = bagc.Clone();
        baglanti->Open(); // one attempt; a refusal is the command's error
        try {
            TServerMethods1Client client(baglanti.get(), false);
            bytes = getir(client, boy);
        } catch (const TrelvanError &e) {
            baglanti->Close();
            uyar(QStringLiteral("%1 alınamadı: %2").arg(dosyaAdi, e.message()));
            return {};
        }
        baglanti->Close();
    }

    QString hata;
    if (!BelgeYaz(yol, bytes, boy, &hata)) {
        uyar(hata);
        return {};
    }
    bytes.clear();
    if (!Platform::instance().openUrl(QUrl::fromLocalFile(yol)))
        uyar(QStringLiteral("%1 kaydedildi, ama açacak bir program bulunamadı.")
                 .arg(QDir::toNativeSeparators(yol)));
    return yol;
}
