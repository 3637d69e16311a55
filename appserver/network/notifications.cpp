#include "notifications.h"

#include "errors.h"
#include "frame.h"
#include "framebuffer.h"
#include "logtext.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QThreadPool>
#include <QTimer>

#include <condition_variable>
#include <map>
#include <memory>

namespace {

// One notifyAll: the answers still awaited.
class Round
{
public:
    explicit Round(int expected) : m_pending(expected) {}

    void done(bool acknowledged)
    {
        {
            std::lock_guard lock(m_mutex);
            --m_pending;
            if (acknowledged)
                ++m_acknowledged;
        }
        m_changed.notify_all();
    }

    // The number acknowledged once every channel has reported, or at the deadline.
    int wait(int limitMs)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::milliseconds(limitMs),
                           [&] { return m_pending <= 0; });
        return m_acknowledged;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_pending;
    int m_acknowledged = 0;
};

// One notification on its way to one channel. The round hears of it exactly once: a
// delivery dropped unanswered (its channel closed, or the queued hand-over was discarded
// with the channel) reports a failure as it is destroyed.
class Delivery
{
public:
    Delivery(std::shared_ptr<Round> round, qint64 seq) : m_round(std::move(round)), m_seq(seq) {}
    ~Delivery() { report(false); }
    Delivery(const Delivery &) = delete;
    Delivery &operator=(const Delivery &) = delete;

    qint64 seq() const { return m_seq; }
    QElapsedTimer &sent() { return m_sent; }

    void report(bool acknowledged)
    {
        if (m_round)
            m_round->done(acknowledged);
        m_round.reset();
    }

private:
    std::shared_ptr<Round> m_round;
    qint64 m_seq;
    QElapsedTimer m_sent;
};

QString describe(const QCborValue &value)
{
    // Logged as JSON; a long text is cut, it only has to be recognisable.
    const QJsonValue json = value.toJsonValue();
    const QJsonDocument doc = json.isObject()  ? QJsonDocument(json.toObject())
                              : json.isArray() ? QJsonDocument(json.toArray())
                                               : QJsonDocument(QJsonArray{json});
    QString text = QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
    if (!json.isObject() && !json.isArray())
        text = text.mid(1, text.size() - 2); // the lone value without its brackets
    return text.size() > 120 ? text.left(120) + QStringLiteral("...") : text;
}

} // namespace

// A registered channel, living on the thread of its connection. Everything on it is
// signal-driven, so a notification can be handed to it from any thread.
class ChannelPeer : public QObject
{
public:
    ChannelPeer(QTcpSocket &socket, channel::Registration registration, const QString &who,
                int answerLimitMs, QEventLoop &loop)
        : m_socket(socket), m_registration(std::move(registration)),
          m_name(QStringLiteral("%1 channel %2 callback %3 client %4")
                     .arg(who, logSafe(m_registration.channel, 40),
                          logSafe(m_registration.callback, 40),
                          logSafe(m_registration.clientId, 80))),
          m_answerLimitMs(answerLimitMs), m_loop(loop), m_buffer(channel::maxFrameSize)
    {
        connect(&m_socket, &QTcpSocket::readyRead, this, &ChannelPeer::readAnswers);
        connect(&m_socket, &QTcpSocket::disconnected, this,
                [this] { end(QStringLiteral("closed by the client")); });
        connect(&m_socket, &QTcpSocket::errorOccurred, this,
                [this](QAbstractSocket::SocketError e) {
                    end(e == QAbstractSocket::RemoteHostClosedError
                            ? QStringLiteral("closed by the client")
                            : m_socket.errorString());
                });
    }

    const channel::Registration &registration() const { return m_registration; }
    const QString &name() const { return m_name; }

    void deliver(const std::shared_ptr<Delivery> &delivery, const QCborValue &value)
    {
        if (m_ended || m_socket.state() != QAbstractSocket::ConnectedState)
            return; // the delivery reports the failure when it goes
        m_socket.write(frame::encode(channel::encodeNotification(value, delivery->seq())));
        m_socket.flush();
        delivery->sent().start();
        m_awaited[delivery->seq()] = delivery;
        QTimer::singleShot(m_answerLimitMs, this, [this, seq = delivery->seq()] {
            const auto it = m_awaited.find(seq);
            if (it == m_awaited.end())
                return;
            qWarning().noquote() << QStringLiteral("%1 did not answer notification %2 within %3 ms")
                                        .arg(m_name)
                                        .arg(seq)
                                        .arg(m_answerLimitMs);
            m_awaited.erase(it);
        });
    }

    void readAnswers()
    {
        if (m_ended)
            return;
        m_buffer.readFrom(m_socket);
        try {
            while (const std::optional<QByteArray> payload = m_buffer.take())
                answered(channel::decodeAnswer(*payload));
        } catch (const ProtocolError &e) {
            end(e.message());
        }
    }

    void end(const QString &why)
    {
        if (m_ended)
            return;
        m_ended = true;
        qInfo().noquote() << QStringLiteral("%1 dropped: %2").arg(m_name, why);
        m_socket.disconnect(this);
        m_socket.abort();
        m_awaited.clear(); // each reports its failure
        m_loop.quit();
    }

private:
    void answered(const channel::Answer &answer)
    {
        const auto it = m_awaited.find(answer.seq);
        if (it == m_awaited.end()) {
            qWarning().noquote() << QStringLiteral("%1 answered notification %2, which it was not "
                                                   "waiting for (late or unknown)")
                                        .arg(m_name)
                                        .arg(answer.seq);
            return;
        }
        const std::shared_ptr<Delivery> delivery = it->second;
        m_awaited.erase(it);
        if (answer.result.isTrue()) {
            qInfo().noquote() << QStringLiteral("%1 acknowledged notification %2 in %3 ms")
                                     .arg(m_name)
                                     .arg(answer.seq)
                                     .arg(double(delivery->sent().nsecsElapsed()) / 1e6, 0, 'f', 1);
            delivery->report(true);
        } else {
            qWarning().noquote() << QStringLiteral(
                                        "%1 answered notification %2 with %3 instead of true")
                                        .arg(m_name)
                                        .arg(answer.seq)
                                        .arg(describe(answer.result));
        }
    }

    QTcpSocket &m_socket;
    const channel::Registration m_registration;
    const QString m_name;
    const int m_answerLimitMs;
    QEventLoop &m_loop;
    FrameBuffer m_buffer;
    std::map<qint64, std::shared_ptr<Delivery>> m_awaited;
    bool m_ended = false;
};

NotificationHub::NotificationHub(int answerLimitMs) : m_answerLimitMs(answerLimitMs) {}

NotificationHub::~NotificationHub() = default;

int NotificationHub::channelCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_peers.size());
}

void NotificationHub::setForwarder(std::function<void(const QCborValue &)> forward)
{
    std::lock_guard lock(m_mutex);
    m_forward = std::move(forward);
}

NotificationHub::Outcome NotificationHub::notifyEverywhere(const QCborValue &value)
{
    std::function<void(const QCborValue &)> forward;
    {
        std::lock_guard lock(m_mutex);
        forward = m_forward;
    }
    // Off this thread: a database that is slow to answer must not hold up this server's own
    // clients.
    if (forward)
        QThreadPool::globalInstance()->start([forward, value] { forward(value); });
    return notifyAll(value);
}

NotificationHub::Outcome NotificationHub::notifyAll(const QCborValue &value)
{
    const qint64 seq = ++m_seq;
    Outcome outcome;
    std::shared_ptr<Round> round;
    {
        std::lock_guard lock(m_mutex);
        outcome.channels = int(m_peers.size());
        round = std::make_shared<Round>(outcome.channels);
        // Posted while the peer is registered, so it exists; should it go before the hand-
        // over runs, the hand-over is discarded with it and its delivery reports.
        for (ChannelPeer *peer : m_peers) {
            auto delivery = std::make_shared<Delivery>(round, seq);
            QMetaObject::invokeMethod(
                peer, [peer, delivery, value] { peer->deliver(delivery, value); },
                Qt::QueuedConnection);
        }
    }
    // Every delivery ends by its own answer limit; the margin only covers a busy machine.
    outcome.acknowledged = round->wait(m_answerLimitMs + 5000);
    qInfo().noquote() << QStringLiteral("notification %1 (%2): %3 of %4 channels acknowledged")
                             .arg(seq)
                             .arg(describe(value))
                             .arg(outcome.acknowledged)
                             .arg(outcome.channels);
    return outcome;
}

void NotificationHub::add(ChannelPeer *peer)
{
    std::lock_guard lock(m_mutex);
    // A client that registers again (after its connection broke unnoticed) gets its
    // notifications once, on the new channel.
    for (ChannelPeer *old : m_peers)
        if (old->registration().clientId == peer->registration().clientId &&
            old->registration().channel == peer->registration().channel)
            QMetaObject::invokeMethod(
                old,
                [old] { old->end(QStringLiteral("replaced by a new registration of its client")); },
                Qt::QueuedConnection);
    m_peers.push_back(peer);
}

void NotificationHub::remove(ChannelPeer *peer)
{
    std::lock_guard lock(m_mutex);
    std::erase(m_peers, peer);
}

void NotificationHub::serveChannel(QTcpSocket &socket, const channel::Registration &registration,
                                   const QString &who)
{
    // The channel is quiet for hours; let the system notice a client that vanished.
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    frame::write(socket, channel::encodeRegistered(), m_answerLimitMs);
    QEventLoop loop;
    ChannelPeer peer(socket, registration, who, m_answerLimitMs, loop);
    add(&peer);
    qInfo().noquote() << QStringLiteral("%1 registered").arg(peer.name());
    // Whatever arrived with the registration, or closed meanwhile, is seen once the loop runs.
    QTimer::singleShot(0, &peer, [&peer, &socket] {
        if (socket.state() != QAbstractSocket::ConnectedState)
            peer.end(QStringLiteral("closed by the client"));
        else
            peer.readAnswers();
    });
    loop.exec();
    remove(&peer);
}
