// The stock search of a large catalogue: TrelvanStokAraGetir for a text that matches about
// 20,000 of 100,000 stocks, measured
//   - inside the server: the handler called directly in this process on the same database
//     (query, pricing, table), and the encoding of its reply;
//   - as the server logs it: trelvan-appserver's own time for the call (decode, handler,
//     encode), read from its log line;
//   - end to end over loopback through TServerMethods1Client against that server, or over
//     a simulated dealer's line (--line MBIT/RTT_MS), replies plain and compressed side by
//     side, with the time a new connection takes to be ready (connect, handshake, greeting);
//   - with --clients N: N clients searching at once, each on its own connection and
//     thread, --reps searches each; errors, wrong answers and latencies beside one client's.
// The database is generated once (about 10 s for 100,000 stocks) and can be kept with --db.
//
//   bench_search [--reps N] [--stocks N] [--text TEXT] [--db PATH] [--no-tls] [--line 20/30]
//                [--clients N]

#include "benchserver.h"
#include "benchutil.h"
#include "dealerline.h"
#include "callcontext.h"
#include "calldispatcher.h"
#include "database.h"
#include "dealerchecks.h"
#include "demodata.h"
#include "numberpattern.h"
#include "sqlsupport.h"
#include "errors.h"
#include "pricing.h"
#include "records.h"
#include "replycoding.h"
#include "rpcmessage.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <latch>
#include <mutex>
#include <optional>
#include <thread>

using namespace bench;

namespace {

// Registered for BAYI before the server starts, and then looked up through BuyukGetir to obtain
// the session every search sends.
const QString benchComputer = QStringLiteral("BENCH-SEARCH");

// Counts the rows of stoklar on this thread's connection to the file. It returns -1 when the query
// fails or yields no row. The count can differ from --stocks when the file was kept from an
// earlier run.
int stocksIn(const QString &path)
{
    QSqlQuery q(database::forThisThread(path));
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM stoklar")) && q.next() ? q.value(0).toInt()
                                                                              : -1;
}

// Prints one result line: the label padded to 50 columns, then the median and 90th percentile
// converted from seconds to milliseconds.
void row(const char *what, const std::vector<double> &s)
{
    std::printf("  %-50s %9.1f ms  (p90 %.1f ms)\n", what, median(s) * 1e3,
                percentile(s, 90) * 1e3);
}

// N clients searching at once, each on a clone of the logged-in connection and a thread of
// its own, all released together.
struct Load
{
    // Seconds of every successful search from all clients, merged under the mutex when each thread
    // finishes.
    std::vector<double> latencies;
    int errors = 0;
    int wrongAnswers = 0;
    // The first non-empty message in merge order. A thread with no error merges an empty text,
    // which leaves the field empty for the next thread.
    QString firstError;
    // Time from the release of all threads to the last join, so it covers every round of every
    // client.
    double wallSeconds = 0;
};

// The latch counts clients + 1, so the calling thread waits with the workers. Every worker opens
// its own clone of the logged-in connection before arriving, so connection setup falls outside the
// wall time. Each worker keeps its results locally and takes the mutex only once, to merge.
Load searchAtOnce(const TSQLConnection &loggedIn, const TSonucBilgisi &session,
                  const QString &text, int expectedRows, int clients, int rounds)
{
    Load load;
    std::mutex mutex;
    std::latch ready(clients + 1);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&] {
            std::vector<double> mine;
            int errors = 0, wrong = 0;
            QString why;
            std::unique_ptr<TSQLConnection> connection = loggedIn.Clone();
            try {
                connection->Open();
            } catch (const TrelvanError &e) {
                ++errors;
                why = e.message();
            }
            // A worker arrives even when its Open failed. Otherwise the latch would never reach
            // zero and every other thread would wait forever. With errors at 1, the rounds below
            // are skipped.
            ready.arrive_and_wait();
            // A worker stops at its first error, so the number of latencies can fall short of
            // clients × rounds. That shortfall sets the exit status.
            for (int i = 0; i < rounds && errors == 0; ++i) {
                try {
                    TServerMethods1Client client(connection.get(), false);
                    auto copy = std::make_unique<TSonucBilgisi>();
                    copy->Kopyala(session);
                    QElapsedTimer t;
                    t.start();
                    const DataTable table = client.TrelvanStokAraGetir(text, std::move(copy));
                    mine.push_back(double(t.nsecsElapsed()) / 1e9);
                    // An answer counts as wrong when its row count differs from the one the
                    // in-process handler gave.
                    wrong += table.rowCount() != expectedRows;
                } catch (const TrelvanError &e) {
                    ++errors;
                    why = e.message();
                }
            }
            connection->Close();
            std::lock_guard lock(mutex);
            load.latencies.insert(load.latencies.end(), mine.begin(), mine.end());
            load.errors += errors;
            load.wrongAnswers += wrong;
            if (load.firstError.isEmpty())
                load.firstError = why;
        });
    }
    // The wall timer starts only when this thread passes the latch, that is, once every worker has
    // opened its connection.
    ready.arrive_and_wait();
    QElapsedTimer wall;
    wall.start();
    for (std::thread &t : threads)
        t.join();
    load.wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    return load;
}

} // namespace

int main(int argc, char **argv)
{
    // The demo pictures are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Nine searches by default. --reps sets both the timed rounds and, with --clients, the
    // searches each client makes.
    const int reps = repsFromArgs(argc, argv, 9);
    const QString text = argValue(argc, argv, "--text", QStringLiteral("FORD"));
    DemoOptions demo;
    demo.stocks = argValue(argc, argv, "--stocks", QStringLiteral("100000")).toInt();
    QTemporaryDir dir;
    // Without --db, the file lives in the temporary directory and is removed on exit. A path given
    // with --db keeps it for later runs.
    const QString db = argValue(argc, argv, "--db", dir.filePath(QStringLiteral("search.sqlite")));

    QElapsedTimer generated;
    generated.start();
    // Checked before prepareDemoDatabase, so the message can tell a reused file from one generated
    // now. The generation time is printed only for the latter.
    const bool existed = QFileInfo::exists(db);
    if (const QString error = prepareDemoDatabase(db, demo); !error.isEmpty()) {
        std::fprintf(stderr, "bench_search: %s\n", qPrintable(error));
        return 1;
    }
    const int stocks = stocksIn(db);
    if (existed)
        std::printf("bench_search: database %s with %d stocks (kept from an earlier run)\n",
                    qPrintable(db), stocks);
    else
        std::printf("bench_search: generated %d stocks in %.1f s\n", stocks,
                    double(generated.elapsed()) / 1e3);
    if (const QString error = database::registerComputer(db, benchComputer, QStringLiteral("BAYI"));
        !error.isEmpty()) {
        std::fprintf(stderr, "bench_search: %s\n", qPrintable(error));
        return 1;
    }
    // This thread's handle to the file is closed here. Later code reopens one through
    // forThisThread when it needs it.
    database::closeForThisThread();

    QString lineError;
    const std::optional<bench::LineShape> shape = bench::lineFromArgs(argc, argv, &lineError);
    if (!lineError.isEmpty()) {
        std::fprintf(stderr, "bench_search: %s\n", qPrintable(lineError));
        // A malformed --line argument exits with 64, the usual usage-error status, before any
        // server is started.
        return 64;
    }
    ServerProcess server;
    if (!server.start(db, bench::serverTlsArgs(argc, argv)))
        return 1;
    std::optional<bench::DealerLine> line;
    // With a line shape, the client connects to the relay's port instead of the server's. The
    // relay forwards to server.port at the simulated rate and delay.
    if (shape)
        line.emplace(*shape, server.port);

    int status = 0;
    try {
        TSQLConnection connection;
        connection.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        connection.SetParam(QStringLiteral("Port"), QString::number(line ? line->port() : server.port));
        // An empty Codings list makes this connection ask for plain replies, the baseline for the
        // compressed ones.
        connection.SetParam(QStringLiteral("Codings"), QString());
        server.logIn(connection);
        connection.Open();
        TServerMethods1Client client(&connection);
        // The same client offering every coding, for the compressed replies.
        const std::unique_ptr<TSQLConnection> codedConnection = connection.Clone();
        codedConnection->SetParam(QStringLiteral("Codings"), coding::supported().join(u','));
        codedConnection->Open();
        TServerMethods1Client codedClient(codedConnection.get(), false);
        TSonucBilgisi session;
        const TSonucBilgisi *found = client.BuyukGetir(benchComputer);
        // A null result, or a record that reports it does not exist, is raised as an error. The
        // catch at the end turns it into status 1.
        if (!found || !found->Varmi())
            throw RemoteError(QStringLiteral("the bench computer is not registered"));
        session.Kopyala(found);
        (void)server.nextLoggedCall(QStringLiteral("BuyukGetir"));

        // The handler as the server runs it, in this process, on the same file.
        registerAllMethods();
        AppServerConfig config;
        config.databasePath = db;
        const MethodInfo &method = methodInfo(MethodId::TrelvanStokAraGetir);
        // Rebuilt for each call, because each CallContext receives its own parameters: the text
        // and the session as JSON.
        const auto params = [&] {
            return std::vector<WireValue>{text, QString::fromUtf8(recordToJson(session))};
        };

        // The handler as it was before its index, rebuilt here to time it in the same run:
        // every stock's text looked at, rows read through Qt's query layer a variant per
        // cell, every cent rounded through its text. Same words, order and columns.
        const Account account = requireAccount(database::forThisThread(db), 1001);
        QList<ColumnDef> columns;
        int rows = -1;
        {
            CallContext context(config, method, params(), QStringLiteral("127.0.0.1"));
            CallDispatcher::instance().dispatch(context);
            const DataTable &answer = std::get<DataTable>(context.replyValues().back());
            columns = answer.columnDefs();
            rows = answer.rowCount();
        }
        // Rounds by formatting to two decimals in the C locale and parsing the text back. For
        // example, 12.3 becomes "12.30", then 12.3.
        const auto roundByText = [](double v) { return FormatFloat(u"0.00", v, QLocale::c()).toDouble(); };
        // SQLite's own functions: the former handler is timed over SQLite only.
        std::vector<double> formerT = bench::timeRuns(database::isPostgres(db) ? 0 : reps, [&] {
            QStringList conditions;
            QVariantList values;
            // Each word adds two alternatives: the word inside arama, or its compactCode inside
            // arama with spaces, dashes, dots and slashes removed. The words are joined with AND,
            // so every word must match. With no words, WHERE 0 returns no rows.
            for (const QString &word : searchWords(text)) {
                conditions << QStringLiteral("(instr(arama, ?) > 0 OR instr(replace(replace(replace(replace("
                                             "arama, ' ', ''), '-', ''), '.', ''), '/', ''), ?) > 0)");
                values << word << compactCode(word);
            }
            QSqlQuery q = database::query(
                database::forThisThread(db),
                QStringLiteral("SELECT s.durum, s.oem1, s.oem2, s.oem3, s.barkod, s.adi, s.oem4, s.stokno,"
                               " s.ureticikodu, s.barkodno, s.digeradi, s.dpkod, s.oemno, s.birim, s.ozelkod,"
                               " s.marka, s.model, s.anagrup, s.kalan, s.pkod, s.kdv, s.alinansiparis,"
                               " s.verilensiparis, s.listefiyat, s.kampfiyat, s.yeni, s.finishkod,"
                               " EXISTS (SELECT 1 FROM stokresimleri p WHERE p.stokno = s.stokno)"
                               " FROM stoklar s WHERE %1 ORDER BY s.kalan DESC, s.adi, s.stokno")
                    .arg(conditions.isEmpty() ? QStringLiteral("0") : conditions.join(QStringLiteral(" AND "))),
                values);
            DataTable t(columns);
            // Cells are appended in the reference layout's order. The query indexes map to the
            // select list: 20 is kdv, 23 listefiyat, 24 kampfiyat, 25 yeni, 26 finishkod, and 27
            // the picture EXISTS.
            while (q.next()) {
                const double liste = q.value(23).toDouble(), kamp = q.value(24).toDouble(),
                             kdv = q.value(20).toDouble();
                StockPrice p = priceStock(liste, kamp, kdv, account.rates);
                p.netFiyat = roundByText(afterDiscounts(p.fiyat, p.rates));
                p.kdvDahil = roundByText(p.netFiyat * (1 + kdv / 100));
                // The discount is a percentage of the list price. For example, a list price of 200
                // and a net price of 150 give 25. A zero list price gives 0 instead of dividing by
                // zero.
                const double indirim = liste > 0 ? roundByText((liste - p.netFiyat) * 100 / liste) : 0;
                for (int c = 0; c <= 15; ++c)
                    appendCell(t, q.value(c));
                t.appendDouble(p.fiyat);
                for (int c = 16; c <= 19; ++c)
                    appendCell(t, q.value(c));
                t.appendDouble(kdv);
                appendCell(t, q.value(21));
                appendCell(t, q.value(22));
                t.appendDouble(liste);
                t.appendDouble(p.kampanyali ? kamp : 0);
                t.appendDouble(liste);
                t.appendInt(q.value(27).toInt());
                t.appendInt(q.value(25).toInt() ? 1 : 0);
                t.appendInt(p.kampanyali);
                t.appendText(QStringView(p.indirimYazi));
                t.appendDouble(indirim);
                appendCell(t, q.value(26));
                t.appendDouble(p.netFiyat);
                t.appendDouble(p.kdvDahil);
                for (const double r : p.rates)
                    t.appendDouble(r);
                t.endRow();
            }
            // A different row count aborts the whole bench through the catch below, so the two
            // handlers are always compared on equal answers.
            if (t.rowCount() != rows)
                throw ProtocolError(QStringLiteral("the former handler found other rows"));
        });
        std::vector<double> handlerT, encodeT, loggedT, endToEndT, codedLoggedT, codedEndToEndT;
        qsizetype replyBytes = 0, codedBytes = 0;
        QString coding;
        // One unmeasured round first: caches of SQLite and the system warm up alike.
        for (int i = -1; i < reps; ++i) {
            QElapsedTimer t;
            // The context is built before the timer starts, so the handler time covers only the
            // dispatch.
            CallContext context(config, method, params(), QStringLiteral("127.0.0.1"));
            t.start();
            CallDispatcher::instance().dispatch(context);
            const double handler = double(t.nsecsElapsed()) / 1e9;
            t.start();
            const QByteArray reply = rpc::encodeReply(method, context.replyValues());
            const double encode = double(t.nsecsElapsed()) / 1e9;

            auto copy = std::make_unique<TSonucBilgisi>();
            copy->Kopyala(session);
            t.start();
            const DataTable table = client.TrelvanStokAraGetir(text, std::move(copy));
            const double endToEnd = double(t.nsecsElapsed()) / 1e9;
            // The server's own time for the call, read from its log line. A missing line ends the
            // run as an error.
            const std::optional<double> logged =
                server.nextLoggedCall(QStringLiteral("TrelvanStokAraGetir"));
            if (!logged)
                throw ProtocolError(QStringLiteral("the server logged no time for the search"));
            if (table.rowCount() != rows)
                throw ProtocolError(
                    QStringLiteral("the search answered a different number of rows"));
            // The size of the reply encoded in this process, printed as the plain reply size.
            replyBytes = reply.size();

            copy = std::make_unique<TSonucBilgisi>();
            copy->Kopyala(session);
            t.start();
            const DataTable codedTable = codedClient.TrelvanStokAraGetir(text, std::move(copy));
            const double codedEndToEnd = double(t.nsecsElapsed()) / 1e9;
            const std::optional<double> codedLogged =
                server.nextLoggedCall(QStringLiteral("TrelvanStokAraGetir"));
            // The compressed answer must equal the plain one cell for cell, and the server must
            // have logged it too.
            if (!codedLogged || !(codedTable == table))
                throw ProtocolError(QStringLiteral("the compressed reply differs from the plain one"));
            // The bytes received in the last exchange, that is, the compressed size on the wire,
            // and the coding the server chose.
            codedBytes = codedConnection->LastExchange().received;
            coding = codedConnection->LastExchange().coding;
            if (i < 0)
                continue;
            handlerT.push_back(handler);
            encodeT.push_back(encode);
            loggedT.push_back(*logged);
            endToEndT.push_back(endToEnd);
            codedLoggedT.push_back(*codedLogged);
            codedEndToEndT.push_back(codedEndToEnd);
        }
        database::closeForThisThread();

        // A new connection of a logged-in client, as every tab's load opens one.
        const std::vector<double> connectT = bench::timeRuns(reps, [&] {
            const std::unique_ptr<TSQLConnection> clone = connection.Clone();
            clone->Open();
            clone->Close();
        });

        std::printf(
            "bench_search: TrelvanStokAraGetir(\"%s\") over %d stocks: %d rows x %d columns, "
            "reply %.1f MB; %s, %s; median of %d runs\n",
            qPrintable(text), stocks, rows, int(columns.size()), mb(double(replyBytes)),
            server.fingerprint.isEmpty() ? "plain" : "TLS",
            shape ? qPrintable(shape->text()) : "loopback", reps);
        row("server: handler in this process (query+price+table)", handlerT);
        if (!formerT.empty())
            row("the handler before its index (rebuilt, see above)", formerT);
        row("server: encodeReply of its table", encodeT);
        row("server: the call as trelvan-appserver logs it", loggedT);
        row("end to end (TServerMethods1Client)", endToEndT);
        std::vector<double> rest;
        // Pairs come from the same round, so each difference is that search's transfer and client
        // decoding time.
        for (size_t i = 0; i < endToEndT.size(); ++i)
            rest.push_back(endToEndT[i] - loggedT[i]);
        row("end to end minus logged (transfer + client decode)", rest);
        row("a new connection ready (connect, handshake, greeting)", connectT);
        std::printf("  compressed replies (%s, %.2f MB on the wire):\n", qPrintable(coding),
                    mb(double(codedBytes)));
        row("server: the call as logged, compressing its reply", codedLoggedT);
        row("end to end, compressed", codedEndToEndT);
        std::printf("  %-50s %9.2f x\n", "compressed / plain, end to end",
                    median(codedEndToEndT) / median(endToEndT));
        if (shape) {
            // What the line allows at best: the server's time, the bytes at the line's rate
            // and one round trip for the call.
            const double bound = median(codedLoggedT) +
                                 double(codedBytes) * 8 / (shape->megabitsPerSecond * 1e6) +
                                 shape->roundTripMs / 1e3;
            std::printf("  %-50s %9.1f ms\n", "line bound: server + bytes / rate + RTT", bound * 1e3);
            std::printf("  %-50s %9.2f x   (target <= 1.25)\n", "compressed / line bound",
                        median(codedEndToEndT) / bound);
            std::printf("  %-50s %9.2f x   (target >= 3)\n", "plain / compressed",
                        median(endToEndT) / median(codedEndToEndT));
        }

        // The load test runs only when --clients is given with a positive number; the default is
        // 0.
        if (const int clients = argValue(argc, argv, "--clients", QStringLiteral("0")).toInt();
            clients > 0) {
            // Plain on loopback, as the client's "auto" does; compressed over a line.
            const TSQLConnection &loggedIn = shape ? *codedConnection : connection;
            const Load load = searchAtOnce(loggedIn, session, text, rows, clients, reps);
            const std::vector<double> &single = shape ? codedEndToEndT : endToEndT;
            std::printf("  %d clients at once, %d searches each: %d answered in %.1f s, %d errors, "
                        "%d wrong answers%s%s\n",
                        clients, reps, int(load.latencies.size()), load.wallSeconds, load.errors,
                        load.wrongAnswers, load.firstError.isEmpty() ? "" : "; first error: ",
                        qPrintable(load.firstError));
            std::printf("  %-50s %9.1f ms  (p95 %.1f ms)\n", "one client alone: latency",
                        median(single) * 1e3, percentile(single, 95) * 1e3);
            if (!load.latencies.empty())
                std::printf("  %-50s %9.1f ms  (p95 %.1f ms)\n", "each of the clients: latency",
                            median(load.latencies) * 1e3, percentile(load.latencies, 95) * 1e3);
            std::printf("  %-50s %9.2f /s  (one client alone: %.2f /s)\n", "searches answered",
                        double(load.latencies.size()) / load.wallSeconds, 1 / median(single));
            // The run fails on any error, on any wrong answer, or when fewer searches were
            // answered than clients × reps.
            if (load.errors || load.wrongAnswers || int(load.latencies.size()) != clients * reps)
                status = 1;
        }
    } catch (const std::exception &e) {
        // Any exception derived from std::exception thrown above is printed and ends the run with
        // status 1. That includes a failed connection or login, and a mismatch between answers.
        std::fprintf(stderr, "bench_search: %s\n", e.what());
        status = 1;
    }
    return status;
}
