/*
 * Wraps a write transaction so that SQLite takes its write lock at BEGIN and PostgreSQL can take
 * row locks on request, and turns query rows into DataTable answers. A WriteTransaction is opened,
 * may lock rows, and is ended by commit(); if commit() is never reached, the destructor rolls
 * back. tableFromQuery runs a prepared query and feeds each value to appendCell. appendCell picks
 * the conversion from the type of the column the table is waiting to fill.
 */
#include "sqlsupport.h"

#include "database.h"
#include "errors.h"

#include <QSqlError>
#include <QSqlQuery>

WriteTransaction::WriteTransaction(QSqlDatabase db) : m_db(std::move(db))
{
    // If BEGIN throws, the constructor never finishes, so no destructor runs and no ROLLBACK is
    // sent.
    database::exec(m_db, database::isPostgres(m_db) ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    m_open = true;
}

WriteTransaction::~WriteTransaction()
{
    if (m_open) {
        QSqlQuery rollback(m_db);
        // The result is not looked at, so leaving the scope while an exception is in flight never
        // adds a second error.
        rollback.exec(QStringLiteral("ROLLBACK"));
    }
}

void WriteTransaction::commit()
{
    // Cleared before COMMIT runs, so after commit() has been called the destructor sends no
    // ROLLBACK, whether COMMIT succeeded or threw.
    m_open = false;
    try {
        database::exec(m_db, QStringLiteral("COMMIT"));
    } catch (const DatabaseUnavailable &) {
        // The database may have saved it before the connection went: a blind retry could
        // make it twice.
        throw DatabaseUnavailable(QStringLiteral("The database connection was lost while the change was being "
                                                 "saved; check whether it was kept before doing it again"));
    }
}

void WriteTransaction::lockAccount(int carino)
{
    if (database::isPostgres(m_db))
        database::query(m_db, QStringLiteral("SELECT carino FROM cariler WHERE carino = ? FOR UPDATE"), {carino});
}

void WriteTransaction::lockStocks(const QString &stocknoQuery, const QVariantList &values)
{
    if (database::isPostgres(m_db))
        database::query(m_db,
                        QStringLiteral("SELECT stokno FROM stoklar WHERE stokno IN (%1) ORDER BY stokno FOR NO KEY UPDATE")
                            .arg(stocknoQuery),
                        values);
}

ColumnDef intColumn(const char *name)
{
    return {QString::fromLatin1(name), FieldType::Integer, 0};
}

ColumnDef floatColumn(const char *name)
{
    return {QString::fromLatin1(name), FieldType::Float, 0};
}

ColumnDef textColumn(const char *name, int size)
{
    return {QString::fromLatin1(name), FieldType::String, size};
}

ColumnDef dateColumn(const char *name)
{
    return {QString::fromLatin1(name), FieldType::Date, 0};
}

ColumnDef dateTimeColumn(const char *name)
{
    return {QString::fromLatin1(name), FieldType::DateTime, 0};
}

void appendCell(DataTable &table, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        table.appendNull();
        return;
    }
    // The type of the column the table fills next decides the conversion, so cells must come in
    // column order. Float, Date, DateTime and any other unlisted type fall to the double branch.
    // For example, "42" in an Integer column becomes appendInt(42).
    switch (table.columnDef(table.pendingColumn()).type) {
    case FieldType::Integer:
    case FieldType::LargeInt: table.appendInt(value.toLongLong()); break;
    case FieldType::Boolean: table.appendBool(value.toBool()); break;
    case FieldType::String:
    case FieldType::Memo: table.appendText(QStringView(value.toString())); break;
    case FieldType::Blob: table.appendBytes(value.toByteArray()); break;
    default: table.appendDouble(value.toDouble()); break;
    }
}

DataTable tableFromQuery(QSqlQuery &query, const QList<ColumnDef> &columns)
{
    database::exec(query);
    DataTable table(columns);
    // Reads columns.size() values from each result row, by position; endRow closes the row after
    // its last cell.
    while (query.next()) {
        for (int c = 0; c < columns.size(); ++c)
            appendCell(table, query.value(c));
        table.endRow();
    }
    table.squeeze();
    return table;
}
