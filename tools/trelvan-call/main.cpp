// trelvan-call: calls one remote method of the application server by name.

#include "callformat.h"
#include "errors.h"
#include "loginmessage.h"
#include "machineidentity.h"
#include "replycoding.h"
#include "trelvanversion.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QTextStream>

namespace {
// 64 is the usage code from the BSD sysexits convention. 2 means the server could not be reached,
// and 1 means the server refused or failed the call.
enum ExitCode { Ok = 0, Remote = 1, NoConnection = 2, Usage = 64 };

// A null prints as null whatever its kind. Otherwise the kind decides which alternative std::get
// reads, so the kind must match what the value holds.
QString describeValue(const WireValue &value, WireKind kind, bool json, const QString &outFile)
{
    if (isNull(value))
        return QStringLiteral("null");
    switch (kind) {
    case WireKind::Integer:
    case WireKind::Int64: return QString::number(std::get<qint64>(value));
    // Seventeen significant digits are enough for any double to read back as the same value.
    case WireKind::Double: return QString::number(std::get<double>(value), 'g', 17);
    case WireKind::Boolean: return std::get<bool>(value) ? QStringLiteral("true") : QStringLiteral("false");
    case WireKind::Stream: {
        const QByteArray &bytes = std::get<QByteArray>(value);
        // Without --out a stream is only summed up by its size. Out-parameters are always given an
        // empty outFile, so only a result stream can be written to a file.
        if (outFile.isEmpty())
            return QStringLiteral("stream of %1 bytes").arg(bytes.size());
        QFile file(outFile);
        // A short write counts as a failure, just as a failed open does.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw ConversionError(QStringLiteral("Cannot write %1: %2").arg(outFile, file.errorString()));
        return QStringLiteral("stream of %1 bytes written to %2").arg(bytes.size()).arg(outFile);
    }
    case WireKind::ResultSet:
    case WireKind::DataPacket: return formatTable(std::get<DataTable>(value), json);
    // Every kind not named above is read as text.
    default: return std::get<QString>(value);
    }
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("trelvan-call"));
    QCoreApplication::setApplicationVersion(QLatin1StringView(trelvanVersion));
    QTextStream out(stdout), err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Calls a remote method of the Trelvan application server and prints the out-parameters\n"
        "and the result. Arguments follow the method's declared parameters, out-parameters left out;\n"
        "records and JSON are given as JSON text or @file."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption hostOpt(QStringLiteral("host"), QStringLiteral("Server address (default 127.0.0.1)."), QStringLiteral("H"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("Server port (default 9090)."), QStringLiteral("N"), QStringLiteral("9090"));
    const QCommandLineOption jsonOpt(QStringLiteral("json"), QStringLiteral("Print tables as JSON."));
    const QCommandLineOption outOpt(QStringLiteral("out"), QStringLiteral("Write a stream result to FILE."), QStringLiteral("FILE"));
    const QCommandLineOption listOpt(QStringLiteral("list"), QStringLiteral("List the remote methods and exit."));
    const QCommandLineOption userOpt(QStringLiteral("user"), QStringLiteral("Log in as this user first (with --password)."), QStringLiteral("NAME"));
    const QCommandLineOption passwordOpt(QStringLiteral("password"), QStringLiteral("The user's password (other users of this machine can see a command line; --password-file keeps it off)."), QStringLiteral("TEXT"));
    const QCommandLineOption passwordFileOpt(QStringLiteral("password-file"), QStringLiteral("Read the user's password from the first line of FILE, - for standard input."), QStringLiteral("FILE"));
    const QCommandLineOption computerOpt(QStringLiteral("computer-id"), QStringLiteral("Computer ID to log in from (default: this machine's)."), QStringLiteral("ID"));
    const QCommandLineOption tokenOpt(QStringLiteral("token"), QStringLiteral("Greet with a token an earlier login gave, instead of logging in."), QStringLiteral("TOKEN"));
    const QCommandLineOption plainOpt(QStringLiteral("no-tls"), QStringLiteral("Speak plain text to a server started --no-tls. By default the connection is encrypted and the server must verify (system authorities, --ca-file or --server-fingerprint)."));
    const QCommandLineOption fingerprintOpt(QStringLiteral("server-fingerprint"), QStringLiteral("Accept the server's certificate by its SHA-256 fingerprint, as the server prints it."), QStringLiteral("HEX"));
    const QCommandLineOption caOpt(QStringLiteral("ca-file"), QStringLiteral("PEM file of further authorities to verify the server with."), QStringLiteral("FILE"));
    const QCommandLineOption insecureOpt(QStringLiteral("insecure"), QStringLiteral("Accept any certificate: only for a test server you have not pinned."));
    const QCommandLineOption compressOpt(QStringLiteral("compress"), QStringLiteral("Reply codings to offer: auto (the default: all this program reads, except to a server on loopback), none, or a list such as zstd,deflate."), QStringLiteral("CODINGS"), QStringLiteral("auto"));
    const QCommandLineOption wireOpt(QStringLiteral("wire"), QStringLiteral("Print the call's bytes on the wire to standard error: the request, and the reply as it came and plain."));
    parser.addOptions({hostOpt, portOpt, jsonOpt, outOpt, listOpt, userOpt, passwordOpt, passwordFileOpt, computerOpt, tokenOpt,
                       plainOpt, fingerprintOpt, caOpt, insecureOpt, compressOpt, wireOpt});
    parser.addPositionalArgument(QStringLiteral("METHOD"), QStringLiteral("Remote method name, e.g. EchoString."));
    parser.addPositionalArgument(QStringLiteral("ARG"), QStringLiteral("Arguments in declared order."), QStringLiteral("[ARG...]"));
    // parse(), unlike process(), leaves errors to this code, so a bad option exits with Usage
    // instead of Qt's own exit.
    if (!parser.parse(app.arguments())) {
        err << "trelvan-call: " << parser.errorText() << "\n";
        return Usage;
    }
    // showHelp and showVersion end the process themselves.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(Ok);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    // --list needs no connection and ignores any positional arguments.
    if (parser.isSet(listOpt)) {
        for (const MethodInfo &m : allMethods())
            out << describeMethod(m) << "\n";
        return Ok;
    }

    QStringList args = parser.positionalArguments();
    if (args.isEmpty()) {
        err << "trelvan-call: name a method (--list shows them)\n";
        return Usage;
    }
    // takeFirst leaves only the method's arguments in args, which is why the error below reads the
    // name from the parser again.
    const MethodInfo *method = findMethod(args.takeFirst());
    if (!method) {
        err << "trelvan-call: no remote method named " << parser.positionalArguments().first() << "\n";
        return Usage;
    }
    // params gets one entry per declared parameter, with out-parameters as empty placeholders, so
    // reply positions line up with method->params. next counts the arguments used. For example,
    // (a, out b, c) given "1" "2" gives params [1, {}, 2] and next 2.
    std::vector<WireValue> params;
    qsizetype next = 0;
    try {
        for (const ParamInfo &p : method->params) {
            if (p.out) {
                params.emplace_back();
                continue;
            }
            if (next >= args.size())
                throw ConversionError(QStringLiteral("missing argument %1").arg(QLatin1StringView(p.name)));
            params.push_back(parseArgument(p, args[next++]));
        }
        // Arguments left over after every in-parameter has one are an error too.
        if (next != args.size())
            throw ConversionError(QStringLiteral("too many arguments"));
    } catch (const TrelvanError &e) {
        // Argument errors print the method's signature as the usage line.
        err << "trelvan-call: " << e.message() << "\nusage: " << describeMethod(*method) << "\n";
        return Usage;
    }

    const bool passwordGiven = parser.isSet(passwordOpt) || parser.isSet(passwordFileOpt);
    // --user needs exactly one of the two password options and no --token. For example, --user
    // alone makes isSet(userOpt) true and passwordGiven false, so the two differ and the command
    // exits with Usage.
    if (parser.isSet(userOpt) != passwordGiven || (parser.isSet(passwordOpt) && parser.isSet(passwordFileOpt)) ||
        (parser.isSet(userOpt) && parser.isSet(tokenOpt))) {
        err << "trelvan-call: --user goes with one of --password and --password-file, and not with --token\n";
        return Usage;
    }
    QString password = parser.value(passwordOpt);
    if (parser.isSet(passwordFileOpt)) {
        QFile file;
        const QString path = parser.value(passwordFileOpt);
        // "-" opens standard input as a FILE*; otherwise the comma expression sets the file name
        // and then opens it.
        const bool opened = path == u"-" ? file.open(stdin, QIODevice::ReadOnly) : (file.setFileName(path), file.open(QIODevice::ReadOnly));
        if (!opened) {
            err << "trelvan-call: cannot read " << path << ": " << file.errorString() << "\n";
            return Usage;
        }
        // Only the first line is read, at most 4096 bytes, and both \n and \r are removed, so a
        // file with CRLF line ends gives the same password.
        password = QString::fromUtf8(file.readLine(4096)).remove(u'\n').remove(u'\r');
    }
    TSQLConnection connection;
    connection.SetParam(QStringLiteral("HostName"), parser.value(hostOpt));
    connection.SetParam(QStringLiteral("Port"), parser.value(portOpt));
    // The fingerprint is checked before any connection; parseFingerprint gives an empty result for
    // text it cannot read.
    if (parser.isSet(fingerprintOpt) && parseFingerprint(parser.value(fingerprintOpt)).isEmpty()) {
        err << "trelvan-call: --server-fingerprint takes the 32 bytes of a SHA-256 in hex\n";
        return Usage;
    }
    if (parser.isSet(plainOpt) && (parser.isSet(fingerprintOpt) || parser.isSet(caOpt) || parser.isSet(insecureOpt))) {
        err << "trelvan-call: --no-tls goes with none of --server-fingerprint, --ca-file and --insecure\n";
        return Usage;
    }
    // With TLS on, all four parameters are set, and an option that was not given is passed as an
    // empty string.
    if (!parser.isSet(plainOpt)) {
        connection.SetParam(QStringLiteral("Tls"), QStringLiteral("1"));
        connection.SetParam(QStringLiteral("ServerFingerprint"), parser.value(fingerprintOpt));
        connection.SetParam(QStringLiteral("CaFile"), parser.value(caOpt));
        connection.SetParam(QStringLiteral("Insecure"), parser.isSet(insecureOpt) ? QStringLiteral("1") : QString());
    }
    const QString codings = parser.value(compressOpt);
    // auto and none must each stand alone, and any other name must be one that coding::fromName
    // knows. For example, "zstd,auto" fails on auto because the list has two names. An empty value
    // gives an empty list and passes.
    const QStringList names = codings.split(u',', Qt::SkipEmptyParts);
    for (const QString &name : names) {
        const bool alone = name == u"auto" || name == u"none";
        if ((alone && names.size() > 1) || (!alone && coding::fromName(name) == coding::Coding::None)) {
            err << "trelvan-call: --compress takes auto, none or some of " << coding::supported().join(u',')
                << ", not " << name << "\n";
            return Usage;
        }
    }
    // none is passed on as an empty string, while auto and lists are passed as they were given.
    connection.SetParam(QStringLiteral("Codings"), codings == u"none" ? QString() : codings);
    // The token is always set, and it is empty when --token was not given.
    connection.SetToken(parser.value(tokenOpt));
    try {
        // A failure to open exits with NoConnection before any login or call.
        connection.Open();
    } catch (const TrelvanError &e) {
        err << "trelvan-call: " << e.message() << "\n";
        return NoConnection;
    }
    if (parser.isSet(userOpt)) {
        // The computer ID defaults to what BilgisayarIdAl returns.
        const QString computerId = parser.isSet(computerOpt) ? parser.value(computerOpt) : BilgisayarIdAl();
        try {
            // This connection is the user's then; the token ends when the call is done.
            const login::Reply reply =
                connection.LogIn({computerId, parser.value(userOpt), password});
            // A refusal comes back as a reply rather than an exception and exits with Remote.
            if (reply.refused != login::Refusal::None) {
                err << "trelvan-call: login refused: " << login::refusalText(reply.refused) << "\n";
                return Remote;
            }
        } catch (const ConnectionError &e) {
            err << "trelvan-call: " << e.message() << "\n";
            return NoConnection;
        } catch (const TrelvanError &e) {
            err << "trelvan-call: login: " << e.message() << "\n";
            return Remote;
        }
    }
    // The guard is declared after the login, so a failed login returns without logging out. It is
    // also declared after connection, so it runs before connection is destroyed, on every return
    // below.
    const auto logout = qScopeGuard([&] {
        if (parser.isSet(userOpt))
            connection.Logout();
    });
    try {
        TServerMethods1Client client(&connection);
        // The reply holds one value per declared parameter at the same positions, with the result
        // as its last element.
        const std::vector<WireValue> reply = client.Invoke(*method, std::move(params));
        if (parser.isSet(wireOpt)) {
            // The byte counts are those of the call just made, printed before the results.
            const TSQLConnection::WireBytes &wire = connection.LastExchange();
            err << "wire: request " << wire.sent << " bytes, reply " << wire.received << " bytes";
            if (!wire.coding.isEmpty())
                err << " in " << wire.coding << ", " << wire.plain << " plain";
            else
                err << " plain";
            err << "\n";
            err.flush();
        }
        const bool json = parser.isSet(jsonOpt);
        const QString outFile = parser.value(outOpt);
        // Out-parameters print in declared order as "name = value".
        for (size_t i = 0; i < method->params.size(); ++i)
            if (method->params[i].out)
                out << method->params[i].name << " = "
                    << describeValue(reply[i], method->params[i].kind, json, QString()) << "\n";
        if (method->hasResult())
            out << describeValue(reply.back(), method->result, json, outFile) << "\n";
    } catch (const TrelvanError &e) {
        // Output already written to stdout is flushed first so it comes out ahead of the error
        // text.
        out.flush();
        err << e.message() << "\n";
        return Remote;
    }
    return Ok;
}
