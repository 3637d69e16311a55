/*
 * Admits a connection only while both the total count and the count for its address are under
 * their caps, and hands back a Slot whose destruction gives the place back. All counts live in one
 * mutex-guarded State shared by the ConnectionSlots and every Slot. The file also maps IPv6
 * addresses to their /64 and sizes the total cap from the open-file limit.
 */
#include "connectionslots.h"

#include <QHostAddress>

#include <algorithm>

QString addressGroup(const QString &address)
{
    QHostAddress host;
    if (!host.setAddress(address) || host.protocol() != QAbstractSocket::IPv6Protocol)
        return address;
    Q_IPV6ADDR bytes = host.toIPv6Address();
    // Keeps the first 64 bits: 2001:db8:1:2:aaaa:bbbb:cccc:dddd becomes "2001:db8:1:2::/64". Text
    // that does not parse, and IPv4, come back unchanged.
    std::fill(bytes.c + 8, bytes.c + 16, quint8(0));
    return QHostAddress(bytes).toString() + QStringLiteral("/64");
}

ConnectionSlots::ConnectionSlots(int maxTotal, int maxPerAddress)
    : m_maxTotal(maxTotal), m_maxPerAddress(maxPerAddress)
{
}

// The shared State stays alive while any Slot does, even after its ConnectionSlots is gone.
ConnectionSlots::Slot::Slot(std::shared_ptr<ConnectionSlots::State> state, QString address)
    : m_state(std::move(state)), m_address(std::move(address))
{
}

ConnectionSlots::Slot::~Slot()
{
    std::lock_guard lock(m_state->mutex);
    --m_state->total;
    auto it = m_state->perAddress.find(m_address);
    // An entry at zero is removed, so the hash holds only addresses with open connections.
    if (--*it == 0)
        m_state->perAddress.erase(it);
}

std::unique_ptr<ConnectionSlots::Slot> ConnectionSlots::admit(const QString &address)
{
    std::lock_guard lock(m_state->mutex);
    // operator[] inserts 0 for a new address; the refusal below removes it again.
    int &fromAddress = m_state->perAddress[address];
    if (m_state->total >= m_maxTotal || fromAddress >= m_maxPerAddress) {
        if (fromAddress == 0)
            m_state->perAddress.remove(address);
        return nullptr;
    }
    ++m_state->total;
    ++fromAddress;
    return std::unique_ptr<Slot>(new Slot(m_state, address));
}

int ConnectionSlots::open() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->total;
}

int ConnectionSlots::fittingConnections(qint64 openFileLimit)
{
    // Measured on Linux: socket, thread wake-up, database file, its journal and shared
    // memory, with room to spare; the reserve covers the listening sockets, the web
    // server's workers and the log.
    constexpr qint64 perConnection = 8;
    constexpr qint64 reserve = 128;
    // Example: a limit of 1024 gives (1024 − 128) / 8 = 112; 100 gives a negative count, raised to
    // 8; 65536 gives 8176, lowered to 4096.
    return int(std::clamp<qint64>((openFileLimit - reserve) / perConnection, 8, 4096));
}
