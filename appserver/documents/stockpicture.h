#pragma once

// A stock's product picture as stored, with the type its bytes say they are.

#include <QByteArray>
#include <QSqlDatabase>

struct StockPicture
{
    QByteArray bytes;       // empty: the stock has no picture
    QByteArray contentType; // from the bytes, not from what was stored beside them
};

StockPicture stockPicture(QSqlDatabase db, qint64 stokno);

// "image/png", "image/jpeg", "image/gif" or "image/bmp" by the bytes' signature;
// "application/octet-stream" for anything else.
QByteArray imageContentType(const QByteArray &bytes);
