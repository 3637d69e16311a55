#pragma once

// Helpers the method handlers share: a write transaction, tables from query rows.

#include "datatable.h"

#include <QSqlDatabase>
#include <QVariant>

class QSqlQuery;

// One change of dealer data. On SQLite it takes the write lock at its start (BEGIN
// IMMEDIATE): a transaction that read first and wrote later could fail with "database is
// locked" when another connection wrote in between; this way concurrent changes wait
// their turn within the busy timeout. PostgreSQL lets changes run side by side, so a change
// that reads before it writes takes the row lock of what it depends on (lockAccount).
// Rolls back unless commit() was called.
class WriteTransaction
{
public:
    explicit WriteTransaction(QSqlDatabase db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    void commit(); // throws RemoteError
    // Makes the dealer's other changes (from any server) wait until this one ends: his
    // basket and orders are read and written as one. Nothing to do on SQLite.
    void lockAccount(int carino);
    // Takes the row locks of the stocks stocknoQuery selects, in stock order, before
    // anything refers to them or changes their counters: two orders that met the same
    // stocks in different orders would otherwise wait for each other. The lock is the one
    // an update of their counters takes, so rows referring to them may still be written.
    // Nothing to do on SQLite.
    void lockStocks(const QString &stocknoQuery, const QVariantList &values);

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

// A column of an answer table.
ColumnDef intColumn(const char *name);
ColumnDef floatColumn(const char *name);
ColumnDef textColumn(const char *name, int size = 100);
ColumnDef dateColumn(const char *name);
ColumnDef dateTimeColumn(const char *name);

// Appends value to the table's next cell, converted to that column's type; a null QVariant
// gives a null cell.
void appendCell(DataTable &table, const QVariant &value);

// Runs the prepared query and returns one table row per result row; the query selects the
// columns in the table's order. Throws RemoteError.
DataTable tableFromQuery(QSqlQuery &query, const QList<ColumnDef> &columns);

// text for a NOT NULL column: Qt binds a null QString as NULL.
inline QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}
