#pragma once

// The one value a test's own query of the server's database gives; invalid when the query
// fails or finds no row.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

inline QVariant scalarOf(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0);
}
