// Start-up of the client: process start to the login dialog shown, against the smallest
// Qt Widgets program showing a dialog, in the same run; and the login button to the main
// window shown against trelvan-appserver on loopback.
//
//   bench_startup [--reps N]     (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "benchutil.h"
#include "servertrust.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QProcessEnvironment environment(const QString &home)
{
    // Copies this process's environment, defaults the platform to offscreen, and points HOME and
    // the XDG config and data folders into the given folder, so every run starts from the same
    // settings.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The client's settings and data go to a folder of the benchmark's own.
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    return env;
}

// Milliseconds from start until each marker line, in order; empty on failure.
std::vector<double> runUntil(const QString &program, const QStringList &args,
                             const QProcessEnvironment &env, const QStringList &markers)
{
    // Markers must appear in order as whole stdout lines after trimming. Other lines are skipped,
    // and each wait for new output lasts at most 30 s. For example, markers login and main seen at
    // 410 ms and 900 ms give {410, 900}.
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    std::vector<double> at;
    QByteArray pending;
    while (at.size() < size_t(markers.size()) && process.waitForReadyRead(30000)) {
        pending += process.readAllStandardOutput();
        qsizetype newline;
        // Only complete lines are taken; a partial line waits in pending for the next read.
        while ((newline = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(newline)).trimmed();
            pending.remove(0, newline + 1);
            if (at.size() < size_t(markers.size()) && line == markers[int(at.size())])
                at.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    // After the markers, or a failed wait, the process gets 10 s to exit before being killed.
    if (!process.waitForFinished(10000))
        process.kill();
    // On failure, the process's stderr is printed with the markers it did not report.
    if (at.size() != size_t(markers.size()))
        std::fprintf(stderr, "%s did not report %s\n%s", qPrintable(program),
                     qPrintable(markers.join(u' ')), process.readAllStandardError().constData());
    return at.size() == size_t(markers.size()) ? at : std::vector<double>{};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int reps = 15;
    const QStringList args = app.arguments();
    // The value counts only after a --reps that is not the program name; a non-number gives 0
    // reps.
    if (const qsizetype i = args.indexOf(QStringLiteral("--reps")); i > 0 && i + 1 < args.size())
        reps = args[i + 1].toInt();

    QTemporaryDir home;
    const QProcessEnvironment env = environment(home.path());
    const QString client = QStringLiteral(TRELVAN_PROBE_PATH);
    const QString yardstick = QStringLiteral(TRELVAN_EMPTYDIALOG_PATH);

    // Warm the file cache once, then alternate so all see the same machine.
    const QStringList textField{QStringLiteral("--text-field")};
    // These first runs only warm the cache, and their times are dropped.
    runUntil(client, {}, env, {QStringLiteral("login")});
    runUntil(yardstick, {}, env, {QStringLiteral("login")});
    runUntil(yardstick, textField, env, {QStringLiteral("login")});
    std::vector<double> clientMs, emptyMs, fieldMs;
    // The three programs alternate within each repetition, and one missing marker ends the
    // benchmark with 1.
    for (int i = 0; i < reps; ++i) {
        const auto c = runUntil(client, {}, env, {QStringLiteral("login")});
        const auto e = runUntil(yardstick, {}, env, {QStringLiteral("login")});
        const auto f = runUntil(yardstick, textField, env, {QStringLiteral("login")});
        if (c.empty() || e.empty() || f.empty())
            return 1;
        clientMs.push_back(c[0]);
        emptyMs.push_back(e[0]);
        fieldMs.push_back(f[0]);
    }
    const double c = bench::median(clientMs), e = bench::median(emptyMs),
                 f = bench::median(fieldMs);
    std::printf("process start to login dialog shown: %.1f ms (p90 %.1f)\n", c,
                bench::percentile(clientMs, 90));
    std::printf("process start to empty dialog shown: %.1f ms (p90 %.1f)\n", e,
                bench::percentile(emptyMs, 90));
    // For example, 300 ms against 240 ms prints 1.25.
    std::printf("ratio: %.2f x (target <= 1.5 x)\n", c / e);
    std::printf("for comparison, a dialog with one label and one text field: %.1f ms (p90 %.1f), "
                "%.2f x the empty one\n",
                f, bench::percentile(fieldMs, 90), f / e);

    // Login to main window against a real server.
    QProcess server;
    server.setProcessEnvironment(env);
    // Port 0 lets the system pick free ports, which the server prints in its log, read below.
    server.start(QStringLiteral(TRELVAN_APPSERVER_PATH),
                 {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--web-port"),
                  QStringLiteral("0"), QStringLiteral("--db"),
                  home.path() + QStringLiteral("/server.sqlite"), QStringLiteral("--demo"), QStringLiteral("--stocks"),
                  QStringLiteral("2000"), QStringLiteral("--register"),
                  QStringLiteral("BENCH-PC=BAYI")});
    QString log;
    const QRegularExpression rpc(QStringLiteral("listening on \\S+ port (\\d+)"));
    const QRegularExpression web(QStringLiteral("web pages on (https?://\\S+/)"));
    // Reads until the RPC port line appears or 60 s pass without output. The web line must already
    // be in what was read by then.
    while (!rpc.match(log).hasMatch() && server.waitForReadyRead(60000))
        log += QString::fromUtf8(server.readAllStandardOutput());
    if (!rpc.match(log).hasMatch() || !web.match(log).hasMatch()) {
        std::fprintf(stderr, "trelvan-appserver did not start\n%s", qPrintable(log));
        return 1;
    }
    // The captured root ends in a slash, so the address service's path is appended directly.
    const QString webRoot = web.match(log).captured(1);
    const QStringList clientArgs = {QStringLiteral("--host"),
                                    QStringLiteral("127.0.0.1"),
                                    QStringLiteral("--port"),
                                    rpc.match(log).captured(1),
                                    QStringLiteral("--web-root"),
                                    webRoot,
                                    QStringLiteral("--public-address-service"),
                                    webRoot + QStringLiteral("adres"),
                                    QStringLiteral("--server-fingerprint"),
                                    printedFingerprint(log),
                                    QStringLiteral("--computer-id"),
                                    QStringLiteral("BENCH-PC")};
    QProcessEnvironment loginEnv = env;
    loginEnv.insert(QStringLiteral("TRELVAN_PROBE_LOGIN"), QStringLiteral("BAYI:BAYI123"));
    std::vector<double> loginMs;
    for (int i = 0; i < reps; ++i) {
        const auto at = runUntil(client, clientArgs, loginEnv,
                                 {QStringLiteral("login"), QStringLiteral("main")});
        if (at.empty())
            return 1;
        // Only the time from the login dialog to the main window counts, so process start-up is
        // left out.
        loginMs.push_back(at[1] - at[0]);
    }
    server.kill();
    server.waitForFinished();
    std::printf("login button to main window shown: %.1f ms (p90 %.1f)\n", bench::median(loginMs),
                bench::percentile(loginMs, 90));
    return 0;
}
