/*
 * Gives every administration subcommand the same command-line handling and the same opening of the
 * database. A command constructs a CommandLine, adds its own options and calls parse, which works
 * out the database location and state folder from --config, --db and --state-dir and then opens
 * the database. Only after parse returns nullopt should the command use db(), server() or the
 * parsed values. print and report write results as aligned text or as JSON, and runGuarded turns
 * thrown errors into messages and exit codes.
 */
#include "commandline.h"

#include "database.h"
#include "serveroptions.h"
#include "settingsfile.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <pwd.h>
#include <unistd.h>

namespace admin {
namespace {

// These options live at file scope so that the constructor can add them to every parser and parse
// can test them with isSet.
const QCommandLineOption helpOpt(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                 QStringLiteral("Show this help."));
const QCommandLineOption dbOpt(QStringLiteral("db"),
                               QStringLiteral("The database: a SQLite file or postgresql://user@host:port/dbname "
                                              "(default: the one of --config, else the server's default)."),
                               QStringLiteral("PATH|URL"));
const QCommandLineOption configOpt(QStringLiteral("config"),
                                   QStringLiteral("The server's settings file: its db and state-dir are used."),
                                   QStringLiteral("FILE"));
const QCommandLineOption stateOpt(QStringLiteral("state-dir"), QStringLiteral("The server's --state-dir."),
                                  QStringLiteral("DIR"));
const QCommandLineOption jsonOpt(QStringLiteral("json"), QStringLiteral("Print for a script: JSON."));

// Booleans print as yes/no; every other value prints through QVariant::toString.
QString cell(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    return v.toString();
}

} // namespace

CommandLine::CommandLine(const QString &command, const QString &description) : m_command(command)
{
    m_parser.setApplicationDescription(description);
    m_parser.addOptions({helpOpt, dbOpt, configOpt, stateOpt, jsonOpt});
}

void CommandLine::addPositional(const QString &name, const QString &description, const QString &syntax)
{
    m_parser.addPositionalArgument(name, description, syntax);
}

std::optional<int> CommandLine::parse(const QStringList &arguments, bool allowNoDatabase)
{
    // QCommandLineParser wants the program's name first.
    const QStringList args = QStringList{QStringLiteral("trelvan-appserver ") + m_command} + arguments;
    // The command is part of the program name, so the usage line in --help reads
    // "trelvan-appserver audit".
    if (!m_parser.parse(args)) {
        std::fprintf(stderr, "trelvan-appserver %s: %s\n(see trelvan-appserver %s --help)\n", qPrintable(m_command),
                     qPrintable(m_parser.errorText()), qPrintable(m_command));
        return exitUsage;
    }
    if (m_parser.isSet(helpOpt)) {
        std::printf("%s", qPrintable(m_parser.helpText()));
        return exitDone;
    }
    m_json = m_parser.isSet(jsonOpt);
    QString location, state;
    // The settings file is parsed with the server's own option set, so its db, state-dir, port and
    // plain settings are read. --db and --state-dir given on the command line override them below.
    if (m_parser.isSet(configOpt)) {
        QString error;
        const ServerOptions server;
        const QStringList fromFile = argumentsFromSettingsFile(m_parser.value(configOpt), server.settings(), &error);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "trelvan-appserver %s: %s\n", qPrintable(m_command), qPrintable(error));
            return exitUsage;
        }
        QCommandLineParser settings;
        settings.addOptions(server.settings());
        settings.parse(QStringList{QStringLiteral("settings")} + fromFile);
        location = settings.value(server.dbOpt);
        state = settings.value(server.stateOpt);
        // Without --config, the member defaults of port 9090 and TLS stay in force; plain in the
        // file turns TLS off.
        m_serverPort = quint16(settings.value(server.portOpt).toUInt());
        m_serverTls = !settings.isSet(server.plainOpt);
    }
    if (m_parser.isSet(dbOpt))
        location = m_parser.value(dbOpt);
    if (m_parser.isSet(stateOpt))
        state = m_parser.value(stateOpt);
    if (location.isEmpty())
        location = database::defaultPath();
    m_location = location;
    // Without a state folder from either source, one is derived from the database location.
    m_stateFolder = state.isEmpty() ? database::stateFolder(location) : state;
    if (const QString error = database::checkLocation(location); !error.isEmpty()) {
        std::fprintf(stderr, "trelvan-appserver %s: %s\n", qPrintable(m_command), qPrintable(error));
        return exitUsage;
    }
    // Only the location has been checked at this point, so a command passing allowNoDatabase can
    // work on a location that holds no database yet.
    if (allowNoDatabase)
        return std::nullopt;
    database::Contents contents = database::Contents::Nothing;
    database::NewDatabase none;
    none.checkSearchIndex = false;
    // The search index check is switched off. A location that cannot be prepared, or one that
    // holds nothing, is a refusal (exit 1), not a usage error.
    if (const QString error = database::prepare(location, none, &contents); !error.isEmpty()) {
        std::fprintf(stderr, "trelvan-appserver %s: %s\n", qPrintable(m_command), qPrintable(error));
        return exitRefused;
    }
    if (contents == database::Contents::Nothing) {
        std::fprintf(stderr,
                     "trelvan-appserver %s: %s holds no Trelvan database (make one with trelvan-appserver init)\n",
                     qPrintable(m_command), qPrintable(database::describeLocation(location)));
        return exitRefused;
    }
    return std::nullopt;
}

NotifyTarget CommandLine::server() const
{
    NotifyTarget target;
    target.port = m_serverPort;
    target.tls = m_serverTls;
    target.stateFolder = m_stateFolder;
    return target;
}

QSqlDatabase CommandLine::db() const
{
    return database::forThisThread(m_location);
}

// A missing word and one that is only whitespace both count as missing; for example, with one
// word, positionalAt(1, "the user") throws "the user is missing".
QString CommandLine::positionalAt(int i, const QString &what) const
{
    const QStringList words = positional();
    if (i >= words.size() || words.at(i).trimmed().isEmpty())
        throw UsageError(QStringLiteral("%1 is missing").arg(what));
    return words.at(i);
}

// SUDO_USER comes first so the audit names whoever ran sudo rather than root; failing that, the
// effective user's name, and finally the bare uid.
QString CommandLine::who()
{
    if (const QString sudo = qEnvironmentVariable("SUDO_USER"); !sudo.isEmpty())
        return sudo;
    if (const passwd *pw = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(::geteuid());
}

void CommandLine::print(const Listing &listing) const
{
    // Each row becomes an object keyed by keys; a cell without a key, or a key without a cell, is
    // dropped.
    if (m_json) {
        QJsonArray array;
        for (const QVariantList &row : listing.rows) {
            QJsonObject object;
            for (qsizetype c = 0; c < listing.keys.size() && c < row.size(); ++c)
                object.insert(listing.keys.at(c), QJsonValue::fromVariant(row.at(c)));
            array.append(object);
        }
        std::printf("%s\n", QJsonDocument(array).toJson(QJsonDocument::Indented).constData());
        return;
    }
    if (listing.rows.isEmpty()) {
        std::printf("(none)\n");
        return;
    }
    // Each column is as wide as its longest caption or cell; every column except the last is
    // padded to that width plus 2, so caption "WHO" over "root" takes 6 columns.
    QList<qsizetype> widths;
    for (const QString &caption : listing.captions)
        widths.append(caption.size());
    for (const QVariantList &row : listing.rows)
        for (qsizetype c = 0; c < row.size() && c < widths.size(); ++c)
            widths[c] = qMax(widths[c], cell(row.at(c)).size());
    auto line = [&](const QStringList &cells) {
        QString text;
        for (qsizetype c = 0; c < cells.size(); ++c)
            text += c + 1 < cells.size() ? cells.at(c).leftJustified(widths[c] + 2) : cells.at(c);
        std::printf("%s\n", qPrintable(text));
    };
    line(listing.captions);
    for (const QVariantList &row : listing.rows) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << cell(v);
        line(cells);
    }
}

void CommandLine::report(const QString &line, const QVariantMap &json) const
{
    if (m_json)
        std::printf("%s\n", QJsonDocument(QJsonObject::fromVariantMap(json)).toJson(QJsonDocument::Compact).constData());
    else
        std::printf("%s\n", qPrintable(line));
}

// UsageError is caught before TrelvanError, its base, so it gets exit 64; Refusal and any other
// TrelvanError get exit 1.
int runGuarded(const QString &command, const std::function<int()> &work)
{
    try {
        return work();
    } catch (const UsageError &e) {
        std::fprintf(stderr, "trelvan-appserver %s: %s\n(see trelvan-appserver %s --help)\n", qPrintable(command),
                     qPrintable(e.message()), qPrintable(command));
        return exitUsage;
    } catch (const TrelvanError &e) {
        std::fprintf(stderr, "trelvan-appserver %s: %s\n", qPrintable(command), qPrintable(e.message()));
        return exitRefused;
    }
}

} // namespace admin
