/*
 * Runs the remote-method port. Each accepted socket goes to a new thread, which reads the
 * greeting, answers it, then loops reading one frame and writing one reply. A frame is one of
 * three kinds: a notification-channel registration, allowed only as the first message, after which
 * NotificationHub serves the socket; an admin request; or a call decoded and dispatched through
 * CallDispatcher. Errors a caller can act on become error replies and the connection goes on.
 * Unreadable frames and faults in the greeting or registration close it. The hub is held through a
 * shared_ptr, so connection threads keep it alive.
 */
#include "rpcserver.h"

#include "adminrequest.h"
#include "calldispatcher.h"
#include "channelmessage.h"
#include "database.h"
#include "errors.h"
#include "frame.h"
#include "notifications.h"
#include "rpcmessage.h"

#include <QCborValue>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

namespace {
// A client may keep its connection open and quiet for a long time between calls.
constexpr int idleLimitMs = 30 * 60 * 1000;
// Bounds each write of a reply and also the wait for the greeting.
constexpr int writeLimitMs = 60 * 1000;

// Gives the peer address used in logs and passed to handlers; an IPv4-mapped IPv6 address is
// reduced to plain IPv4, so one client reads the same on either kind of socket.
QString peerOf(const QTcpSocket &socket)
{
    QHostAddress address = socket.peerAddress();
    bool v4 = false;
    const quint32 ipv4 = address.toIPv4Address(&v4);
    if (v4)
        address = QHostAddress(ipv4); // "::ffff:127.0.0.1" reads as 127.0.0.1
    return address.toString();
}

// Decodes and runs one call, returns the encoded reply, and fills logName and outcome for the log
// line. Only a payload that is not valid CBOR escapes, as the rethrown ProtocolError.
QByteArray answer(const AppServerConfig &config, const QByteArray &payload, const QString &peer,
                  QString &logName, QString &outcome)
{
    rpc::Call call;
    try {
        call = rpc::decodeCall(payload);
    } catch (const ProtocolError &e) {
        // Well-formed CBOR with wrong argument kinds is the caller's mistake: answer it.
        // Anything unreadable closes the connection (the caller rethrows).
        QCborParserError parseError;
        QCborValue::fromCbor(payload, &parseError);
        if (parseError.error != QCborError::NoError)
            throw;
        logName = QStringLiteral("(bad call)");
        outcome = QStringLiteral("error: ") + e.message();
        return rpc::encodeError(e.message());
    }
    logName = call.name;
    // A name with no known method gets an error reply, and the connection stays open.
    if (!call.method) {
        outcome = QStringLiteral("unknown method");
        return rpc::encodeError(
            QStringLiteral("Unknown method TServerMethods1.%1").arg(call.name));
    }
    // An exception from the handler becomes an error reply: a TrelvanError carries its own
    // message, and any other std::exception is prefixed as an internal error.
    try {
        CallContext context(config, *call.method, std::move(call.params), peer);
        CallDispatcher::instance().dispatch(context);
        outcome = QStringLiteral("ok");
        return rpc::encodeReply(*call.method, context.replyValues());
    } catch (const TrelvanError &e) {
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
        frame::write(socket, rpc::encodeError(e.message()), writeLimitMs);
        throw;
    }
}

} // namespace

// m_hub is built from m_config.notifyAnswerMs, which works because m_config is declared before
// m_hub and so is initialized first.
RpcServer::RpcServer(AppServerConfig config, QObject *parent)
    : QTcpServer(parent), m_config(std::move(config)),
      m_hub(std::make_shared<NotificationHub>(m_config.notifyAnswerMs))
{
}

RpcServer::~RpcServer() = default;

bool RpcServer::start(QString *error)
{
    QHostAddress address;
    if (!address.setAddress(m_config.listenAddress)) {
        *error = QStringLiteral("Not an address to listen on: ") + m_config.listenAddress;
        return false;
    }
    if (!listen(address, m_config.port)) {
        *error = errorString();
        return false;
    }
    // With port 0 the system picks a free port; storing serverPort() makes config() report the
    // real one.
    m_config.port = serverPort();
    return true;
}

void RpcServer::incomingConnection(qintptr socketDescriptor)
{
    // The lambda captures copies of the config and of the shared_ptr, so the thread owns its
    // settings and keeps the hub alive even if the server goes first.
    QThread *thread = QThread::create([socketDescriptor, config = m_config, hub = m_hub] {
        serveConnection(socketDescriptor, config, *hub);
    });
    // The thread object deletes itself once it has finished.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void serveConnection(qintptr socketDescriptor, const AppServerConfig &config, NotificationHub &hub)
{
    QTcpSocket socket;
    if (!socket.setSocketDescriptor(socketDescriptor))
        return;
    // Turns off Nagle's algorithm so that small replies are sent at once.
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const QString peer = peerOf(socket);
    const QString who = QStringLiteral("%1:%2").arg(peer).arg(socket.peerPort());
    try {
        try {
            // A bad greeting gets an error reply before the rethrow closes the connection.
            rpc::checkHello(frame::read(socket, writeLimitMs));
        } catch (const ProtocolError &e) {
            frame::write(socket, rpc::encodeError(e.message()), writeLimitMs);
            throw;
        }
        frame::write(socket, rpc::encodeHello(), writeLimitMs);
        // first is true only for the first frame after the greeting, the only one allowed to
        // register a channel.
        for (bool first = true;; first = false) {
            const QByteArray payload = frame::read(socket, idleLimitMs);
            if (channel::isRegistration(payload)) {
                // A channel is its own connection; one that made calls stays a call connection.
                if (!first) {
                    frame::write(
                        socket,
                        rpc::encodeError(QStringLiteral(
                            "A notification channel registers on a connection of its own")),
                        writeLimitMs);
                    continue;
                }
                hub.serveChannel(socket, decodeRegistration(socket, payload), who);
                break;
            }
            QElapsedTimer timer;
            timer.start();
            QString name, outcome;
            // Admin requests are recognised before calls and answered with the hub, which is why
            // they may come on any call connection.
            const QByteArray reply = admin::isRequest(payload)
                                         ? admin::answer(payload, peer, hub, name, outcome)
                                         : answer(config, payload, peer, name, outcome);
            frame::write(socket, reply, writeLimitMs);
            qInfo().noquote() << QStringLiteral("%1 %2 %3 ms %4")
                                     .arg(who, name)
                                     .arg(double(timer.nsecsElapsed()) / 1e6, 0, 'f', 1)
                                     .arg(outcome.left(200));
        }
    } catch (const ConnectionError &) {
        // the client left
    } catch (const TrelvanError &e) {
        qWarning().noquote() << QStringLiteral("%1 closed: %2").arg(who, e.message());
    }
    // Once the loop ends or a caught error stops it, the socket is dropped and database is told to
    // close what it holds for this thread.
    socket.abort();
    database::closeForThisThread();
}
