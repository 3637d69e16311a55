/*
 * Reads this machine's computer ID and registers it for the given user unless it is already
 * registered, turning each outcome (unreadable ID, database error, newly added, already present)
 * into one log line.
 */
#include "thismachine.h"

#include "database.h"
#include "machineidentity.h"

QString registerThisMachine(const QString &databasePath, const QString &userName)
{
    const QString id = BilgisayarIdAl();
    if (id.isEmpty())
        return QStringLiteral(
            "This machine's computer ID cannot be read (no disk serial, no adapter "
            "address); use --register ID=USER\n");
    bool added = false;
    // added reports whether this call inserted the ID; an empty error with added false means the
    // ID was already there.
    const QString error = database::registerComputerIfNew(databasePath, id, userName, &added);
    if (!error.isEmpty())
        return QStringLiteral("This machine's computer ID %1 was not registered: %2\n")
            .arg(id, error);
    return added ? QStringLiteral("This machine's computer ID %1 registered for %2\n")
                       .arg(id, userName)
                 : QStringLiteral("This machine's computer ID %1 was registered already\n").arg(id);
}
