#pragma once

// Requests of the server's operator, over the call protocol on the remote method port:
//   request  {"admin": "notify", "value": v, "secret": text}
//   reply    {"channels": n, "notified": k}   or {"error": text}
// Only a peer on this machine (loopback) that knows the administrator's secret
// (adminsecret.h) is served; others get an error.

#include <QByteArray>
#include <QCborValue>
#include <QString>

class NotificationHub;

namespace admin {

QByteArray encodeNotify(const QCborValue &value, const QString &secret);
bool isRequest(QByteArrayView payload);

// The reply to an admin request from peerAddress; logName and outcome describe it for the log.
QByteArray answer(QByteArrayView payload, const QString &peerAddress, const QString &secret,
                  NotificationHub &hub, QString &logName, QString &outcome);

struct NotifyResult
{
    int channels = 0;
    int notified = 0;
};
// Throws RemoteError for the server's {"error": text}, ProtocolError for anything malformed.
NotifyResult decodeNotifyReply(QByteArrayView payload);

} // namespace admin
