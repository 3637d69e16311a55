// The client's end of the notification channel against a scripted server: what it
// registers, that every notification is answered with its own number, and that every way
// a server can fail it ends in one lost() signal within the time limit.

#include "channelmessage.h"
#include "frame.h"
#include "notificationchannel.h"
#include "rpcmessage.h"
#include "scriptedpeer.h"
#include "tsqlconnection.h"

#include <QCborMap>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

std::unique_ptr<TSQLConnection> connectionTo(quint16 port)
{
    auto c = std::make_unique<TSQLConnection>();
    c->SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    c->SetParam(QStringLiteral("Port"), QString::number(port));
    c->SetTimeouts(500, 2000); // short, so that a silent server is given up on quickly
    return c;
}

// The server's part up to a confirmed registration.
void registerClient(QTcpSocket &s)
{
    // The registration is read and decoded but its contents are not checked; the reply is the
    // registered message.
    ScriptedPeer::greet(s);
    channel::decodeRegistration(ScriptedPeer::readFrame(s));
    ScriptedPeer::sendFrame(s, channel::encodeRegistered());
}

} // namespace

// Needed so the script can be a column of failuresEndInOneLostSignal_data.
Q_DECLARE_METATYPE(ScriptedPeer::Script)

class NotificationChannelTest : public QObject
{
    Q_OBJECT

private slots:
    // Checks what the client registers and how it answers two notifications sent together.
    void registersAndAnswersEachNotification()
    {
        // The script fills seen and answers while the test reads them, so both are touched only
        // under this mutex.
        QMutex mutex;
        channel::Registration seen;
        QList<channel::Answer> answers;
        ScriptedPeer peer([&](QTcpSocket &s) {
            ScriptedPeer::greet(s);
            const channel::Registration r = channel::decodeRegistration(ScriptedPeer::readFrame(s));
            ScriptedPeer::sendFrame(s, channel::encodeRegistered());
            // Two at once: each gets its own answer, in order.
            ScriptedPeer::sendRaw(
                s, frame::encode(channel::encodeNotification(QStringLiteral("bir"), 7)) +
                       frame::encode(channel::encodeNotification(
                           QCborMap{{QStringLiteral("n"), 2}}.toCborValue(), 8)));
            // Read in order, so the answer for 7 must come before the one for 8.
            const channel::Answer a1 = channel::decodeAnswer(ScriptedPeer::readFrame(s));
            const channel::Answer a2 = channel::decodeAnswer(ScriptedPeer::readFrame(s));
            {
                QMutexLocker lock(&mutex);
                seen = r;
                answers = {a1, a2};
            }
            // Keeps the socket open until the client closes it, so the server never ends the
            // channel and lost must stay at 0.
            ScriptedPeer::waitUntilClosed(s);
        });
        NotificationChannel ch;
        QSignalSpy registered(&ch, &NotificationChannel::registered);
        QSignalSpy notified(&ch, &NotificationChannel::notified);
        QSignalSpy lost(&ch, &NotificationChannel::lost);
        // The third argument is the client id, reported back as clientId; the other tests leave it
        // out.
        ch.open(*connectionTo(peer.port()), QStringLiteral("Halvik"), QStringLiteral("istemci-1"));
        QVERIFY(registered.wait(5000));
        QTRY_COMPARE_WITH_TIMEOUT(notified.size(), 2, 5000);
        // Each notified signal carries the payload as a QJsonValue and then the sequence number.
        QCOMPARE(notified.at(0).at(0).value<QJsonValue>(), QJsonValue(QStringLiteral("bir")));
        QCOMPARE(notified.at(0).at(1).toLongLong(), 7);
        QCOMPARE(notified.at(1).at(0).value<QJsonValue>().toObject().value(u"n").toInt(), 2);
        QCOMPARE(notified.at(1).at(1).toLongLong(), 8);
        // Evaluated under the mutex on each poll of QTRY_VERIFY_WITH_TIMEOUT.
        const auto bothAnswered = [&] {
            QMutexLocker lock(&mutex);
            return answers.size() == 2;
        };
        QTRY_VERIFY_WITH_TIMEOUT(bothAnswered(), 5000);
        QMutexLocker lock(&mutex);
        // When registered with the name "Halvik", the manager id is that name with "Id" added, and
        // the callback is the name itself.
        QCOMPARE(seen.channel, QStringLiteral("Halvik"));
        QCOMPARE(seen.managerId, QStringLiteral("HalvikId"));
        QCOMPARE(seen.callback, QStringLiteral("Halvik"));
        QCOMPARE(seen.clientId, QStringLiteral("istemci-1"));
        for (int i = 0; i < 2; ++i) {
            // Each answer carries its notification's number and a true result.
            QCOMPARE(answers[i].seq, 7 + i);
            QVERIFY(answers[i].result.isTrue());
        }
        QCOMPARE(lost.size(), 0);
    }

    void failuresEndInOneLostSignal_data()
    {
        // reason is a substring the lost() text must contain; registers tells whether registration
        // succeeded before the failure.
        QTest::addColumn<ScriptedPeer::Script>("script");
        QTest::addColumn<bool>("registers");
        QTest::addColumn<QString>("reason");
        // No greeting at all; the client gives up within the short timeouts set by connectionTo.
        QTest::newRow("silent server")
            << ScriptedPeer::Script([](QTcpSocket &s) { ScriptedPeer::waitUntilClosed(s); })
            << false << QStringLiteral("during the greeting");
        // A greeting, but no answer to the registration.
        QTest::newRow("no registration answer") << ScriptedPeer::Script([](QTcpSocket &s) {
            ScriptedPeer::greet(s);
            ScriptedPeer::waitUntilClosed(s);
        }) << false << QStringLiteral("during the registration");
        // The registration is answered with an error, and its text "Kanal yok" must appear in the
        // reason.
        QTest::newRow("registration refused") << ScriptedPeer::Script([](QTcpSocket &s) {
            ScriptedPeer::greet(s);
            ScriptedPeer::readFrame(s);
            ScriptedPeer::sendFrame(s, rpc::encodeError(QStringLiteral("Kanal yok")));
            ScriptedPeer::waitUntilClosed(s);
        }) << false << QStringLiteral("refused the notification channel: Kanal yok");
        // A reply that is not the protocol at all is reported with the same reason as the
        // oversized frame below.
        QTest::newRow("not a server of ours") << ScriptedPeer::Script([](QTcpSocket &s) {
            ScriptedPeer::sendRaw(s, QByteArrayLiteral("HTTP/1.1 400 Bad Request\r\n\r\n"));
            ScriptedPeer::waitUntilClosed(s);
        }) << false << QStringLiteral("over the limit");
        // The script ends right after registration, and the lost() text then says the server
        // closed the channel.
        QTest::newRow("closed after registration")
            << ScriptedPeer::Script([](QTcpSocket &s) { registerClient(s); }) << true
            << QStringLiteral("server closed the notification channel");
        // A frame whose content does not decode.
        QTest::newRow("garbage notification") << ScriptedPeer::Script([](QTcpSocket &s) {
            registerClient(s);
            ScriptedPeer::sendFrame(s, QByteArray::fromHex("ff00"));
            ScriptedPeer::waitUntilClosed(s);
        }) << true << QStringLiteral("Unreadable notification");
        // A well-formed map with notify set but no sequence number.
        QTest::newRow("notification without number") << ScriptedPeer::Script([](QTcpSocket &s) {
            registerClient(s);
            ScriptedPeer::sendFrame(
                s, QCborMap{{QStringLiteral("notify"), true}}.toCborValue().toCbor());
            ScriptedPeer::waitUntilClosed(s);
        }) << true << QStringLiteral("no sequence number");
        // The row named for an oversized frame, sent after a completed registration.
        QTest::newRow("oversized frame") << ScriptedPeer::Script([](QTcpSocket &s) {
            registerClient(s);
            ScriptedPeer::sendRaw(s, QByteArray::fromHex("7fffffff00"));
            ScriptedPeer::waitUntilClosed(s);
        }) << true << QStringLiteral("over the limit");
    }
    // Every failure must end in exactly one lost() with the expected reason and leave the channel
    // unregistered.
    void failuresEndInOneLostSignal()
    {
        QFETCH(ScriptedPeer::Script, script);
        QFETCH(bool, registers);
        QFETCH(QString, reason);
        ScriptedPeer peer(script);
        NotificationChannel ch;
        QSignalSpy registered(&ch, &NotificationChannel::registered);
        QSignalSpy lost(&ch, &NotificationChannel::lost);
        // No client id is given here.
        ch.open(*connectionTo(peer.port()), QStringLiteral("Halvik"));
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 5000);
        QVERIFY2(lost.at(0).at(0).toString().contains(reason),
                 qPrintable(lost.at(0).at(0).toString()));
        // registered fires only for the rows that reach registration, and then only once.
        QCOMPARE(registered.size(), registers ? 1 : 0);
        QVERIFY(!ch.isRegistered());
        // Pending queued events are processed, so a second lost() queued behind the first would
        // show in the count below.
        QTest::qWait(0); // nothing queued may report a second time
        QCOMPARE(lost.size(), 1);
    }

    // Addresses that fail before any server speaks.
    void unusableAddressIsReported_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("reason");
        // "@closed" is not a port; the test body replaces it with a port that was just listened on
        // and closed.
        QTest::newRow("nobody listening")
            << QStringLiteral("127.0.0.1") << QStringLiteral("@closed")
            << QStringLiteral("Cannot connect");
        QTest::newRow("no host") << QString() << QStringLiteral("9090")
                                 << QStringLiteral("No server address");
        QTest::newRow("bad port") << QStringLiteral("127.0.0.1") << QStringLiteral("90x")
                                  << QStringLiteral("No server address");
    }
    void unusableAddressIsReported()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, reason);
        QTcpServer closed;
        // Listening on port 0 picks a free port, and closing it straight away leaves nobody there.
        if (port == u"@closed") {
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            port = QString::number(closed.serverPort());
            closed.close();
        }
        // Never opened here; the channel gets host and port from it.
        TSQLConnection c;
        c.SetParam(QStringLiteral("HostName"), host);
        c.SetParam(QStringLiteral("Port"), port);
        NotificationChannel ch;
        QSignalSpy lost(&ch, &NotificationChannel::lost);
        ch.open(c, QStringLiteral("Halvik"));
        // Even the no-host case, known at once, is reported later.
        QVERIFY(lost.isEmpty()); // reported from the event loop, never inside open()
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 5000);
        QVERIFY2(lost.at(0).at(0).toString().contains(reason),
                 qPrintable(lost.at(0).at(0).toString()));
    }

    void closeEndsQuietly()
    {
        // Atomic, since the script sets it while the test polls it.
        std::atomic<bool> serverSawClose = false;
        ScriptedPeer peer([&](QTcpSocket &s) {
            registerClient(s);
            ScriptedPeer::waitUntilClosed(s);
            serverSawClose = true;
        });
        NotificationChannel ch;
        QSignalSpy registered(&ch, &NotificationChannel::registered);
        QSignalSpy lost(&ch, &NotificationChannel::lost);
        ch.open(*connectionTo(peer.port()), QStringLiteral("Halvik"));
        QVERIFY(registered.wait(5000));
        // Closed by the client after registration.
        ch.close();
        QVERIFY(!ch.isRegistered());
        // The server's waitUntilClosed returns once the client's close reaches it.
        QTRY_VERIFY_WITH_TIMEOUT(serverSawClose.load(), 5000);
        // Delivers anything still queued, so a lost() emitted because of close() would be counted
        // below.
        QCoreApplication::processEvents();
        QCOMPARE(lost.size(), 0);
    }
};

QTEST_GUILESS_MAIN(NotificationChannelTest)
#include "tst_notificationchannel.moc"
