/*
 * Runs the notify command by hand: options are parsed with their defaults, the port and any
 * fingerprint are checked, a NotifyTarget is filled and notifyServer is called once. Its outcome
 * becomes the exit code: 0 with the counts printed, 2 when the server cannot be reached, 64 for
 * bad arguments or a UsageError, and 1 for any other TrelvanError. Every failure message goes to
 * stderr, prefixed with the command's name.
 */
#include "notifycommand.h"

#include "commandline.h"
#include "database.h"
#include "errors.h"
#include "notifyserver.h"
#include "servertrust.h"

#include <QCommandLineParser>

#include <cstdio>

int runNotifyCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Asks a running trelvan-appserver to notify every registered client."));
    const QCommandLineOption helpOpt(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                     QStringLiteral("Show this help."));
    const QCommandLineOption hostOpt(QStringLiteral("host"),
                                     QStringLiteral("Server address (default 127.0.0.1)."),
                                     QStringLiteral("H"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOpt(QStringLiteral("port"),
                                     QStringLiteral("Remote method port (default 9090)."),
                                     QStringLiteral("N"), QStringLiteral("9090"));
    const QCommandLineOption messageOpt(
        QStringLiteral("message"),
        QStringLiteral("Text the notification carries (default \"refresh\")."),
        QStringLiteral("TEXT"), QStringLiteral("refresh"));
    const QCommandLineOption dbOpt(
        QStringLiteral("db"),
        QStringLiteral("The server's database (file or postgresql:// address): the admin secret "
                       "is read from its state folder (default: the server's default database)."),
        QStringLiteral("PATH"));
    const QCommandLineOption stateOpt(QStringLiteral("state-dir"),
                                      QStringLiteral("The server's --state-dir, if it was given one."),
                                      QStringLiteral("DIR"));
    const QCommandLineOption secretOpt(QStringLiteral("secret-file"),
                                       QStringLiteral("Read the admin secret from FILE instead."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption plainOpt(QStringLiteral("no-tls"),
                                      QStringLiteral("The server runs --no-tls."));
    const QCommandLineOption fingerprintOpt(
        QStringLiteral("server-fingerprint"),
        QStringLiteral("Accept the server's certificate by this SHA-256 fingerprint (default: "
                       "the certificate it made beside its database, when there is one)."),
        QStringLiteral("HEX"));
    const QCommandLineOption caOpt(QStringLiteral("ca-file"),
                                   QStringLiteral("PEM file of authorities to verify the server with."),
                                   QStringLiteral("FILE"));
    parser.addOptions({helpOpt, hostOpt, portOpt, messageOpt, dbOpt, stateOpt, secretOpt, plainOpt,
                       fingerprintOpt, caOpt});
    QStringList args = arguments;
    // The parser expects the program name first and only options after it, so the command word at
    // index 1 is dropped; arguments must therefore hold at least two entries.
    args.removeAt(1); // "notify"
    if (!parser.parse(args)) {
        std::fprintf(stderr, "trelvan-appserver notify: %s\n", qPrintable(parser.errorText()));
        return 64;
    }
    if (parser.isSet(helpOpt)) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }
    // The port arrives as text: "abc" fails the conversion, "0" converts but is refused, and
    // "70000" is above 65535 and refused; stray positional arguments share the same refusal.
    bool ok = false;
    const uint port = parser.value(portOpt).toUInt(&ok);
    if (!ok || port == 0 || port > 65535 || !parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr,
                     "trelvan-appserver notify: --port takes a port number; no other arguments\n");
        return 64;
    }

    // The database path is only used to find the state folder, and --state-dir overrides even
    // that.
    const QString database = parser.isSet(dbOpt) ? parser.value(dbOpt) : database::defaultPath();
    admin::NotifyTarget target;
    target.host = parser.value(hostOpt);
    target.port = quint16(port);
    target.tls = !parser.isSet(plainOpt);
    target.stateFolder = parser.isSet(stateOpt) ? parser.value(stateOpt) : database::stateFolder(database);
    target.secretFile = parser.value(secretOpt);
    // An empty fingerprint is passed on as it is, which leaves notifyServer to look for the state
    // folder's certificate.
    target.fingerprint = parser.value(fingerprintOpt);
    target.caFile = parser.value(caOpt);
    // The fingerprint is checked only when given, so a malformed one stops the command here with
    // 64 instead of failing during the connection.
    if (parser.isSet(fingerprintOpt) && parseFingerprint(target.fingerprint).isEmpty()) {
        std::fprintf(stderr, "trelvan-appserver notify: --server-fingerprint takes the 32 bytes of a SHA-256 in hex\n");
        return 64;
    }
    // Catch clauses are tried from the top, so ConnectionError and UsageError are matched before
    // the general TrelvanError clause; keep that order if they derive from it.
    try {
        const admin::NotifyResult result = admin::notifyServer(target, parser.value(messageOpt));
        std::printf("notified %d of %d registered clients\n", result.notified, result.channels);
        return 0;
    } catch (const ConnectionError &e) {
        std::fprintf(stderr, "trelvan-appserver notify: cannot reach the server: %s\n",
                     qPrintable(e.message()));
        return 2;
    } catch (const admin::UsageError &e) {
        std::fprintf(stderr, "trelvan-appserver notify: %s\n", qPrintable(e.message()));
        return 64;
    } catch (const TrelvanError &e) {
        std::fprintf(stderr, "trelvan-appserver notify: %s\n", qPrintable(e.message()));
        return 1;
    }
}
