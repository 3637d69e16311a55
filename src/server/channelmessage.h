#pragma once

// The messages of the notification channel, shared by both ends. The channel is a second
// connection to the server; after the greeting:
//   client  {"channel": name, "managerId": id, "callback": name, "clientId": id}
//   server  {"registered": true}   or {"error": text} and the connection closes
//   server  {"notify": value, "seq": n}
//   client  {"seq": n, "result": true}

#include <QByteArray>
#include <QCborValue>
#include <QString>

namespace channel {

// Channel messages are small; a bigger frame on a channel is a protocol error.
inline constexpr quint32 maxFrameSize = 1024 * 1024;

struct Registration
{
    QString channel;
    QString managerId;
    QString callback;
    QString clientId;
};

QByteArray encodeRegistration(const Registration &registration);
// Throws ProtocolError unless all four members are non-empty texts.
Registration decodeRegistration(QByteArrayView payload);
// True when payload is a map with a "channel" member: a registration, not a call.
bool isRegistration(QByteArrayView payload);

QByteArray encodeRegistered();
// Throws RemoteError for the server's {"error": text}, ProtocolError for anything else
// than {"registered": true}.
void checkRegistered(QByteArrayView payload);

struct Notification
{
    QCborValue value;
    qint64 seq = 0;
};
QByteArray encodeNotification(const QCborValue &value, qint64 seq);
Notification decodeNotification(QByteArrayView payload); // throws ProtocolError

struct Answer
{
    qint64 seq = 0;
    QCborValue result;
};
QByteArray encodeAnswer(qint64 seq, bool result);
Answer decodeAnswer(QByteArrayView payload); // throws ProtocolError

// True when payload is a CBOR map that has key among its members (values are skipped,
// not decoded, so this is cheap also for a large call).
bool hasMember(QByteArrayView payload, QLatin1StringView key);

} // namespace channel
