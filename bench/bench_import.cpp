// Importing the ERP's catalogue, against the yardstick of a bare bulk insert of the same
// rows into the same schema (its triggers and search index included: one prepared statement
// in one transaction, the rows already in memory):
//   - 100,000 stocks from CSV into an empty database (target: at most 3 x the yardstick);
//   - the same again as a full file with 10 % of the rows changed (at most 3 x);
//   - a delta of 1,000 changed rows against them (at most 5 % of the full import);
//   - searches of a running server while a full import runs (at most 2 x their idle time);
//   - with --big-mb N, the peak memory of a dry run of a file of N MB, as the import plans it
//     (through temporary files beyond --memory) and as it would all in memory.
// Each import is the real command, `trelvan-appserver import`, timed from start to end.
//
//   bench_import [--stocks N] [--searches N] [--big-mb N]

#include "benchserver.h"
#include "benchutil.h"
#include "database.h"
#include "recordjson.h"
#include "searchindex.h"
#include "tservermethods1client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

struct Stock
{
    QString kod, adi, barkod, marka, oemno;
    double fiyat = 0;
};

const char *const brands[] = {"BOSCH", "MANN", "BREMBO", "VALEO", "SKF", "GATES", "SACHS", "FEBI", "HELLA", "NGK"};
const char *const parts[] = {"YAĞ FİLTRESİ", "HAVA FİLTRESİ", "FREN BALATASI ÖN", "FREN DİSKİ", "DEBRİYAJ SETİ",
                             "TRİGER SETİ", "AMORTİSÖR", "ROT BAŞI", "BUJİ", "TERMOSTAT", "SU POMPASI", "RULMAN"};

Stock stockAt(int i, bool changed)
{
    Stock s;
    const QString brand = QString::fromUtf8(brands[i % 10]);
    s.kod = brand.left(3) + u'.' + QString::number(1000000 + i);
    s.adi = QString::fromUtf8(parts[(i / 10) % 12]) + u' ' + QString::number(i % 997);
    s.barkod = QStringLiteral("869%1").arg(i, 10, 10, QChar(u'0'));
    s.marka = brand;
    s.oemno = QStringLiteral("%1-%2-%3").arg(i % 9000 + 1000).arg(i % 700 + 100).arg(i % 90 + 10);
    s.fiyat = 10 + (i % 5000) * 1.37 + (changed ? 1 : 0);
    return s;
}

QString turkish(double v)
{
    return QString::number(v, 'f', 2).replace(u'.', u',');
}

// Rows first..last (every tenth changed, with changedEveryTenth) as the ERP writes them.
void writeCsv(const QString &path, int first, int last, bool changedEveryTenth)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("kod;adi;barkod;marka;oemno;listefiyat;kdv;durum\n");
    QByteArray chunk;
    for (int i = first; i < last; ++i) {
        const Stock s = stockAt(i, changedEveryTenth && i % 10 == 0);
        chunk += (QStringList{s.kod, s.adi, s.barkod, s.marka, s.oemno, turkish(s.fiyat), QStringLiteral("20"),
                              QStringLiteral("0")}
                      .join(u';') +
                  u'\n')
                     .toUtf8();
        if (chunk.size() > (1 << 20)) {
            f.write(chunk);
            chunk.clear();
        }
    }
    f.write(chunk);
}

// The yardstick: the rows inserted into a new database, one prepared statement, one transaction.
double bareInsert(const QString &location, int stocks)
{
    if (const QString error = database::createSchema(location); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(1);
    }
    std::vector<Stock> rows;
    rows.reserve(size_t(stocks));
    for (int i = 0; i < stocks; ++i)
        rows.push_back(stockAt(i, false));
    QSqlDatabase db = database::forThisThread(location);
    QElapsedTimer clock;
    clock.start();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO stoklar (kod, adi, barkod, marka, oemno, listefiyat, kdv, durum, arama)"
                             " VALUES (?, ?, ?, ?, ?, ?, 20, 0, ?)"));
    for (const Stock &s : rows) {
        q.addBindValue(s.kod);
        q.addBindValue(s.adi);
        q.addBindValue(s.barkod);
        q.addBindValue(s.marka);
        q.addBindValue(s.oemno);
        q.addBindValue(s.fiyat);
        q.addBindValue(searchindex::searchText({s.kod, s.barkod, s.adi, s.marka, s.oemno}, {s.oemno}));
        q.exec();
    }
    db.commit();
    const double seconds = clock.elapsed() / 1e3;
    q = QSqlQuery();
    db = QSqlDatabase();
    database::closeForThisThread();
    return seconds;
}

struct Run
{
    double seconds = 0;
    QString out;
};

Run appserver(const QStringList &args, bool quiet = false)
{
    QProcess p;
    QElapsedTimer clock;
    clock.start();
    p.start(QStringLiteral(TRELVAN_APPSERVER_PATH), args);
    p.waitForFinished(-1);
    Run r{clock.elapsed() / 1e3, QString::fromUtf8(p.readAllStandardOutput())};
    if (p.exitCode() != 0 || !quiet)
        std::printf("    %s%s", qPrintable(r.out), p.exitCode() != 0 ? qPrintable(QString::fromUtf8(p.readAllStandardError())) : "");
    return r;
}

// Runs the server's command to its end: its seconds and its peak resident memory in MB.
std::pair<double, double> measuredRun(const QStringList &args)
{
    QList<QByteArray> words{QByteArray(TRELVAN_APPSERVER_PATH)};
    for (const QString &a : args)
        words << a.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv.front(), &quiet, nullptr, argv.data(), environ) != 0)
        return {0, 0};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    posix_spawn_file_actions_destroy(&quiet);
    return {clock.elapsed() / 1e3, usage.ru_maxrss / 1024.0};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int stocks = bench::argValue(argc, argv, "--stocks", QStringLiteral("100000")).toInt();
    const int searches = bench::argValue(argc, argv, "--searches", QStringLiteral("40")).toInt();
    const int bigMb = bench::argValue(argc, argv, "--big-mb", QStringLiteral("0")).toInt();
    QTemporaryDir dir;
    const QString all = dir.filePath(QStringLiteral("stocks.csv")), changed = dir.filePath(QStringLiteral("changed.csv")),
                  delta = dir.filePath(QStringLiteral("delta.csv"));
    writeCsv(all, 0, stocks, false);
    writeCsv(changed, 0, stocks, true);
    {
        // 1,000 rows of which every one changes: the tenth rows of the first 10,000, changed again.
        QFile f(delta);
        f.open(QIODevice::WriteOnly);
        f.write("kod;adi;barkod;marka;oemno;listefiyat;kdv;durum\n");
        for (int i = 0; i < qMin(stocks, 10000); i += 10) {
            Stock s = stockAt(i, false);
            s.fiyat += 2;
            f.write((QStringList{s.kod, s.adi, s.barkod, s.marka, s.oemno, turkish(s.fiyat), QStringLiteral("20"),
                                 QStringLiteral("0")}
                         .join(u';') +
                     u'\n')
                        .toUtf8());
        }
    }
    std::printf("%d stocks, CSV of %.1f MB\n", stocks, bench::mb(double(QFileInfo(all).size())));

    const double yardstick = bareInsert(dir.filePath(QStringLiteral("bare.sqlite")), stocks);
    std::printf("bare bulk insert (one prepared statement, one transaction, index and triggers): %.2f s\n", yardstick);

    const QString db = dir.filePath(QStringLiteral("import.sqlite"));
    const QStringList on{QStringLiteral("--db"), db};
    appserver(QStringList{QStringLiteral("init")} + on, true);
    const Run fresh = appserver(QStringList{QStringLiteral("import"), QStringLiteral("stocks"), all} + on);
    std::printf("import into the empty database: %.2f s = %.2f x the yardstick (target <= 3)\n", fresh.seconds,
                fresh.seconds / yardstick);
    const Run full = appserver(QStringList{QStringLiteral("import"), QStringLiteral("stocks"), changed,
                                           QStringLiteral("--full")} + on);
    std::printf("full file, 10 %% changed: %.2f s = %.2f x the yardstick (target <= 3)\n", full.seconds,
                full.seconds / yardstick);
    const Run small = appserver(QStringList{QStringLiteral("import"), QStringLiteral("stocks"), delta,
                                            QStringLiteral("--delta"), QStringLiteral("1")} + on);
    std::printf("delta of 1,000 changed rows: %.2f s = %.1f %% of the full import (target <= 5 %%)\n", small.seconds,
                small.seconds / full.seconds * 100);

    if (bigMb > 0) {
        // Rows of about 75 bytes: the keys are as many as such a file can hold.
        const QString big = dir.filePath(QStringLiteral("big.csv"));
        const int rows = int((qint64(bigMb) << 20) / 75);
        writeCsv(big, 0, rows, false);
        const QStringList dry{QStringLiteral("import"), QStringLiteral("stocks"), big, QStringLiteral("--dry-run"),
                              QStringLiteral("--db"), db};
        const auto [seconds, peak] = measuredRun(dry);
        const auto [wholeSeconds, wholePeak] = measuredRun(dry + QStringList{QStringLiteral("--memory"), QStringLiteral("1000000")});
        std::printf("dry run of a file of %.0f MB (%d rows): %.1f s, peak memory %.0f MB; all in memory: %.1f s, %.0f MB\n",
                    bench::mb(double(QFileInfo(big).size())), rows, seconds, peak, wholeSeconds, wholePeak);
        QFile::remove(big);
    }

    // Searches of a dealer while the server runs, idle and during a full import.
    const QString samples = QStringLiteral(TRELVAN_SOURCE_DIR "/docs/samples/");
    for (const char *kind : {"salesmen", "dealers", "users"})
        appserver(QStringList{QStringLiteral("import"), QLatin1StringView(kind), samples + QLatin1StringView(kind) +
                                                                                   QStringLiteral(".csv")} + on, true);
    appserver(QStringList{QStringLiteral("computers"), QStringLiteral("register"), QStringLiteral("BENCH-YILDIZ"),
                          QStringLiteral("YILDIZ")} + on, true);
    const QString password =
        QJsonDocument::fromJson(appserver(QStringList{QStringLiteral("users"), QStringLiteral("password"),
                                                      QStringLiteral("YILDIZ"), QStringLiteral("--json")} + on, true)
                                    .out.toUtf8())
            .object()
            .value(QStringLiteral("password"))
            .toString();
    bench::ServerProcess server;
    server.demoWorld = false;
    if (!server.start(db))
        return 1;
    TSQLConnection connection;
    connection.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    connection.SetParam(QStringLiteral("Port"), QString::number(server.port));
    server.trust(connection);
    const login::Reply reply = connection.LogIn({QStringLiteral("BENCH-YILDIZ"), QStringLiteral("YILDIZ"), password});
    connection.Close();
    if (reply.refused != login::Refusal::None) {
        std::fprintf(stderr, "the login was refused\n");
        return 1;
    }
    connection.Open();
    TServerMethods1Client client(&connection, false);
    const QString sessionJson = reply.sessionJson;
    auto search = [&] {
        QElapsedTimer clock;
        clock.start();
        const DataTable t = client.TrelvanStokAraGetir(QStringLiteral("FRE DİS 42"),
                                                       recordFromJson<TSonucBilgisi>(sessionJson.toUtf8()));
        return clock.nsecsElapsed() / 1e6;
    };
    std::vector<double> idle, busy;
    for (int i = 0; i < searches; ++i)
        idle.push_back(search());
    QProcess import;
    import.start(QStringLiteral(TRELVAN_APPSERVER_PATH),
                 QStringList{QStringLiteral("import"), QStringLiteral("stocks"), all, QStringLiteral("--full")} + on);
    import.waitForStarted();
    while (import.state() != QProcess::NotRunning) {
        busy.push_back(search());
        import.waitForFinished(0);
    }
    std::printf("search while idle: median %.1f ms, p95 %.1f ms (%zu)\n", bench::median(idle),
                bench::percentile(idle, 95), idle.size());
    std::printf("search during a full import: median %.1f ms = %.2f x idle, p95 %.1f ms (%zu; target <= 2 x)\n",
                bench::median(busy), bench::median(busy) / bench::median(idle), bench::percentile(busy, 95), busy.size());
    return 0;
}
