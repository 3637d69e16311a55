/*
 * Implements `audit`, which declares --since, --action and --limit on a CommandLine and parses
 * them. Inside runGuarded it checks the values, reads audit::entries and prints them as a Listing.
 * A bad value throws UsageError, which runGuarded turns into exit 64 with a message.
 */
#include "audit.h"
#include "commandline.h"
#include "commands.h"

#include <QJsonDocument>
#include <QJsonObject>

int runAuditCommand(const QStringList &words)
{
    admin::CommandLine line(QStringLiteral("audit"),
                            QStringLiteral("Lists who changed the distributor's data, newest first: imports, "
                                           "exports, approvals, registrations, revocations, users."));
    const QCommandLineOption sinceOpt(QStringLiteral("since"), QStringLiteral("Only from this day on (yyyy-mm-dd)."),
                                      QStringLiteral("DATE"));
    const QCommandLineOption actionOpt(QStringLiteral("action"),
                                       QStringLiteral("Only this action (import, export, approve, reject, register, "
                                                      "revoke, user-add, ...)."),
                                       QStringLiteral("WORD"));
    const QCommandLineOption limitOpt(QStringLiteral("limit"), QStringLiteral("At most N entries (default 100)."),
                                      QStringLiteral("N"), QStringLiteral("100"));
    line.addOption(sinceOpt);
    line.addOption(actionOpt);
    line.addOption(limitOpt);
    // parse returns an exit code when it printed help or refused the command line or the database;
    // nothing more runs then.
    if (const auto done = line.parse(words))
        return *done;
    return admin::runGuarded(QStringLiteral("audit"), [&] {
        QDateTime since;
        if (line.parser().isSet(sinceOpt)) {
            const QDate day = QDate::fromString(line.parser().value(sinceOpt), Qt::ISODate);
            if (!day.isValid())
                throw admin::UsageError(QStringLiteral("--since takes a day as yyyy-mm-dd"));
            // The filter starts at the beginning of that day in local time.
            since = day.startOfDay();
        }
        bool ok = false;
        // limitOpt defaults to "100"; a non-number such as "ten", or 0, is a usage error.
        const int limit = line.parser().value(limitOpt).toInt(&ok);
        if (!ok || limit < 1)
            throw admin::UsageError(QStringLiteral("--limit takes a positive number"));
        admin::Listing listing{{QStringLiteral("id"), QStringLiteral("time"), QStringLiteral("who"),
                                QStringLiteral("action"), QStringLiteral("object"), QStringLiteral("details")},
                               {QStringLiteral("NO"), QStringLiteral("TIME"), QStringLiteral("WHO"),
                                QStringLiteral("ACTION"), QStringLiteral("OBJECT"), QStringLiteral("DETAILS")},
                               {}};
        // Without --action the value is an empty string, which audit::entries takes as no action
        // filter.
        for (const audit::Entry &e : audit::entries(line.db(), since, line.parser().value(actionOpt), limit))
            listing.rows.append({e.id, e.when.toString(Qt::ISODate), e.who, e.action, e.object,
                                 line.json() ? QJsonDocument::fromJson(e.details.toUtf8()).object().toVariantMap()
                                             : QVariant(e.details)});
        line.print(listing);
        return admin::exitDone;
    });
}
