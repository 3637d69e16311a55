#include "urlkodla.h"

#include <QByteArray>

QString UrlKodla(const QString &address)
{
    // Everything a URL may carry as it is: unreserved, reserved separators and '%'.
    static const QByteArray keep = QByteArrayLiteral("-._~:/?#[]@!$&'()*+,;=%");
    return QString::fromLatin1(address.toUtf8().toPercentEncoding(keep));
}
