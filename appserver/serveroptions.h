/*
 * Declares the server's command-line options as QCommandLineOption members of one struct, so the
 * server and the administration subcommands build the same set. An option given a fourth argument
 * takes a value with that default. One with three arguments takes a value with no default. The two
 * with only a name and a description are flags. settings() lists all of them for the parser and
 * for help, and demoGenerator() picks out the seven that shape a new demo database.
 */
#pragma once

// The options of the server itself, which its settings file (--config) may also set; the
// administration subcommands read the same file for the database and state folder.

#include <QCommandLineOption>
#include <QList>

#include "appserverconfig.h" // limitNames
#include "trelvanversion.h"

// Every member is const and built with the struct, so a ServerOptions can be constructed or copied
// but not assigned.
struct ServerOptions
{
    // Defaults are held as text; for example, the parser returns the string "9090" for --port when
    // the option is absent.
    const QCommandLineOption listenOpt{QStringLiteral("listen"), QStringLiteral("Address to listen on (default 127.0.0.1)."), QStringLiteral("ADDR"), QStringLiteral("127.0.0.1")};
    const QCommandLineOption portOpt{QStringLiteral("port"), QStringLiteral("Remote method port (default 9090; 0 picks a free one)."), QStringLiteral("N"), QStringLiteral("9090")};
    const QCommandLineOption webPortOpt{QStringLiteral("web-port"), QStringLiteral("Web port (default 8080)."), QStringLiteral("M"), QStringLiteral("8080")};
    // With no default, the parser's value for --db is an empty string when the option is not
    // given.
    const QCommandLineOption dbOpt{QStringLiteral("db"), QStringLiteral("SQLite database file, or a PostgreSQL database as postgresql://user@host:port/dbname (its password from PGPASSWORD or a password file, PGPASSFILE); made by init or --demo."), QStringLiteral("PATH|URL")};
    const QCommandLineOption stateOpt{QStringLiteral("state-dir"), QStringLiteral("Folder of the server's own files, the admin secret and its certificate (default: beside a SQLite database; the application-data folder for PostgreSQL)."), QStringLiteral("DIR")};
    const QCommandLineOption registerOpt{QStringLiteral("register"), QStringLiteral("Register computer ID for user (repeatable)."), QStringLiteral("ID=USER")};
    const QCommandLineOption stocksOpt{QStringLiteral("stocks"), QStringLiteral("Stocks in a new demo database (default 5000)."), QStringLiteral("N"), QStringLiteral("5000")};
    // The demo-data counts are plain text here; a count such as "16" becomes a number only where
    // the value is read.
    const QCommandLineOption dealerOrdersOpt{QStringLiteral("dealer-orders"), QStringLiteral("Orders of the demo dealer BAYI (account 1001) in a new demo database (default 16)."), QStringLiteral("N"), QStringLiteral("16")};
    const QCommandLineOption boardBalancesOpt{QStringLiteral("board-balances"), QStringLiteral("Outstanding order lines of one dealer on TEMSILCI's customer board in a new demo database (default 0: its ordinary orders)."), QStringLiteral("M"), QStringLiteral("0")};
    const QCommandLineOption statementMovementsOpt{QStringLiteral("statement-movements"), QStringLiteral("Statement movements of BAYI's account 1001 in a new demo database (default 0: as its orders and payments give)."), QStringLiteral("N"), QStringLiteral("0")};
    const QCommandLineOption largeReceiptOpt{QStringLiteral("large-receipt-mb"), QStringLiteral("Give BAYI's newest card receipt a scanned slip that makes its PDF about M MiB, 1 to 200, in a new demo database (default 0: none)."), QStringLiteral("M"), QStringLiteral("0")};
    const QCommandLineOption reportOrdersOpt{QStringLiteral("report-orders"), QStringLiteral("Orders for the salesman's reports, spread over forty salesmen of their own in the last thirty days, in a new demo database (default 0)."), QStringLiteral("N"), QStringLiteral("0")};
    const QCommandLineOption seedOpt{QStringLiteral("seed"), QStringLiteral("Seed of the demo data (default 1)."), QStringLiteral("N"), QStringLiteral("1")};
    // The required client version defaults to the major version constant both in the help text and
    // as the value, so the two always agree.
    const QCommandLineOption versionOpt{QStringLiteral("client-version"), QStringLiteral("Client version the server requires (default %1).").arg(trelvanMajorVersion), QStringLiteral("N"), QString::number(trelvanMajorVersion)};
    const QCommandLineOption setupFileOpt{QStringLiteral("setup-file"), QStringLiteral("File served as exe/TrelvanOtoSetup.exe (default: a short generated one)."), QStringLiteral("PATH")};
    const QCommandLineOption notifyAnswerOpt{QStringLiteral("notify-answer-ms"), QStringLiteral("Time a client has to answer a notification (default 10000)."), QStringLiteral("MS"), QStringLiteral("10000")};
    // The help text is built at construction from limitNames(), so it lists whatever limit names
    // appserverconfig.h provides.
    const QCommandLineOption limitOpt{QStringLiteral("limit"), QStringLiteral("Set a limit of the remote method port (repeatable): ") + limitNames() + QStringLiteral(". Connections default to what the open-file limit allows, 64 from one address; a greeting within 10 s; 30 minutes idle; a request of at most 1024 KB, whole within 10 s plus 1 s per 16 KB; 64 MB of unfinished requests in all."), QStringLiteral("NAME=VALUE")};
    // A flag takes no value; only whether it is present matters.
    const QCommandLineOption plainOpt{QStringLiteral("no-tls"), QStringLiteral("Serve the remote method and web ports unencrypted: only behind a proxy that encrypts, or for tests. By default both are encrypted with --cert/--key, or with server.crt/server.key in the state folder, made on first start (self-signed; its SHA-256 fingerprint is printed).")};
    const QCommandLineOption certOpt{QStringLiteral("cert"), QStringLiteral("PEM certificate (with its chain) to encrypt with instead; needs --key."), QStringLiteral("PATH")};
    const QCommandLineOption keyOpt{QStringLiteral("key"), QStringLiteral("PEM private key of --cert."), QStringLiteral("PATH")};
    // A flag like --no-tls; its help names the generator options it gives meaning to.
    const QCommandLineOption demoOpt{QStringLiteral("demo"), QStringLiteral("Serve the demo world: a new database is filled with it (--stocks and the other generator options shape it), this machine is registered for BAYI and the demo logins are printed. Without it the server serves only a database made by init or --demo.")};

    // Every option above, in the order --help lists them.
    QList<QCommandLineOption> settings() const
    {
        // This is the order --help shows. demoOpt comes right after stateOpt here though it is
        // declared last, and each of the 21 members appears exactly once.
        return {listenOpt, portOpt, webPortOpt, dbOpt, stateOpt, demoOpt, registerOpt, stocksOpt, dealerOrdersOpt, boardBalancesOpt, statementMovementsOpt, largeReceiptOpt, reportOrdersOpt, seedOpt, versionOpt, setupFileOpt, notifyAnswerOpt, limitOpt, plainOpt, certOpt, keyOpt};
    }
    // The demo world's generator options: only with --demo.
    QList<QCommandLineOption> demoGenerator() const
    {
        // These seven are also in settings(); this list separates the ones that only matter when
        // --demo fills a new database.
        return {stocksOpt, dealerOrdersOpt, boardBalancesOpt, statementMovementsOpt, largeReceiptOpt, reportOrdersOpt, seedOpt};
    }
};
