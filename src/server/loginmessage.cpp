/*
 * Encodes and decodes the login, login reply and logout messages of the call protocol as CBOR maps
 * keyed by the message kind. Every decoder first goes through mapOf, which throws ProtocolError
 * unless the payload is a single CBOR map, and then checks the type of each member before building
 * its result. isRequest and isLogout let a caller choose the decoder from the top-level key.
 * Refusals travel as words and are translated in both directions through the one table
 * refusalWords.
 */
#include "loginmessage.h"

#include "channelmessage.h"
#include "errors.h"

#include <QCborMap>
#include <QCborValue>

namespace login {
namespace {

const QLatin1StringView loginKey("login"), logoutKey("logout");

QCborMap mapOf(QByteArrayView payload, const char *what)
{
    QCborParserError error;
    // Any parse error and any top-level value other than a map get the same message, named by
    // what.
    const QCborValue value =
        QCborValue::fromCbor(QByteArray::fromRawData(payload.data(), payload.size()), &error);
    if (error.error != QCborError::NoError || !value.isMap())
        throw ProtocolError(QStringLiteral("Unreadable %1 message").arg(QLatin1StringView(what)));
    return value.toMap();
}

QByteArray bytesOf(const QCborMap &map)
{
    return map.toCborValue().toCbor();
}

// refusalText and refusalOf both scan this table, so a new Refusal needs one entry here. Without
// it, the refusal is sent as empty text, which decodeReply on the other side then rejects as an
// unknown reason.
constexpr std::pair<Refusal, const char *> refusalWords[] = {
    {Refusal::UnknownComputer, "unknown-computer"},
    {Refusal::WrongPassword, "wrong-password"},
    {Refusal::Inactive, "inactive"},
    {Refusal::Throttled, "throttled"},
};

} // namespace

QString refusalText(Refusal refusal)
{
    for (const auto &[r, word] : refusalWords)
        if (r == refusal)
            return QLatin1StringView(word);
    // Refusal::None and any value missing from the table both give an empty string.
    return {};
}

Refusal refusalOf(const QString &text)
{
    for (const auto &[r, word] : refusalWords)
        if (text == QLatin1StringView(word))
            return r;
    return Refusal::None;
}

QByteArray encodeRequest(const Request &request)
{
    return bytesOf({{loginKey, QCborMap{{QLatin1StringView("computerId"), request.computerId},
                                        {QLatin1StringView("user"), request.user},
                                        {QLatin1StringView("password"), request.password}}}});
}

bool isRequest(QByteArrayView payload)
{
    return channel::hasMember(payload, loginKey);
}

Request decodeRequest(QByteArrayView payload)
{
    // A missing "login" member yields an undefined value, and that fails the isMap test just as a
    // wrong type does.
    const QCborValue body = mapOf(payload, "login").value(loginKey);
    if (!body.isMap())
        throw ProtocolError(QStringLiteral("A login needs computerId, user and password"));
    const QCborMap m = body.toMap();
    const QCborValue id = m.value(QLatin1StringView("computerId"));
    const QCborValue user = m.value(QLatin1StringView("user"));
    const QCborValue password = m.value(QLatin1StringView("password"));
    if (!id.isString() || !user.isString() || !password.isString())
        throw ProtocolError(QStringLiteral("A login needs computerId, user and password as texts"));
    return {id.toString(), user.toString(), password.toString()};
}

QByteArray encodeReply(const Reply &reply)
{
    // A refused reply carries only the refusal word, so sessionJson and token are not sent even
    // when they are set.
    if (reply.refused != Refusal::None)
        return bytesOf({{QLatin1StringView("refused"), refusalText(reply.refused)}});
    return bytesOf({{QLatin1StringView("session"), reply.sessionJson},
                    {QLatin1StringView("token"), reply.token}});
}

Reply decodeReply(QByteArrayView payload)
{
    const QCborMap m = mapOf(payload, "login reply");
    // An "error" member takes precedence over everything else in the reply, so a server error is
    // never read as a refusal or as a session.
    if (const QCborValue error = m.value(QLatin1StringView("error")); error.isString())
        throw RemoteError(error.toString());
    Reply reply;
    if (const QCborValue refused = m.value(QLatin1StringView("refused")); refused.isString()) {
        reply.refused = refusalOf(refused.toString());
        // An unknown word is treated as malformed, never as success. Only its first 40 characters
        // go into the message.
        if (reply.refused == Refusal::None)
            throw ProtocolError(QStringLiteral("A login refused for an unknown reason: %1")
                                    .arg(refused.toString().left(40)));
        return reply;
    }
    const QCborValue session = m.value(QLatin1StringView("session"));
    const QCborValue token = m.value(QLatin1StringView("token"));
    // An empty token is rejected here, but an empty session text is accepted.
    if (!session.isString() || !token.isString() || token.toString().isEmpty())
        throw ProtocolError(QStringLiteral("A login answered without a session and a token"));
    reply.sessionJson = session.toString();
    reply.token = token.toString();
    return reply;
}

QByteArray encodeLogout(const QString &token)
{
    return bytesOf({{logoutKey, token}});
}

bool isLogout(QByteArrayView payload)
{
    return channel::hasMember(payload, logoutKey);
}

QString decodeLogout(QByteArrayView payload)
{
    // As in decodeRequest, a missing member and a member that is not text both throw.
    const QCborValue token = mapOf(payload, "logout").value(logoutKey);
    if (!token.isString())
        throw ProtocolError(QStringLiteral("A logout names its token"));
    return token.toString();
}

QByteArray encodeLoggedOut()
{
    return bytesOf({{QLatin1StringView("loggedOut"), true}});
}

} // namespace login
