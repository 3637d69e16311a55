/*
 * Keeps a process-wide table from upper-cased extension to description, guarded by one mutex so
 * any thread may register, remove or look up. Case is ignored because every call upper-cases its
 * key. GifBicimKaydi adds the GIF entry when it is constructed and removes it when it is
 * destroyed.
 */
#include "resimbicimleri.h"

#include <QHash>
#include <QMutex>

namespace {

QMutex mutex;
QHash<QString, QString> &formats()
{
    static QHash<QString, QString> table;
    return table;
}

} // namespace

namespace ResimBicimleri {

void Kaydet(const QString &uzanti, const QString &aciklama)
{
    QMutexLocker lock(&mutex);
    formats().insert(uzanti.toUpper(), aciklama);
}

void Kaldir(const QString &uzanti)
{
    QMutexLocker lock(&mutex);
    formats().remove(uzanti.toUpper());
}

bool KayitliMi(const QString &uzanti)
{
    QMutexLocker lock(&mutex);
    return formats().contains(uzanti.toUpper());
}

QString Aciklama(const QString &uzanti)
{
    QMutexLocker lock(&mutex);
    return formats().value(uzanti.toUpper());
}

} // namespace ResimBicimleri

GifBicimKaydi::GifBicimKaydi()
{
    ResimBicimleri::Kaydet(QStringLiteral("GIF"), QString::fromUtf16(gifBicimAciklamasi));
}

GifBicimKaydi::~GifBicimKaydi() { ResimBicimleri::Kaldir(QStringLiteral("GIF")); }
