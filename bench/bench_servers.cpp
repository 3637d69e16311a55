// A dealer's mix of calls (searches, basket changes, orders) from many simulated dealers at
// once, each on a connection of his own: calls per second and latency, with SQLite behind
// one server, PostgreSQL behind one, and PostgreSQL behind two (dealers spread over both).
// PostgreSQL runs in a throw-away cluster that scripts/pgcluster.sh makes for the run.
//
//   bench_servers [--dealers 50,200] [--cycles 5] [--stocks 20000] [--setups sqlite,pg1,pg2]

#include "benchserver.h"
#include "benchutil.h"
#include "database.h"
#include "datatable.h"
#include "demodata.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

#include <latch>
#include <map>
#include <mutex>
#include <thread>

namespace {

// Dealer numbers start here. Dealer d of a run is account, user and sirano firstDealer + d, so 200
// dealers span 7000 to 7199. The check after each run counts only orders whose carino is at least
// this value.
constexpr int firstDealer = 7000;
// Dealer n in cycle c searches entry (n + c) % 6, so the six dealers of a run start on six
// different texts. For example, dealer 7000 in cycle 0 takes index 4, since 7000 % 6 is 4.
const char *const searches[] = {"FREN BALATASI", "YAĞ FİLTRESİ", "AMORTİSÖR ÖN", "ROTİL", "POLEN", "HELEZON YAY"};

// Kinds follows the last kind, so it equals their count, 3, and sizes the latency arrays indexed
// by Kind.
enum Kind { Search, Basket, Order, Kinds };
const char *const kindNames[] = {"search", "basket", "order"};

// Results of one dealer thread, or of all threads once merged under the mutex. Latencies are in
// milliseconds per kind; searchRows sums the rows every search returned.
struct Figures
{
    std::vector<double> latencies[Kinds];
    int errors = 0;
    QString firstError;
    qint64 searchRows = 0;
    double wallSeconds = 0;
};

// A new record is built for every call, because each call is handed a unique_ptr of its own.
// Sirano and CARINO are both n and MusteriTipi is 0.
std::unique_ptr<TSonucBilgisi> sessionOf(int n)
{
    auto s = std::make_unique<TSonucBilgisi>();
    s->SetSirano(n);
    s->SetCARINO(n);
    s->SetMusteriTipi(0);
    return s;
}

// A stock as the dealers' search priced it (they all have the list prices).
struct PricedStock
{
    // Filled from the columns STOK_STOKNO, FIYAT, KDV and K of the one search made before the
    // clock starts; the basket calls pass them back as they came.
    int stokno = 0;
    double fiyat = 0, kdv = 0;
    int k = 0;
};

// One dealer's cycles: a search, three lines into the basket, the basket read and ticked,
// the order sent.
void runDealer(TSQLConnection &connection, int n, const QList<PricedStock> &stocks, int cycles, int delivery,
               int cargo, int firm, Figures &mine)
{
    TServerMethods1Client client(&connection, false);
    // Puts each call's duration in milliseconds into the list of its kind. A call that throws
    // records nothing, because the exception leaves before push_back.
    const auto timed = [&](Kind kind, auto &&call) {
        QElapsedTimer t;
        t.start();
        call();
        mine.latencies[kind].push_back(double(t.nsecsElapsed()) / 1e6);
    };
    // Each cycle makes one search, three additions, one basket read, one tick per unticked line
    // and one order, so the number of calls per cycle depends on the basket read.
    for (int c = 0; c < cycles; ++c) {
        timed(Search, [&] {
            const DataTable found = client.TrelvanStokAraGetir(
                QString::fromUtf8(searches[(n + c) % std::size(searches)]), sessionOf(n));
            mine.searchRows += found.rowCount();
        });
        for (int l = 0; l < 3; ++l)
            timed(Basket, [&] {
                // Each line takes a different stock at index (n + 3c + l) modulo the list size.
                // With 200 stocks, dealer 7000 in cycle 1 adds indexes 3, 4 and 5 (7003 to 7005
                // mod 200).
                const PricedStock &s = stocks[(n + c * 3 + l) % stocks.size()];
                // The three lines get quantities 1, 2 and 3; KDV is passed cut to an int.
                client.SepetEkle2(sessionOf(n), n, s.stokno, QString(), QString(), 1 + l, int(s.kdv), s.fiyat, 0, n,
                                  s.k, 0, 0, 0);
            });
        // Built empty here so that the timed lambda can assign the read basket to it and the loop
        // below can use it.
        DataTable basket(QList<ColumnDef>{});
        timed(Basket, [&] { basket = client.SepetVer2(n); });
        // Only rows whose SEC is 0 are ticked, with one timed call per row, each identified by its
        // SIRANO.
        for (int row = 0; row < basket.rowCount(); ++row)
            if (basket.toInt(row, basket.indexOf(u"SEC")) == 0)
                timed(Basket, [&] { client.SepetSecimGuncelle(int(basket.toInt(row, basket.indexOf(u"SIRANO"))), 1); });
        // Uses the delivery, cargo type and firm that main found before the run. The check after
        // the run expects every added line in exactly one order.
        timed(Order, [&] { client.SiparisKaydet(sessionOf(n), n, delivery, cargo, QString(), n, firm); });
    }
}

// A PostgreSQL cluster of the benchmark's own.
class Cluster
{
public:
    // Read access for others is added first. If the script fails or either file the script writes
    // into the cluster folder cannot be opened, start returns false with m_admin still empty.
    // Otherwise the URL becomes the admin connection and the password goes into PGPASSWORD, where
    // later PostgreSQL connections of this process find it.
    bool start()
    {
        // The cluster's owner (nobody, when run as root) must reach into the folder.
        QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ExeOther | QFile::ReadOther);
        if (!run(QStringLiteral("start")))
            return false;
        QFile url(m_dir.filePath(QStringLiteral("cluster/url")));
        QFile password(m_dir.filePath(QStringLiteral("cluster/password")));
        if (!url.open(QIODevice::ReadOnly) || !password.open(QIODevice::ReadOnly))
            return false;
        m_admin = QString::fromUtf8(url.readAll()).trimmed();
        qputenv("PGPASSWORD", password.readAll().trimmed());
        return true;
    }
    // Runs stop only once start has read the URL, so a Cluster that was never started, as in a
    // sqlite-only run, runs no script. m_dir is destroyed after this body, so the folder outlives
    // the stop.
    ~Cluster()
    {
        if (!m_admin.isEmpty())
            run(QStringLiteral("stop"));
    }
    // A new empty database of the cluster.
    QString newDatabase(const QString &name)
    {
        // Opened under a fixed connection name on each call and removed again before returning.
        QSqlDatabase admin = database::open(m_admin, QStringLiteral("bench-admin"));
        QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE %1").arg(name));
        admin.close();
        // The handle must be released before removeDatabase; otherwise Qt reports the connection
        // as still in use.
        admin = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
        // Swaps the part after the URL's last slash for the new name. For example, an admin URL
        // ending in /admin with name bench_pg1_1 gives the same URL ending in /bench_pg1_1.
        return m_admin.left(m_admin.lastIndexOf(u'/') + 1) + name;
    }

private:
    // The script runs under bash with the command and the cluster folder, its output forwarded to
    // this process's own. This returns false on a start failure, after 120 s without finishing, or
    // on a non-zero exit code.
    bool run(const QString &command)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral("bash"), {QStringLiteral(TRELVAN_SOURCE_DIR "/scripts/pgcluster.sh"), command,
                                         m_dir.filePath(QStringLiteral("cluster"))});
        return p.waitForFinished(120000) && p.exitCode() == 0;
    }
    QTemporaryDir m_dir;
    QString m_admin;
};

// The demo world plus dealers accounts of their own, each with a user and a computer.
bool prepareWorld(const QString &location, const DemoOptions &demo, int dealers)
{
    if (const QString error = prepareDemoDatabase(location, demo); !error.isEmpty()) {
        std::fprintf(stderr, "bench_servers: %s\n", qPrintable(error));
        return false;
    }
    {
        // All dealers' rows go in one transaction. Each dealer gets an account, a user D<n> with
        // password BENCH (which the logins in main use) and a computer. The first failing insert
        // prints its error and returns false without committing.
        QSqlDatabase db = database::forThisThread(location);
        db.transaction();
        for (int d = 0; d < dealers; ++d) {
            const int n = firstDealer + d;
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("INSERT INTO cariler (carino, carikod, cariadi) VALUES (%1, 'B.%1', 'Bayi %1')").arg(n)) ||
                !q.exec(QStringLiteral("INSERT INTO kullanicilar (sirano, adi, sifre, aktif, musteritipi, carino)"
                                       " VALUES (%1, 'D%1', 'BENCH', 1, 0, %1)").arg(n)) ||
                !q.exec(QStringLiteral("INSERT INTO bilgisayarlar (bilgisayarid, kullanici) VALUES ('BENCH-D%1', %1)").arg(n))) {
                std::fprintf(stderr, "bench_servers: %s\n", qPrintable(q.lastError().text()));
                return false;
            }
        }
        db.commit();
    }
    // Drops this thread's connection, so the database is not held open when the server processes
    // start.
    database::closeForThisThread();
    return true;
}

// Returns the first column of the first row as an int, or 0 when the query yields no row. This
// thread's connection stays open until closeForThisThread.
int scalar(const QString &location, const QString &sql)
{
    QSqlQuery q = database::query(database::forThisThread(location), sql);
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Runs without a display unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    using bench::argValue;
    QList<int> dealerCounts;
    // Comma-separated counts; an entry that is not a number becomes 0 dealers.
    for (const QString &n : argValue(argc, argv, "--dealers", QStringLiteral("50,200")).split(u','))
        dealerCounts << n.toInt();
    const int cycles = argValue(argc, argv, "--cycles", QStringLiteral("5")).toInt();
    const QStringList setups = argValue(argc, argv, "--setups", QStringLiteral("sqlite,pg1,pg2")).split(u',');
    DemoOptions demo;
    demo.stocks = argValue(argc, argv, "--stocks", QStringLiteral("20000")).toInt();
    // Every world gets accounts for the largest count, so the dealers of any run in the list exist
    // in it.
    const int maxDealers = *std::max_element(dealerCounts.begin(), dealerCounts.end());

    QTemporaryDir dir;
    Cluster cluster;
    // The cluster is started only when a PostgreSQL setup is asked for.
    if ((setups.contains(QStringLiteral("pg1")) || setups.contains(QStringLiteral("pg2"))) && !cluster.start()) {
        std::fprintf(stderr, "bench_servers: the PostgreSQL cluster did not start\n");
        return 1;
    }
    std::printf("%d stocks, %d cycles per dealer of: 1 search, 3 lines added, basket read, lines ticked, order sent\n",
                demo.stocks, cycles);
    std::printf("%-8s %7s %8s %9s %9s %9s %9s %9s %6s\n", "setup", "dealers", "calls/s", "p50 ms", "p95 ms",
                "search95", "basket95", "order95", "errors");
    for (const QString &setup : setups) {
        int run = 0;
        for (const int dealers : dealerCounts) {
            // A fresh world for each run: every run starts with empty baskets and no orders of its dealers.
            const QString name = QStringLiteral("bench_%1_%2").arg(setup).arg(++run);
            const QString location = setup == u"sqlite" ? dir.filePath(name + QStringLiteral(".sqlite"))
                                                         : cluster.newDatabase(name);
            if (!prepareWorld(location, demo, maxDealers))
                return 1;
            // These take the smallest ids; firm is the smallest sirano among the firms of that
            // cargo type.
            const int delivery = scalar(location, QStringLiteral("SELECT MIN(sirano) FROM teslimtipleri"));
            const int cargo = scalar(location, QStringLiteral("SELECT MIN(kargotipi) FROM kargofirmalari"));
            const int firm = scalar(location, QStringLiteral("SELECT MIN(sirano) FROM kargofirmalari WHERE kargotipi = %1").arg(cargo));
            database::closeForThisThread();

            // Only pg2 gets two servers; both use the same database and the same state folder.
            const int serverCount = setup == u"pg2" ? 2 : 1;
            std::vector<std::unique_ptr<bench::ServerProcess>> servers;
            for (int s = 0; s < serverCount; ++s) {
                servers.push_back(std::make_unique<bench::ServerProcess>());
                if (!servers.back()->start(location, {QStringLiteral("--no-tls"), QStringLiteral("--limit"),
                                                      QStringLiteral("per-address=10000"), QStringLiteral("--state-dir"),
                                                      dir.filePath(name + QStringLiteral("-state"))}))
                    return 1;
            }
            // Logged in before the clock starts; dealer d talks to server d % serverCount.
            std::vector<std::unique_ptr<TSQLConnection>> connections;
            QList<PricedStock> stocks;
            // Dealer d goes to server d % serverCount, so with two servers the even dealers use
            // the first and the odd ones the second. Each logs in as the user prepareWorld made
            // for it.
            for (int d = 0; d < dealers; ++d) {
                auto c = std::make_unique<TSQLConnection>();
                c->SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
                c->SetParam(QStringLiteral("Port"), QString::number(servers[size_t(d % serverCount)]->port));
                servers[size_t(d % serverCount)]->logIn(*c, QStringLiteral("D%1").arg(firstDealer + d), QStringLiteral("BENCH"));
                connections.push_back(std::move(c));
            }
            {
                // A clone opened on the main thread runs one search, keeping at most 200 stocks
                // and their prices for all dealers to add.
                const std::unique_ptr<TSQLConnection> first = connections.front()->Clone();
                first->Open();
                TServerMethods1Client client(first.get(), false);
                const DataTable t = client.TrelvanStokAraGetir(QStringLiteral("FİLTRE"), sessionOf(firstDealer));
                for (int r = 0; r < t.rowCount() && stocks.size() < 200; ++r)
                    stocks.append({int(t.toInt(r, t.indexOf(u"STOK_STOKNO"))), t.toDouble(r, t.indexOf(u"FIYAT")),
                                   t.toDouble(r, t.indexOf(u"KDV")), int(t.toInt(r, t.indexOf(u"K")))});
            }

            Figures all;
            std::mutex mutex;
            // Counts every dealer plus the main thread, so the clock starts only when every thread
            // has opened its connection or failed to.
            std::latch ready(dealers + 1);
            std::vector<std::thread> threads;
            for (int d = 0; d < dealers; ++d) {
                threads.emplace_back([&, d] {
                    Figures mine;
                    // A connection is used on the thread that opened it.
                    const std::unique_ptr<TSQLConnection> connection = connections[size_t(d)]->Clone();
                    // A failed open is counted, and the thread still arrives at the latch below;
                    // without that arrival, main would wait forever.
                    try {
                        connection->Open();
                    } catch (const TrelvanError &e) {
                        ++mine.errors;
                        mine.firstError = e.message();
                    }
                    ready.arrive_and_wait();
                    try {
                        // A dealer whose open failed makes no calls, so it adds no latencies, only
                        // its error.
                        if (mine.errors == 0)
                            runDealer(*connection, firstDealer + d, stocks, cycles, delivery, cargo, firm, mine);
                    } catch (const TrelvanError &e) {
                        ++mine.errors;
                        mine.firstError = e.message();
                    }
                    // The merge runs under the lock. all.firstError takes the first non-empty
                    // message merged, since an empty one leaves it empty for the next thread.
                    std::lock_guard lock(mutex);
                    for (int k = 0; k < Kinds; ++k)
                        all.latencies[k].insert(all.latencies[k].end(), mine.latencies[k].begin(), mine.latencies[k].end());
                    all.errors += mine.errors;
                    all.searchRows += mine.searchRows;
                    if (all.firstError.isEmpty())
                        all.firstError = mine.firstError;
                });
            }
            // The main thread's arrival releases all dealers at once. The wall time covers the
            // calls and the merges until the last join.
            ready.arrive_and_wait();
            QElapsedTimer wall;
            wall.start();
            for (std::thread &t : threads)
                t.join();
            all.wallSeconds = double(wall.nsecsElapsed()) / 1e9;

            std::vector<double> every;
            for (const auto &k : all.latencies)
                every.insert(every.end(), k.begin(), k.end());
            // calls/s is the number of timed calls over the wall time. For example, 200 dealers
            // and 5 cycles with three ticks per basket read make 200 × 5 × 9 = 9000 calls, and in
            // 6 s that prints 1500.
            std::printf("%-8s %7d %8.0f %9.1f %9.1f %9.1f %9.1f %9.1f %6d\n", qPrintable(setup), dealers,
                        double(every.size()) / all.wallSeconds, bench::median(every), bench::percentile(every, 95),
                        bench::percentile(all.latencies[Search], 95), bench::percentile(all.latencies[Basket], 95),
                        bench::percentile(all.latencies[Order], 95), all.errors);
            if (!all.firstError.isEmpty())
                std::printf("  first error: %s\n", qPrintable(all.firstError));
            // Flushed so the run's line appears before the next run's setup even when stdout is a
            // pipe.
            std::fflush(stdout);
            // Nothing lost or doubled: every line added went into exactly one order.
            const int lines = scalar(location, QStringLiteral("SELECT COUNT(*) FROM siparissatirlari l JOIN siparisler o"
                                                              " ON o.idno = l.idno WHERE o.carino >= %1").arg(firstDealer));
            const int distinct = scalar(location, QStringLiteral("SELECT COUNT(DISTINCT l.sepetsirano) FROM siparissatirlari l"
                                                                 " JOIN siparisler o ON o.idno = l.idno WHERE o.carino >= %1").arg(firstDealer));
            // Printed only on a mismatch; 50 dealers and 5 cycles expect 750 lines, all with
            // distinct basket numbers.
            if (lines != distinct || lines != dealers * cycles * 3)
                std::printf("  lines ordered: %d, distinct %d, added %d\n", lines, distinct, dealers * cycles * 3);
            database::closeForThisThread();
            // Integer average, and 0 when no search was timed.
            std::printf("  (%lld rows per search on average)\n",
                        all.latencies[Search].empty() ? 0LL : all.searchRows / qint64(all.latencies[Search].size()));
        }
    }
    return 0;
}
