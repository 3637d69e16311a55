#pragma once

// The login of the call protocol. The server checks the password; it never sends one.
//   client  {"login": {"computerId": id, "user": name, "password": text}}
//   server  {"session": <session record JSON>, "token": text}
//       or  {"refused": "unknown-computer" | "wrong-password" | "inactive" | "throttled"}
//   client  {"logout": token}         the token ends (the client is leaving)
//   server  {"loggedOut": true}
// The token then opens every further connection of that client in its greeting.

#include <QByteArray>
#include <QString>

namespace login {

struct Request
{
    QString computerId, user, password;
};

enum class Refusal { None, UnknownComputer, WrongPassword, Inactive, Throttled };

struct Reply
{
    Refusal refused = Refusal::None;
    QString sessionJson; // the TSonucBilgisi record, when accepted
    QString token;
};

QByteArray encodeRequest(const Request &request);
bool isRequest(QByteArrayView payload);
Request decodeRequest(QByteArrayView payload); // throws ProtocolError

QByteArray encodeReply(const Reply &reply);
// Throws RemoteError for {"error": text}, ProtocolError for anything malformed.
Reply decodeReply(QByteArrayView payload);

QByteArray encodeLogout(const QString &token);
bool isLogout(QByteArrayView payload);
QString decodeLogout(QByteArrayView payload); // throws ProtocolError
QByteArray encodeLoggedOut();

QString refusalText(Refusal refusal); // the wire word
// The server's answer to a greeting whose token has ended; the client logs in again.
inline QString sessionEndedText() { return QStringLiteral("The session has ended; log in again"); }
Refusal refusalOf(const QString &text); // None for a word it does not know

} // namespace login
