#pragma once

// Reads the requests of one connection under the server's limits: a request may take its
// time to start, but once its header is in it must be whole by a deadline that grows
// with its declared size (a trickle of bytes does not keep it alive), its bytes are kept
// only as they arrive, and they count against one budget shared by all connections.

#include "appserverconfig.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <atomic>

class QTcpSocket;

// The bytes of unfinished requests of all connections together.
class BufferBudget
{
public:
    explicit BufferBudget(qint64 limit) : m_limit(limit) {}
    bool take(qint64 bytes);
    void give(qint64 bytes) { m_used -= bytes; }
    qint64 used() const { return m_used; }

private:
    const qint64 m_limit;
    std::atomic<qint64> m_used = 0;
};

// Thrown when a request breaks a limit; the message is worth sending to the peer before
// the connection closes.
class RequestRefused : public std::exception
{
public:
    explicit RequestRefused(QString message) : m_message(std::move(message)) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return "request refused"; }

private:
    QString m_message;
};

class RequestReader
{
public:
    RequestReader(QTcpSocket &socket, const ServerLimits &limits, BufferBudget &budget);

    // The next request's payload. It must start by startBy and be whole by the sooner of
    // wholeBy and its own size deadline. Throws ConnectionError when the peer leaves or
    // stays quiet, RequestRefused for a broken limit or a truncated request.
    // maxBytes: a smaller cap than the limits' (0: theirs).
    QByteArray read(QDeadlineTimer startBy, QDeadlineTimer wholeBy = QDeadlineTimer::Forever,
                    quint32 maxBytes = 0);

    // How long a request of size bytes may take once started.
    static qint64 allowedMs(const ServerLimits &limits, quint32 size);

private:
    enum class Wait { Ready, Closed, TimedOut };
    Wait waitForBytes(QDeadlineTimer deadline);

    QTcpSocket &m_socket;
    const ServerLimits &m_limits;
    BufferBudget &m_budget;
};
