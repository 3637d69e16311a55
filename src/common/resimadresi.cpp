#include "resimadresi.h"

#include <QMutex>

namespace {
QMutex lock; // written by the login on the window thread, read by workers
QString address;
} // namespace

QString ResimAdresi()
{
    QMutexLocker locker(&lock);
    return address;
}

void SetResimAdresi(const QString &value)
{
    QMutexLocker locker(&lock);
    address = value;
}

QString ResimAdresiOf(int stokNo)
{
    return ResimAdresi() + QString::number(stokNo);
}
