#pragma once

// Fetching a document the server renders (a card payment's receipt, a report), storing it
// in the user's documents folder and opening it with the system's viewer.

#include <QByteArray>
#include <QString>

#include <functional>

class TServerMethods1Client;
class TSQLConnection;

// The remote fetch: answers the document's bytes and sets its declared length.
using BelgeGetir = std::function<QByteArray(TServerMethods1Client &, qint64 &boy)>;

// Fetches over one attempt to open a copy of bagc, writes the bytes in chunks of at most
// 1024 to a temporary file beside the target and puts it in place of a file of that name
// only when exactly the declared length arrived; then opens it. Every failure (no
// connection, the server's error, an empty, short or long document, a folder or file that
// cannot be written, no viewer) is told in a message box and leaves any earlier file of
// that name as it was; nothing is opened then. Returns the stored file's path, empty when
// nothing was stored.
QString BelgeAlAc(const TSQLConnection &bagc, const QString &dosyaAdi, const BelgeGetir &getir);

// Writes bytes to path as described above, for what BelgeAlAc fetched; false and the reason
// in *hata when it did not.
bool BelgeYaz(const QString &path, const QByteArray &bytes, qint64 boy, QString *hata);
