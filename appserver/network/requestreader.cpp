/*
 * Reads one length-prefixed request from a socket in three stages. It first waits for any byte by
 * startBy, then for a four-byte big-endian size within the base time, then for the payload within
 * a deadline that grows with that size. Payload bytes are charged to the shared BufferBudget
 * through a scoped Charge, which gives back all it took however read ends, so the budget counts
 * only requests still arriving. A quiet or closed peer before the first byte is a ConnectionError;
 * once a request has begun, every failure is a RequestRefused.
 */
#include "requestreader.h"

#include "errors.h"

#include <QTcpSocket>
#include <QtEndian>

#include <algorithm>

namespace {

// Gives the budget back whatever way the read ends.
class Charge
{
public:
    // Holds the bytes this one read has taken from the budget, so the destructor returns exactly
    // that amount.
    explicit Charge(BufferBudget &budget) : m_budget(budget) {}
    ~Charge() { m_budget.give(m_bytes); }
    // Records bytes only when the budget grants them; a refused amount is never counted, so it is
    // not given back twice.
    bool add(qint64 bytes)
    {
        if (!m_budget.take(bytes))
            return false;
        m_bytes += bytes;
        return true;
    }

private:
    BufferBudget &m_budget;
    qint64 m_bytes = 0;
};

QString mib(qint64 bytes)
{
    // One decimal only for a size that is not a whole MiB: 2097152 prints "2", 1572864 prints
    // "1.5".
    return QString::number(double(bytes) / (1024 * 1024), 'f', bytes % (1024 * 1024) ? 1 : 0);
}

} // namespace

// Compare-and-swap loop: a failed compare_exchange_weak reloads used, and the limit is checked
// again against that new value, so concurrent takers cannot together pass m_limit; reaching it
// exactly is allowed.
bool BufferBudget::take(qint64 bytes)
{
    qint64 used = m_used.load();
    do {
        if (used + bytes > m_limit)
            return false;
    } while (!m_used.compare_exchange_weak(used, used + bytes));
    return true;
}

RequestReader::RequestReader(QTcpSocket &socket, const ServerLimits &limits, BufferBudget &budget)
    : m_socket(socket), m_limits(limits), m_budget(budget)
{
    // What the peer sends beyond this waits in the kernel, where TCP slows the sender.
    m_socket.setReadBufferSize(64 * 1024);
}

qint64 RequestReader::allowedMs(const ServerLimits &limits, quint32 size)
{
    // A zero or negative rate counts as 1 byte per second. With a base of 5000 ms and 1000 B/s, a
    // request of 100000 bytes gets 5000 + 100000 = 105000 ms.
    return limits.requestBaseMs + qint64(size) * 1000 / qMax(1, limits.requestMinBytesPerSecond);
}

RequestReader::Wait RequestReader::waitForBytes(QDeadlineTimer deadline)
{
    while (m_socket.bytesAvailable() == 0) {
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            return Wait::Closed;
        if (deadline.hasExpired())
            return Wait::TimedOut;
        // Waits between 1 ms and a minute at a time, then checks the connection state and deadline
        // again before waiting more.
        m_socket.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 60 * 1000)));
    }
    return Wait::Ready;
}

QByteArray RequestReader::read(QDeadlineTimer startBy, QDeadlineTimer wholeBy, quint32 maxBytes)
{
    // A maxBytes of 0 leaves the limits' cap; a nonzero one can only lower it.
    const quint32 cap = maxBytes ? qMin(maxBytes, m_limits.maxRequestBytes) : m_limits.maxRequestBytes;
    switch (waitForBytes(startBy)) {
    case Wait::Ready:
        break;
    case Wait::Closed:
        throw ConnectionError(QStringLiteral("The connection was closed by the peer"));
    case Wait::TimedOut:
        throw ConnectionError(QStringLiteral("No request in time"));
    }
    // The header is tiny: it must follow its first byte within the base time.
    const QDeadlineTimer headerBy =
        qMin(QDeadlineTimer(m_limits.requestBaseMs), wholeBy);
    char header[4];
    qint64 have = 0;
    // The header may come a byte at a time; a failed read counts as 0 bytes, and the loop waits
    // again.
    while (have < 4) {
        switch (waitForBytes(headerBy)) {
        case Wait::Ready:
            break;
        case Wait::Closed:
            throw RequestRefused(QStringLiteral("The connection closed inside a request's header"));
        case Wait::TimedOut:
            throw RequestRefused(QStringLiteral("A request's header did not arrive in time"));
        }
        have += qMax<qint64>(0, m_socket.read(header + have, 4 - have));
    }
    // A size of 0 skips the payload loop and returns an empty array.
    const quint32 size = qFromBigEndian<quint32>(header);
    // The message says which cap was broken, the server-wide one in MiB or the smaller pre-login
    // one in bytes.
    if (size > cap)
        throw RequestRefused(cap == m_limits.maxRequestBytes
                                 ? QStringLiteral("A request of %1 bytes is over the %2 MiB limit")
                                       .arg(size)
                                       .arg(mib(cap))
                                 : QStringLiteral("A request of %1 bytes is over the %2 bytes "
                                                  "allowed before a login")
                                       .arg(size)
                                       .arg(cap));
    // Counted from the moment the header is complete.
    const QDeadlineTimer wholeAt = qMin(QDeadlineTimer(allowedMs(m_limits, size)), wholeBy);

    // Declared before the payload loop, so each throw below releases what this request had
    // charged.
    Charge charge(m_budget);
    QByteArray payload;
    while (payload.size() < qsizetype(size)) {
        switch (waitForBytes(wholeAt)) {
        case Wait::Ready:
            break;
        case Wait::Closed:
            throw RequestRefused(QStringLiteral("Truncated request: %1 of %2 bytes arrived")
                                     .arg(payload.size())
                                     .arg(size));
        case Wait::TimedOut:
            throw RequestRefused(QStringLiteral("A request of %1 bytes was not whole in time "
                                                "(%2 bytes came)")
                                     .arg(size)
                                     .arg(payload.size()));
        }
        // Takes no more than this request still needs, so bytes of a following request stay in the
        // socket for the next read.
        const qint64 take = qMin<qint64>(m_socket.bytesAvailable(), qint64(size) - payload.size());
        // Kept exactly as it arrives: a declared size holds no memory of its own.
        if (!charge.add(take))
            throw RequestRefused(
                QStringLiteral("The server is busy receiving other requests; try again"));
        const qsizetype at = payload.size();
        payload.resize(at + take);
        const qint64 n = m_socket.read(payload.data() + at, take);
        if (n < 0)
            throw ConnectionError(m_socket.errorString());
        // Shrinks to what read actually returned, which may be fewer bytes than were available.
        payload.resize(at + n);
    }
    return payload;
}
