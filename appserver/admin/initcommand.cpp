/*
 * Sets up a new database from the command line: the schema is created at the given location, an
 * audit entry records it, the state folder is made, and the result is reported both as text and as
 * named fields. Problems leave the body as a thrown UsageError or Refusal, handed to runGuarded.
 */
#include "audit.h"
#include "commandline.h"
#include "commands.h"
#include "database.h"

#include <QDir>

#include <cstdio>

int runInitCommand(const QStringList &words)
{
    admin::CommandLine line(QStringLiteral("init"),
                            QStringLiteral("Makes a new, empty database for the distributor's own data: the schema "
                                           "and its search index, no users, no demo data. Fill it with "
                                           "trelvan-appserver import and users; a database that exists already is "
                                           "left as it is."));
    // When parse returns an exit code, the command ends with it and nothing below runs.
    if (const auto done = line.parse(words, true))
        return *done;
    return admin::runGuarded(QStringLiteral("init"), [&] {
        if (!line.positional().isEmpty())
            throw admin::UsageError(QStringLiteral("init takes no arguments"));
        // createSchema signals success with an empty string; any text is its error and stops the
        // command before the audit entry or the folder.
        if (const QString error = database::createSchema(line.location()); !error.isEmpty())
            throw admin::Refusal(error);
        audit::record(line.db(), admin::CommandLine::who(), QStringLiteral("init"),
                      database::describeLocation(line.location()));
        QDir().mkpath(line.stateFolder());
        line.report(QStringLiteral("made an empty database at %1 (schema version %2)\n"
                                   "next: trelvan-appserver import KIND FILE --db %1 (see import --help), then users "
                                   "and computers")
                        .arg(database::describeLocation(line.location()))
                        .arg(database::schemaVersion),
                    {{QStringLiteral("database"), database::describeLocation(line.location())},
                     {QStringLiteral("schemaVersion"), database::schemaVersion}});
        return admin::exitDone;
    });
}
