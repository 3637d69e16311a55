// trelvan-appserver under abuse: floods of connections, slow and oversized requests, texts
// too long for their arguments and guessed computer IDs. Each attack is turned away while
// an honest client goes on being served.

#include "appserverprocess.h"
#include "errors.h"
#include "frame.h"
#include "rpcmessage.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QCborStreamWriter>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <deque>

#include <sys/resource.h>

namespace {

// Greeted with the token of a login to server.
std::unique_ptr<QTcpSocket> greetedSocket(const AppServerProcess &server)
{
    auto s = server.rawSocket();
    if (!s)
        return nullptr;
    frame::write(*s, rpc::encodeHello(server.connection()->Token()), 5000);
    rpc::checkHello(frame::read(*s, 5000));
    return s;
}

// Reads until the server closes; what it said first, if anything.
QByteArray untilClosed(QTcpSocket &s, int limitMs)
{
    QByteArray said;
    QDeadlineTimer deadline(limitMs);
    while (s.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        s.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        said += s.readAll();
    }
    said += s.readAll();
    return s.state() == QAbstractSocket::ConnectedState ? QByteArray("still open") : said;
}

// The error text of the one frame in bytes, or "" when they hold none.
QString errorIn(const QByteArray &bytes)
{
    if (bytes.size() < 4)
        return {};
    try {
        rpc::decodeReply(*findMethod(u"EchoString"), bytes.mid(4));
    } catch (const RemoteError &e) {
        return e.message();
    } catch (const TrelvanError &) {
    }
    return {};
}

qint64 residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+) kB"));
    return rss.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
}

QByteArray header(quint32 size)
{
    QByteArray h(4, Qt::Uninitialized);
    qToBigEndian(size, h.data());
    return h;
}

} // namespace

class ServerLimitsTest : public QObject
{
    Q_OBJECT

    // Short time limits, so that a slow peer is cut within a test's patience.
    AppServerProcess m_server;

    TServerMethods1Client *client()
    {
        if (!m_connection) {
            m_connection = m_server.connection();
            m_connection->Open();
            m_client = std::make_unique<TServerMethods1Client>(m_connection.get());
        }
        return m_client.get();
    }
    std::unique_ptr<TSQLConnection> m_connection;
    std::unique_ptr<TServerMethods1Client> m_client;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.start({QStringLiteral("--stocks"), QStringLiteral("200"),
                                 QStringLiteral("--limit"), QStringLiteral("greeting-ms=1000"),
                                 QStringLiteral("--limit"), QStringLiteral("request-base-ms=1000"),
                                 QStringLiteral("--limit"), QStringLiteral("request-min-rate=2000"),
                                 QStringLiteral("--limit"), QStringLiteral("per-address=200"),
                                 QStringLiteral("--limit"), QStringLiteral("request-kb=262144"),
                                 QStringLiteral("--limit"), QStringLiteral("buffer-mb=24")}),
                 qPrintable(m_server.error()));
    }

    void silentPeerIsCutAfterTheGreetingTime()
    {
        auto s = m_server.rawSocket();
        QVERIFY(s);
        QElapsedTimer timer;
        timer.start();
        const QByteArray said = untilClosed(*s, 10000);
        QVERIFY2(said != "still open", "a peer that never greets keeps its connection");
        QVERIFY2(timer.elapsed() >= 900 && timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(errorIn(said).contains(u"greeting"), qPrintable(errorIn(said)));
    }

    // A byte every 100 ms would keep a per-byte timer alive for ever; the request's own
    // deadline (1 s + 2,000 bytes at 2,000 bytes/s) ends it.
    void tricklingRequestIsCutAtItsDeadline()
    {
        auto s = greetedSocket(m_server);
        QVERIFY(s);
        s->write(header(2000));
        QTimer trickle;
        QObject::connect(&trickle, &QTimer::timeout, s.get(), [&s] { s->write("x", 1); });
        trickle.start(100);
        QElapsedTimer timer;
        timer.start();
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += s->readAll(), s->state() != QAbstractSocket::ConnectedState), 10000);
        trickle.stop();
        said += s->readAll();
        QVERIFY2(timer.elapsed() >= 1800 && timer.elapsed() < 6000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(errorIn(said).contains(u"not whole in time"), qPrintable(errorIn(said)));
        QCOMPARE(client()->EchoString(QStringLiteral("hâlâ")), QStringLiteral("hâlâ"));
    }

    // Each declares 200 MiB and sends 10 MiB: what is kept is what arrived, and all of
    // them together stop at the server's budget (24 MiB here) instead of 600 MiB.
    void unfinishedLargeRequestsHoldOnlyWhatArrived()
    {
        const qint64 before = residentKb(m_server.processId());
        QVERIFY(before > 0);
        std::vector<std::unique_ptr<QTcpSocket>> senders;
        const QByteArray chunk(1024 * 1024, 'a');
        for (int i = 0; i < 3; ++i) {
            senders.push_back(greetedSocket(m_server));
            QVERIFY(senders.back());
            senders.back()->write(header(200u * 1024 * 1024));
        }
        for (int mb = 0; mb < 10; ++mb)
            for (auto &s : senders)
                if (s->state() == QAbstractSocket::ConnectedState) {
                    s->write(chunk);
                    s->waitForBytesWritten(5000);
                }
        // Every byte sent has reached the server or its connection is gone.
        int refused = 0;
        for (auto &s : senders) {
            while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() > 0)
                s->waitForBytesWritten(1000);
            if (s->waitForReadyRead(2000) || s->state() != QAbstractSocket::ConnectedState) {
                const QString error = errorIn(s->isOpen() ? s->readAll() : QByteArray());
                QVERIFY2(error.isEmpty() || error.contains(u"busy"), qPrintable(error));
                ++refused;
            }
        }
        QVERIFY2(refused >= 1, "30 MiB of unfinished requests fit a 24 MiB budget");
        const qint64 grown = residentKb(m_server.processId()) - before;
        QVERIFY2(grown < 80 * 1024, qPrintable(QStringLiteral("grew by %1 kB").arg(grown)));
        QCOMPARE(client()->EchoString(QStringLiteral("yine")), QStringLiteral("yine"));
    }

    void oversizedRequestIsRefusedAtItsHeader()
    {
        AppServerProcess strict; // the default limits: requests of at most 1 MiB
        QVERIFY2(strict.start({QStringLiteral("--stocks"), QStringLiteral("50")}), qPrintable(strict.error()));
        auto s = greetedSocket(strict);
        QVERIFY(s);
        const QString search(10 * 1024 * 1024, u'F');
        const QByteArray call = rpc::encodeCall(*findMethod(u"TrelvanStokAraGetir"),
                                                {WireValue(search), WireValue()});
        QElapsedTimer timer;
        timer.start();
        s->write(frame::encode(call));
        const QByteArray said = untilClosed(*s, 5000);
        QVERIFY2(said != "still open", "a 10 MB request keeps its connection");
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
        // Whether the refusal's words reach a sender still pushing is up to the network;
        // when they do, they name the limit.
        const QString error = errorIn(said);
        QVERIFY2(error.isEmpty() || error.contains(u"over the 1 MiB limit"), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(strict.log().contains(u"over the 1 MiB limit"), 5000);
    }

    void argumentsOverTheirSizeAreRefused_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("length");
        QTest::addColumn<QChar>("fill");
        QTest::addColumn<bool>("accepted");
        // Texts count in characters, a mail in bytes.
        QTest::newRow("search text at 100") << "TrelvanStokAraGetir" << 0 << 100 << QChar(u'ş') << true;
        QTest::newRow("search text at 101") << "TrelvanStokAraGetir" << 0 << 101 << QChar(u'F') << false;
        QTest::newRow("account search at 101") << "CariAra" << 1 << 101 << QChar(u'ş') << false;
        QTest::newRow("order note at 8000") << "SiparisKaydet" << 4 << 8000 << QChar(u'ş') << true;
        QTest::newRow("order note at 8001") << "SiparisKaydet" << 4 << 8001 << QChar(u'ş') << false;
        QTest::newRow("stock name at 1001") << "SepetEkle2" << 4 << 1001 << QChar(u'ş') << false;
        QTest::newRow("mail message at 64 K") << "MailGonserCariNormal" << 16 << 65536 << QChar(u'a') << true;
        QTest::newRow("mail message over 64 K") << "MailGonserCariNormal" << 16 << 65537 << QChar(u'a') << false;
        QTest::newRow("mail over 100 KB") << "MailGonserCariNormal" << 16 << 60000 << QChar(u'ş') << false;
        QTest::newRow("session record of 70 KB") << "SepetSayisi" << 0 << 70000 << QChar(u'a') << false;
    }
    void argumentsOverTheirSizeAreRefused()
    {
        QFETCH(QString, method);
        QFETCH(int, position);
        QFETCH(int, length);
        QFETCH(QChar, fill);
        QFETCH(bool, accepted);
        const MethodInfo &info = *findMethod(method);
        std::vector<WireValue> params;
        for (const ParamInfo &p : info.params) {
            switch (p.out ? WireKind::Void : p.kind) {
            case WireKind::Integer:
            case WireKind::Int64: params.emplace_back(qint64(0)); break;
            case WireKind::Double: params.emplace_back(0.0); break;
            case WireKind::Boolean: params.emplace_back(false); break;
            case WireKind::String: params.emplace_back(QString()); break;
            default: params.emplace_back(); break;
            }
        }
        params[size_t(position)] = WireValue(QString(length, fill));
        auto s = greetedSocket(m_server);
        QVERIFY(s);
        frame::write(*s, rpc::encodeCall(info, params), 5000);
        QString error;
        try {
            rpc::decodeReply(info, frame::read(*s, 10000));
        } catch (const RemoteError &e) {
            error = e.message();
        }
        const bool refusedForSize = error.contains(u"too long");
        QVERIFY2(refusedForSize != accepted, qPrintable(error));
        if (!accepted)
            QVERIFY2(error.contains(QLatin1StringView(info.params[size_t(position)].name)) ||
                         error.contains(u"the mail is too long"),
                     qPrintable(error));
        // The connection goes on serving.
        frame::write(*s, rpc::encodeCall(*findMethod(u"EchoString"), {WireValue(QStringLiteral("ok"))}), 5000);
        QCOMPARE(std::get<QString>(rpc::decodeReply(*findMethod(u"EchoString"), frame::read(*s, 5000)).back()),
                 QStringLiteral("ok"));
    }

    void peerTextsAreEscapedInTheLog()
    {
        auto s = greetedSocket(m_server);
        QVERIFY(s);
        QByteArray out;
        QCborStreamWriter w(&out);
        w.startMap(2);
        w.append(QLatin1StringView("call"));
        w.append(QStringLiteral("TServerMethods1.Sahte\n12:00:00.000 forged line\x1b[31m") + QString(500, u'x'));
        w.append(QLatin1StringView("params"));
        w.startArray(0);
        w.endArray();
        w.endMap();
        frame::write(*s, out, 5000);
        QVERIFY_THROWS_EXCEPTION(RemoteError, rpc::decodeReply(*findMethod(u"EchoString"), frame::read(*s, 5000)));
        QTRY_VERIFY_WITH_TIMEOUT(m_server.log().contains(u"forged line"), 5000);
        QVERIFY(m_server.log().contains(u"Sahte\\u000a12:00:00.000 forged line\\u001b[31m"));
        QVERIFY(!m_server.log().contains(QString(200, u'x')));
    }

    // 2,000 connection attempts against a server with 1,024 open files: those over its
    // caps are closed at once, it keeps serving the client that was logged in, and takes
    // new ones when the flood is over.
    void floodOfConnectionsLeavesTheServerServing()
    {
        AppServerProcess server;
        server.setOpenFileLimit(1024);
        QVERIFY2(server.start({QStringLiteral("--stocks"), QStringLiteral("50"),
                               QStringLiteral("--register"), QStringLiteral("PC-SEL=BAYI")}),
                 qPrintable(server.error()));
        auto loggedIn = server.connection();
        loggedIn->Open();
        TServerMethods1Client dealer(loggedIn.get());
        QVERIFY(dealer.BuyukGetir(QStringLiteral("PC-SEL"))->Varmi());

        rlimit own{};
        getrlimit(RLIMIT_NOFILE, &own);
        own.rlim_cur = own.rlim_max;
        setrlimit(RLIMIT_NOFILE, &own);
        const size_t held = size_t(std::clamp<qint64>(qint64(own.rlim_cur) - 200, 100, 1500));
        std::deque<std::unique_ptr<QTcpSocket>> flood;

        int connected = 0;
        for (int i = 0; i < 2000; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            s->connectToHost(QStringLiteral("127.0.0.1"), server.port());
            if (s->waitForConnected(2000))
                ++connected;
            flood.push_back(std::move(s));
            if (flood.size() > held)
                flood.pop_front();
            if (i % 100 == 0)
                server.log(); // keeps the server's output pipe from filling
        }
        QVERIFY(connected > 0);
        QVERIFY2(server.running(), qPrintable(server.log().right(2000)));
        QCOMPARE(dealer.EchoString(QStringLiteral("sel altında")), QStringLiteral("sel altında"));
        QTRY_VERIFY_WITH_TIMEOUT(server.log().contains(u"refused:"), 5000);
        flood.clear();
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                try {
                    auto fresh = server.connection();
                    fresh->SetTimeouts(2000, 5000);
                    fresh->Open();
                    return TServerMethods1Client(fresh.get()).EchoString(QStringLiteral("yeni")) == u"yeni";
                } catch (const TrelvanError &) {
                    return false;
                }
            }(),
            20000);
    }

    // Unknown computer IDs from one address: the first few are answered at once, the
    // next ones later and later, then every lookup from there is refused as throttled.
    void guessedComputerIdsAreThrottled()
    {
        AppServerProcess server;
        QVERIFY2(server.start({QStringLiteral("--stocks"), QStringLiteral("50"),
                               QStringLiteral("--register"), QStringLiteral("PC-GERCEK=BAYI")}),
                 qPrintable(server.error()));
        auto c = server.connection();
        c->Open();
        TServerMethods1Client guesser(c.get());
        QVERIFY(guesser.BuyukGetir(QStringLiteral("PC-GERCEK"))->Varmi());
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 5; ++i)
            QVERIFY(!guesser.BuyukGetir(QStringLiteral("TAHMIN-%1").arg(i))->Varmi());
        QVERIFY2(timer.elapsed() < 1000, "the first failures are answered at once");
        timer.restart();
        for (int i = 5; i < 10; ++i)
            QVERIFY(!guesser.BuyukGetir(QStringLiteral("TAHMIN-%1").arg(i))->Varmi());
        QVERIFY2(timer.elapsed() >= 1500, qPrintable(QString::number(timer.elapsed())));
        for (const QString &id : {QStringLiteral("TAHMIN-X"), QStringLiteral("PC-GERCEK")}) {
            try {
                guesser.BuyukGetir(id);
                QFAIL("a lookup after ten failures was answered");
            } catch (const RemoteError &e) {
                QVERIFY2(e.message().startsWith(u"throttled"), qPrintable(e.message()));
            }
        }
        QVERIFY_THROWS_EXCEPTION(RemoteError, guesser.MobilCariBilgisiGetir(0, QStringLiteral("PC-GERCEK")));
    }
};

QTEST_GUILESS_MAIN(ServerLimitsTest)
#include "tst_serverlimits.moc"
