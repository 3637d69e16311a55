// trelvan-appserver: the substitute application server.

#include "adminsecret.h"
#include "calldispatcher.h"
#include "database.h"
#include "demodata.h"
#include "errors.h"
#include "notifycommand.h"
#include "rpcserver.h"
#include "servertrust.h"
#include "settingsfile.h"
#include "slipscan.h"
#include "thismachine.h"
#include "trelvanversion.h"
#include "webserver.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "notify") == 0) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("trelvan-appserver")); // its data folder
        return runNotifyCommand(app.arguments());
    }
    // Pictures and PDF documents are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("trelvan-appserver"));
    QCoreApplication::setApplicationVersion(QLatin1StringView(trelvanVersion));
    // The journal stamps each line itself.
    qSetMessagePattern(qEnvironmentVariableIsSet("JOURNAL_STREAM") ? QStringLiteral("%{message}")
                                                                   : QStringLiteral("%{time hh:mm:ss.zzz} %{message}"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Trelvan application server."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption configOpt(QStringLiteral("config"), QStringLiteral("Read settings from FILE first: one \"name = value\" per line, name an option of this list, a flag yes or no. The command line wins over the file."), QStringLiteral("FILE"));
    const QCommandLineOption listenOpt(QStringLiteral("listen"), QStringLiteral("Address to listen on (default 127.0.0.1)."), QStringLiteral("ADDR"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("Remote method port (default 9090; 0 picks a free one)."), QStringLiteral("N"), QStringLiteral("9090"));
    const QCommandLineOption webPortOpt(QStringLiteral("web-port"), QStringLiteral("Web port (default 8080)."), QStringLiteral("M"), QStringLiteral("8080"));
    const QCommandLineOption dbOpt(QStringLiteral("db"), QStringLiteral("SQLite database file, or a PostgreSQL database as postgresql://user@host:port/dbname (its password from PGPASSWORD or a password file, PGPASSFILE); filled with demo data when empty."), QStringLiteral("PATH|URL"));
    const QCommandLineOption stateOpt(QStringLiteral("state-dir"), QStringLiteral("Folder of the server's own files, the admin secret and its certificate (default: beside a SQLite database; the application-data folder for PostgreSQL)."), QStringLiteral("DIR"));
    const QCommandLineOption checkOpt(QStringLiteral("check"), QStringLiteral("Check the database (connection, schema version, tables, search index) without changing it, print what is wrong, and exit: 0 when sound, 1 when not."));
    const QCommandLineOption registerOpt(QStringLiteral("register"), QStringLiteral("Register computer ID for user (repeatable)."), QStringLiteral("ID=USER"));
    const QCommandLineOption stocksOpt(QStringLiteral("stocks"), QStringLiteral("Stocks in a new demo database (default 5000)."), QStringLiteral("N"), QStringLiteral("5000"));
    const QCommandLineOption dealerOrdersOpt(QStringLiteral("dealer-orders"), QStringLiteral("Orders of the demo dealer BAYI (account 1001) in a new demo database (default 16)."), QStringLiteral("N"), QStringLiteral("16"));
    const QCommandLineOption boardBalancesOpt(QStringLiteral("board-balances"), QStringLiteral("Outstanding order lines of one dealer on TEMSILCI's customer board in a new demo database (default 0: its ordinary orders)."), QStringLiteral("M"), QStringLiteral("0"));
    const QCommandLineOption statementMovementsOpt(QStringLiteral("statement-movements"), QStringLiteral("Statement movements of BAYI's account 1001 in a new demo database (default 0: as its orders and payments give)."), QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption largeReceiptOpt(QStringLiteral("large-receipt-mb"), QStringLiteral("Give BAYI's newest card receipt a scanned slip that makes its PDF about M MiB, 1 to 200, in a new demo database (default 0: none)."), QStringLiteral("M"), QStringLiteral("0"));
    const QCommandLineOption reportOrdersOpt(QStringLiteral("report-orders"), QStringLiteral("Orders for the salesman's reports, spread over forty salesmen of their own in the last thirty days, in a new demo database (default 0)."), QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption seedOpt(QStringLiteral("seed"), QStringLiteral("Seed of the demo data (default 1)."), QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption versionOpt(QStringLiteral("client-version"), QStringLiteral("Client version the server requires (default %1).").arg(trelvanMajorVersion), QStringLiteral("N"), QString::number(trelvanMajorVersion));
    const QCommandLineOption setupFileOpt(QStringLiteral("setup-file"), QStringLiteral("File served as exe/TrelvanOtoSetup.exe (default: a short generated one)."), QStringLiteral("PATH"));
    const QCommandLineOption notifyAnswerOpt(QStringLiteral("notify-answer-ms"), QStringLiteral("Time a client has to answer a notification (default 10000)."), QStringLiteral("MS"), QStringLiteral("10000"));
    const QCommandLineOption limitOpt(QStringLiteral("limit"), QStringLiteral("Set a limit of the remote method port (repeatable): ") + limitNames() + QStringLiteral(". Connections default to what the open-file limit allows, 64 from one address; a greeting within 10 s; 30 minutes idle; a request of at most 1024 KB, whole within 10 s plus 1 s per 16 KB; 64 MB of unfinished requests in all."), QStringLiteral("NAME=VALUE"));
    const QCommandLineOption plainOpt(QStringLiteral("no-tls"), QStringLiteral("Serve the remote method and web ports unencrypted: only behind a proxy that encrypts, or for tests. By default both are encrypted with --cert/--key, or with server.crt/server.key in the state folder, made on first start (self-signed; its SHA-256 fingerprint is printed)."));
    const QCommandLineOption certOpt(QStringLiteral("cert"), QStringLiteral("PEM certificate (with its chain) to encrypt with instead; needs --key."), QStringLiteral("PATH"));
    const QCommandLineOption keyOpt(QStringLiteral("key"), QStringLiteral("PEM private key of --cert."), QStringLiteral("PATH"));
    const QList<QCommandLineOption> settings{listenOpt, portOpt, webPortOpt, dbOpt, stateOpt, registerOpt, stocksOpt, dealerOrdersOpt, boardBalancesOpt, statementMovementsOpt, largeReceiptOpt, reportOrdersOpt, seedOpt, versionOpt, setupFileOpt, notifyAnswerOpt, limitOpt, plainOpt, certOpt, keyOpt};
    parser.addOptions(settings);
    parser.addOptions({configOpt, checkOpt});
    parser.addPositionalArgument(QStringLiteral("notify"), QStringLiteral("As the first argument: ask a running server to notify every registered client (notify --help)."), QStringLiteral("[notify]"));
    // The settings file goes before the command line's own arguments, which win.
    QStringList arguments = app.arguments();
    if (parser.parse(arguments) && parser.isSet(configOpt)) {
        QString error;
        const QStringList fromFile = argumentsFromSettingsFile(parser.value(configOpt), settings, &error);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "trelvan-appserver: %s\n", qPrintable(error));
            return 64;
        }
        arguments = arguments.mid(0, 1) + fromFile + arguments.mid(1);
    }
    parser.process(arguments);

    AppServerConfig config;
    config.listenAddress = parser.value(listenOpt);
    bool ok1 = false, ok2 = false, ok3 = false, ok6 = false;
    const uint port = parser.value(portOpt).toUInt(&ok1);
    const uint webPort = parser.value(webPortOpt).toUInt(&ok2);
    config.clientVersion = parser.value(versionOpt).toInt(&ok3);
    config.notifyAnswerMs = parser.value(notifyAnswerOpt).toInt(&ok6);
    if (!ok1 || !ok2 || !ok3 || !ok6 || port > 65535 || webPort > 65535 || config.notifyAnswerMs <= 0) {
        std::fprintf(stderr, "trelvan-appserver: --port, --web-port, --client-version and --notify-answer-ms take numbers\n");
        return 64;
    }
    for (const QString &entry : parser.values(limitOpt)) {
        if (const QString error = applyLimit(config.limits, entry); !error.isEmpty()) {
            std::fprintf(stderr, "trelvan-appserver: %s\n", qPrintable(error));
            return 64;
        }
    }
    config.port = quint16(port);
    config.webPort = quint16(webPort);
    config.databasePath = parser.value(dbOpt);
    if (config.databasePath.isEmpty()) {
        config.databasePath = database::defaultPath();
        QDir().mkpath(QFileInfo(config.databasePath).absolutePath());
    }
    if (const QString error = database::checkLocation(config.databasePath); !error.isEmpty()) {
        std::fprintf(stderr, "trelvan-appserver: %s\n", qPrintable(error));
        return 64;
    }
    if (parser.isSet(checkOpt)) {
        const QStringList problems = database::check(config.databasePath);
        for (const QString &problem : problems)
            std::printf("%s: %s\n", qPrintable(database::describeLocation(config.databasePath)), qPrintable(problem));
        if (problems.isEmpty())
            std::printf("%s: sound (schema version %d)\n", qPrintable(database::describeLocation(config.databasePath)),
                        database::schemaVersion);
        return problems.isEmpty() ? 0 : 1;
    }
    config.stateFolder = parser.isSet(stateOpt) ? parser.value(stateOpt) : database::stateFolder(config.databasePath);
    if (!QDir().mkpath(config.stateFolder)) {
        std::fprintf(stderr, "trelvan-appserver: cannot make the state folder %s\n", qPrintable(config.stateFolder));
        return 1;
    }

    DemoOptions demo;
    bool ok4 = false, ok5 = false, ok7 = false, ok8 = false, ok9 = false, ok10 = false, ok11 = false;
    demo.stocks = parser.value(stocksOpt).toInt(&ok4);
    demo.seed = parser.value(seedOpt).toUInt(&ok5);
    demo.dealerOrders = parser.value(dealerOrdersOpt).toInt(&ok7);
    demo.boardBalances = parser.value(boardBalancesOpt).toInt(&ok8);
    demo.statementMovements = parser.value(statementMovementsOpt).toInt(&ok9);
    demo.largeReceiptMb = parser.value(largeReceiptOpt).toInt(&ok10);
    demo.reportOrders = parser.value(reportOrdersOpt).toInt(&ok11);
    if (!ok4 || !ok5 || !ok7 || !ok8 || !ok9 || !ok11 || demo.stocks < 0 || demo.dealerOrders < 0 || demo.boardBalances < 0 || demo.statementMovements < 0 || demo.reportOrders < 0) {
        std::fprintf(stderr, "trelvan-appserver: --stocks, --dealer-orders, --board-balances, --statement-movements, --report-orders and --seed take whole numbers\n");
        return 64;
    }
    // A reply frame holds at most 256 MiB.
    if (!ok10 || demo.largeReceiptMb < 0 || demo.largeReceiptMb > 200) {
        std::fprintf(stderr, "trelvan-appserver: --large-receipt-mb takes a whole number from 0 to 200\n");
        return 64;
    }
    if (const QString error = database::prepare(config.databasePath, demo); !error.isEmpty()) {
        std::fprintf(stderr, "trelvan-appserver: %s\n", qPrintable(error));
        return 1;
    }
    // Before the explicit registrations, which may give this machine to another user.
    const QString thisMachine = registerThisMachine(config.databasePath, QStringLiteral("BAYI"));
    for (const QString &entry : parser.values(registerOpt)) {
        const qsizetype eq = entry.indexOf(u'=');
        const QString error = eq > 0 ? database::registerComputer(config.databasePath, entry.left(eq), entry.mid(eq + 1))
                                     : QStringLiteral("--register takes ID=USER");
        if (!error.isEmpty()) {
            std::fprintf(stderr, "trelvan-appserver: %s\n", qPrintable(error));
            return 64;
        }
    }
    QString error;
    config.adminSecret = loadOrCreateAdminSecret(config.stateFolder, &error);
    if (config.adminSecret.isEmpty()) {
        std::fprintf(stderr, "trelvan-appserver: %s\n", qPrintable(error));
        return 1;
    }
    if (parser.isSet(certOpt) != parser.isSet(keyOpt)) {
        std::fprintf(stderr, "trelvan-appserver: --cert and --key go together\n");
        return 64;
    }
    if (parser.isSet(plainOpt) && parser.isSet(certOpt)) {
        std::fprintf(stderr, "trelvan-appserver: --no-tls and --cert exclude each other\n");
        return 64;
    }
    if (!parser.isSet(plainOpt)) {
        TlsIdentity tls = parser.isSet(certOpt)
                              ? loadTlsIdentity(parser.value(certOpt), parser.value(keyOpt), &error)
                              : loadOrCreateTlsIdentity(config.stateFolder, &error);
        if (tls.isNull()) {
            std::fprintf(stderr, "trelvan-appserver: %s\n", qPrintable(error));
            return 1;
        }
        config.tls = std::make_shared<const TlsIdentity>(std::move(tls));
        std::printf("%s\n", qPrintable(fingerprintLine(config.tls->certificatePath, config.tls->fingerprint())));
    }
    registerAllMethods();

    RpcServer server(config);
    if (!server.start(&error)) {
        std::fprintf(stderr, "trelvan-appserver: cannot listen on %s:%u: %s\n",
                     qPrintable(config.listenAddress), port, qPrintable(error));
        return 1;
    }
    // Before the listening line: whoever waits for that line can read the web port too.
    WebServer web(config, parser.value(setupFileOpt));
    if (!web.start(&error)) {
        std::fprintf(stderr, "trelvan-appserver: web: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("trelvan-appserver web pages on %s\n", qPrintable(web.root()));
    std::printf("trelvan-appserver listening on %s port %u (database %s)\n",
                qPrintable(config.listenAddress), unsigned(server.serverPort()),
                qPrintable(database::describeLocation(config.databasePath)));
    std::printf("%s", qPrintable(thisMachine));
    std::printf("%s", qPrintable(database::describeLogins(config.databasePath)));
    try {
        std::printf("%s", qPrintable(describeSlipScan(database::forThisThread(config.databasePath))));
    } catch (const TrelvanError &e) {
        std::fprintf(stderr, "trelvan-appserver: %s\n", qPrintable(e.message()));
    }
    std::fflush(stdout);
    return app.exec();
}
