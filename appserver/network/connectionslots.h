#pragma once

// Counts the open connections, in all and per peer address, so that a flood of them is
// turned away before it runs the process out of threads and file descriptors. Each
// connection holds a Slot for its lifetime; the count goes down when the Slot is destroyed,
// on whichever thread that happens.

#include <QHash>
#include <QString>

#include <memory>
#include <mutex>

// What the caps and the login throttle count as one peer: an IPv4 address, or an IPv6
// address's /64 (one subscriber's network, which hands out addresses freely).
QString addressGroup(const QString &address);

class ConnectionSlots
{
    struct State;

public:
    ConnectionSlots(int maxTotal, int maxPerAddress);

    class Slot
    {
    public:
        ~Slot();
        Slot(const Slot &) = delete;
        Slot &operator=(const Slot &) = delete;

    private:
        friend class ConnectionSlots;
        Slot(std::shared_ptr<ConnectionSlots::State> state, QString address);
        std::shared_ptr<ConnectionSlots::State> m_state;
        QString m_address;
    };

    // A slot for a new connection from address, or null when that would pass a limit.
    std::unique_ptr<Slot> admit(const QString &address);
    int open() const;
    int maxTotal() const { return m_maxTotal; }

    // What the open-file limit allows: each connection costs its socket, its thread's
    // wake-up descriptor and its own database handles.
    static int fittingConnections(qint64 openFileLimit);

private:
    struct State
    {
        std::mutex mutex;
        int total = 0;
        QHash<QString, int> perAddress;
    };
    const int m_maxTotal;
    const int m_maxPerAddress;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
