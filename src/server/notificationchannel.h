#pragma once

// The client's end of the notification channel: a second connection to the server of a
// TSQLConnection, registered under a callback name. The server then sends notifications
// down it; each is answered with true at once and then reported by notified().
//
// Signal-driven: it lives on one thread with an event loop (the window thread, or a
// thread of its own) and never blocks it. Connecting, the greeting and the registration
// each have the connection's connect time limit.

#include "servertrust.h"

#include <QJsonValue>
#include <QObject>
#include <QString>

#include <memory>

class QTcpSocket;
class QTimer;
class FrameBuffer;
class TSQLConnection;

class NotificationChannel : public QObject
{
    Q_OBJECT
public:
    static inline const QString channelName = QStringLiteral("Halvik");
    static inline const QString managerId = QStringLiteral("HalvikId");

    explicit NotificationChannel(QObject *parent = nullptr);
    ~NotificationChannel() override;

    // Opens the channel to the host and port of connection (which need not be open) and
    // registers callbackName. An empty clientId gets a fresh unique one. Returns at once;
    // registered() or lost() follows. An open channel is closed first.
    void open(const TSQLConnection &connection, const QString &callbackName,
              const QString &clientId = {});
    // Closes without a lost() signal.
    void close();

    bool isRegistered() const { return m_state == State::Registered; }
    QString clientId() const { return m_clientId; }
    QString callbackName() const { return m_callback; }

signals:
    void registered();
    // A notification from the server, already answered with true. value is what the
    // server sent; the channel itself gives it no meaning.
    void notified(const QJsonValue &value, qint64 seq);
    // The channel could not be opened or registered, or it broke later. Emitted once per
    // open(); the channel is closed when it arrives.
    void lost(const QString &reason);

private:
    enum class State { Closed, Connecting, Greeting, Registering, Registered };

    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void onTimeout();
    // Handles one frame; false when the channel ended while doing so.
    bool handleFrame(const QByteArray &payload);
    void send(const QByteArray &payload);
    void fail(const QString &reason);

    State m_state = State::Closed;
    QTcpSocket *m_socket = nullptr; // released with deleteLater: it may be inside a signal
    std::unique_ptr<FrameBuffer> m_buffer;
    QTimer *m_timer = nullptr;
    QString m_host;
    QString m_token;
    ServerTrust m_trust; // of an encrypted channel
    quint16 m_port = 0;
    int m_connectMs = 5000;
    QString m_callback;
    QString m_clientId;
    quint64 m_generation = 0; // tells a report queued for an earlier open() from this one
};
