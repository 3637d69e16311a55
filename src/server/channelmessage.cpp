/*
 * Encodes and decodes the notification channel's messages as CBOR maps. Encoders build a QCborMap
 * and serialize it. Decoders parse the whole payload through mapOf(), which insists on a map, then
 * pull members with requiredText() or requiredSeq(); each throws ProtocolError for a missing or
 * mistyped member. hasMember() instead streams over the keys without decoding the values, so a
 * frame can be classified before any full parse.
 */
#include "channelmessage.h"

#include "errors.h"

#include <QCborMap>
#include <QCborStreamReader>

namespace channel {
namespace {

QCborMap mapOf(QByteArrayView payload, const char *what)
{
    QCborParserError error;
    // fromRawData wraps the payload's bytes for the parse without copying them.
    const QCborValue value =
        QCborValue::fromCbor(QByteArray::fromRawData(payload.data(), payload.size()), &error);
    // A parse error and a well-formed value that is not a map are refused alike; what names the
    // message in the error text.
    if (error.error != QCborError::NoError || !value.isMap())
        throw ProtocolError(QStringLiteral("Unreadable %1 on the notification channel")
                                .arg(QLatin1StringView(what)));
    return value.toMap();
}

QString requiredText(const QCborMap &map, QLatin1StringView key)
{
    const QCborValue value = map.value(key);
    // An absent, non-text or empty member is refused, and the error names its key.
    if (!value.isString() || value.toString().isEmpty())
        throw ProtocolError(QStringLiteral("The channel registration lacks \"%1\"").arg(key));
    return value.toString();
}

qint64 requiredSeq(const QCborMap &map, const char *what)
{
    const QCborValue seq = map.value(QLatin1StringView("seq"));
    // Only an integer counts; a sequence number sent as a float or as text is refused.
    if (!seq.isInteger())
        throw ProtocolError(
            QStringLiteral("A %1 on the notification channel has no sequence number")
                .arg(QLatin1StringView(what)));
    return seq.toInteger();
}

QByteArray encodeMap(const QCborMap &map)
{
    return map.toCborValue().toCbor();
}

} // namespace

QByteArray encodeRegistration(const Registration &r)
{
    // The members appear in the encoded map in the order listed here.
    return encodeMap({{QLatin1StringView("channel"), r.channel},
                      {QLatin1StringView("managerId"), r.managerId},
                      {QLatin1StringView("callback"), r.callback},
                      {QLatin1StringView("clientId"), r.clientId}});
}

Registration decodeRegistration(QByteArrayView payload)
{
    const QCborMap map = mapOf(payload, "registration");
    // Members are read in Registration's field order, and the first missing one stops decoding
    // with its name.
    return {requiredText(map, QLatin1StringView("channel")),
            requiredText(map, QLatin1StringView("managerId")),
            requiredText(map, QLatin1StringView("callback")),
            requiredText(map, QLatin1StringView("clientId"))};
}

bool isRegistration(QByteArrayView payload)
{
    // Only the keys are streamed, so a call frame can be told apart from a registration without
    // decoding it.
    return hasMember(payload, QLatin1StringView("channel"));
}

QByteArray encodeRegistered()
{
    return encodeMap({{QLatin1StringView("registered"), true}});
}

void checkRegistered(QByteArrayView payload)
{
    const QCborMap map = mapOf(payload, "registration answer");
    // An error text from the server takes precedence over any registered member in the same map.
    if (const QCborValue error = map.value(QLatin1StringView("error")); error.isString())
        throw RemoteError(error.toString());
    // Only a Boolean true confirms the registration; a missing member, false or the integer 1 are
    // all refused.
    if (!map.value(QLatin1StringView("registered")).isTrue())
        throw ProtocolError(QStringLiteral("The server did not confirm the channel registration"));
}

QByteArray encodeNotification(const QCborValue &value, qint64 seq)
{
    return encodeMap({{QLatin1StringView("notify"), value}, {QLatin1StringView("seq"), seq}});
}

Notification decodeNotification(QByteArrayView payload)
{
    const QCborMap map = mapOf(payload, "notification");
    // The notify member may hold any value, null included. Only its presence is required, plus an
    // integer seq.
    if (!map.contains(QLatin1StringView("notify")))
        throw ProtocolError(QStringLiteral("The server sent something else than a notification"));
    return {map.value(QLatin1StringView("notify")), requiredSeq(map, "notification")};
}

QByteArray encodeAnswer(qint64 seq, bool result)
{
    return encodeMap({{QLatin1StringView("seq"), seq}, {QLatin1StringView("result"), result}});
}

Answer decodeAnswer(QByteArrayView payload)
{
    const QCborMap map = mapOf(payload, "answer");
    // result is not checked here: an absent member gives an undefined QCborValue, and the caller
    // must judge it.
    return {requiredSeq(map, "answer"), map.value(QLatin1StringView("result"))};
}

bool hasMember(QByteArrayView payload, QLatin1StringView key)
{
    // Reads incrementally, so only the keys are examined and each value is skipped in place.
    QCborStreamReader reader(payload.data(), payload.size());
    if (!reader.isMap() || !reader.enterContainer())
        return false;
    while (reader.hasNext() && reader.lastError() == QCborError::NoError) {
        // A key that is not text cannot match, so the payload is treated as not one of these
        // messages.
        if (!reader.isString())
            return false;
        QString name;
        // A key may arrive in several chunks, which are joined until the string ends.
        auto chunk = reader.readString();
        while (chunk.status == QCborStreamReader::Ok) {
            name += chunk.data;
            if (name.size() > key.size()) // only the length matters from here on
                break;
            chunk = reader.readString();
        }
        if (chunk.status == QCborStreamReader::Error)
            return false;
        // A match needs the whole key. For key "channel", the key "channels" exceeds its 7
        // characters and falls through to skipping.
        if (chunk.status == QCborStreamReader::EndOfString && name == key)
            return true;
        // Skip the rest of a long key, then the value; bounded nesting, so a hostile
        // message is simply not one of ours. Whoever decodes it for real reports it.
        while (chunk.status == QCborStreamReader::Ok)
            chunk = reader.readString();
        // next(32) skips the value across at most 32 nesting levels. A failure there, or any read
        // error, ends the search with false rather than an exception.
        if (chunk.status == QCborStreamReader::Error || !reader.next(32))
            return false;
    }
    return false;
}

} // namespace channel
