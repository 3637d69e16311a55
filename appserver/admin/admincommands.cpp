/*
 * Dispatches the administration subcommands through one static table that holds each command's
 * name, a one-line summary and a handler. isAdminCommand matches a word against the names,
 * adminCommandSummary formats the help lines, and runAdminCommand passes the words after the
 * command to the matching handler. All three read the same table, so a command added there is
 * recognised, listed and runnable at once.
 */
#include "admincommands.h"

#include "commands.h"
#include "notifycommand.h"

#include <cstring>

namespace {

struct Command
{
    const char *name;
    const char *summary;
    int (*run)(const QStringList &words);
};

// runNotifyCommand takes a full argument list, so the program and command words that
// runAdminCommand stripped are put back in front.
int runNotify(const QStringList &words)
{
    return runNotifyCommand(QStringList{QStringLiteral("trelvan-appserver"), QStringLiteral("notify")} + words);
}

const Command commands[] = {
    {"init", "make a new, empty database for the distributor's own data", runInitCommand},
    {"users", "add, list, activate, deactivate and change users, set a one-time password", runUsersCommand},
    {"computers", "register a computer ID for a user, list, revoke", runComputersCommand},
    {"requests", "the web form's registration requests: list, approve, reject", runRequestsCommand},
    {"import", "import an ERP export: stocks, dealers, salesmen, users (import --help)", runImportCommand},
    {"export-orders", "deliver the dealers' orders to the ERP until it acknowledges them", runExportCommand},
    {"audit", "list who changed what", runAuditCommand},
    {"notify", "ask a running server to notify every registered client", runNotify},
};

} // namespace

bool isAdminCommand(const char *word)
{
    for (const Command &c : commands)
        if (std::strcmp(c.name, word) == 0)
            return true;
    return false;
}

QString adminCommandSummary()
{
    QString text;
    // A field width of -9 left-justifies the name, so "init" is padded to nine characters and the
    // summaries line up; "export-orders" is longer and pushes its summary right.
    for (const Command &c : commands)
        text += QStringLiteral("  %1  %2\n").arg(QLatin1StringView(c.name), -9).arg(QLatin1StringView(c.summary));
    return text;
}

int runAdminCommand(const QStringList &arguments)
{
    // With no command word, value(1) is empty, matches no name and falls through to the usage exit
    // 64.
    const QString name = arguments.value(1);
    for (const Command &c : commands)
        if (name == QLatin1StringView(c.name))
            return c.run(arguments.mid(2));
    return 64;
}
