#pragma once

// The server's SQLite database: one file, schema versioned, one Qt connection per thread.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

struct DemoOptions;

namespace database {

inline constexpr int schemaVersion = 2;

// Where the server keeps its database when not told: the application-data folder.
QString defaultPath();

// Creates or upgrades the schema of the file at path and fills an empty database with
// the demo data. Returns an error text, empty on success.
QString prepare(const QString &path, const DemoOptions &demo);

// Registers computerId for the user named userName (replacing an earlier registration).
// Returns an error text, empty on success.
QString registerComputer(const QString &path, const QString &computerId, const QString &userName);
// The same, but an ID registered already (to anyone) is kept; *added tells which happened.
QString registerComputerIfNew(const QString &path, const QString &computerId,
                              const QString &userName, bool *added);

// The demo logins for the start-up banner: user, password, type, registered computer IDs.
QString describeLogins(const QString &path);

// This thread's connection to the file (opened on first use).
QSqlDatabase forThisThread(const QString &path);
void closeForThisThread();

// Runs a prepared query; throws RemoteError with the driver's text on failure.
void exec(QSqlQuery &query);
void exec(QSqlDatabase db, const QString &sql);
// Prepares sql, binds values in order and runs it forward-only; throws RemoteError.
QSqlQuery query(QSqlDatabase db, const QString &sql, const QVariantList &values = {});

} // namespace database
