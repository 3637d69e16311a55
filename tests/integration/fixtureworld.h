#pragma once

// A server database with the schema and only the rows a test inserts: no demo data, so
// every figure a test expects follows from its own fixture.

#include "database.h"

#include <QSqlError>
#include <QSqlQuery>

// Creates the database at location and runs inserts (UTF-8 SQL); an error text, empty on
// success. The database is of the distributor's own kind (init): the server serves it without --demo.
inline QString createFixtureWorld(const QString &location, const QList<const char *> &inserts)
{
    QString error = database::createSchema(location);
    if (error.isEmpty()) {
        QSqlQuery q(database::forThisThread(location));
        for (const char *sql : inserts) {
            if (!q.exec(QString::fromUtf8(sql))) {
                error = q.lastError().text() + u'\n' + QString::fromUtf8(sql);
                break;
            }
        }
    }
    database::closeForThisThread(); // the server opens the database next
    return error;
}
