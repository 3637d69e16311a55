#pragma once

// A dealer's line between a benchmark's client and the server: a relay on loopback that
// carries each direction at a set rate and delays it by half a round trip, as a DSL or
// mobile line does. It runs on a thread of its own, so a client that waits on its socket
// still sees the line move. TCP's own connect is not delayed (the relay accepts at once).

#include <QString>

#include <memory>
#include <optional>

namespace bench {

struct LineShape
{
    double megabitsPerSecond = 20; // each way
    int roundTripMs = 30;
    QString text() const;
};

// "--line MBIT/RTT_MS" (e.g. --line 20/30) on the command line; nullopt without it, or
// with *error set when it is not that.
std::optional<LineShape> lineFromArgs(int argc, char **argv, QString *error);

class DealerLine
{
public:
    // Relays to 127.0.0.1:targetPort once started.
    DealerLine(LineShape shape, quint16 targetPort);
    ~DealerLine();
    DealerLine(const DealerLine &) = delete;
    DealerLine &operator=(const DealerLine &) = delete;

    // The loopback port the client connects to instead of the server's.
    quint16 port() const { return m_port; }

private:
    struct Running;
    std::unique_ptr<Running> m_running;
    quint16 m_port = 0;
};

} // namespace bench
