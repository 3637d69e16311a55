#pragma once

// The server's database: a SQLite file (a path) or a PostgreSQL database
// (postgresql://user@host:port/dbname), schema versioned, one Qt connection per thread.
// Everything here takes the --db text as the database's location.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include "errors.h"

#include <functional>

// The database server cannot be reached, or went away during the call: a caller may try
// again later. A change whose connection was lost as it was being saved may have been kept
// (commit says so).
class DatabaseUnavailable : public RemoteError
{
    using RemoteError::RemoteError;
};

namespace database {

inline constexpr int schemaVersion = 4;

// What a database holds: no schema yet, the distributor's own data (made empty by init and
// filled by imports), or the generated demo world. Kept in ayarlar under contentsKey.
enum class Contents { Nothing, Own, Demo };
inline constexpr char contentsKey[] = "veritabani";

// True for a postgresql:// (or postgres://) location; anything else is a SQLite file.
bool isPostgres(const QString &location);
bool isPostgres(const QSqlDatabase &db);
// Why location cannot be used (a password in it, a bad address), or empty.
QString checkLocation(const QString &location);
// location as it may be printed or logged.
QString describeLocation(const QString &location);
// The folder for the server's own files (admin secret, certificate): beside a SQLite file,
// the application-data folder for a PostgreSQL database.
QString stateFolder(const QString &location);

// Where the server keeps its database when not told: the application-data folder.
QString defaultPath();

// How a database without a schema is made.
struct NewDatabase
{
    Contents contents = Contents::Nothing; // Nothing: a database without a schema is left as it is
    std::function<void(QSqlDatabase &)> fill; // runs in the transaction that makes the schema
    QString announce;                         // logged before fill runs
    bool onlyNew = false;                     // refuse a database that has a schema already
    // Verify the search index of an existing database row by row (a server's start); an
    // administration command leaves that to the servers.
    bool checkSearchIndex = true;
};

// Opens the database at location for serving: a schema of an older version is brought
// forward, one missing is made as `make` says. *contents tells what the database holds
// afterwards (Nothing: no schema, and nothing was changed). Returns an error text, empty
// on success.
QString prepare(const QString &location, const NewDatabase &make, Contents *contents);
// What the database on db holds.
Contents contentsOf(QSqlDatabase db);

// Makes this server's schema in a new, empty database of the distributor's own (init):
// refused where a schema is there already. Returns an error text, empty on success.
QString createSchema(const QString &location);

// Registers computerId for the user named userName (replacing an earlier registration).
// Returns an error text, empty on success.
QString registerComputer(const QString &path, const QString &computerId, const QString &userName);
// The same, but an ID registered already (to anyone) is kept; *added tells which happened.
QString registerComputerIfNew(const QString &path, const QString &computerId,
                              const QString &userName, bool *added);

// Verifies that the database at location can be reached, has this server's schema and
// its search index, without changing anything. Returns what it found wrong, empty when
// nothing; then *contents says what it holds.
QStringList check(const QString &location, Contents *contents = nullptr);

// Opens a connection of that name to the database at location; throws RemoteError.
QSqlDatabase open(const QString &location, const QString &connectionName);

// This thread's connection (opened on first use). A PostgreSQL server that cannot be
// reached is tried again with growing pauses for a few seconds, then reported with
// DatabaseUnavailable.
QSqlDatabase forThisThread(const QString &location);
void closeForThisThread();

// Runs work(db) on this thread's connection; when the connection turns out to be lost
// (the database server restarted), it is opened again and work runs once more. Only for
// work that is safe to repeat: reads, or one statement.
template <class Work>
auto withReconnect(const QString &location, Work work)
{
    QSqlDatabase db = forThisThread(location); // a failed open has had its pauses already
    try {
        return work(db);
    } catch (const DatabaseUnavailable &) {
        db = QSqlDatabase();
        closeForThisThread();
        return work(forThisThread(location));
    }
}

// Throws what a failed statement on db means: RemoteError with the driver's text, or
// DatabaseUnavailable (marking this thread's connection lost) when the connection is gone.
[[noreturn]] void fail(const QSqlDatabase &db, const QSqlError &error);

// Runs a prepared query; throws RemoteError with the driver's text on failure, or
// DatabaseUnavailable (closing this thread's connection) when the connection is lost.
void exec(QSqlQuery &query);
void exec(QSqlDatabase db, const QString &sql);
// Prepares sql, binds values in order and runs it forward-only; throws RemoteError.
QSqlQuery query(QSqlDatabase db, const QString &sql, const QVariantList &values = {});

// The few places where the two SQL dialects differ.
// expr's values of a group joined by ", " (group_concat / string_agg).
QString joinedList(const QSqlDatabase &db, const QString &expr);
// The day of a date kept as a day count with its time as the fraction: SQLite's cast drops
// the fraction, PostgreSQL's would round it.
QString dayOf(const QSqlDatabase &db, const QString &expr);
// Text ordered by its characters' codes, as SQLite orders it (PostgreSQL would follow the
// database's locale): appended to an ORDER BY term.
QString byCodeOrder(const QSqlDatabase &db);

} // namespace database
