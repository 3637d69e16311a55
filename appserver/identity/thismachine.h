#pragma once

#include <QString>

// Registers the computer ID of the machine the server runs on for userName, so that a
// client started here logs in at once; an ID registered already (to anyone) is left as
// it is. Returns the line for the start-up log.
QString registerThisMachine(const QString &databasePath, const QString &userName);
