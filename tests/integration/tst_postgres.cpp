// Several application servers over one PostgreSQL database behave as one server: a login
// through one opens connections to the other, concurrent dealers on both lose and double
// nothing, a notification reaches the clients of both, the search answers as SQLite's does,
// and a database server that restarts under them is survived.

#include "appserverprocess.h"
#include "database.h"
#include "datatable.h"
#include "demodata.h"
#include "errors.h"
#include "notificationchannel.h"
#include "sqlscalar.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QProcess>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <atomic>
#include <latch>
#include <mutex>
#include <thread>

namespace {

constexpr int dealers = 100;
constexpr int firstDealer = 5000; // their accounts and users
constexpr int rounds = 3, linesPerRound = 3;

std::unique_ptr<TSonucBilgisi> sessionOf(int sirano, int carino)
{
    auto s = std::make_unique<TSonucBilgisi>();
    s->SetSirano(sirano);
    s->SetCARINO(carino);
    s->SetMusteriTipi(0);
    return s;
}

QString dealerName(int d)
{
    return QStringLiteral("PG_BAYI_%1").arg(firstDealer + d);
}

// A stock as a dealer's search priced it for him: what a line of it must carry.
struct PricedStock
{
    int stokno = 0;
    double fiyat = 0, kdv = 0;
    int k = 0;
};

QList<PricedStock> pricedStocks(TServerMethods1Client &client, int dealer, int count)
{
    const DataTable t = client.TrelvanStokAraGetir(QStringLiteral("A"), sessionOf(dealer, dealer));
    QList<PricedStock> stocks;
    for (int r = 0; r < t.rowCount() && stocks.size() < count; ++r)
        stocks.append({int(t.toInt(r, t.indexOf(u"STOK_STOKNO"))), t.toDouble(r, t.indexOf(u"FIYAT")),
                       t.toDouble(r, t.indexOf(u"KDV")), int(t.toInt(r, t.indexOf(u"K")))});
    return stocks;
}

// A copy of a logged-in connection that talks to another server.
std::unique_ptr<TSQLConnection> towards(const TSQLConnection &loggedIn, quint16 port)
{
    std::unique_ptr<TSQLConnection> c = loggedIn.Clone();
    c->SetParam(QStringLiteral("Port"), QString::number(port));
    // Two hundred connections opening at once each open a database session first: on a
    // busy machine that takes longer than a dealer's usual limits.
    c->SetTimeouts(30000, 120000);
    return c;
}

// As BAYI (user 1, account 1001) unless told.
QList<qint64> stocksFound(TServerMethods1Client &client, const QString &text, int user = 1, int account = 1001)
{
    const DataTable t = client.TrelvanStokAraGetir(text, sessionOf(user, account));
    const int c = t.indexOf(u"STOK_STOKNO");
    QList<qint64> found;
    for (int r = 0; r < t.rowCount(); ++r)
        found << t.toInt(r, c);
    return found;
}

} // namespace

class PostgresTest : public QObject
{
    Q_OBJECT

    AppServerProcess m_one;
    AppServerProcess m_two;
    int m_delivery = 0, m_cargo = 0, m_firm = 0;

private slots:
    void initTestCase()
    {
        if (!m_one.onPostgres())
            QSKIP("runs over the PostgreSQL cluster of TRELVAN_TEST_POSTGRES_DIR");
        DemoOptions demo;
        demo.stocks = 300;
        const QString error = prepareDemoDatabase(m_one.databasePath(), demo);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        {
            QSqlDatabase db = database::forThisThread(m_one.databasePath());
            for (int d = 0; d < dealers; ++d) {
                const int n = firstDealer + d;
                QSqlQuery q(db);
                QVERIFY2(q.exec(QStringLiteral("INSERT INTO cariler (carino, carikod, cariadi) VALUES (%1, 'PG.%1', 'Bayi %1')").arg(n)),
                         qPrintable(q.lastError().text()));
                QVERIFY(q.exec(QStringLiteral("INSERT INTO kullanicilar (sirano, adi, sifre, aktif, musteritipi, carino)"
                                              " VALUES (%1, '%2', 'X', 1, 0, %1)").arg(n).arg(dealerName(d))));
            }
            m_delivery = scalarOf(db, QStringLiteral("SELECT MIN(sirano) FROM teslimtipleri")).toInt();
            m_cargo = scalarOf(db, QStringLiteral("SELECT MIN(kargotipi) FROM kargofirmalari")).toInt();
            m_firm = scalarOf(db, QStringLiteral("SELECT MIN(sirano) FROM kargofirmalari WHERE kargotipi = ?"), {m_cargo}).toInt();
        }
        database::closeForThisThread();
        // Every dealer of the test comes from this one address.
        const QStringList args{QStringLiteral("--no-tls"), QStringLiteral("--limit"), QStringLiteral("per-address=1000")};
        QVERIFY2(m_one.start(args), qPrintable(m_one.error()));
        // The second server over the first one's database (the last --db and --state-dir hold).
        QVERIFY2(m_two.start(args + m_one.databaseArguments()),
                 qPrintable(m_two.error()));
    }

    void aLoginThroughOneServerOpensTheOther()
    {
        auto loggedIn = m_one.connection();
        auto other = towards(*loggedIn, m_two.port());
        other->Open();
        TServerMethods1Client client(other.get(), false);
        QVERIFY(!stocksFound(client, QStringLiteral("A")).isEmpty());
        // Ended through the second, it is ended on the first too.
        const QString token = loggedIn->Token();
        other->Logout();
        auto again = m_one.anonymousConnection();
        again->SetToken(token);
        QVERIFY_THROWS_EXCEPTION(TrelvanError, again->Open());
    }

    // Two connections per dealer, one on each server, add lines and send orders at once.
    void hundredDealersOnTwoServersLoseAndDoubleNothing()
    {
        std::vector<std::unique_ptr<TSQLConnection>> logins;
        for (int d = 0; d < dealers; ++d)
            logins.push_back(m_one.connectionAs(dealerName(d)));
        // Every dealer of the test has the list prices: one priced list serves them all.
        const QList<PricedStock> stocks = [&] {
            logins.front()->Open();
            TServerMethods1Client client(logins.front().get(), false);
            return pricedStocks(client, firstDealer, 20);
        }();
        QVERIFY(stocks.size() >= 10);

        std::atomic<int> added[dealers] = {};
        std::mutex mutex;
        QStringList failures;
        std::latch ready(2 * dealers);
        std::atomic<int> done = 0;
        std::mutex openMutex;
        std::vector<std::thread> threads;
        for (int d = 0; d < dealers; ++d) {
            for (const quint16 port : {m_one.port(), m_two.port()}) {
                threads.emplace_back([&, d, port, connection = towards(*logins[size_t(d)], port)] {
                    const int n = firstDealer + d;
                    const auto failed = [&](const QString &why) {
                        std::lock_guard lock(mutex);
                        failures << QStringLiteral("%1 on %2: %3").arg(dealerName(d)).arg(port).arg(why);
                    };
                    // Opened one at a time: what runs at once is the dealers' work, not two
                    // hundred database sessions starting together.
                    {
                        std::lock_guard opening(openMutex);
                        try {
                            connection->Open();
                        } catch (const TrelvanError &e) {
                            failed(e.message());
                        }
                    }
                    ready.arrive_and_wait();
                    if (!connection->Connected()) {
                        ++done;
                        return;
                    }
                    try {
                        TServerMethods1Client client(connection.get(), false);
                        for (int r = 0; r < rounds; ++r) {
                            for (int l = 0; l < linesPerRound; ++l) {
                                const PricedStock &s = stocks[(d + r * linesPerRound + l) % stocks.size()];
                                client.SepetEkle2(sessionOf(n, n), n, s.stokno, QString(), QString(), 1 + l,
                                                  int(s.kdv), s.fiyat, 0, n, s.k, 0, 0, 0);
                                ++added[d];
                            }
                            const DataTable basket = client.SepetVer2(n);
                            const int sirano = basket.indexOf(u"SIRANO");
                            const int sec = basket.indexOf(u"SEC");
                            for (int row = 0; row < basket.rowCount(); ++row)
                                if (basket.toInt(row, sec) == 0)
                                    try {
                                        client.SepetSecimGuncelle(int(basket.toInt(row, sirano)), 1);
                                    } catch (const RemoteError &) {
                                        // the other connection's order took it meanwhile
                                    }
                            client.SiparisKaydet(sessionOf(n, n), n, m_delivery, m_cargo, QString(), n, m_firm);
                        }
                    } catch (const TrelvanError &e) {
                        failed(e.message());
                    }
                    ++done;
                });
            }
        }
        // The servers' logs are read meanwhile: a full pipe would stop them.
        QTRY_VERIFY_WITH_TIMEOUT(done == 2 * dealers, 240000);
        for (std::thread &t : threads)
            t.join();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 5).join(u'\n')));

        // What a last order left in a basket (ticked after the other's send) goes too.
        for (int d = 0; d < dealers; ++d) {
            const int n = firstDealer + d;
            logins[size_t(d)]->Open();
            TServerMethods1Client client(logins[size_t(d)].get(), false);
            const DataTable basket = client.SepetVer2(n);
            for (int row = 0; row < basket.rowCount(); ++row)
                client.SepetSecimGuncelle(int(basket.toInt(row, basket.indexOf(u"SIRANO"))), 1);
            if (basket.rowCount() > 0)
                QVERIFY(client.SiparisKaydet(sessionOf(n, n), n, m_delivery, m_cargo, QString(), n, m_firm));
        }

        {
            QSqlDatabase db = database::forThisThread(m_one.databasePath());
            for (int d = 0; d < dealers; ++d) {
                const int n = firstDealer + d;
                QCOMPARE(added[d].load(), 2 * rounds * linesPerRound);
                const QString of = QStringLiteral(" FROM siparissatirlari l JOIN siparisler o ON o.idno = l.idno WHERE o.carino = %1").arg(n);
                QCOMPARE(scalarOf(db, QStringLiteral("SELECT COUNT(*)") + of).toInt(), added[d].load());
                QCOMPARE(scalarOf(db, QStringLiteral("SELECT COUNT(DISTINCT l.sepetsirano)") + of).toInt(), added[d].load());
                QCOMPARE(scalarOf(db, QStringLiteral("SELECT COUNT(*) FROM sepet WHERE carino = %1").arg(n)).toInt(), 0);
            }
            // Every order's totals are its lines'.
            QCOMPARE(scalarOf(db, QStringLiteral(
                         "SELECT COUNT(*) FROM siparisler o WHERE o.carino >= %1 AND"
                         " (abs(o.tutar - (SELECT SUM(tutar) FROM siparissatirlari l WHERE l.idno = o.idno)) > 0.005 OR"
                         "  abs(o.nettutar - (SELECT SUM(nettutar) FROM siparissatirlari l WHERE l.idno = o.idno)) > 0.005)")
                         .arg(firstDealer)).toInt(),
                     0);
        }
        database::closeForThisThread();
    }

    void aNotificationReachesTheClientsOfBothServers()
    {
        NotificationChannel onOne, onTwo;
        QSignalSpy registeredOne(&onOne, &NotificationChannel::registered);
        QSignalSpy registeredTwo(&onTwo, &NotificationChannel::registered);
        auto loggedIn = m_one.connection();
        onOne.open(*loggedIn, QStringLiteral("Halvik"), QStringLiteral("client-on-one"));
        onTwo.open(*towards(*loggedIn, m_two.port()), QStringLiteral("Halvik"), QStringLiteral("client-on-two"));
        QVERIFY(registeredOne.wait(10000) || registeredOne.size() == 1);
        QVERIFY(registeredTwo.size() == 1 || registeredTwo.wait(10000));
        QSignalSpy gotOne(&onOne, &NotificationChannel::notified);
        QSignalSpy gotTwo(&onTwo, &NotificationChannel::notified);

        // Asked of the first server only; the command waits for its own clients' answers
        // while this thread's event loop answers for both.
        QProcess notify;
        notify.start(QStringLiteral(TRELVAN_APPSERVER_PATH),
                     QStringList{QStringLiteral("notify"), QStringLiteral("--no-tls"), QStringLiteral("--port"),
                                 QString::number(m_one.port()), QStringLiteral("--message"), QStringLiteral("tazele")} +
                         m_one.databaseArguments());
        QVERIFY(notify.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(notify.state() == QProcess::NotRunning, 30000);
        QCOMPARE(notify.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(gotOne.size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(gotTwo.size(), 1, 10000);
        QVERIFY(m_two.log().contains(u"a notification from another server"));
    }

    void theSearchAnswersAsOnSqlite_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *text : {"A", "fren", "FİLTRE", "ön balata", "yag filtresi", "OIL", "8690", "10", "-", "%", "_",
                                 "x'--", "a%b", "ŞANZIMAN", "ic", "ab-1", "   ", "<b>", "zzzzzz"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }

    void theSearchAnswersAsOnSqlite()
    {
        QFETCH(QString, text);
        static AppServerProcess sqlite(AppServerProcess::Backend::Sqlite);
        static AppServerProcess postgres;
        if (!sqlite.running()) {
            // The same demo world on both.
            QVERIFY2(sqlite.start({QStringLiteral("--no-tls"), QStringLiteral("--stocks"), QStringLiteral("3000")}),
                     qPrintable(sqlite.error()));
            QVERIFY2(postgres.start({QStringLiteral("--no-tls"), QStringLiteral("--stocks"), QStringLiteral("3000")}),
                     qPrintable(postgres.error()));
        }
        auto onSqlite = sqlite.connection();
        auto onPostgres = postgres.connection();
        onSqlite->Open();
        onPostgres->Open();
        TServerMethods1Client a(onSqlite.get(), false), b(onPostgres.get(), false);
        const QList<qint64> expected = stocksFound(a, text);
        QCOMPARE(stocksFound(b, text), expected);
    }

    // A database server of its own, stopped and started again under a running server.
    void aDatabaseRestartIsSurvived()
    {
        QTemporaryDir dir;
        // The cluster's owner (nobody, when the tests run as root) must reach into it.
        QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeOther | QFile::ReadOther);
        const QString cluster = dir.filePath(QStringLiteral("cluster"));
        const auto pgcluster = [&](const QString &command) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PGCLUSTER_PASSWORD"), QString::fromUtf8(AppServerProcess::postgresPassword()));
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(QStringLiteral("bash"), {QStringLiteral(TRELVAN_SOURCE_DIR "/scripts/pgcluster.sh"), command, cluster});
            const bool done = p.waitForFinished(120000) && p.exitCode() == 0;
            if (!done)
                qWarning().noquote() << p.readAll();
            return done;
        };
        QVERIFY(pgcluster(QStringLiteral("start")));
        const auto cleanup = qScopeGuard([&] { pgcluster(QStringLiteral("stop")); });
        QFile url(cluster + QStringLiteral("/url"));
        QVERIFY(url.open(QIODevice::ReadOnly));
        AppServerProcess server;
        QVERIFY2(server.start({QStringLiteral("--no-tls"), QStringLiteral("--stocks"), QStringLiteral("100"),
                               QStringLiteral("--db"), QString::fromUtf8(url.readAll()).trimmed()}),
                 qPrintable(server.error()));
        auto connection = server.connection();
        connection->Open();
        TServerMethods1Client client(connection.get(), false);
        QVERIFY(!stocksFound(client, QStringLiteral("A")).isEmpty());

        QVERIFY(pgcluster(QStringLiteral("halt")));
        // While it is down a call gets a clear answer, and the server stays.
        try {
            stocksFound(client, QStringLiteral("A"));
            QFAIL("a call answered without its database");
        } catch (const RemoteError &e) {
            QVERIFY2(e.message().contains(u"database"), qPrintable(e.message()));
        }
        QVERIFY(server.running());

        QVERIFY(pgcluster(QStringLiteral("resume")));
        // The same login goes on: its token is kept in the database.
        QVERIFY(!stocksFound(client, QStringLiteral("A")).isEmpty());
        auto another = connection->Clone();
        another->Open();
        TServerMethods1Client second(another.get(), false);
        QVERIFY(!stocksFound(second, QStringLiteral("fren")).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(server.log().contains(u"The database"), 10000);
    }
};

QTEST_MAIN(PostgresTest)
#include "tst_postgres.moc"
