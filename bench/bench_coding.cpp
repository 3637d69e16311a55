// The reply codings side by side on the replies that matter: the stock search for a text
// of the demo catalogue (as the server's handler answers it, priced for the demo dealer)
// and the 50,000 x 40 stock table. For each coding and level: the coded size, the time to
// compress (server) and to inflate (client), and what the reply then costs on a dealer's
// line: compress + bytes / rate + inflate.
//
//   bench_coding [--reps N] [--stocks N] [--text TEXT] [--db PATH] [--mbit 20]

#include "benchutil.h"
#include "callcontext.h"
#include "calldispatcher.h"
#include "database.h"
#include "demodata.h"
#include "frame.h"
#include "records.h"
#include "recordjson.h"
#include "replycoding.h"
#include "rpcmessage.h"
#include "stocktable.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace bench;

namespace {

QByteArray searchReply(const QString &db, const QString &text)
{
    registerAllMethods();
    AppServerConfig config;
    config.databasePath = db;
    TSonucBilgisi session; // the demo dealer BAYI
    session.SetSirano(1);
    session.SetADI(QStringLiteral("BAYI"));
    session.SetCARINO(1001);
    session.SetMusteriTipi(0);
    const MethodInfo &method = methodInfo(MethodId::TrelvanStokAraGetir);
    CallContext context(config, method,
                        {text, QString::fromUtf8(recordToJson(session))}, QStringLiteral("127.0.0.1"));
    CallDispatcher::instance().dispatch(context);
    return rpc::encodeReply(method, context.replyValues());
}

QByteArray tableReply()
{
    const MethodInfo &m = methodInfo(MethodId::SepetVer2);
    std::vector<WireValue> values(m.params.size());
    values.push_back(makeStockTable());
    return rpc::encodeReply(m, values);
}

void measure(const char *what, const QByteArray &plain, int reps, double mbit)
{
    const double rate = mbit * 1e6 / 8; // bytes per second
    std::printf("\n%s: %.2f MB plain, %.0f ms on a %.0f Mbit/s line\n", what, mb(double(plain.size())),
                double(plain.size()) / rate * 1e3, mbit);
    std::printf("  %-12s %9s %7s %12s %12s %14s\n", "coding", "MB", "ratio", "compress ms",
                "inflate ms", "on the line ms");
    struct Level
    {
        coding::Coding coding;
        int level;
    };
    const Level levels[] = {{coding::Coding::Zstd, -3}, {coding::Coding::Zstd, 1}, {coding::Coding::Zstd, 3},
                            {coding::Coding::Zstd, 6},  {coding::Coding::Deflate, 1},
                            {coding::Coding::Deflate, 6}};
    for (const Level &l : levels) {
        QByteArray coded;
        const std::vector<double> compressT =
            timeRuns(reps, [&] { coded = coding::compress(plain, l.coding, l.level); });
        // Inflated through the reply's own path, with its checks.
        const QByteArray wrapped = coding::wrapCoded(l.coding, quint64(plain.size()), coded);
        QByteArray back;
        const std::vector<double> inflateT = timeRuns(reps, [&] {
            back = coding::unwrap(wrapped, coding::supported(), frame::maxSize);
        });
        if (back != plain) {
            std::fprintf(stderr, "bench_coding: %s level %d did not give the reply back\n",
                         qPrintable(coding::name(l.coding)), l.level);
            std::exit(1);
        }
        const double c = median(compressT), i = median(inflateT);
        const QString label = QStringLiteral("%1 %2").arg(coding::name(l.coding)).arg(l.level);
        std::printf("  %-12s %9.2f %6.1fx %12.1f %12.1f %14.0f\n", qPrintable(label),
                    mb(double(coded.size())), double(plain.size()) / double(coded.size()), c * 1e3,
                    i * 1e3, (c + double(coded.size()) / rate + i) * 1e3);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // the demo pictures are drawn without a screen
    QGuiApplication app(argc, argv);
    const int reps = repsFromArgs(argc, argv, 5);
    const QString text = argValue(argc, argv, "--text", QStringLiteral("FORD"));
    const double mbit = argValue(argc, argv, "--mbit", QStringLiteral("20")).toDouble();
    DemoOptions demo;
    demo.stocks = argValue(argc, argv, "--stocks", QStringLiteral("100000")).toInt();
    QTemporaryDir dir;
    const QString db = argValue(argc, argv, "--db", dir.filePath(QStringLiteral("coding.sqlite")));
    if (const QString error = prepareDemoDatabase(db, demo); !error.isEmpty()) {
        std::fprintf(stderr, "bench_coding: %s\n", qPrintable(error));
        return 1;
    }
    const QByteArray search = searchReply(db, text);
    database::closeForThisThread();
    std::printf("bench_coding: median of %d runs\n", reps);
    measure(qPrintable(QStringLiteral("TrelvanStokAraGetir(\"%1\")").arg(text)), search, reps, mbit);
    measure("50,000 x 40 stock table (SepetVer2)", tableReply(), reps, mbit);
    return 0;
}
