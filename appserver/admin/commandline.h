#pragma once

// What every administration subcommand shares: its command line (--db, --config,
// --state-dir, --json, --help, and the command's own options), the database it works on,
// who runs it, and how it prints. A subcommand throws UsageError for a command line it
// cannot take (exit 64) and Refusal for a request it refuses (exit 1).

#include "errors.h"
#include "notifyserver.h"

#include <QCommandLineParser>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

namespace admin {

inline constexpr int exitDone = 0;
inline constexpr int exitRefused = 1;
inline constexpr int exitUsage = 64;

class UsageError : public TrelvanError
{
    using TrelvanError::TrelvanError;
};
class Refusal : public TrelvanError
{
    using TrelvanError::TrelvanError;
};

// A listing as the terminal shows it (aligned columns under captions) or as a script reads
// it (--json: an array of objects under the keys).
struct Listing
{
    QStringList keys;
    QStringList captions;
    QList<QVariantList> rows;
};

class CommandLine
{
public:
    // command: "users list"; description: one line for --help.
    CommandLine(const QString &command, const QString &description);

    QCommandLineParser &parser() { return m_parser; }
    const QCommandLineParser &parser() const { return m_parser; }
    void addOption(const QCommandLineOption &option) { m_parser.addOption(option); }
    void addPositional(const QString &name, const QString &description, const QString &syntax = {});

    // Parses arguments (the words after the command's own); returns the exit code when the
    // command is done already (--help, --version, a usage error printed), else nullopt.
    // The database is opened and its schema brought forward; one without a schema is
    // refused unless allowNoDatabase.
    std::optional<int> parse(const QStringList &arguments, bool allowNoDatabase = false);

    QString location() const { return m_location; }
    QString stateFolder() const { return m_stateFolder; }
    bool json() const { return m_json; }
    // The server of this database on this machine: --config's port and encryption, else the
    // defaults.
    NotifyTarget server() const;
    QSqlDatabase db() const;
    QStringList positional() const { return m_parser.positionalArguments(); }
    // The positional argument at i, or a UsageError naming what is missing.
    QString positionalAt(int i, const QString &what) const;
    // Who runs the command, for the audit: the operating-system user (through sudo, the one
    // who called it).
    static QString who();

    void print(const Listing &listing) const;
    // A line for the terminal; with --json, one object instead.
    void report(const QString &line, const QVariantMap &json = {}) const;

private:
    QString m_command;
    QCommandLineParser m_parser;
    QString m_location, m_stateFolder;
    bool m_json = false;
    quint16 m_serverPort = 9090;
    bool m_serverTls = true;
};

// Runs work, turning what it throws into a message on standard error and the exit code.
int runGuarded(const QString &command, const std::function<int()> &work);

} // namespace admin
