/*
 * Holds one framed connection to the application server, over TLS or plain TCP, and the session it
 * logs into. Open checks the parameters and calls greeted, which connects, checks the certificate,
 * and exchanges a hello carrying the token and the reply codings on offer. Exchange then sends one
 * request frame and returns the reply through receive, which unwraps compressed payloads. Clones
 * share one Session guarded by its mutex, so a token renewed by logInAgain serves every clone. Any
 * failure during an exchange closes the socket, and the next Open reconnects.
 */
#include "tsqlconnection.h"

#include "errors.h"
#include "frame.h"
#include "loginmessage.h"
#include "replycoding.h"
#include "rpcmessage.h"

#include <QHostAddress>
#include <QSslSocket>
#include <QTcpSocket>

TSQLConnection::TSQLConnection()
{
    // These are defaults until changed through the parameters. Only this driver and protocol pass
    // Open's check, and HostName must be set before Open.
    m_params = {
        {QStringLiteral("DriverName"), QStringLiteral("DataSnap")},
        {QStringLiteral("HostName"), QString()},
        {QStringLiteral("Port"), QStringLiteral("9090")},
        {QStringLiteral("CommunicationProtocol"), QStringLiteral("tcp/ip")},
        {QStringLiteral("DatasnapContext"), QStringLiteral("datasnap/")},
        {QStringLiteral("Filters"), QStringLiteral("{}")},
        {QStringLiteral("DSProxyPort"), QStringLiteral("8090")},
        {QStringLiteral("Codings"), QStringLiteral("auto")},
    };
}

TSQLConnection::~TSQLConnection() = default;

void TSQLConnection::SetTimeouts(int connectMs, int replyMs)
{
    m_connectMs = connectMs;
    m_replyMs = replyMs;
}

bool TSQLConnection::Connected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void TSQLConnection::Open()
{
    if (Connected())
        return;
    // This drops a socket that is no longer connected, together with its negotiated coding, before
    // connecting anew.
    Close();
    if (Param(QStringLiteral("DriverName")) != u"DataSnap" ||
        Param(QStringLiteral("CommunicationProtocol")).compare(u"tcp/ip", Qt::CaseInsensitive) != 0)
        throw ConnectionError(QStringLiteral("Unsupported driver or protocol: %1 over %2")
                                  .arg(Param(QStringLiteral("DriverName")),
                                       Param(QStringLiteral("CommunicationProtocol"))));
    const QString host = Param(QStringLiteral("HostName"));
    bool ok = false;
    const uint port = Param(QStringLiteral("Port")).toUInt(&ok);
    // A port that does not parse, or that lies outside 1 to 65535, is refused before any
    // connection attempt.
    if (host.isEmpty() || !ok || port == 0 || port > 65535)
        throw ConnectionError(QStringLiteral("No server address to connect to (%1:%2)")
                                  .arg(host, Param(QStringLiteral("Port"))));

    const QString token = Token();
    const auto refused = [&](const QString &why) {
        return ConnectionError(QStringLiteral("Cannot connect to %1:%2: %3").arg(host).arg(port).arg(why));
    };
    try {
        m_socket = greeted(host, quint16(port), token, &m_coding);
        return;
    } catch (const RemoteError &e) {
        if (e.message() != login::sessionEndedText())
            throw refused(e.message());
    }
    // The token has ended: a clone may have renewed it meanwhile, else it is renewed here.
    QString fresh = Token();
    if (fresh == token)
        fresh = logInAgain(host, quint16(port));
    // The second attempt is the last: any refusal now, even another session end, is reported as it
    // stands.
    try {
        m_socket = greeted(host, quint16(port), fresh, &m_coding);
    } catch (const RemoteError &e) {
        throw refused(e.message());
    }
}

std::unique_ptr<QTcpSocket> TSQLConnection::greeted(const QString &host, quint16 port,
                                                    const QString &token, QString *coding)
{
    std::unique_ptr<QTcpSocket> socket;
    if (Encrypted()) {
        // Without this check, a fingerprint that fails to parse would leave nothing pinned, and
        // pinHolds would then accept any certificate that verifies.
        if (!Param(QStringLiteral("ServerFingerprint")).isEmpty() && Trust().fingerprint.isEmpty())
            throw ConnectionError(QStringLiteral("The server fingerprint is not a SHA-256 in hex: %1")
                                      .arg(Param(QStringLiteral("ServerFingerprint"))));
        QString error;
        std::unique_ptr<QSslSocket> ssl = trustingSocket(Trust(), &error);
        if (!ssl)
            throw ConnectionError(error);
        ssl->connectToHostEncrypted(host, port);
        // A certificate that fails stops the handshake; a pinned one is checked once it is done.
        if (!ssl->waitForEncrypted(m_connectMs) || !pinHolds(Trust(), ssl->peerCertificate())) {
            // certificateRefusal is empty when the handshake ended before any certificate, and the
            // socket's own error text is used instead.
            const QString refused = certificateRefusal(host, *ssl);
            throw ConnectionError(!refused.isEmpty() ? refused
                                                     : QStringLiteral("Cannot connect to %1:%2: %3")
                                                           .arg(host)
                                                           .arg(port)
                                                           .arg(ssl->errorString()));
        }
        // Decrypted data waits in the socket only as far as the reader keeps up, so a
        // large reply is not held twice.
        ssl->setReadBufferSize(1 << 20);
        socket = std::move(ssl);
    } else {
        socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(host, port);
        if (!socket->waitForConnected(m_connectMs))
            throw ConnectionError(QStringLiteral("Cannot connect to %1:%2: %3")
                                      .arg(host)
                                      .arg(port)
                                      .arg(socket->errorString()));
    }
    // Small frames go out at once instead of waiting to be coalesced.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    try {
        const QStringList offered = offeredCodings();
        frame::write(*socket, rpc::encodeHello(token, offered), m_connectMs);
        const rpc::Hello hello = rpc::decodeHello(frame::read(*socket, m_connectMs));
        // The server may pick at most one coding, and only one that was offered. An empty choice
        // leaves coding empty, and then only unwrapped replies are accepted.
        if (hello.codings.size() > 1 || (hello.codings.size() == 1 && !offered.contains(hello.codings[0])))
            throw ProtocolError(QStringLiteral("The server chose a reply coding that was not offered: %1")
                                    .arg(hello.codings.join(u',')));
        *coding = hello.codings.value(0);
    } catch (const RemoteError &) {
        throw; // the server's own refusal
    } catch (const TrelvanError &e) {
        // Other failures during the hello become connection errors that name the host and port.
        // RemoteError passes through unchanged, so Open can recognise the session-ended refusal.
        throw ConnectionError(QStringLiteral("Cannot connect to %1:%2: %3").arg(host).arg(port).arg(e.message()));
    }
    return socket;
}

ServerTrust TSQLConnection::Trust() const
{
    ServerTrust t;
    t.fingerprint = parseFingerprint(Param(QStringLiteral("ServerFingerprint")));
    t.caFile = Param(QStringLiteral("CaFile"));
    // Insecure is on only for the exact value "1".
    t.insecure = Param(QStringLiteral("Insecure")) == u"1";
    return t;
}

QString TSQLConnection::logInAgain(const QString &host, quint16 port)
{
    std::optional<login::Request> request;
    {
        // The request is copied under the lock, so the network calls below run without holding it.
        std::lock_guard lock(m_session->mutex);
        request = m_session->login;
    }
    // With no stored login, as after Logout or when only SetToken was used, the session cannot be
    // renewed.
    if (!request)
        throw ConnectionError(QStringLiteral("Cannot connect to %1:%2: %3")
                                  .arg(host)
                                  .arg(port)
                                  .arg(login::sessionEndedText()));
    std::unique_ptr<QTcpSocket> socket;
    QString coding;
    try {
        // This connection has an empty token: it only carries the login request and is aborted
        // after the reply.
        socket = greeted(host, port, {}, &coding);
    } catch (const RemoteError &e) {
        throw ConnectionError(QStringLiteral("Cannot connect to %1:%2: %3").arg(host).arg(port).arg(e.message()));
    }
    login::Reply reply;
    try {
        frame::write(*socket, login::encodeRequest(*request), m_replyMs);
        reply = login::decodeReply(receive(*socket, coding, m_replyMs));
    } catch (const TrelvanError &e) {
        throw ConnectionError(QStringLiteral("Cannot log in again at %1:%2: %3").arg(host).arg(port).arg(e.message()));
    }
    socket->abort();
    if (reply.refused != login::Refusal::None)
        throw ConnectionError(QStringLiteral("The session ended and the login was refused (%1)")
                                  .arg(login::refusalText(reply.refused)));
    // The token is stored in the shared session, so a clone whose old token fails later finds this
    // one through Token() in Open.
    std::lock_guard lock(m_session->mutex);
    m_session->token = reply.token;
    return reply.token;
}

void TSQLConnection::Close()
{
    m_coding.clear();
    if (m_socket) {
        m_socket->abort();
        m_socket.reset();
    }
}

std::unique_ptr<TSQLConnection> TSQLConnection::Clone() const
{
    // The copy shares the session but not the socket or the coding, so it must be opened on its
    // own.
    auto copy = std::make_unique<TSQLConnection>();
    copy->m_params = m_params;
    copy->m_session = m_session;
    copy->m_connectMs = m_connectMs;
    copy->m_replyMs = m_replyMs;
    return copy;
}

QByteArray TSQLConnection::Exchange(QByteArrayView request)
{
    if (!Connected())
        throw ConnectionError(QStringLiteral("The connection is not open"));
    try {
        frame::write(*m_socket, request, m_replyMs);
        m_lastExchange = {};
        // The counts include 4 bytes per frame beyond the payload: a 100-byte request records 104.
        m_lastExchange.sent = 4 + request.size();
        return receive(*m_socket, m_coding, m_replyMs);
    } catch (...) {
        Close(); // a half-read reply would poison the next call
        throw;
    }
}

QByteArray TSQLConnection::receive(QTcpSocket &socket, const QString &coding, int timeoutMs)
{
    QByteArray payload = frame::read(socket, timeoutMs);
    m_lastExchange.received = m_lastExchange.plain = 4 + payload.size();
    m_lastExchange.coding.clear();
    // An unwrapped payload is returned whatever was negotiated. A wrapped one is accepted only
    // when a coding was agreed in the hello.
    if (!coding::isWrapped(payload))
        return payload;
    if (coding.isEmpty())
        throw ProtocolError(QStringLiteral("A compressed reply on a connection that asked for none"));
    // Unwrapping is limited to frame::maxSize. A 300-byte payload that expands to 5000 bytes
    // records received 304 and plain 5004.
    payload = coding::unwrap(payload, {coding}, frame::maxSize);
    m_lastExchange.plain = 4 + payload.size();
    m_lastExchange.coding = coding;
    return payload;
}

QStringList TSQLConnection::offeredCodings() const
{
    const QString wanted = Param(QStringLiteral("Codings"));
    if (wanted == u"auto") {
        // Over loopback bytes cost nothing and compressing would only add time.
        const QString host = Param(QStringLiteral("HostName"));
        const QHostAddress address(host);
        // A literal address is tested directly; a host name counts as loopback only when it is
        // localhost, in any case.
        const bool loopback = address.isNull() ? host.compare(u"localhost", Qt::CaseInsensitive) == 0
                                               : address.isLoopback();
        return loopback ? QStringList() : coding::supported();
    }
    QStringList offered;
    // Explicit names are trimmed, and any name that coding::fromName does not know is dropped, so
    // a list holding only unknown names offers nothing.
    for (const QString &name : wanted.split(u',', Qt::SkipEmptyParts))
        if (coding::fromName(name.trimmed()) != coding::Coding::None)
            offered << name.trimmed();
    return offered;
}

void TSQLConnection::SetToken(const QString &token)
{
    // This gives a fresh Session, detached from any clone and holding no stored login.
    m_session = std::make_shared<Session>();
    m_session->token = token;
}

void TSQLConnection::SetLogin(const login::Request &request, const QString &token)
{
    std::lock_guard lock(m_session->mutex);
    // Both are written to the shared session, so every clone sees the token and can log in again
    // with request.
    m_session->token = token;
    m_session->login = request;
}

QString TSQLConnection::Token() const
{
    std::lock_guard lock(m_session->mutex);
    return m_session->token;
}

login::Reply TSQLConnection::LogIn(const login::Request &request)
{
    Open();
    const login::Reply reply = login::decodeReply(Exchange(login::encodeRequest(request)));
    // A refused login is returned rather than thrown, and only an accepted one is stored for
    // renewal.
    if (reply.refused == login::Refusal::None)
        SetLogin(request, reply.token);
    return reply;
}

void TSQLConnection::Logout()
{
    QString token;
    {
        // Nothing renews it after this: the client is leaving.
        std::lock_guard lock(m_session->mutex);
        token = m_session->token;
        m_session->token.clear();
        m_session->login.reset();
    }
    if (token.isEmpty())
        return;
    // The logout goes over a separate clone, so this connection's socket is left as it is.
    // SetToken gives the clone a private session because the shared token was just cleared, and
    // its Open would otherwise greet with an empty token.
    auto leaving = Clone();
    leaving->SetToken(token);
    // Both timeouts are capped at 2000 ms, so leaving does not wait long on a server that does not
    // answer.
    leaving->SetTimeouts(qMin(m_connectMs, 2000), 2000);
    try {
        leaving->Open();
        leaving->Exchange(login::encodeLogout(token));
    } catch (const TrelvanError &) {
        // it ends after its idle time
    }
}
