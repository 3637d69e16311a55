/*
 * Relays loopback TCP connections to a target port through a simulated line of fixed rate and
 * delay. The DealerLine constructor starts a QTcpServer on its own QThread and blocks until that
 * thread reports the listening port. Each accepted client becomes a Link, which opens an upstream
 * socket to the target and joins the two sockets with one Pipe per direction. A Pipe reads
 * whatever arrives, stamps each chunk with the time it would finish crossing the line plus half
 * the round trip, and writes it out from a single-shot timer when that time comes. All Pipes of
 * one DealerLine share the clock started in its constructor.
 */
#include "dealerline.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <cstring>
#include <deque>
#include <future>

namespace bench {

QString LineShape::text() const
{
    return QStringLiteral("%1 Mbit/s each way, %2 ms round trip").arg(megabitsPerSecond).arg(roundTripMs);
}

// Only the first --line is considered. "20/30" gives 20 Mbit/s and 30 ms, while "20" splits into
// one part, leaves rateOk false and sets the error. A rate of zero or below is refused because
// Pipe divides by it.
std::optional<LineShape> lineFromArgs(int argc, char **argv, QString *error)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--line") != 0)
            continue;
        const QStringList parts = QString::fromLocal8Bit(argv[i + 1]).split(u'/');
        bool rateOk = false, rttOk = false;
        LineShape shape;
        if (parts.size() == 2) {
            shape.megabitsPerSecond = parts[0].toDouble(&rateOk);
            shape.roundTripMs = parts[1].toInt(&rttOk);
        }
        if (!rateOk || !rttOk || shape.megabitsPerSecond <= 0 || shape.roundTripMs < 0) {
            *error = QStringLiteral("--line takes MBIT/RTT_MS, e.g. 20/30");
            return std::nullopt;
        }
        return shape;
    }
    return std::nullopt;
}

namespace {

// One direction: bytes leave the line one after another at its rate, and arrive half a
// round trip after they have left.
class Pipe : public QObject
{
public:
    // m_nsPerByte is 8e3 over the rate: at 20 Mbit/s a byte takes 400 ns. m_delayNs is half the
    // round trip: 30 ms gives 15,000,000 ns.
    Pipe(QTcpSocket *from, QTcpSocket *to, const LineShape &shape, const QElapsedTimer &clock,
         QObject *parent)
        : QObject(parent), m_from(from), m_to(to), m_clock(clock),
          m_nsPerByte(8e3 / shape.megabitsPerSecond), m_delayNs(qint64(shape.roundTripMs) * 500000)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &Pipe::deliver);
        connect(from, &QTcpSocket::readyRead, this, &Pipe::take);
        // After the sender disconnects, deliver() still drains what is queued, and only then
        // closes the other side.
        connect(from, &QTcpSocket::disconnected, this, [this] {
            m_ended = true;
            deliver();
        });
    }

private:
    struct Piece
    {
        qint64 dueNs;
        QByteArray bytes;
    };

    void take()
    {
        const qint64 now = m_clock.nsecsElapsed();
        while (m_from->bytesAvailable() > 0) {
            QByteArray piece = m_from->read(16 * 1024);
            // A piece starts when the line is free or now, whichever is later, so pieces queue
            // behind one another. A 16 KiB piece at 400 ns per byte holds the line for 6,553,600
            // ns and arrives 15 ms after that.
            m_lineFreeNs = std::max(m_lineFreeNs, now) + qint64(double(piece.size()) * m_nsPerByte);
            m_queue.push_back({m_lineFreeNs + m_delayNs, std::move(piece)});
        }
        schedule();
    }

    void deliver()
    {
        const qint64 now = m_clock.nsecsElapsed();
        while (!m_queue.empty() && m_queue.front().dueNs <= now) {
            m_to->write(m_queue.front().bytes);
            m_queue.pop_front();
        }
        if (m_queue.empty() && m_ended)
            m_to->disconnectFromHost();
        schedule();
    }

    void schedule()
    {
        if (m_queue.empty())
            return;
        const qint64 waitNs = m_queue.front().dueNs - m_clock.nsecsElapsed();
        // Rounds the wait up to whole milliseconds, so the timer never fires before the front
        // piece is due. A wait of 1,500,000 ns becomes 2 ms; an overdue piece waits 0.
        m_timer.start(int(std::max<qint64>(0, (waitNs + 999999) / 1000000)));
    }

    QTcpSocket *m_from, *m_to;
    const QElapsedTimer &m_clock;
    const double m_nsPerByte;
    const qint64 m_delayNs;
    qint64 m_lineFreeNs = 0;
    std::deque<Piece> m_queue;
    QTimer m_timer;
    bool m_ended = false;
};

// One client's connection through the line: both sockets and both directions. What is on
// the line when one side closes still arrives before the other side is closed; the link
// goes when both are closed.
class Link : public QObject
{
public:
    Link(QTcpSocket *client, quint16 targetPort, const LineShape &shape, const QElapsedTimer &clock,
         QObject *parent)
        : QObject(parent), m_client(client), m_upstream(new QTcpSocket(this))
    {
        client->setParent(this);
        client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        new Pipe(client, m_upstream, shape, clock, this);
        new Pipe(m_upstream, client, shape, clock, this);
        for (QTcpSocket *s : {m_client, m_upstream})
            connect(s, &QTcpSocket::disconnected, this, &Link::maybeEnd);
        // A server that cannot be reached closes the client, as a line with nothing behind it.
        connect(m_upstream, &QTcpSocket::errorOccurred, this, [this] {
            // Only an upstream that is no longer connected closes the client; an error on a live
            // upstream does not.
            if (m_upstream->state() == QAbstractSocket::UnconnectedState)
                m_client->disconnectFromHost();
            maybeEnd();
        });
        m_upstream->connectToHost(QHostAddress::LocalHost, targetPort);
    }

private:
    void maybeEnd()
    {
        // Deletes itself, and with it both sockets and both Pipes it parents, only once both ends
        // are closed.
        if (m_client->state() == QAbstractSocket::UnconnectedState &&
            m_upstream->state() == QAbstractSocket::UnconnectedState)
            deleteLater();
    }

    QTcpSocket *m_client, *m_upstream;
};

} // namespace

struct DealerLine::Running
{
    QThread thread;
    QTcpServer *server = nullptr; // lives on thread
    QElapsedTimer clock;
};

DealerLine::DealerLine(LineShape shape, quint16 targetPort) : m_running(std::make_unique<Running>())
{
    Running &r = *m_running;
    r.clock.start();
    // Made here, listening from its own thread, where its sockets then live.
    r.server = new QTcpServer;
    QObject::connect(r.server, &QTcpServer::newConnection, r.server, [&r, shape, targetPort] {
        while (QTcpSocket *client = r.server->nextPendingConnection())
            new Link(client, targetPort, shape, r.clock, r.server);
    });
    r.server->moveToThread(&r.thread);
    r.thread.start();
    std::promise<quint16> listening;
    // listen() runs on the server's thread, and the promise makes the constructor wait for it.
    // m_port is 0 when listening failed.
    QMetaObject::invokeMethod(r.server, [&r, &listening] {
        listening.set_value(r.server->listen(QHostAddress::LocalHost) ? r.server->serverPort() : 0);
    });
    m_port = listening.get_future().get();
}

DealerLine::~DealerLine()
{
    Running &r = *m_running;
    // Deletes the server and its Links on the thread that owns them, and waits for that before the
    // thread is stopped.
    QMetaObject::invokeMethod(
        r.server, [&r] { delete r.server; }, Qt::BlockingQueuedConnection);
    r.thread.quit();
    r.thread.wait();
}

} // namespace bench
