/*
 * Accepts TCP connections, admits each against connection slots per address group, and serves each
 * admitted one on a thread of its own with serveConnection. That thread runs the TLS handshake
 * when configured, then the greeting, which may carry a session token and reply codings, then a
 * loop of requests read by RequestReader. Each request is a login, a logout, an admin request, an
 * RPC call, or a channel registration that hands the connection to NotificationHub until it
 * closes. The hub, the buffer budget and the session tokens are shared by all connection threads
 * through shared_ptr copies captured by each thread. ConnectionError ends a connection quietly,
 * RequestRefused first sends its message, and every other exception is logged.
 */
#include "rpcserver.h"

#include "notificationrelay.h"

#include "adminrequest.h"
#include "argumentlimits.h"
#include "authorisation.h"
#include "calldispatcher.h"
#include "channelmessage.h"
#include "database.h"
#include "errors.h"
#include "frame.h"
#include "loginmessage.h"
#include "loginservice.h"
#include "logtext.h"
#include "notifications.h"
#include "replycoding.h"
#include "rpcmessage.h"
#include "tlsidentity.h"

#include <QCborValue>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <sys/resource.h>
#include <sys/socket.h>
#endif

namespace {
// Time allowed for writing a reply or an error to the peer.
constexpr int writeLimitMs = 60 * 1000;
// A refusal is said in passing; a peer that does not take it is not waited for.
constexpr int refusalWriteMs = 2000;

// Other addresses, and IPv6 ones that are not IPv4-mapped, are printed unchanged.
QString addressText(QHostAddress address)
{
    bool v4 = false;
    const quint32 ipv4 = address.toIPv4Address(&v4);
    if (v4)
        address = QHostAddress(ipv4); // "::ffff:127.0.0.1" reads as 127.0.0.1
    return address.toString();
}

// The peer of a descriptor not yet handed to a socket object.
QString peerOf(qintptr descriptor)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    // A peer whose address cannot be read is named "?".
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr *>(&storage), &length) != 0)
        return QStringLiteral("?");
    return addressText(QHostAddress(reinterpret_cast<const sockaddr *>(&storage)));
}

// Raises the soft open-file limit to the hard one; returns what is then allowed.
qint64 openFileLimit()
{
#ifdef Q_OS_WIN
    // On Windows a fixed count is returned and no limit is raised.
    return 16384;
#else
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    // Only the soft limit is raised; if setrlimit fails, the old values are kept and reported.
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    // An unlimited limit is reported as 2^20, that is 1048576 files.
    return limit.rlim_cur == RLIM_INFINITY ? qint64(1) << 20 : qint64(limit.rlim_cur);
#endif
}

// Sends the refusal as an error reply; a write that fails or exceeds refusalWriteMs is ignored.
void refuse(QTcpSocket &socket, const QString &message)
{
    try {
        frame::write(socket, rpc::encodeError(message), refusalWriteMs);
    } catch (const TrelvanError &) {
        // it is closing anyway
    }
}

// Decodes and runs one RPC call for a connection, filling logName and outcome for the caller's log
// line. Only a payload that is not CBOR at all rethrows; a bad call, an unknown method or a
// failing method is answered with an error reply, and the connection continues.
QByteArray answer(const AppServerConfig &config, const QByteArray &payload, const QString &peer,
                  const std::optional<Identity> &caller, QString &logName, QString &outcome)
{
    rpc::Call call;
    try {
        call = rpc::decodeCall(payload);
    } catch (const ProtocolError &e) {
        // Well-formed CBOR with wrong argument kinds is the caller's mistake: answer it.
        // Anything unreadable closes the connection (the caller rethrows).
        QCborParserError parseError;
        // Parses the payload again only to tell unreadable bytes from readable CBOR that is not a
        // valid call.
        QCborValue::fromCbor(payload, &parseError);
        if (parseError.error != QCborError::NoError)
            throw;
        logName = QStringLiteral("(bad call)");
        outcome = QStringLiteral("error: ") + e.message();
        return rpc::encodeError(e.message());
    }
    logName = call.name;
    // An unknown method is answered by name, and the connection stays open.
    if (!call.method) {
        outcome = QStringLiteral("unknown method");
        return rpc::encodeError(
            QStringLiteral("Unknown method TServerMethods1.%1").arg(call.name));
    }
    // Before the login only the lookup the login form needs is served.
    if (!caller && call.method->id != int(MethodId::BuyukGetir)) {
        outcome = QStringLiteral("refused: not logged in");
        return rpc::encodeError(QStringLiteral("%1 needs a login first").arg(call.method->text()));
    }
    try {
        // Argument sizes are checked before authorisation and dispatch, for callers with or
        // without a login; authorisation runs only for a logged-in caller.
        checkArgumentSizes(*call.method, call.params);
        if (caller)
            authorise(*call.method, call.params, *caller,
                      database::forThisThread(config.databasePath));
        CallContext context(config, *call.method, std::move(call.params), peer);
        CallDispatcher::instance().dispatch(context);
        outcome = QStringLiteral("ok");
        return rpc::encodeReply(*call.method, context.replyValues());
    } catch (const TrelvanError &e) {
        // A TrelvanError sends its own message to the client; any other exception is sent with the
        // "Internal server error: " prefix.
        outcome = QStringLiteral("error: ") + e.message();
        return rpc::encodeError(e.message());
    } catch (const std::exception &e) {
        outcome = QStringLiteral("error: ") + QString::fromLocal8Bit(e.what());
        return rpc::encodeError(QStringLiteral("Internal server error: ") +
                                QString::fromLocal8Bit(e.what()));
    }
}
// A registration that lacks a member is answered with the reason; the connection closes.
channel::Registration decodeRegistration(QTcpSocket &socket, const QByteArray &payload)
{
    try {
        return channel::decodeRegistration(payload);
    } catch (const ProtocolError &e) {
        // The reason is written to the peer before the exception goes on to end the connection.
        frame::write(socket, rpc::encodeError(e.message()), writeLimitMs);
        throw;
    }
}

} // namespace

// SessionTokens gets the database path only for a Postgres database and an empty string otherwise;
// the hub and budget take their limits from the config.
RpcServer::RpcServer(AppServerConfig config, QObject *parent)
    : QTcpServer(parent), m_config(std::move(config)),
      m_hub(std::make_shared<NotificationHub>(m_config.notifyAnswerMs)),
      m_budget(std::make_shared<BufferBudget>(m_config.limits.bufferBudgetBytes)),
      m_tokens(std::make_shared<SessionTokens>(database::isPostgres(m_config.databasePath) ? m_config.databasePath
                                                                                            : QString()))
{
    // Out of descriptors, QTcpServer stops accepting for good; try again shortly, when
    // closing connections have given some back.
    connect(this, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        qWarning().noquote() << QStringLiteral("accepting paused: ") + errorString();
        // Accepting resumes after 200 ms; if descriptors are still short, acceptError fires again
        // and schedules another retry.
        QTimer::singleShot(200, this, &QTcpServer::resumeAccepting);
    });
}

RpcServer::~RpcServer() = default;

// error must point to a string; it is set only when false is returned.
bool RpcServer::start(QString *error)
{
    QHostAddress address;
    if (!address.setAddress(m_config.listenAddress)) {
        *error = QStringLiteral("Not an address to listen on: ") + m_config.listenAddress;
        return false;
    }
    // Room for a burst of clients starting at once (the morning's logins, a restart).
    setListenBacklogSize(1024);
    if (!listen(address, m_config.port)) {
        *error = errorString();
        return false;
    }
    // With a configured port of 0, the port the system chose is stored, so copies handed to
    // connection threads carry it.
    m_config.port = serverPort();
    // The relay to other servers exists only for a Postgres database.
    if (database::isPostgres(m_config.databasePath))
        m_relay = std::make_unique<NotificationRelay>(m_config.databasePath, m_hub);
    const qint64 files = openFileLimit();
    // A limit of 0 or below is replaced by a count fitted to the open-file limit.
    if (m_config.limits.maxConnections <= 0)
        m_config.limits.maxConnections = ConnectionSlots::fittingConnections(files);
    m_slots = std::make_shared<ConnectionSlots>(m_config.limits.maxConnections,
                                                m_config.limits.maxConnectionsPerAddress);
    qInfo().noquote() << QStringLiteral("serving at most %1 connections, %2 from one address "
                                        "(open-file limit %3)")
                             .arg(m_config.limits.maxConnections)
                             .arg(m_config.limits.maxConnectionsPerAddress)
                             .arg(files);
    return true;
}

void RpcServer::incomingConnection(qintptr socketDescriptor)
{
    // Read from the descriptor before any socket object exists, so admission can be decided by
    // address group.
    const QString peer = peerOf(socketDescriptor);
    std::shared_ptr<ConnectionSlots::Slot> slot = m_slots->admit(addressGroup(peer));
    // A refused connection is aborted at once, with no reply.
    if (!slot) {
        QTcpSocket closing;
        closing.setSocketDescriptor(socketDescriptor);
        closing.abort();
        // A flood must not become a flood of log lines: one line a second at most.
        m_refusedPeers.insert(peer);
        // Only the first refusal in a window schedules the report; later ones are counted and
        // collected until logRefusals resets them.
        if (++m_refusedUnlogged == 1)
            QTimer::singleShot(1000, this, &RpcServer::logRefusals);
        return;
    }
    // The thread's function holds copies of the config and the shared objects, and it holds the
    // slot while the thread runs.
    QThread *thread = QThread::create(
        [socketDescriptor, config = m_config, hub = m_hub, budget = m_budget, tokens = m_tokens,
         slot] { serveConnection(socketDescriptor, config, *hub, *budget, *tokens); });
    // The thread object deletes itself on its own thread's event loop once the connection has been
    // served.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void RpcServer::logRefusals()
{
    QStringList peers(m_refusedPeers.cbegin(), m_refusedPeers.cend());
    peers.sort();
    // Up to five peers are named in sorted order, followed by "…" when there are more.
    if (peers.size() > 5)
        peers = peers.mid(0, 5) << QStringLiteral("…");
    qWarning().noquote() << QStringLiteral("refused: %1 connections from %2 within a second; %3 "
                                           "open, at most %4 in all and %5 from one address")
                                .arg(m_refusedUnlogged)
                                .arg(peers.join(QStringLiteral(", ")))
                                .arg(m_slots->open())
                                .arg(m_config.limits.maxConnections)
                                .arg(m_config.limits.maxConnectionsPerAddress);
    m_refusedUnlogged = 0;
    m_refusedPeers.clear();
}

namespace {

qint64 nowMs()
{
    // A monotonic millisecond count, passed to SessionTokens as the time a token is used.
    return QDeadlineTimer::current().deadline();
}

// On success it sets identity and token; a refused login leaves both as they were. A request that
// cannot be decoded gets an error reply instead of ending the connection.
QByteArray answerLogin(QByteArrayView payload, const AppServerConfig &config, const QString &peer,
                       SessionTokens &tokens, std::optional<Identity> &identity, QString &token,
                       QString &logName, QString &outcome)
{
    logName = QStringLiteral("(login)");
    login::Request request;
    try {
        request = login::decodeRequest(payload);
    } catch (const ProtocolError &e) {
        outcome = e.message();
        return rpc::encodeError(e.message());
    }
    const LoginOutcome result =
        answerLogin(request, database::forThisThread(config.databasePath), config, peer, tokens);
    if (result.identity) {
        identity = result.identity;
        token = result.reply.token;
        outcome = QStringLiteral("%1 logged in from %2").arg(identity->userName, request.computerId);
    } else {
        outcome = QStringLiteral("refused %1: %2 from %3")
                      .arg(login::refusalText(result.reply.refused), request.user, request.computerId);
    }
    return login::encodeReply(result.reply);
}

// Requires TLS 1.2 or later and sends the certificate followed by its chain; waits at least 1 ms,
// even when greetingBy has already passed.
bool encrypt(QSslSocket &socket, const TlsIdentity &tls, const QDeadlineTimer &by)
{
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setProtocol(QSsl::TlsV1_2OrLater);
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone); // clients prove themselves by their login
    ssl.setLocalCertificate(tls.certificate);
    ssl.setLocalCertificateChain(QList<QSslCertificate>{tls.certificate} + tls.chain);
    ssl.setPrivateKey(tls.key);
    socket.setSslConfiguration(ssl);
    socket.startServerEncryption();
    return socket.waitForEncrypted(int(std::max<qint64>(1, by.remainingTime())));
}

} // namespace

// Serves one accepted connection on the calling thread until it ends, then aborts the socket and
// closes this thread's database connection.
void serveConnection(qintptr socketDescriptor, const AppServerConfig &config, NotificationHub &hub,
                     BufferBudget &budget, SessionTokens &tokens)
{
    QSslSocket socket;
    if (!socket.setSocketDescriptor(socketDescriptor))
        return;
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const QString peer = addressText(socket.peerAddress());
    const QString who = QStringLiteral("%1:%2").arg(peer).arg(socket.peerPort());
    const ServerLimits &limits = config.limits;
    // The handshake counts against the greeting's time.
    const QDeadlineTimer greetingBy(limits.greetingMs);
    // Without TLS in the config, the handshake is skipped.
    if (config.tls && !encrypt(socket, *config.tls, greetingBy)) {
        qInfo().noquote() << QStringLiteral("%1 no TLS handshake: %2")
                                 .arg(who, logSafe(socket.errorString(), 200));
        return;
    }
    RequestReader reader(socket, limits, budget);
    // Who this connection is: the token of its greeting or of a login made on it.
    std::optional<Identity> identity;
    QString token;
    coding::Coding replyCoding = coding::Coding::None;
    try {
        try {
            // The greeting has to start and finish by the same deadline, and it is capped at the
            // pre-login size.
            const rpc::Hello hello =
                rpc::decodeHello(reader.read(greetingBy, greetingBy, limits.maxPreLoginRequestBytes));
            token = hello.token;
            replyCoding = coding::choose(hello.codings);
            std::optional<Identity> known;
            try {
                // An empty token means no lookup; a lookup that fails for any reason but a
                // ProtocolError becomes a refusal with its message.
                known = token.isEmpty() ? std::nullopt : tokens.use(token, nowMs());
            } catch (const ProtocolError &) {
                throw;
            } catch (const TrelvanError &e) {
                throw RequestRefused(e.message()); // the database cannot say who it is
            }
            // A token that names no live session refuses the connection; an empty token goes on
            // without a login.
            if (!token.isEmpty() && !(identity = known))
                throw RequestRefused(login::sessionEndedText());
        } catch (const ProtocolError &e) {
            frame::write(socket, rpc::encodeError(e.message()), writeLimitMs);
            throw;
        } catch (const ConnectionError &) {
            // Still connected means the greeting timed out; for example, a greetingMs of 10000
            // reads "No greeting within 10 s".
            if (socket.state() != QAbstractSocket::ConnectedState)
                throw;
            throw RequestRefused(
                QStringLiteral("No greeting within %1 s").arg(limits.greetingMs / 1000.0));
        }
        // The reply names the chosen coding, or none when replies go uncoded.
        frame::write(socket,
                     rpc::encodeHello({}, replyCoding == coding::Coding::None
                                              ? QStringList()
                                              : QStringList{coding::name(replyCoding)}),
                     writeLimitMs);
        // first is true only for the first request after the greeting.
        for (bool first = true;; first = false) {
            // Before a login a connection may only log in: it gets little time and room.
            const QByteArray payload =
                identity ? reader.read(QDeadlineTimer(limits.idleMs))
                         : reader.read(QDeadlineTimer(limits.greetingMs * 3),
                                       QDeadlineTimer::Forever, limits.maxPreLoginRequestBytes);
            if (channel::isRegistration(payload)) {
                if (!identity) {
                    frame::write(socket,
                                 rpc::encodeError(QStringLiteral(
                                     "A notification channel needs a login first")),
                                 writeLimitMs);
                    // Answered with an error; the connection stays open for a login.
                    continue;
                }
                // A channel is its own connection; one that made calls stays a call connection.
                if (!first) {
                    frame::write(
                        socket,
                        rpc::encodeError(QStringLiteral(
                            "A notification channel registers on a connection of its own")),
                        writeLimitMs);
                    continue;
                }
                // A channel may stay for hours and never asks the database.
                database::closeForThisThread();
                // Blocks until the channel closes, then leaves the request loop.
                hub.serveChannel(socket, decodeRegistration(socket, payload), who);
                break;
            }
            QElapsedTimer timer;
            timer.start();
            QString name, outcome;
            QByteArray reply;
            // A token that ended (logged out elsewhere, idle too long) ends this
            // connection's login too; a call keeps a live one alive. A user made inactive
            // or given another account or type since the login is taken as he is now; one
            // no longer active is logged out. A database that cannot tell fails the call,
            // not the login.
            QString unreadable;
            try {
                // Each request uses the token again; a session that has ended drops this
                // connection's login before the request is answered.
                if (!token.isEmpty() && !tokens.use(token, nowMs())) {
                    identity.reset();
                    token.clear();
                }
                // The identity is not refreshed for a login or logout, so a user who is no longer
                // active can still log in again or log out.
                if (identity && !login::isRequest(payload) && !login::isLogout(payload) &&
                    !database::withReconnect(config.databasePath,
                                             [&](QSqlDatabase db) { return refreshIdentity(*identity, db); })) {
                    tokens.revoke(token);
                    identity.reset();
                    token.clear();
                }
            } catch (const TrelvanError &e) {
                qWarning().noquote() << who << "cannot read the login:" << e.message();
                unreadable = e.message();
            }
            try {
                // When the login could not be read, the request gets an error reply and the
                // connection continues.
                if (!unreadable.isEmpty()) {
                    name = QStringLiteral("(any)");
                    outcome = QStringLiteral("error: ") + unreadable;
                    reply = rpc::encodeError(unreadable);
                } else if (login::isRequest(payload)) {
                    reply = answerLogin(payload, config, peer, tokens, identity, token, name, outcome);
                } else if (login::isLogout(payload)) {
                    name = QStringLiteral("(logout)");
                    const QString ended = login::decodeLogout(payload);
                    tokens.revoke(ended);
                    // Logging out another token leaves this connection's own login in place.
                    if (ended == token) {
                        identity.reset();
                        token.clear();
                    }
                    reply = login::encodeLoggedOut();
                    outcome = QStringLiteral("ok");
                } else if (admin::isRequest(payload)) {
                    reply = admin::answer(payload, peer, config.adminSecret, hub, name, outcome);
                } else {
                    reply = answer(config, payload, peer, identity, name, outcome);
                }
            } catch (const ProtocolError &) {
                throw; // unreadable: the stream cannot be trusted, the connection closes
            } catch (const std::exception &e) {
                // A login's database failing, a logout without its token: answered, and the
                // connection goes on.
                const QString why = dynamic_cast<const TrelvanError *>(&e)
                                        ? static_cast<const TrelvanError &>(e).message()
                                        : QString::fromLocal8Bit(e.what());
                outcome = QStringLiteral("error: ") + why;
                reply = rpc::encodeError(why);
            }
            // Every reply, errors included, is wrapped in the coding agreed in the greeting.
            frame::write(socket, coding::wrap(std::move(reply), replyCoding), writeLimitMs);
            qInfo().noquote() << QStringLiteral("%1%2 %3 %4 ms %5")
                                     .arg(who, identity ? u' ' + identity->userName : QString(),
                                          logSafe(name, 80))
                                     .arg(double(timer.nsecsElapsed()) / 1e6, 0, 'f', 1)
                                     .arg(logSafe(outcome, 200));
        }
    } catch (const ConnectionError &) {
        // the client left
    } catch (const RequestRefused &e) {
        // The refusal is sent before the socket is aborted below.
        refuse(socket, e.message());
        qWarning().noquote() << QStringLiteral("%1 closed: %2").arg(who, logSafe(e.message()));
    } catch (const TrelvanError &e) {
        qWarning().noquote() << QStringLiteral("%1 closed: %2").arg(who, logSafe(e.message()));
    } catch (const std::exception &e) {
        // Whatever it was, it ends this connection, never the server.
        qWarning().noquote() << QStringLiteral("%1 closed: %2")
                                    .arg(who, logSafe(QString::fromLocal8Bit(e.what())));
    }
    // Runs after every way out of the loop, including the end of a channel.
    socket.abort();
    database::closeForThisThread();
}
