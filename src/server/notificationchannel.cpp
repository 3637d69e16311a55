/*
 * Runs the client end of the notification channel as a state machine over one socket. The states
 * go Connecting, then Greeting once the hello is sent, Registering once the server's hello is
 * checked, and Registered once the server confirms. Each step before Registered is bounded by the
 * single-shot timer, restarted with the connection's connect limit. Incoming bytes collect in the
 * frame buffer and are handled frame by frame according to the state. Every failure goes through
 * fail, which closes once and emits lost; close() bumps the generation so that reports queued for
 * an earlier open() are dropped.
 */
#include "notificationchannel.h"

#include "channelmessage.h"
#include "errors.h"
#include "frame.h"
#include "framebuffer.h"
#include "rpcmessage.h"
#include "tsqlconnection.h"

#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>

NotificationChannel::NotificationChannel(QObject *parent)
    : QObject(parent), m_timer(new QTimer(this))
{
    // One timer serves all three setup steps. Because it is single-shot, a step that succeeds only
    // has to restart or stop it.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &NotificationChannel::onTimeout);
}

NotificationChannel::~NotificationChannel()
{
    close();
}

void NotificationChannel::open(const TSQLConnection &connection, const QString &callbackName,
                               const QString &clientId)
{
    close();
    m_callback = callbackName;
    m_clientId = clientId.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : clientId;
    m_host = connection.Param(QStringLiteral("HostName"));
    m_token = connection.Token();
    m_connectMs = connection.ConnectTimeout();
    bool ok = false;
    const uint port = connection.Param(QStringLiteral("Port")).toUInt(&ok);
    // A port that does not parse, or that exceeds 65535, becomes 0, which the check below treats
    // as having no address.
    m_port = ok && port <= 65535 ? quint16(port) : 0;
    // A fresh buffer on each open() keeps leftover bytes from an earlier connection from being
    // read as frames of this one.
    m_buffer = std::make_unique<FrameBuffer>(channel::maxFrameSize);
    m_state = State::Connecting;

    QString problem;
    if (connection.Param(QStringLiteral("CommunicationProtocol"))
            .compare(u"tcp/ip", Qt::CaseInsensitive) != 0)
        problem = QStringLiteral("Unsupported protocol for the notification channel: %1")
                      .arg(connection.Param(QStringLiteral("CommunicationProtocol")));
    else if (m_host.isEmpty() || m_port == 0)
        problem = QStringLiteral("No server address for the notification channel (%1:%2)")
                      .arg(m_host, connection.Param(QStringLiteral("Port")));
    else if (callbackName.isEmpty())
        problem = QStringLiteral("A notification channel needs a callback name");
    if (!problem.isEmpty()) {
        // Reported from the event loop, so that the caller sees it like any other failure.
        QTimer::singleShot(0, this, [this, problem, generation = m_generation] {
            // If close() or another open() runs before the event loop does, the state or
            // generation changes and this report is silenced.
            if (m_state == State::Connecting && m_generation == generation)
                fail(problem);
        });
        return;
    }

    QSslSocket *ssl = nullptr;
    if (connection.Encrypted()) {
        QString error;
        m_trust = connection.Trust();
        // The socket is taken out of its unique_ptr and owned through m_socket from here on;
        // close() releases it.
        ssl = trustingSocket(m_trust, &error).release();
        if (!ssl) {
            QTimer::singleShot(0, this, [this, error, generation = m_generation] {
                if (m_state == State::Connecting && m_generation == generation)
                    fail(error);
            });
            return;
        }
        m_socket = ssl;
        connect(ssl, &QSslSocket::encrypted, this, &NotificationChannel::onConnected);
    } else {
        m_socket = new QTcpSocket;
        connect(m_socket, &QTcpSocket::connected, this, &NotificationChannel::onConnected);
    }
    connect(m_socket, &QTcpSocket::readyRead, this, &NotificationChannel::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &NotificationChannel::onDisconnected);
    // Once past Connecting, a remote close is handled as the peer leaving. During Connecting any
    // error is a connect failure, reported as the certificate refusal when the TLS socket gives
    // one.
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::RemoteHostClosedError && m_state != State::Connecting)
            onDisconnected();
        else if (m_state == State::Connecting) {
            const auto *ssl = qobject_cast<QSslSocket *>(m_socket);
            const QString refused = ssl ? certificateRefusal(m_host, *ssl) : QString();
            fail(!refused.isEmpty() ? refused
                                    : QStringLiteral("Cannot connect to %1:%2: %3")
                                          .arg(m_host)
                                          .arg(m_port)
                                          .arg(m_socket->errorString()));
        }
        else
            fail(QStringLiteral("The notification channel broke: ") + m_socket->errorString());
    });
    // The timer starts before the connect call, so a host that never answers ends in onTimeout.
    m_timer->start(m_connectMs);
    if (ssl)
        ssl->connectToHostEncrypted(m_host, m_port);
    else
        m_socket->connectToHost(m_host, m_port);
}

void NotificationChannel::close()
{
    // Bumping the generation first invalidates every queued report captured with the old value.
    ++m_generation;
    m_state = State::Closed;
    m_timer->stop();
    if (m_socket) {
        // Disconnecting before abort keeps the abort's own disconnected and error signals from
        // reaching this object.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
}

void NotificationChannel::onConnected()
{
    // For an encrypted channel this runs after the handshake, so a pin mismatch fails before the
    // hello and its token are sent.
    if (const auto *ssl = qobject_cast<QSslSocket *>(m_socket); ssl && !pinHolds(m_trust, ssl->peerCertificate())) {
        fail(certificateRefusal(m_host, *ssl));
        return;
    }
    m_state = State::Greeting;
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // The channel is quiet for hours; let the system notice a peer that vanished.
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    // Restarted so the greeting gets a full connect limit of its own.
    m_timer->start(m_connectMs);
    send(rpc::encodeHello(m_token));
}

void NotificationChannel::onReadyRead()
{
    if (m_state == State::Closed || !m_socket)
        return;
    // Takes every whole frame the buffer yields, and stops early when handleFrame reports that the
    // channel has ended.
    m_buffer->readFrom(*m_socket);
    try {
        while (const std::optional<QByteArray> payload = m_buffer->take())
            if (!handleFrame(*payload))
                return;
    } catch (const ProtocolError &e) {
        // A ProtocolError reaching this point fails the channel with its own message.
        fail(e.message());
    }
}

bool NotificationChannel::handleFrame(const QByteArray &payload)
{
    // Emitting registered or notified runs receivers that may close or even delete this object.
    // The guard detects deletion, and the state check after each emit detects a close.
    const QPointer<NotificationChannel> self(this);
    try {
        switch (m_state) {
        case State::Greeting:
            rpc::checkHello(payload);
            m_state = State::Registering;
            m_timer->start(m_connectMs);
            send(channel::encodeRegistration({channelName, managerId, m_callback, m_clientId}));
            return true;
        case State::Registering:
            channel::checkRegistered(payload);
            m_state = State::Registered;
            m_timer->stop();
            emit registered();
            return self && m_state == State::Registered;
        case State::Registered: {
            const channel::Notification n = channel::decodeNotification(payload);
            // The server waits for this answer; it goes out before anyone acts on the news.
            send(channel::encodeAnswer(n.seq, true));
            // Flushing pushes the answer out before the signal runs, so a slow receiver cannot
            // hold it back.
            m_socket->flush();
            emit notified(n.value.toJsonValue(), n.seq);
            return self && m_state == State::Registered;
        }
        // No frame is handled in these states; returning false stops the read loop.
        case State::Connecting:
        case State::Closed:
            break;
        }
    } catch (const RemoteError &e) {
        // A RemoteError, the server's error answer, gets a prefix. Any other TrelvanError is
        // reported with its own message.
        fail(QStringLiteral("The server refused the notification channel: ") + e.message());
    } catch (const TrelvanError &e) {
        fail(e.message());
    }
    return false;
}

void NotificationChannel::send(const QByteArray &payload)
{
    m_socket->write(frame::encode(payload));
}

void NotificationChannel::onDisconnected()
{
    fail(QStringLiteral("The server closed the notification channel"));
}

void NotificationChannel::onTimeout()
{
    // The step is named from the state at the moment the timer ran out. The limit is shown in
    // seconds, so 5000 ms reads as 5 s.
    const char *step = m_state == State::Connecting ? "connecting"
                       : m_state == State::Greeting ? "the greeting"
                                                    : "the registration";
    fail(QStringLiteral("No answer from %1:%2 within %3 s during %4 of the notification channel")
             .arg(m_host)
             .arg(m_port)
             .arg(m_connectMs / 1000.0)
             .arg(QLatin1StringView(step)));
}

void NotificationChannel::fail(const QString &reason)
{
    // This keeps lost() to one per open(). After the first fail the state is Closed, and a close()
    // by the caller silences it in the same way.
    if (m_state == State::Closed)
        return;
    close();
    emit lost(reason);
}
