/*
 * Turns a notice's hexadecimal text into an image; bad hex or bytes that do not decode give a null
 * image and a reason.
 */
#include "ilanresmi.h"

#include "errors.h"
#include "hexcoz.h"

QImage IlanResmi(const QString &hex, QString *why)
{
    if (hex.isEmpty())
        return {};
    QByteArray bytes;
    try {
        bytes = HexCoz(hex);
    } catch (const TrelvanError &e) {
        if (why)
            *why = e.message();
        return {};
    }
    // QImage::fromData works out the picture format from the bytes themselves.
    QImage image = QImage::fromData(bytes);
    if (image.isNull() && why)
        *why = QStringLiteral("%1 bytes that are not a picture").arg(bytes.size());
    return image;
}
