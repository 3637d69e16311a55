// The server's guards in-process: the login throttle on a clock of the test's own, the
// connection counts, and the --limit option.

#include "appserverconfig.h"
#include "attemptthrottle.h"
#include "connectionslots.h"
#include "sessiontokens.h"

#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

class ServerGuardsTest : public QObject
{
    Q_OBJECT

private slots:
    void throttleSlowsThenRefusesThenForgets()
    {
        AttemptThrottle::Policy policy;
        AttemptThrottle t(policy);
        const QString ip = QStringLiteral("10.0.0.1");
        qint64 now = 1000;
        QList<qint64> delays;
        for (int i = 0; i < policy.refuseAfter; ++i) {
            const auto v = t.check(QStringLiteral("ID-%1").arg(i), ip, now);
            QVERIFY(!v.refused);
            delays << v.delayMs;
            t.failed(QStringLiteral("ID-%1").arg(i), ip, now);
            now += 10;
        }
        QCOMPARE(delays, (QList<qint64>{0, 0, 0, 0, 0, 100, 200, 400, 800, 1000}));
        const auto locked = t.check(QStringLiteral("ID-NEW"), ip, now);
        QVERIFY(locked.refused);
        QVERIFY(locked.retryAfterMs > policy.lockMs - 100 && locked.retryAfterMs <= policy.lockMs);
        // Another address is not held for this one's guesses, but an ID guessed from many
        // addresses is.
        QVERIFY(!t.check(QStringLiteral("ID-NEW"), QStringLiteral("10.0.0.2"), now).refused);
        for (int i = 0; i < policy.refuseAfter; ++i)
            t.failed(QStringLiteral("ID-POPULAR"), QStringLiteral("10.1.0.%1").arg(i), now);
        QVERIFY(t.check(QStringLiteral("ID-POPULAR"), QStringLiteral("10.2.0.1"), now).refused);
        // When the lock has run out the address is slowed, no longer refused; after a quiet
        // spell it starts from nothing.
        now += policy.lockMs + 1;
        const auto after = t.check(QStringLiteral("ID-NEW"), ip, now);
        QVERIFY(!after.refused);
        QCOMPARE(after.delayMs, policy.maxDelayMs);
        now += policy.forgetMs + 1;
        QCOMPARE(t.check(QStringLiteral("ID-NEW"), ip, now).delayMs, 0);
    }

    void successClearsTheIdNotTheAddress()
    {
        AttemptThrottle::Policy policy;
        AttemptThrottle t(policy);
        const QString ip = QStringLiteral("10.0.0.1");
        for (int i = 0; i < policy.refuseAfter; ++i)
            t.failed(QStringLiteral("PC-1"), ip, 0);
        t.succeeded(QStringLiteral("PC-1"));
        QVERIFY(!t.check(QStringLiteral("PC-1"), QStringLiteral("10.0.0.9"), 1).refused);
        QVERIFY(t.check(QStringLiteral("PC-2"), ip, 1).refused);
    }

    // Guesses sent side by side from one address take turns, so each sees the failures
    // before it; another address is not held up by them.
    void parallelAttemptsTakeTurns()
    {
        AttemptThrottle::Policy policy;
        policy.firstDelayMs = policy.maxDelayMs = 1; // the count matters here, not the wait
        AttemptThrottle t(policy);
        std::atomic<int> admitted{0};
        std::vector<std::thread> guesses;
        for (int i = 0; i < 4 * policy.refuseAfter; ++i)
            guesses.emplace_back([&, i] {
                const QString ip = QStringLiteral("10.0.0.1");
                const AttemptThrottle::Turn turn = t.turnOf(ip);
                if (t.admit(QStringLiteral("ID-%1").arg(i), ip).refused)
                    return;
                ++admitted;
                t.failedNow(QStringLiteral("ID-%1").arg(i), ip);
            });
        for (std::thread &g : guesses)
            g.join();
        QCOMPARE(admitted.load(), policy.refuseAfter);
        const AttemptThrottle::Turn elsewhere = t.turnOf(QStringLiteral("10.9.9.9"));
        QVERIFY(!t.admit(QStringLiteral("ID-X"), QStringLiteral("10.9.9.9")).refused);
    }

    void connectionSlotsHoldTheirCaps()
    {
        ConnectionSlots counts(3, 2);
        auto a1 = counts.admit(QStringLiteral("a"));
        auto a2 = counts.admit(QStringLiteral("a"));
        QVERIFY(a1 && a2);
        QVERIFY(!counts.admit(QStringLiteral("a")));
        auto b1 = counts.admit(QStringLiteral("b"));
        QVERIFY(b1);
        QVERIFY(!counts.admit(QStringLiteral("c"))); // three in all
        QCOMPARE(counts.open(), 3);
        a1.reset();
        QCOMPARE(counts.open(), 2);
        QVERIFY(counts.admit(QStringLiteral("a")));  // released on destruction, then again
        QCOMPARE(counts.open(), 2);
    }

    void peersAreCountedByAddressGroup_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("group");
        QTest::newRow("IPv4") << "192.0.2.7" << "192.0.2.7";
        QTest::newRow("IPv6 host in its /64") << "2001:db8:1:2:aaaa:bbbb:cccc:dddd" << "2001:db8:1:2::/64";
        QTest::newRow("IPv6 loopback") << "::1" << "::/64";
        QTest::newRow("not an address") << "?" << "?";
    }
    void peersAreCountedByAddressGroup()
    {
        QFETCH(QString, address);
        QFETCH(QString, group);
        QCOMPARE(addressGroup(address), group);
    }

    void connectionsFitTheOpenFileLimit()
    {
        QVERIFY(ConnectionSlots::fittingConnections(1024) * 8 + 128 <= 1024);
        QCOMPARE(ConnectionSlots::fittingConnections(100), 8);
        QCOMPARE(ConnectionSlots::fittingConnections(qint64(1) << 30), 4096);
    }

    // Logging in again and again from one computer keeps a bounded set of tokens: the
    // least recently used goes; other logins are not touched.
    void tokensPerLoginAreBounded()
    {
        SessionTokens tokens;
        const Identity bayi{1, QStringLiteral("BAYI"), 1001, 0, 1, QStringLiteral("PC-1")};
        const Identity other{1, QStringLiteral("BAYI"), 1001, 0, 1, QStringLiteral("PC-2")};
        const QString kept = tokens.issue(other, 0);
        QStringList issued;
        for (int i = 0; i < SessionTokens::perLogin + 3; ++i) {
            issued << tokens.issue(bayi, 10 + i);
            tokens.use(issued.first(), 100 + i); // the first stays in use
        }
        QCOMPARE(tokens.count(), SessionTokens::perLogin + 1);
        QVERIFY(tokens.use(issued.first(), 200));
        QVERIFY(tokens.use(issued.last(), 200));
        QVERIFY(!tokens.use(issued.at(1), 200));
        QVERIFY(tokens.use(kept, 200));
        QVERIFY(!tokens.use(kept, 200 + SessionTokens::idleLimitMs + 1)); // idle too long
    }

    void limitOption_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("taken");
        QTest::newRow("connections") << "connections=500" << true;
        QTest::newRow("request size") << "request-kb=64" << true;
        QTest::newRow("zero") << "greeting-ms=0" << false;
        QTest::newRow("not a number") << "per-address=many" << false;
        QTest::newRow("unknown") << "threads=4" << false;
        QTest::newRow("no value") << "connections" << false;
    }
    void limitOption()
    {
        QFETCH(QString, entry);
        QFETCH(bool, taken);
        ServerLimits limits;
        const QString error = applyLimit(limits, entry);
        QCOMPARE(error.isEmpty(), taken);
        if (entry == u"connections=500")
            QCOMPARE(limits.maxConnections, 500);
        if (entry == u"request-kb=64")
            QCOMPARE(limits.maxRequestBytes, 64u * 1024);
    }
};

QTEST_GUILESS_MAIN(ServerGuardsTest)
#include "tst_serverguards.moc"
