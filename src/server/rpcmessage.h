#pragma once

// The messages of the call protocol, shared by both ends:
//   greeting  {"hello": "trelvan-rpc", "version": 2, "token": text, "codings": [name, ...]}
//             (token after a login; codings: the reply codings the client reads, the
//             server's the one it will use, both absent for none, see replycoding.h)
//   call      {"call": "TServerMethods1.<Method>", "params": [p0, ..., pn-1]}
//   reply     {"params": [p0, ..., pn]}  (out-parameters at their positions, result at n)
//   error     {"error": text}

#include "methodcatalog.h"
#include "wirevalue.h"

#include <QStringList>

#include <vector>

namespace rpc {

inline constexpr int protocolVersion = 2;

struct Hello
{
    QString token;
    QStringList codings;
};

// token: what a login gave this client; empty before the login.
QByteArray encodeHello(const QString &token = {}, const QStringList &codings = {});
// Throws ProtocolError for anything but a greeting of our version; a peer's
// {"error": text} is raised as RemoteError.
Hello decodeHello(QByteArrayView payload);
// The same, for callers that want nothing from it or only its token.
void checkHello(QByteArrayView payload);
QString helloToken(QByteArrayView payload);

// params: one value per declared parameter; out positions null.
QByteArray encodeCall(const MethodInfo &method, const std::vector<WireValue> &params);

struct Call
{
    const MethodInfo *method = nullptr; // null: the name is not in the catalogue
    QString name;
    std::vector<WireValue> params;      // one per declared parameter; out positions null
};
Call decodeCall(QByteArrayView payload);

// values: one per declared parameter (only out positions are sent), then the result.
QByteArray encodeReply(const MethodInfo &method, const std::vector<WireValue> &values);
QByteArray encodeError(const QString &text);
// Returns one value per declared parameter plus the result; throws RemoteError for an
// error reply, ProtocolError for anything malformed.
std::vector<WireValue> decodeReply(const MethodInfo &method, QByteArrayView payload);
// The same for a payload the caller hands over: a stream result then takes over the
// payload's buffer instead of being copied out of it, so a large document is held once.
std::vector<WireValue> decodeReply(const MethodInfo &method, QByteArray &&payload);

} // namespace rpc
