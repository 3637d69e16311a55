// trelvan-appserver as a process: the login lookup, error answers, and that a misbehaving
// client loses only its own connection.

#include "appserverprocess.h"
#include "errors.h"
#include "frame.h"
#include "rpcmessage.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QCborStreamWriter>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

// The class runs against one server process, started once in initTestCase and shared by every
// slot. Each slot opens its own connections, so a connection the server drops in one slot leaves
// the others usable, which several slots check directly.
class AppServerTest : public QObject
{
    Q_OBJECT

    AppServerProcess m_server;

    // A raw client that has exchanged greetings.
    std::unique_ptr<QTcpSocket> greetedSocket()
    {
        // A null socket is passed back rather than used, so each caller can QVERIFY it and fail
        // cleanly instead of dereferencing null.
        auto s = m_server.rawSocket();
        if (!s)
            return nullptr;
        // The greeting carries the token of a freshly made client connection. checkHello throws
        // RemoteError when the answer is a refusal, so any socket returned here has passed the
        // handshake and can carry frames at once.
        frame::write(*s, rpc::encodeHello(m_server.connection()->Token()), 5000);
        rpc::checkHello(frame::read(*s, 5000));
        return s;
    }

    // Returns true once the socket leaves ConnectedState. It returns false only when a 10 s wait
    // brings no data and the socket is still connected, that is, the server neither answered nor
    // closed. Data that does arrive is left unread; it only restarts the wait.
    static bool closedByPeer(QTcpSocket &s)
    {
        while (s.state() == QAbstractSocket::ConnectedState)
            if (!s.waitForReadyRead(10000) && s.state() == QAbstractSocket::ConnectedState)
                return false;
        return true;
    }

private slots:
    // Two computer ids are registered: PC-BAYI-01 for user BAYI and PC-PASIF for PASIF. The
    // server's output must mention the user and the id, which shows the registration was taken.
    void initTestCase()
    {
        QVERIFY2(m_server.start({QStringLiteral("--register"), QStringLiteral("PC-BAYI-01=BAYI"),
                                 QStringLiteral("--register"), QStringLiteral("PC-PASIF=PASIF")}),
                 qPrintable(m_server.error()));
        QVERIFY(m_server.output().contains(u"BAYI"));
        QVERIFY(m_server.output().contains(u"PC-BAYI-01"));
    }

    // BuyukGetir looks a login up by computer id and always answers with a record. For an unknown
    // id Varmi is false and the name is empty, but Version and Disip are filled just as for a
    // known one.
    void loginLookupByComputerId()
    {
        auto c = m_server.connection();
        c->Open();
        TServerMethods1Client client(c.get());
        TSonucBilgisi *known = client.BuyukGetir(QStringLiteral("PC-BAYI-01"));
        QVERIFY(known);
        QVERIFY(known->Varmi());
        QCOMPARE(known->ADI(), QStringLiteral("BAYI"));
        QCOMPARE(known->MusteriTipi(), 0);
        QCOMPARE(known->AKTIF(), 1);
        QVERIFY(known->CARINO() > 0);
        QVERIFY(!known->CariAdi().isEmpty());
        QCOMPARE(known->Version(), 8);
        QCOMPARE(known->Disip(), QStringLiteral("127.0.0.1"));

        // Kopyala copies the fields into a record this test owns, so the later check does not
        // depend on what the client does with the pointer it returned before.
        TSonucBilgisi copy;
        copy.Kopyala(known);
        TSonucBilgisi *inactive = client.BuyukGetir(QStringLiteral("PC-PASIF"));
        QVERIFY(inactive && inactive->Varmi());
        // PASIF is registered and found, but inactive, so the record exists with AKTIF other than
        // 1.
        QVERIFY(inactive->AKTIF() != 1);
        QCOMPARE(copy.ADI(), QStringLiteral("BAYI")); // our copy outlives the next call

        TSonucBilgisi *unknown = client.BuyukGetir(QStringLiteral("NO-SUCH-PC"));
        QVERIFY(unknown);
        QVERIFY(!unknown->Varmi());
        QCOMPARE(unknown->Version(), 8);
        QCOMPARE(unknown->Disip(), QStringLiteral("127.0.0.1"));
        QVERIFY(unknown->ADI().isEmpty());
    }

    // CariDurumVer is in the client's catalogue but answered as an error that must name it. The
    // EchoString call afterwards proves the error did not end the connection.
    void unimplementedMethodIsNamed()
    {
        auto c = m_server.connection();
        c->Open();
        TServerMethods1Client client(c.get());
        try {
            client.CariDurumVer(1001);
            QFAIL("no error");
        } catch (const RemoteError &e) {
            QVERIFY2(e.message().contains(u"CariDurumVer"), qPrintable(e.message()));
        }
        QCOMPARE(client.EchoString(QStringLiteral("ok")), QStringLiteral("ok"));
    }

    // The call is built by hand as a CBOR map of call and params because the client only encodes
    // catalogue methods. The reply is decoded with EchoString's signature only to reach the error
    // it carries.
    void unknownMethodIsAnsweredNotFatal()
    {
        auto s = greetedSocket();
        QVERIFY(s);
        QByteArray out;
        QCborStreamWriter w(&out);
        w.startMap(2);
        w.append(QLatin1StringView("call"));
        w.append(QLatin1StringView("TServerMethods1.NoSuchMethod"));
        w.append(QLatin1StringView("params"));
        w.startArray(0);
        w.endArray();
        w.endMap();
        frame::write(*s, out, 5000);
        try {
            rpc::decodeReply(*findMethod(u"EchoString"), frame::read(*s, 5000));
            QFAIL("no error");
        } catch (const RemoteError &e) {
            QVERIFY(e.message().contains(u"NoSuchMethod"));
        }
    }

    // A greeting with version 99 must be answered with a refusal, which checkHello turns into
    // RemoteError, and then the server must close the socket.
    void wrongGreetingIsRefused()
    {
        const auto socket = m_server.rawSocket();
        QVERIFY(socket);
        QTcpSocket &s = *socket;
        QByteArray hello;
        QCborStreamWriter w(&hello);
        w.startMap(2);
        w.append(QLatin1StringView("hello"));
        w.append(QLatin1StringView("trelvan-rpc"));
        w.append(QLatin1StringView("version"));
        w.append(99);
        w.endMap();
        frame::write(s, hello, 5000);
        QVERIFY_THROWS_EXCEPTION(RemoteError, rpc::checkHello(frame::read(s, 5000)));
        QVERIFY(closedByPeer(s));
    }

    // Each row sends bytes the server cannot take as a valid frame. thenClose is set for the row
    // whose bytes leave the server waiting for more, so the test closes the socket itself instead
    // of waiting for the server to.
    void badFrameClosesOnlyThatConnection_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("thenClose");
        QTest::newRow("oversized") << QByteArray::fromHex("10000001") << false;
        QTest::newRow("garbage CBOR") << frame::encode(QByteArray::fromHex("ffffffff")) << false;
        QTest::newRow("truncated") << QByteArray::fromHex("0000010000") << true;
    }
    void badFrameClosesOnlyThatConnection()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, thenClose);
        // The bystander is opened before the bad client connects, so the last call checks that an
        // already-open connection survives another client's failure.
        auto bystander = m_server.connection();
        bystander->Open();

        auto s = greetedSocket();
        QVERIFY(s);
        s->write(bytes);
        QVERIFY(s->waitForBytesWritten(5000));
        if (thenClose)
            s->disconnectFromHost();
        else
            QVERIFY(closedByPeer(*s));

        TServerMethods1Client client(bystander.get());
        QCOMPARE(client.EchoString(QStringLiteral("still serving")), QStringLiteral("still serving"));
    }

    // An integer where EchoString declares a string must come back as an error reply, not a closed
    // socket.
    void wrongArgumentKindIsAnswered()
    {
        auto s = greetedSocket();
        QVERIFY(s);
        QByteArray out;
        QCborStreamWriter w(&out);
        w.startMap(2);
        w.append(QLatin1StringView("call"));
        w.append(QLatin1StringView("TServerMethods1.EchoString"));
        w.append(QLatin1StringView("params"));
        w.startArray(1);
        w.append(12); // a string is declared
        w.endArray();
        w.endMap();
        frame::write(*s, out, 5000);
        QVERIFY_THROWS_EXCEPTION(RemoteError,
                                 rpc::decodeReply(*findMethod(u"EchoString"), frame::read(*s, 5000)));
        // The same connection goes on serving.
        frame::write(*s, rpc::encodeCall(*findMethod(u"EchoString"), {WireValue(QStringLiteral("ok"))}), 5000);
        // The call's result is the last value of the decoded reply.
        const auto reply = rpc::decodeReply(*findMethod(u"EchoString"), frame::read(*s, 5000));
        QCOMPARE(std::get<QString>(reply.back()), QStringLiteral("ok"));
    }

    // 24 threads each make 20 rounds on their own connection. A round counts only when both the
    // echo and the lookup answer right, so the total must be 24 × 20 = 480. A TrelvanError is
    // caught inside the thread, ending that thread's rounds early, so the count falls short
    // instead of an exception escaping the thread.
    void manyClientsAtOnce()
    {
        constexpr int clients = 24, calls = 20;
        std::atomic<int> good{0};
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < clients; ++i) {
            threads.emplace_back(QThread::create([&, i] {
                try {
                    auto c = m_server.connection();
                    c->Open();
                    TServerMethods1Client client(c.get());
                    for (int k = 0; k < calls; ++k) {
                        const QString text = QStringLiteral("istemci %1 çağrı %2").arg(i).arg(k);
                        if (client.EchoString(text) == text &&
                            client.BuyukGetir(QStringLiteral("PC-BAYI-01"))->ADI() == u"BAYI")
                            ++good;
                    }
                } catch (const TrelvanError &) {
                }
            }));
            threads.back()->start();
        }
        // Each thread gets up to 60 s to finish before the test fails.
        for (auto &t : threads)
            QVERIFY(t->wait(60000));
        QCOMPARE(good.load(), clients * calls);
    }

    // The log line may appear after the reply arrives, so QTRY polls up to 5 s for the method name
    // set between spaces.
    void oneLogLinePerCall()
    {
        auto c = m_server.connection();
        c->Open();
        TServerMethods1Client client(c.get());
        client.EchoString(QStringLiteral("log me"));
        QTRY_VERIFY_WITH_TIMEOUT(m_server.log().contains(u" EchoString "), 5000);
    }
};

QTEST_GUILESS_MAIN(AppServerTest)
#include "tst_appserver.moc"
