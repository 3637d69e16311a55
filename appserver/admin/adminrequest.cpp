/*
 * Encodes, routes, answers and decodes the operator's notify request as CBOR maps on the call
 * port. The command side builds the request with encodeNotify and reads the reply with
 * decodeNotifyReply. The server routes a payload here with isRequest and lets answer check it and
 * run it through the NotificationHub. answer returns an encoded reply in every case, an error map
 * for each refusal, and fills logName and outcome for the log.
 */
#include "adminrequest.h"

#include "secrets.h"
#include "channelmessage.h"
#include "errors.h"
#include "notifications.h"
#include "rpcmessage.h"

#include <QCborMap>
#include <QHostAddress>

namespace admin {
namespace {

// Any parse error, or a top-level value that is not a map, becomes one ProtocolError; answer turns
// it into an error reply, while decodeNotifyReply lets it propagate to the caller.
QCborMap mapOf(QByteArrayView payload)
{
    QCborParserError error;
    const QCborValue value =
        QCborValue::fromCbor(QByteArray::fromRawData(payload.data(), payload.size()), &error);
    if (error.error != QCborError::NoError || !value.isMap())
        throw ProtocolError(QStringLiteral("Unreadable admin message"));
    return value.toMap();
}

} // namespace

QByteArray encodeNotify(const QCborValue &value, const QString &secret)
{
    return QCborMap{{QLatin1StringView("admin"), QLatin1StringView("notify")},
                    {QLatin1StringView("value"), value},
                    {QLatin1StringView("secret"), secret}}
        .toCborValue()
        .toCbor();
}

bool isRequest(QByteArrayView payload)
{
    return channel::hasMember(payload, QLatin1StringView("admin"));
}

QByteArray answer(QByteArrayView payload, const QString &peerAddress, const QString &secret,
                  NotificationHub &hub, QString &logName, QString &outcome)
{
    // logName is set before any check so that even a refused request gets a log name; it gets the
    // command word once the payload parses.
    logName = QStringLiteral("(admin)");
    // Anyone who can reach the port may call methods; only the operator may make every
    // client refresh at once.
    if (!QHostAddress(peerAddress).isLoopback()) {
        outcome = QStringLiteral("refused: not from this machine");
        return rpc::encodeError(
            QStringLiteral("Admin requests are served only from this machine, not from %1")
                .arg(peerAddress));
    }
    QCborMap request;
    try {
        request = mapOf(payload);
    } catch (const ProtocolError &e) {
        outcome = e.message();
        return rpc::encodeError(e.message());
    }
    const QString command = request.value(QLatin1StringView("admin")).toString();
    logName = QStringLiteral("(admin %1)").arg(command);
    // The secret is checked before the command word, so a request with an unknown command and no
    // secret is reported as a secret refusal.
    if (!sameSecret(request.value(QLatin1StringView("secret")).toString(), secret)) {
        outcome = QStringLiteral("refused: no or a wrong admin secret");
        return rpc::encodeError(QStringLiteral("Admin requests need the administrator's secret "
                                               "(admin.secret beside the server's database)"));
    }
    if (command != u"notify") {
        outcome = QStringLiteral("unknown admin request");
        return rpc::encodeError(QStringLiteral("Unknown admin request: %1").arg(command));
    }
    const NotificationHub::Outcome result =
        hub.notifyEverywhere(request.value(QLatin1StringView("value")));
    outcome = QStringLiteral("%1 of %2 channels acknowledged")
                  .arg(result.acknowledged)
                  .arg(result.channels);
    return QCborMap{{QLatin1StringView("channels"), result.channels},
                    {QLatin1StringView("notified"), result.acknowledged}}
        .toCborValue()
        .toCbor();
}

NotifyResult decodeNotifyReply(QByteArrayView payload)
{
    const QCborMap map = mapOf(payload);
    // An error string takes precedence over any counts in the same map.
    if (const QCborValue error = map.value(QLatin1StringView("error")); error.isString())
        throw RemoteError(error.toString());
    const QCborValue channels = map.value(QLatin1StringView("channels"));
    const QCborValue notified = map.value(QLatin1StringView("notified"));
    // Both counts must be CBOR integers; a reply lacking either is treated as malformed rather
    // than read as zero.
    if (!channels.isInteger() || !notified.isInteger())
        throw ProtocolError(QStringLiteral("The server's answer to notify carries no counts"));
    return {int(channels.toInteger()), int(notified.toInteger())};
}

} // namespace admin
