#pragma once

// Helpers the method handlers share: a write transaction, tables from query rows.

#include "datatable.h"

#include <QSqlDatabase>
#include <QVariant>

class QSqlQuery;

// One change of dealer data. It takes SQLite's write lock at its start (BEGIN IMMEDIATE):
// a transaction that read first and wrote later could fail with "database is locked" when
// another connection wrote in between; this way concurrent changes wait their turn within
// the busy timeout. Rolls back unless commit() was called.
class WriteTransaction
{
public:
    explicit WriteTransaction(QSqlDatabase db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    void commit(); // throws RemoteError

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
