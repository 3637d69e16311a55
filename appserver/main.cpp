// trelvan-appserver: the substitute application server.

#include "adminsecret.h"
#include "calldispatcher.h"
#include "database.h"
#include "demodata.h"
#include "errors.h"
#include "admincommands.h"
#include "rpcserver.h"
#include "serveroptions.h"
#include "servertrust.h"
#include "settingsfile.h"
#include "slipscan.h"
#include "thismachine.h"
#include "trelvanversion.h"
#include "webserver.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char *argv[])
{
    // An administration command is recognised by the first argument alone and runs under a plain
    // QCoreApplication, skipping the offscreen platform, option parsing and both servers; its
    // return value is main's exit code.
    if (argc > 1 && isAdminCommand(argv[1])) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("trelvan-appserver")); // its data folder
        QCoreApplication::setApplicationVersion(QLatin1StringView(trelvanVersion));
        return runAdminCommand(app.arguments());
    }
    // Pictures and PDF documents are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable must be set before this constructor, which picks the platform plugin;
    // a value already in the environment is kept.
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
    const QCommandLineOption checkOpt(QStringLiteral("check"), QStringLiteral("Check the database (connection, schema version, tables, search index) without changing it, print what is wrong, and exit: 0 when sound, 1 when not."));
    // settings() is one list used twice: the parser learns these options, and the settings file
    // reader gets the same list for the names a file may use.
    const ServerOptions o;
    const QList<QCommandLineOption> settings = o.settings();
    parser.addOptions(settings);
    parser.addOptions({configOpt, checkOpt});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("As the first argument, an administration command instead of serving (each has --help):\n") + adminCommandSummary(), QStringLiteral("[command]"));
    // The settings file goes before the command line's own arguments, which win.
    QStringList arguments = app.arguments();
    // This first parse only looks for --config, and its failure is not reported here: process()
    // below parses again and reports bad options, help and version itself.
    if (parser.parse(arguments) && parser.isSet(configOpt)) {
        QString error;
        const QStringList fromFile = argumentsFromSettingsFile(parser.value(configOpt), settings, &error);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "trelvan-appserver: %s\n", qPrintable(error));
            // Exit codes follow the sysexits convention throughout: 64 for bad usage, 78 for
            // missing configuration, 1 for a failure at run time.
            return 64;
        }
        // The file's arguments go after the program name and before the command line's own, and
        // value() returns the last occurrence, so "port = 9000" in the file and --port 9100 give
        // 9100.
        arguments = arguments.mid(0, 1) + fromFile + arguments.mid(1);
    }
    parser.process(arguments);

    AppServerConfig config;
    config.listenAddress = parser.value(o.listenOpt);
    bool ok1 = false, ok2 = false, ok3 = false, ok6 = false;
    const uint port = parser.value(o.portOpt).toUInt(&ok1);
    const uint webPort = parser.value(o.webPortOpt).toUInt(&ok2);
    config.clientVersion = parser.value(o.versionOpt).toInt(&ok3);
    config.notifyAnswerMs = parser.value(o.notifyAnswerOpt).toInt(&ok6);
    // Ports are parsed as unsigned and range-checked before the quint16 casts below, which would
    // otherwise wrap silently (70000 becomes 4464); the notify answer time must be above zero.
    if (!ok1 || !ok2 || !ok3 || !ok6 || port > 65535 || webPort > 65535 || config.notifyAnswerMs <= 0) {
        std::fprintf(stderr, "trelvan-appserver: --port, --web-port, --client-version and --notify-answer-ms take numbers\n");
        return 64;
    }
    // --limit may repeat; the entries are applied to config.limits in order, and the first bad one
    // stops start-up.
    for (const QString &entry : parser.values(o.limitOpt)) {
        if (const QString error = applyLimit(config.limits, entry); !error.isEmpty()) {
            std::fprintf(stderr, "trelvan-appserver: %s\n", qPrintable(error));
            return 64;
        }
    }
    config.port = quint16(port);
    config.webPort = quint16(webPort);
    config.databasePath = parser.value(o.dbOpt);
    // Only the default location's folder is made here; for a path given with --db no folder is
    // created.
    if (config.databasePath.isEmpty()) {
        config.databasePath = database::defaultPath();
        QDir().mkpath(QFileInfo(config.databasePath).absolutePath());
    }
    // The location is checked before --check, so a bad location ends --check with 64 rather than a
    // list of problems.
    if (const QString error = database::checkLocation(config.databasePath); !error.isEmpty()) {
        std::fprintf(stderr, "trelvan-appserver: %s\n", qPrintable(error));
        return 64;
    }
    // --check returns before any of the writing steps below (state folder, demo data,
    // registrations, secrets), printing one line per problem or one line naming the schema version
    // and contents.
    if (parser.isSet(checkOpt)) {
        database::Contents contents = database::Contents::Nothing;
        const QStringList problems = database::check(config.databasePath, &contents);
        for (const QString &problem : problems)
            std::printf("%s: %s\n", qPrintable(database::describeLocation(config.databasePath)), qPrintable(problem));
        if (problems.isEmpty())
            std::printf("%s: sound (schema version %d, %s)\n", qPrintable(database::describeLocation(config.databasePath)),
                        database::schemaVersion,
                        contents == database::Contents::Demo ? "the demo world" : "the distributor's own data");
        return problems.isEmpty() ? 0 : 1;
    }
    // Unless --state names one, the state folder is derived from the database location; the admin
    // secret and a generated TLS identity are kept there.
    config.stateFolder = parser.isSet(o.stateOpt) ? parser.value(o.stateOpt) : database::stateFolder(config.databasePath);
    if (!QDir().mkpath(config.stateFolder)) {
        std::fprintf(stderr, "trelvan-appserver: cannot make the state folder %s\n", qPrintable(config.stateFolder));
        return 1;
    }

    DemoOptions demo;
    // The generator values are parsed even without --demo, from their defaults; the seed is
    // unsigned, so it needs no negative check, and ok10 is tested apart to give its own range
    // message.
    bool ok4 = false, ok5 = false, ok7 = false, ok8 = false, ok9 = false, ok10 = false, ok11 = false;
    demo.stocks = parser.value(o.stocksOpt).toInt(&ok4);
    demo.seed = parser.value(o.seedOpt).toUInt(&ok5);
    demo.dealerOrders = parser.value(o.dealerOrdersOpt).toInt(&ok7);
    demo.boardBalances = parser.value(o.boardBalancesOpt).toInt(&ok8);
    demo.statementMovements = parser.value(o.statementMovementsOpt).toInt(&ok9);
    demo.largeReceiptMb = parser.value(o.largeReceiptOpt).toInt(&ok10);
    demo.reportOrders = parser.value(o.reportOrdersOpt).toInt(&ok11);
    if (!ok4 || !ok5 || !ok7 || !ok8 || !ok9 || !ok11 || demo.stocks < 0 || demo.dealerOrders < 0 || demo.boardBalances < 0 || demo.statementMovements < 0 || demo.reportOrders < 0) {
        std::fprintf(stderr, "trelvan-appserver: --stocks, --dealer-orders, --board-balances, --statement-movements, --report-orders and --seed take whole numbers\n");
        return 64;
    }
    // A reply frame holds at most 256 MiB.
    if (!ok10 || demo.largeReceiptMb < 0 || demo.largeReceiptMb > 200) {
        std::fprintf(stderr, "trelvan-appserver: --large-receipt-mb takes a whole number from 0 to 200\n");
        return 64;
    }
    const bool demoWorld = parser.isSet(o.demoOpt);
    // Without --demo, a generator option that is set is refused rather than ignored, and the
    // message names it by its first name.
    if (!demoWorld) {
        for (const QCommandLineOption &generator : o.demoGenerator())
            if (parser.isSet(generator)) {
                std::fprintf(stderr, "trelvan-appserver: --%s shapes the demo world: it goes with --demo\n",
                             qPrintable(generator.names().constFirst()));
                return 64;
            }
    }
    QString thisMachine;
    if (demoWorld) {
        if (const QString error = prepareDemoDatabase(config.databasePath, demo); !error.isEmpty()) {
            std::fprintf(stderr, "trelvan-appserver: %s\n", qPrintable(error));
            return 1;
        }
        // Before the explicit registrations, which may give this machine to another user.
        thisMachine = registerThisMachine(config.databasePath, QStringLiteral("BAYI"));
    } else {
        database::Contents contents = database::Contents::Nothing;
        // prepare reports what the database holds through contents; an empty result starts
        // nothing, a demo world starts with a warning.
        if (const QString error = database::prepare(config.databasePath, {}, &contents); !error.isEmpty()) {
            std::fprintf(stderr, "trelvan-appserver: %s\n", qPrintable(error));
            return 1;
        }
        // Never a database made up on the spot: the demo world's passwords are published.
        if (contents == database::Contents::Nothing) {
            const QString where = database::describeLocation(config.databasePath);
            std::fprintf(stderr,
                         "trelvan-appserver: %s holds no Trelvan database. Make an empty one for your own data with\n"
                         "  trelvan-appserver init --db %s\n"
                         "and fill it with trelvan-appserver import, or start with --demo to serve the demo world.\n",
                         qPrintable(where), qPrintable(where));
            return 78;
        }
        if (contents == database::Contents::Demo)
            qWarning().noquote() << QStringLiteral("%1 holds the demo world, whose logins and passwords are published: "
                                                   "not for dealers").arg(database::describeLocation(config.databasePath));
    }
    // Registrations run in both branches, after the database is prepared; an entry needs a
    // non-empty ID before its first '=', so "=USER" or "ID" alone is refused, and everything after
    // that '=' is the user, e.g. "PC1=ali" gives ID PC1 and user ali.
    for (const QString &entry : parser.values(o.registerOpt)) {
        const qsizetype eq = entry.indexOf(u'=');
        const QString error = eq > 0 ? database::registerComputer(config.databasePath, entry.left(eq), entry.mid(eq + 1))
                                     : QStringLiteral("--register takes ID=USER");
        if (!error.isEmpty()) {
            std::fprintf(stderr, "trelvan-appserver: %s\n", qPrintable(error));
            return 64;
        }
    }
    QString error;
    // An empty secret signals failure; error then holds the reason.
    config.adminSecret = loadOrCreateAdminSecret(config.stateFolder, &error);
    if (config.adminSecret.isEmpty()) {
        std::fprintf(stderr, "trelvan-appserver: %s\n", qPrintable(error));
        return 1;
    }
    // --cert and --key must be given both or neither, and --no-tls excludes them, so at most one
    // source of TLS identity is in play.
    if (parser.isSet(o.certOpt) != parser.isSet(o.keyOpt)) {
        std::fprintf(stderr, "trelvan-appserver: --cert and --key go together\n");
        return 64;
    }
    if (parser.isSet(o.plainOpt) && parser.isSet(o.certOpt)) {
        std::fprintf(stderr, "trelvan-appserver: --no-tls and --cert exclude each other\n");
        return 64;
    }
    if (!parser.isSet(o.plainOpt)) {
        // Without --cert and --key the identity is loaded from the state folder or created there;
        // its fingerprint line goes to standard output.
        TlsIdentity tls = parser.isSet(o.certOpt)
                              ? loadTlsIdentity(parser.value(o.certOpt), parser.value(o.keyOpt), &error)
                              : loadOrCreateTlsIdentity(config.stateFolder, &error);
        if (tls.isNull()) {
            std::fprintf(stderr, "trelvan-appserver: %s\n", qPrintable(error));
            return 1;
        }
        // The shared pointer to const lets the config carry one TLS identity to both servers
        // without either being able to change it.
        config.tls = std::make_shared<const TlsIdentity>(std::move(tls));
        std::printf("%s\n", qPrintable(fingerprintLine(config.tls->certificatePath, config.tls->fingerprint())));
    }
    // Handlers are registered before the server starts listening, so no call can arrive at an
    // empty dispatcher.
    registerAllMethods();

    RpcServer server(config);
    // The failure message shows the requested port; the listening line below shows serverPort(),
    // the port actually bound.
    if (!server.start(&error)) {
        std::fprintf(stderr, "trelvan-appserver: cannot listen on %s:%u: %s\n",
                     qPrintable(config.listenAddress), port, qPrintable(error));
        return 1;
    }
    // Before the listening line: whoever waits for that line can read the web port too.
    WebServer web(config, parser.value(o.setupFileOpt));
    if (!web.start(&error)) {
        std::fprintf(stderr, "trelvan-appserver: web: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("trelvan-appserver web pages on %s\n", qPrintable(web.root()));
    std::printf("trelvan-appserver listening on %s port %u (database %s)\n",
                qPrintable(config.listenAddress), unsigned(server.serverPort()),
                qPrintable(database::describeLocation(config.databasePath)));
    // thisMachine stays empty without --demo, so this prints nothing then.
    std::printf("%s", qPrintable(thisMachine));
    if (demoWorld)
        std::printf("%s", qPrintable(describeDemoLogins(config.databasePath)));
    // A database error while describing the slip scan is only reported; the server still goes on
    // to serve.
    try {
        std::printf("%s", qPrintable(describeSlipScan(database::forThisThread(config.databasePath))));
    } catch (const TrelvanError &e) {
        std::fprintf(stderr, "trelvan-appserver: %s\n", qPrintable(e.message()));
    }
    // Standard output to a pipe is fully buffered, so without this flush a process waiting for the
    // listening line might not see it before the event loop starts.
    std::fflush(stdout);
    // Both servers are locals of main and live until the event loop returns.
    return app.exec();
}
