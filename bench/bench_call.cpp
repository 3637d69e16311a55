// Calls over loopback: a 50,000-row table through TSQLConnection and the proxy, against a
// plain read of the same reply bytes from a socket, and the round trip of a small call.
// The server is in this process: it answers every call with a reply encoded once up front
// (compressed per call, as trelvan-appserver does, for a client that offers codings), so
// what is measured is transport plus the client's own work. The table is also fetched
// plain and compressed side by side, over loopback or a simulated dealer's line.
//
//   bench_call [--reps N] [--small N] [--line MBIT/RTT_MS]

#include "benchutil.h"
#include "dealerline.h"
#include "errors.h"
#include "frame.h"
#include "replycoding.h"
#include "rpcmessage.h"
#include "stocktable.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

using namespace bench;

namespace {

constexpr int ioTimeoutMs = 60000;
const QString smallText = QStringLiteral("ping");

// Accepts connections and leaves each one's descriptor for a worker thread, so the table
// client and the raw reader can be served side by side and their runs interleaved.
class DescriptorServer : public QTcpServer
{
public:
    std::vector<qintptr> pending;

protected:
    void incomingConnection(qintptr descriptor) override { pending.push_back(descriptor); }
};

// Blocking I/O throughout: answers the greeting, then each call with the frame prepared
// for its method.
class ReplyServer : public QThread
{
public:
    explicit ReplyServer(std::map<int, QByteArray> frames) : m_frames(std::move(frames)) {}

    // The listening port, once the thread is listening; 0 if it could not listen.
    quint16 waitForPort()
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait_for(lock, std::chrono::seconds(10), [&] { return m_published; });
        return m_port;
    }

    void stop()
    {
        m_stopping = true;
        // A throwaway connection wakes the accept wait, which then sees the flag.
        QTcpSocket wake;
        wake.connectToHost(QHostAddress::LocalHost, m_port);
        wake.waitForConnected(5000);
        wake.abort();
        wait();
    }

protected:
    void run() override
    {
        DescriptorServer server;
        const bool ok = server.listen(QHostAddress::LocalHost, 0);
        {
            std::lock_guard lock(m_mutex);
            m_port = ok ? server.serverPort() : 0;
            m_published = true;
        }
        m_ready.notify_all();
        std::vector<std::thread> workers;
        while (ok && !m_stopping) {
            if (!server.waitForNewConnection(ioTimeoutMs))
                continue;
            for (qintptr descriptor : server.pending)
                workers.emplace_back([this, descriptor] { serve(descriptor); });
            server.pending.clear();
        }
        for (std::thread &w : workers)
            w.join();
    }

private:
    void serve(qintptr descriptor)
    {
        QTcpSocket socket;
        socket.setSocketDescriptor(descriptor);
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        try {
            const coding::Coding coding =
                coding::choose(rpc::decodeHello(frame::read(socket, ioTimeoutMs)).codings);
            frame::write(socket,
                         rpc::encodeHello({}, coding == coding::Coding::None
                                                  ? QStringList()
                                                  : QStringList{coding::name(coding)}),
                         ioTimeoutMs);
            for (;;) {
                const rpc::Call call = rpc::decodeCall(frame::read(socket, ioTimeoutMs));
                const QByteArray &plain = m_frames.at(call.method->id);
                // As the server does: each reply compressed when it is sent.
                const QByteArray reply = coding == coding::Coding::None
                                             ? plain
                                             : frame::encode(coding::wrap(plain.mid(4), coding));
                socket.write(reply);
                while (socket.bytesToWrite() > 0)
                    if (!socket.waitForBytesWritten(ioTimeoutMs))
                        throw ConnectionError(QStringLiteral("the client stopped reading"));
            }
        } catch (const ConnectionError &) {
            // The client closed its end: this connection is done.
        } catch (const std::exception &e) {
            std::fprintf(stderr, "bench_call server: %s\n", e.what());
        }
    }

    const std::map<int, QByteArray> m_frames; // method id -> whole reply frame
    std::mutex m_mutex;
    std::condition_variable m_ready;
    bool m_published = false;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping = false;
};

QByteArray replyFrame(MethodId id, WireValue result)
{
    const MethodInfo &m = methodInfo(id);
    std::vector<WireValue> values(m.params.size());
    values.push_back(std::move(result));
    return frame::encode(rpc::encodeReply(m, values));
}

// A client that only moves bytes: sends the call frame and reads the whole reply frame
// into one buffer, without looking at it.
class RawClient
{
public:
    explicit RawClient(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        if (!m_socket.waitForConnected(5000))
            throw ConnectionError(m_socket.errorString());
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        frame::write(m_socket, rpc::encodeHello(), ioTimeoutMs);
        rpc::checkHello(frame::read(m_socket, ioTimeoutMs));
    }

    QByteArray call(const QByteArray &request, qsizetype replyBytes)
    {
        frame::write(m_socket, request, ioTimeoutMs);
        QByteArray buffer(replyBytes, Qt::Uninitialized);
        qsizetype got = 0;
        while (got < replyBytes) {
            if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(ioTimeoutMs))
                throw ConnectionError(QStringLiteral("raw read: ") + m_socket.errorString());
            const qint64 n = m_socket.read(buffer.data() + got, replyBytes - got);
            if (n < 0)
                throw ConnectionError(m_socket.errorString());
            got += n;
        }
        return buffer;
    }

    // The same exchange through frame::read, as TSQLConnection does it: what framing costs.
    QByteArray callFramed(const QByteArray &request)
    {
        frame::write(m_socket, request, ioTimeoutMs);
        return frame::read(m_socket, ioTimeoutMs);
    }

private:
    QTcpSocket m_socket;
};

double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

void printPair(const char *what, const std::vector<double> &call, const std::vector<double> &raw,
               double target)
{
    const double c = median(call), r = median(raw);
    std::printf("  %-44s %9.1f ms\n", (std::string(what) + ": call through the proxy").c_str(), c * 1e3);
    std::printf("  %-44s %9.1f ms\n", (std::string(what) + ": raw read of the reply").c_str(), r * 1e3);
    std::printf("  %-44s %9.2f x   (target <= %.1f: %s)\n", (std::string(what) + ": call / raw").c_str(),
                c / r, target, c / r <= target ? "met" : "MISSED");
}

// The table fetched plain and compressed, interleaved, over loopback or the line; against
// what the line allows at best: the server's compression, the bytes at the line's rate
// and one round trip.
int compareCodings(quint16 serverPort, const DataTable &table, const QByteArray &plainFrame,
                   int reps, const std::optional<LineShape> &shape)
{
    std::optional<DealerLine> line;
    if (shape)
        line.emplace(*shape, serverPort);
    const QString compressed = coding::supported().join(u',');
    const coding::Coding best = coding::choose(coding::supported());
    const QByteArray payload = plainFrame.mid(4);

    const auto open = [&](const QString &codings) {
        auto c = std::make_unique<TSQLConnection>();
        c->SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        c->SetParam(QStringLiteral("Port"), QString::number(line ? line->port() : serverPort));
        c->SetParam(QStringLiteral("Codings"), codings);
        c->SetTimeouts(5000, ioTimeoutMs);
        c->Open();
        return c;
    };
    const auto plainCon = open(QString()), codedCon = open(compressed);
    TServerMethods1Client plainClient(plainCon.get(), false), codedClient(codedCon.get(), false);
    if (!(plainClient.SepetVer2(7) == table) || !(codedClient.SepetVer2(7) == table))
        throw ProtocolError(QStringLiteral("a reply came back different from what was sent"));
    const qsizetype codedBytes = codedCon->LastExchange().received;

    std::vector<double> plainT, codedT, compressT;
    std::optional<DataTable> kept;
    for (int i = 0; i < reps; ++i) {
        QElapsedTimer t;
        kept.reset();
        t.start();
        kept.emplace(plainClient.SepetVer2(7));
        plainT.push_back(seconds(t));
        kept.reset();
        t.start();
        kept.emplace(codedClient.SepetVer2(7));
        codedT.push_back(seconds(t));
        kept.reset();
        t.start();
        const QByteArray wrapped = coding::wrap(payload, best);
        compressT.push_back(seconds(t));
    }
    std::printf("bench_call: SepetVer2's %.2f MB table, plain and in %s (%.2f MB), over %s; "
                "median of %d runs\n",
                mb(double(plainFrame.size())), qPrintable(coding::name(best)),
                mb(double(codedBytes)), shape ? qPrintable(shape->text()) : "loopback", reps);
    std::printf("  %-44s %9.1f ms\n", "plain", median(plainT) * 1e3);
    std::printf("  %-44s %9.1f ms\n", "compressed", median(codedT) * 1e3);
    std::printf("  %-44s %9.1f ms\n", "the server's compression of the reply", median(compressT) * 1e3);
    std::printf("  %-44s %9.2f x\n", "compressed / plain", median(codedT) / median(plainT));
    if (shape) {
        const double bound = median(compressT) +
                             double(codedBytes) * 8 / (shape->megabitsPerSecond * 1e6) +
                             shape->roundTripMs / 1e3;
        std::printf("  %-44s %9.1f ms\n", "line bound: compression + bytes / rate + RTT",
                    bound * 1e3);
        std::printf("  %-44s %9.2f x   (target <= 1.25)\n", "compressed / line bound",
                    median(codedT) / bound);
        std::printf("  %-44s %9.2f x   (target >= 3)\n", "plain / compressed",
                    median(plainT) / median(codedT));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int reps = repsFromArgs(argc, argv, 9);
    int smallReps = 2000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--small") == 0)
            smallReps = std::max(1, std::atoi(argv[i + 1]));

    const DataTable table = makeStockTable();
    std::map<int, QByteArray> frames;
    frames[int(MethodId::SepetVer2)] = replyFrame(MethodId::SepetVer2, table);   // data packet
    frames[int(MethodId::SepetVer)] = replyFrame(MethodId::SepetVer, table);     // result set
    frames[int(MethodId::EchoString)] = replyFrame(MethodId::EchoString, smallText);
    const qsizetype packetFrame = frames[int(MethodId::SepetVer2)].size();
    const qsizetype setFrame = frames[int(MethodId::SepetVer)].size();
    const qsizetype echoFrame = frames[int(MethodId::EchoString)].size();

    ReplyServer server(frames);
    server.start();
    const quint16 port = server.waitForPort();
    if (port == 0) {
        std::fprintf(stderr, "bench_call: the server could not listen\n");
        return 1;
    }

    QString lineError;
    const std::optional<LineShape> shape = lineFromArgs(argc, argv, &lineError);
    if (!lineError.isEmpty()) {
        std::fprintf(stderr, "bench_call: %s\n", qPrintable(lineError));
        return 64;
    }

    int status = 0;
    try {
        TSQLConnection connection;
        connection.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        connection.SetParam(QStringLiteral("Port"), QString::number(port));
        connection.SetTimeouts(5000, ioTimeoutMs);
        connection.Open();
        TServerMethods1Client client(&connection, false);
        RawClient raw(port);

        const QByteArray packetCall = rpc::encodeCall(methodInfo(MethodId::SepetVer2), {qint64(7)});
        const QByteArray setCall = rpc::encodeCall(methodInfo(MethodId::SepetVer), {qint64(7)});
        const QByteArray echoCall = rpc::encodeCall(methodInfo(MethodId::EchoString), {smallText});

        // Warm-up, and a check that both paths carry what they should.
        if (!(client.SepetVer2(7) == table) || !(client.SepetVer(7) == table) ||
            client.EchoString(smallText) != smallText ||
            raw.call(packetCall, packetFrame) != frames[int(MethodId::SepetVer2)] ||
            raw.call(setCall, setFrame) != frames[int(MethodId::SepetVer)])
            throw ProtocolError(QStringLiteral("a reply came back different from what was sent"));

        // The call's payload decoded on its own, no socket: the client's share of the call.
        const QByteArray packetPayload = frames[int(MethodId::SepetVer2)].mid(4);
        std::vector<double> packetCallT, packetRawT, framedT, setCallT, setRawT, decodeT;
        std::optional<DataTable> kept;
        std::optional<std::vector<WireValue>> keptReply;
        // Interleaved, so a burst of load from elsewhere hits both sides alike.
        for (int i = 0; i < reps; ++i) {
            QElapsedTimer t;
            kept.reset();
            t.start();
            kept.emplace(client.SepetVer2(7));
            packetCallT.push_back(seconds(t));

            t.start();
            QByteArray bytes = raw.call(packetCall, packetFrame);
            packetRawT.push_back(seconds(t));
            bytes = {};

            t.start();
            bytes = raw.callFramed(packetCall);
            framedT.push_back(seconds(t));
            bytes = {};

            kept.reset();
            t.start();
            kept.emplace(client.SepetVer(7));
            setCallT.push_back(seconds(t));

            t.start();
            bytes = raw.call(setCall, setFrame);
            setRawT.push_back(seconds(t));
            bytes = {};

            kept.reset();
            keptReply.reset();
            t.start();
            keptReply.emplace(rpc::decodeReply(methodInfo(MethodId::SepetVer2), packetPayload));
            decodeT.push_back(seconds(t));
        }
        kept.reset();
        keptReply.reset();

        std::vector<double> echoCallT, echoRawT;
        for (int i = 0; i < smallReps; ++i) {
            QElapsedTimer t;
            t.start();
            const QString answer = client.EchoString(smallText);
            echoCallT.push_back(seconds(t));
            t.start();
            const QByteArray bytes = raw.call(echoCall, echoFrame);
            echoRawT.push_back(seconds(t));
        }

        std::printf("bench_call: loopback, %d rows x %d columns, median of %d runs; %d small calls\n",
                    table.rowCount(), table.columnCount(), reps, smallReps);
        std::printf("  %-44s %9lld bytes\n", "reply frame, data packet (SepetVer2)", (long long)packetFrame);
        std::printf("  %-44s %9lld bytes\n", "reply frame, result set (SepetVer)", (long long)setFrame);
        printPair("data packet", packetCallT, packetRawT, 1.3);
        printPair("result set", setCallT, setRawT, 1.3);
        std::printf("  %-44s %9.1f ms  (%.1f MB/s)\n", "decodeReply of the data packet, no socket",
                    median(decodeT) * 1e3, mb(double(packetPayload.size())) / median(decodeT));
        std::printf("  %-44s %9.1f ms\n", "data packet: frame::read of the reply",
                    median(framedT) * 1e3);
        std::printf("  %-44s %9.1f MB/s\n", "raw read, loopback transfer rate",
                    mb(double(packetFrame)) / median(packetRawT));
        std::printf("  %-44s %9.1f us  (p90 %.1f us)\n", "small call (EchoString) round trip",
                    median(echoCallT) * 1e6, percentile(echoCallT, 90) * 1e6);
        std::printf("  %-44s %9.1f us  (p90 %.1f us)\n", "small raw round trip, same bytes",
                    median(echoRawT) * 1e6, percentile(echoRawT, 90) * 1e6);
        connection.Close();
        status = compareCodings(port, table, frames[int(MethodId::SepetVer2)], reps, shape);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_call: %s\n", e.what());
        status = 1;
    }
    server.stop();
    return status;
}
