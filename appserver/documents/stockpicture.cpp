/*
 * Reads a stock's picture bytes from stokresimleri by stock number and labels them with a content
 * type worked out from their leading bytes, so the type always matches the bytes actually
 * returned.
 */
#include "stockpicture.h"

#include "database.h"

#include <QSqlQuery>

StockPicture stockPicture(QSqlDatabase db, qint64 stokno)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT veri FROM stokresimleri WHERE stokno = ?"));
    q.addBindValue(stokno);
    database::exec(q);
    StockPicture picture;
    // With no row the bytes stay empty, and imageContentType then gives application/octet-stream.
    if (q.next())
        picture.bytes = q.value(0).toByteArray();
    picture.contentType = imageContentType(picture.bytes);
    return picture;
}

QByteArray imageContentType(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("image/png");
    if (bytes.startsWith("\xff\xd8\xff"))
        return QByteArrayLiteral("image/jpeg");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QByteArrayLiteral("image/gif");
    if (bytes.startsWith("BM") && bytes.size() > 14)
        return QByteArrayLiteral("image/bmp");
    return QByteArrayLiteral("application/octet-stream");
}
