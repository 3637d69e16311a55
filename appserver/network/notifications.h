#pragma once

// The server's end of the notification channels: the registered channels, and sending one
// notification to all of them.

#include "channelmessage.h"

#include <QCborValue>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

class ChannelPeer;
class QTcpSocket;

class NotificationHub
{
public:
    // answerLimitMs: how long a channel has to answer a notification.
    explicit NotificationHub(int answerLimitMs);
    ~NotificationHub();
    NotificationHub(const NotificationHub &) = delete;
    NotificationHub &operator=(const NotificationHub &) = delete;

    struct Outcome
    {
        int channels = 0;     // registered when the notification went out
        int acknowledged = 0; // answered {"seq": n, "result": true} in time
    };
    // Sends value to every registered channel and waits until each has answered, failed
    // or run out of time. Blocking; call it from any thread but a channel's own.
    Outcome notifyAll(const QCborValue &value);
    // The same, after handing value to the forwarder for the other servers' clients.
    Outcome notifyEverywhere(const QCborValue &value);
    // Who carries a notification to the other servers over the same database; none by
    // default. Called on the notifying thread.
    void setForwarder(std::function<void(const QCborValue &)> forward);

    int channelCount() const;
    int answerLimitMs() const { return m_answerLimitMs; }

    // Serves socket, which has just sent registration, as a channel until it closes:
    // confirms the registration, then runs an event loop on the calling thread.
    // who names the peer in the log.
    void serveChannel(QTcpSocket &socket, const channel::Registration &registration,
                      const QString &who);

private:
    void add(ChannelPeer *peer);
    void remove(ChannelPeer *peer);

    const int m_answerLimitMs;
    mutable std::mutex m_mutex;
    std::vector<ChannelPeer *> m_peers;
    std::atomic<qint64> m_seq = 0;
    std::function<void(const QCborValue &)> m_forward; // under m_mutex
};
