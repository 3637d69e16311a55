// Notifications end to end: clients register their channels with a running
// trelvan-appserver, `trelvan-appserver notify` reaches every one of them, a misbehaving or
// vanished client costs only its own notification; and the server registers the machine
// it runs on for BAYI. The clients here speak the channel's frames on plain sockets, so
// the servers run --no-tls; the encrypted channel is tested with the encryption.

#include "appserverprocess.h"
#include "channelmessage.h"
#include "frame.h"
#include "framebuffer.h"
#include "machineidentity.h"
#include "notificationchannel.h"
#include "records.h"
#include "rpcmessage.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Outcome of one trelvan-appserver run: code stays -1 when the process did not start, did not
// finish within 30 s or did not exit normally, and out and err are filled from its stdout and
// stderr only once it has finished.
struct Run
{
    int code = -1;
    QString out, err;
};

// A client that registers by hand and then answers notifications its own way.
class RoguePeer
{
public:
    // Duplicate: registers a second channel under the same client ID, which answers
    // properly; the first stays open but silent, as after a network break nobody noticed.
    enum Behaviour {
        // Reads notifications but never answers, so the server has to give up on it after its
        // --notify-answer-ms wait.
        Silent,
        AnswersFalse,
        // Answers true, but for a sequence number 1000 past the one it received.
        WrongSeq,
        // Disconnects right after registering, before any notification goes out.
        ClosesAtOnce,
        ClosesOnNotification,
        // Answers with a frame whose payload is not an answer the server can read.
        Garbage,
        Duplicate
    };

    // token: of a login to the server on port, which a channel greets with.
    RoguePeer(quint16 port, const QString &token, Behaviour behaviour, const QString &clientId)
        : m_behaviour(behaviour)
    {
        // On a failed connection the peer stays unregistered, and the test's check of registered()
        // fails.
        if (!registerOn(m_socket, port, token, clientId))
            return;
        // The registration went through before the close, so the peer counts as registered; the
        // server is expected to log the channel as dropped before the notification is sent.
        if (behaviour == ClosesAtOnce) {
            m_socket.disconnectFromHost();
            m_registered = true;
            return;
        }
        // Duplicate opens a real NotificationChannel under the same client ID, on a connection
        // built only from the port and token, so the hand-made channel is the one replaced; the
        // peer counts as registered only once this one confirms within 10 s.
        if (behaviour == Duplicate) {
            m_replacement = std::make_unique<NotificationChannel>();
            QSignalSpy registered(m_replacement.get(), &NotificationChannel::registered);
            TSQLConnection connection;
            connection.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
            connection.SetParam(QStringLiteral("Port"), QString::number(port));
            connection.SetToken(token);
            m_replacement->open(connection, QStringLiteral("Halvik"), clientId);
            if (!registered.wait(10000))
                return;
        }
        m_registered = true;
        // Notifications are handled from the event loop from here on, after the handshake's
        // blocking reads; the lambda captures this, so the peer must keep its address, which the
        // test ensures by holding it in a unique_ptr.
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { onReadyRead(); });
    }

    bool registered() const { return m_registered; }

private:
    // Performs the channel handshake with blocking calls, each limited to 5 s: hello with the
    // token, the server's hello checked, then the registration with the client ID and its
    // confirmation checked. Returns false only when the TCP connection cannot be made.
    static bool registerOn(QTcpSocket &socket, quint16 port, const QString &token,
                           const QString &clientId)
    {
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!socket.waitForConnected(5000))
            return false;
        frame::write(socket, rpc::encodeHello(token), 5000);
        rpc::checkHello(frame::read(socket, 5000));
        // Sent only after the server's hello has been checked; the registration is the second
        // exchange on the socket.
        frame::write(
            socket,
            channel::encodeRegistration({QStringLiteral("Halvik"), QStringLiteral("HalvikId"),
                                         QStringLiteral("Halvik"), clientId}),
            5000);
        channel::checkRegistered(frame::read(socket, 5000));
        return true;
    }

    // Drains every complete frame buffered so far, since one readyRead may bring several
    // notifications or only part of one; each is decoded and answered as m_behaviour says.
    void onReadyRead()
    {
        m_buffer.readFrom(m_socket);
        while (const auto payload = m_buffer.take()) {
            const channel::Notification n = channel::decodeNotification(*payload);
            switch (m_behaviour) {
            case AnswersFalse:
                m_socket.write(frame::encode(channel::encodeAnswer(n.seq, false)));
                break;
            case WrongSeq:
                m_socket.write(frame::encode(channel::encodeAnswer(n.seq + 1000, true)));
                break;
            case ClosesOnNotification:
                // Returns at once: the socket is closing, so any further buffered notifications
                // are left unanswered.
                m_socket.disconnectFromHost();
                return;
            case Garbage:
                m_socket.write(frame::encode(QByteArray::fromHex("ffff")));
                break;
            // These send nothing; for Duplicate it is m_replacement, not this socket, that
            // answers.
            case Silent:
            case ClosesAtOnce:
            case Duplicate:
                break;
            }
        }
    }

    QTcpSocket m_socket;
    // Buffer bounded by the channel's own frame size limit.
    FrameBuffer m_buffer{channel::maxFrameSize};
    Behaviour m_behaviour;
    bool m_registered = false;
    // Set only for Duplicate; destroying the peer closes both of its channels, which the test
    // waits to see dropped.
    std::unique_ptr<NotificationChannel> m_replacement;
};

} // namespace

// Lets Behaviour serve as a QTest data column, as misbehavingClientDoesNotStopOthers_data uses it.
Q_DECLARE_METATYPE(RoguePeer::Behaviour)

class NotificationsTest : public QObject
{
    Q_OBJECT

    AppServerProcess m_server;
    // Counter shared by every channel and rogue, so each client ID is new across all tests and a
    // log line naming it belongs to one client.
    int m_clients = 0;

    // A channel registered with the server; null when registration failed.
    std::unique_ptr<NotificationChannel> registeredChannel()
    {
        // Each channel opens on a fresh login connection and gets the next test-client ID; a null
        // result means no registered signal came within 10 s.
        auto channel = std::make_unique<NotificationChannel>();
        QSignalSpy registered(channel.get(), &NotificationChannel::registered);
        auto connection = m_server.connection();
        channel->open(*connection, QStringLiteral("Halvik"),
                      QStringLiteral("test-client-%1").arg(++m_clients));
        if (!registered.wait(10000))
            return nullptr;
        return channel;
    }

    // Closes the channel and waits until the server has let go of it, so that the next
    // notification counts only the channels a test means.
    void closeAndWait(std::unique_ptr<NotificationChannel> &channel)
    {
        // The ID is read before reset, since the channel is gone afterwards; the server's "client
        // <id> dropped" line shows it has released that channel.
        const QString line = QStringLiteral("client %1 dropped").arg(channel->clientId());
        channel.reset();
        QTRY_VERIFY_WITH_TIMEOUT(m_server.log().contains(line), 10000);
    }

    // Runs `trelvan-appserver notify` without blocking this thread's event loop: the
    // channels living here must answer while the command waits.
    static Run notify(const QStringList &args)
    {
        // Prepends the command name and --no-tls, so callers pass only the port, database and
        // options under test.
        return appserver(QStringList{QStringLiteral("notify"), QStringLiteral("--no-tls")} + args);
    }

    // QTest::qWaitFor keeps processing this thread's events while it polls, which is what lets
    // channels living here answer the command.
    static Run appserver(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(TRELVAN_APPSERVER_PATH), args);
        Run r;
        if (!p.waitForStarted(10000) ||
            !QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000))
            return r;
        // A crashed process reports -1 rather than its exit code.
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    QStringList portArgs() const
    {
        // Points a command at the shared server's port and at the same database arguments the
        // server was started with.
        return QStringList{QStringLiteral("--port"), QString::number(m_server.port())} + m_server.databaseArguments();
    }

private slots:
    // --client-version 11 is the version thisMachineIsRegisteredForBayi expects BAYI's session to
    // report.
    void initTestCase()
    {
        // Long enough for a sound channel to answer on a loaded CI machine (1.5 s was not:
        // a healthy client was counted as silent), short enough for the silent one's wait.
        QVERIFY2(m_server.start({QStringLiteral("--no-tls"), QStringLiteral("--stocks"), QStringLiteral("200"),
                                 QStringLiteral("--client-version"), QStringLiteral("11"),
                                 QStringLiteral("--notify-answer-ms"), QStringLiteral("5000")}),
                 qPrintable(m_server.error()));
    }

    // An import asked to notify reaches the clients of the server that --config names once
    // its change is committed; one that changes nothing, or a server that is not there,
    // leaves the import standing.
    void importNotifiesTheClients()
    {
        QTemporaryDir dir;
        // Writes bytes under the temporary directory and returns the file's full path.
        const auto writeFile = [&](const QString &name, const QByteArray &bytes) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            return f.fileName();
        };
        // The server's settings file, as the package installs it.
        const auto config = [&](quint16 port) {
            // Each databaseArguments pair becomes a "key = value" line by dropping the option's
            // first two characters, e.g. "--db" and a path give "db = path"; the i + 1 bound skips
            // an unpaired last element.
            QString text = QStringLiteral("port = %1\nno-tls = yes\n").arg(port);
            const QStringList db = m_server.databaseArguments();
            for (qsizetype i = 0; i + 1 < db.size(); i += 2)
                text += db.at(i).mid(2) + QStringLiteral(" = ") + db.at(i + 1) + u'\n';
            return writeFile(QStringLiteral("appserver-%1.conf").arg(port), text.toUtf8());
        };
        const QString stocks = writeFile(QStringLiteral("stocks.csv"), "kod;adi;listefiyat;kdv\nNTF.1;Bildirilen;12;20\n");
        auto channel = registeredChannel();
        QVERIFY(channel);
        QSignalSpy got(channel.get(), &NotificationChannel::notified);
        const QStringList import{QStringLiteral("import"), QStringLiteral("stocks"), stocks, QStringLiteral("--notify")};

        // The first import changes the stock table, so the server named by --config notifies the
        // one registered channel with "refresh".
        Run r = appserver(import + QStringList{QStringLiteral("--config"), config(m_server.port())});
        QVERIFY2(r.code == 0 && r.err.contains(u"notified 1 of 1 registered clients"), qPrintable(r.out + r.err));
        QCOMPARE(got.size(), 1);
        QCOMPARE(got.at(0).at(0).value<QJsonValue>(), QJsonValue(QStringLiteral("refresh")));

        // The same file again changes nothing: "1 unchanged" on stdout and no notification at all.
        r = appserver(import + QStringList{QStringLiteral("--config"), config(m_server.port())});
        QVERIFY2(r.code == 0 && r.out.contains(u"1 unchanged") && !r.err.contains(u"notified"), qPrintable(r.out + r.err));

        // Obtains a port that nobody listens on: listening on port 0 gets a free one, and closing
        // it frees it again.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 nobody = closed.serverPort();
        closed.close();
        // The price differs from the first file, so this import has a change to commit while its
        // notification finds no server; it still exits 0.
        const QString changed = writeFile(QStringLiteral("changed.csv"), "kod;adi;listefiyat;kdv\nNTF.1;Bildirilen;13;20\n");
        r = appserver({QStringLiteral("import"), QStringLiteral("stocks"), changed, QStringLiteral("--notify"),
                       QStringLiteral("--config"), config(nobody)});
        QVERIFY2(r.code == 0 && r.out.contains(u"1 changed") && r.err.contains(u"imported, but the clients were not notified"),
                 qPrintable(r.out + r.err));
        // Still one: the run against the absent server never reached this channel.
        QCOMPARE(got.size(), 1);
        closeAndWait(channel);
    }

    void notificationReachesEveryRegisteredClient()
    {
        auto first = registeredChannel();
        auto second = registeredChannel();
        QVERIFY(first && second);
        QSignalSpy got1(first.get(), &NotificationChannel::notified);
        QSignalSpy got2(second.get(), &NotificationChannel::notified);
        QSignalSpy lost1(first.get(), &NotificationChannel::lost);

        // A message with non-ASCII characters must reach both channels unchanged.
        const Run r = notify(portArgs() + QStringList{QStringLiteral("--message"),
                                                      QStringLiteral("Stok güncellendi")});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(u"notified 2 of 2 registered clients"), qPrintable(r.out + r.err));
        QCOMPARE(got1.size(), 1);
        QCOMPARE(got2.size(), 1);
        QCOMPARE(got1.at(0).at(0).value<QJsonValue>(),
                 QJsonValue(QStringLiteral("Stok güncellendi")));
        QCOMPARE(got2.at(0).at(0).value<QJsonValue>(),
                 QJsonValue(QStringLiteral("Stok güncellendi")));
        // Both channels receive one sequence number, the signal's second argument; the expected
        // log line ends in a space after it, so e.g. 1 cannot match a line about 12.
        const qint64 seq = got1.at(0).at(1).toLongLong();
        QCOMPARE(got2.at(0).at(1).toLongLong(), seq);
        for (const auto *c : {first.get(), second.get()})
            QTRY_VERIFY_WITH_TIMEOUT(
                m_server.log().contains(QStringLiteral("client %1 acknowledged notification %2 ")
                                            .arg(c->clientId())
                                            .arg(seq)),
                5000);

        // A second notification reaches them again, with the next number.
        QCOMPARE(notify(portArgs()).code, 0);
        QCOMPARE(got1.size(), 2);
        QCOMPARE(got2.size(), 2);
        // Numbers only grow: the second notification carries a larger one than the first.
        QVERIFY(got1.at(1).at(1).toLongLong() > seq);
        QCOMPARE(lost1.size(), 0);
        QVERIFY(first->isRegistered());
        closeAndWait(first);
        closeAndWait(second);
    }

    // channels counts the registrations the server holds when the command runs: 2 when the rogue
    // has already closed, 3 otherwise. For Duplicate the replacement answers, so all 3 are
    // notified; in every other row the rogue is the one not notified.
    void misbehavingClientDoesNotStopOthers_data()
    {
        QTest::addColumn<RoguePeer::Behaviour>("behaviour");
        QTest::addColumn<int>("channels"); // registered when the notification goes out
        QTest::addColumn<int>("notified");
        QTest::addColumn<QString>("logLine"); // what the server says about the rogue
        QTest::newRow("disconnected before")
            << RoguePeer::ClosesAtOnce << 2 << 2 << QStringLiteral("dropped: closed by the client");
        QTest::newRow("disconnects on it") << RoguePeer::ClosesOnNotification << 3 << 2
                                           << QStringLiteral("dropped: closed by the client");
        QTest::newRow("never answers")
            << RoguePeer::Silent << 3 << 2 << QStringLiteral("did not answer notification");
        QTest::newRow("answers false")
            << RoguePeer::AnswersFalse << 3 << 2 << QStringLiteral("with false instead of true");
        QTest::newRow("answers another number")
            << RoguePeer::WrongSeq << 3 << 2 << QStringLiteral("which it was not waiting for");
        QTest::newRow("answers garbage")
            << RoguePeer::Garbage << 3 << 2 << QStringLiteral("dropped: Unreadable answer");
        QTest::newRow("registers twice")
            << RoguePeer::Duplicate << 3 << 3
            << QStringLiteral("dropped: replaced by a new registration");
    }
    void misbehavingClientDoesNotStopOthers()
    {
        QFETCH(RoguePeer::Behaviour, behaviour);
        QFETCH(int, channels);
        QFETCH(int, notified);
        QFETCH(QString, logLine);
        auto first = registeredChannel();
        // Drawn from the same counter, so the rogue's ID never repeats across rows.
        const QString rogueId = QStringLiteral("rogue-%1").arg(++m_clients);
        // The token comes from a fresh login to the shared server; the rogue greets with it on its
        // own socket.
        auto rogue = std::make_unique<RoguePeer>(m_server.port(), m_server.connection()->Token(),
                                                 behaviour, rogueId);
        auto second = registeredChannel();
        QVERIFY(first && second && rogue->registered());
        // Requires "client <rogueId> " followed later by the row's text, both escaped so IDs and
        // texts match literally.
        const QRegularExpression rogueLog(
            QRegularExpression::escape(QStringLiteral("client %1 ").arg(rogueId)) +
            QStringLiteral(".*") + QRegularExpression::escape(logLine));
        const auto logged = [&] { return rogueLog.match(m_server.log()).hasMatch(); };
        // For these two rows the drop happens before the notification, and is awaited here so the
        // command's count sees it.
        if (behaviour == RoguePeer::ClosesAtOnce || behaviour == RoguePeer::Duplicate)
            QTRY_VERIFY_WITH_TIMEOUT(logged(), 10000);
        QSignalSpy got1(first.get(), &NotificationChannel::notified);
        QSignalSpy got2(second.get(), &NotificationChannel::notified);

        const Run r = notify(portArgs());
        QCOMPARE(r.code, 0);
        QVERIFY2(
            r.out.contains(
                QStringLiteral("notified %1 of %2 registered clients").arg(notified).arg(channels)),
            qPrintable(r.out + r.err));
        QCOMPARE(got1.size(), 1);
        QCOMPARE(got2.size(), 1);
        // Polled rather than checked once, since the server may write the rogue's line after the
        // command's output is read.
        QTRY_VERIFY_WITH_TIMEOUT(logged(), 10000);
        rogue.reset();
        // Every channel of the rogue gone before the next row counts channels.
        QTRY_COMPARE_WITH_TIMEOUT(
            m_server.log().count(QStringLiteral("client %1 dropped").arg(rogueId)),
            m_server.log().count(QStringLiteral("client %1 registered").arg(rogueId)), 10000);
        closeAndWait(first);
        closeAndWait(second);
    }

    void channelBreakIsReported()
    {
        // The server's side of a channel goes away with the server.
        AppServerProcess server;
        // A separate server, so stopping it leaves the shared one for the other tests.
        QVERIFY2(server.start({QStringLiteral("--no-tls"), QStringLiteral("--stocks"), QStringLiteral("50")}),
                 qPrintable(server.error()));
        NotificationChannel channel;
        QSignalSpy registered(&channel, &NotificationChannel::registered);
        QSignalSpy lost(&channel, &NotificationChannel::lost);
        channel.open(*server.connection(), QStringLiteral("Halvik"));
        QVERIFY(registered.wait(10000));
        server.stop();
        // Stopping the server must emit lost exactly once and leave the channel unregistered.
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 10000);
        QVERIFY(!channel.isRegistered());
    }

    // Placeholders in args are filled in by notifyExitCodes: "@closed" with a freed port,
    // "@server" with the shared server's port, "@wrong-secret" with a file path.
    void notifyExitCodes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected"); // in stdout for 0, else in stderr
        QTest::newRow("server running")
            << QStringList{} << 0 << QStringLiteral("notified 0 of 0 registered clients");
        // Exit code 2 both when the port is closed and when the host name does not resolve.
        QTest::newRow("nobody listening")
            << QStringList{QStringLiteral("--port"), QStringLiteral("@closed")} << 2
            << QStringLiteral("cannot reach the server");
        QTest::newRow("no such host")
            << QStringList{QStringLiteral("--host"), QStringLiteral("no-such-host.invalid")} << 2
            << QStringLiteral("cannot reach the server");
        // Exit code 64 for bad usage; stderr names the offending option.
        QTest::newRow("port not a number")
            << QStringList{QStringLiteral("--port"), QStringLiteral("doksan")} << 64
            << QStringLiteral("--port");
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--loud")} << 64 << QStringLiteral("loud");
        // Only the server's operator, who can read the secret beside its database, notifies.
        QTest::newRow("no secret here")
            << QStringList{QStringLiteral("--port"), QStringLiteral("@server"), QStringLiteral("--db"),
                           QStringLiteral("/nonexistent/trelvan.sqlite")}
            << 64 << QStringLiteral("admin secret");
        QTest::newRow("wrong secret")
            << QStringList{QStringLiteral("--secret-file"), QStringLiteral("@wrong-secret")} << 1
            << QStringLiteral("administrator's secret");
    }
    void notifyExitCodes()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, expected);
        if (const qsizetype own = args.indexOf(QStringLiteral("@server")); own >= 0)
            args[own] = QString::number(m_server.port());
        const qsizetype at = args.indexOf(QStringLiteral("@closed"));
        // closed goes out of scope at the end of this block, so the port is free again when the
        // command runs.
        if (at >= 0) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            args[at] = QString::number(closed.serverPort());
        }
        QTemporaryDir scratch;
        const qsizetype wrong = args.indexOf(QStringLiteral("@wrong-secret"));
        if (wrong >= 0) {
            QFile file(scratch.filePath(QStringLiteral("wrong.secret")));
            // A 43-byte secret file that is not the server's secret: exit code 1 with a complaint
            // about the administrator's secret.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(43, 'x')) == 43);
            args[wrong] = file.fileName();
        }
        // Rows without --port get the shared server's port and database; rows with their own
        // --port get only the database arguments, unless they name a --db themselves.
        if (!args.contains(QStringLiteral("--port")))
            args += portArgs();
        else if (!args.contains(QStringLiteral("--db")))
            args += m_server.databaseArguments();
        const Run r = notify(args);
        QCOMPARE(r.code, code);
        // The expected text is looked for on stdout when the command succeeds, on stderr
        // otherwise.
        QVERIFY2((code == 0 ? r.out : r.err).contains(expected), qPrintable(r.out + r.err));
    }

    void notifyIsRefusedFromAnotherMachine()
    {
        // Keeps the last non-loopback IPv4 address found; without one the test is skipped.
        QString address;
        for (const QHostAddress &a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                address = a.toString();
        if (address.isEmpty())
            QSKIP("this machine has no address besides loopback");
        AppServerProcess server;
        // Listening on every address, so the server can be reached through the machine's own
        // non-loopback address.
        QVERIFY2(server.start({QStringLiteral("--no-tls"), QStringLiteral("--stocks"), QStringLiteral("50"),
                               QStringLiteral("--listen"), QStringLiteral("0.0.0.0")}),
                 qPrintable(server.error()));
        const QStringList port = QStringList{QStringLiteral("--port"), QString::number(server.port())} +
                                 server.databaseArguments();
        // Reached through that address, the server sees a non-loopback peer and refuses with code
        // 1; the same call over loopback then succeeds, so the refusal is about the address alone.
        const Run remote = notify(port + QStringList{QStringLiteral("--host"), address});
        QCOMPARE(remote.code, 1);
        QVERIFY2(remote.err.contains(u"only from this machine"), qPrintable(remote.err));
        QCOMPARE(notify(port).code, 0);
    }

    void thisMachineIsRegisteredForBayi()
    {
        // An empty ID skips the test rather than failing it.
        const QString id = BilgisayarIdAl();
        if (id.isEmpty())
            QSKIP("this machine has neither a disk serial nor an adapter address");
        auto c = m_server.connection();
        c->Open();
        TServerMethods1Client client(c.get());
        // The server started in initTestCase has registered this machine's ID: the session exists,
        // is BAYI, and carries the configured client version.
        TSonucBilgisi *session = client.BuyukGetir(id);
        QVERIFY(session && session->Varmi());
        QCOMPARE(session->ADI(), QStringLiteral("BAYI"));
        QCOMPARE(session->Version(), 11); // --client-version
        // The start-up banner shows the ID on BAYI's line.
        static const QRegularExpression bayiLine(QStringLiteral("^\\s*BAYI\\s*/.*$"),
                                                 QRegularExpression::MultilineOption);
        QVERIFY2(bayiLine.match(m_server.output()).captured().contains(id),
                 qPrintable(m_server.output()));
    }

    void existingRegistrationOfThisMachineIsKept()
    {
        const QString id = BilgisayarIdAl();
        if (id.isEmpty())
            QSKIP("this machine has neither a disk serial nor an adapter address");
        // A database of its own, so the shared server's registration of this machine is not
        // involved.
        QTemporaryDir dir;
        const QStringList db{QStringLiteral("--stocks"), QStringLiteral("50"),
                             QStringLiteral("--db"), dir.filePath(QStringLiteral("kept.sqlite"))};
        {
            // Registers this machine as TEMSILCI, then goes out of scope before restarted starts
            // on the same file.
            AppServerProcess given;
            QVERIFY2(given.start(db + QStringList{QStringLiteral("--register"),
                                                  id + QStringLiteral("=TEMSILCI")}),
                     qPrintable(given.error()));
        }
        AppServerProcess restarted;
        QVERIFY2(restarted.start(db), qPrintable(restarted.error()));
        // Restarted without --register, the server finds the ID already present and keeps TEMSILCI
        // rather than making it BAYI.
        QVERIFY2(restarted.output().contains(u"was registered already"),
                 qPrintable(restarted.output()));
        auto c = restarted.connection();
        c->Open();
        TServerMethods1Client client(c.get());
        TSonucBilgisi *session = client.BuyukGetir(id);
        QVERIFY(session && session->Varmi());
        QCOMPARE(session->ADI(), QStringLiteral("TEMSILCI"));
    }
};

// Runs the tests on a QCoreApplication, whose event loop the channels and QTRY waits rely on.
QTEST_GUILESS_MAIN(NotificationsTest)
#include "tst_notifications.moc"
