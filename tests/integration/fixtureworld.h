#pragma once

// A server database with the schema and only the rows a test inserts: no demo data, so
// every figure a test expects follows from its own fixture.

#include "database.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

inline QString fillFixtureWorld(QSqlQuery &q, const QList<const char *> &inserts)
{
    Q_INIT_RESOURCE(appserver);
    QFile schema(QStringLiteral(":/appserver/sql/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        return QStringLiteral("no schema resource");
    QString statement;
    // One statement per ";" at a line end, as the server reads the file.
    for (const QString &line : QString::fromUtf8(schema.readAll()).split(u'\n')) {
        const QString code = line.section(QStringLiteral("--"), 0, 0);
        statement += code + u'\n';
        if (!code.trimmed().endsWith(u';'))
            continue;
        if (!q.exec(statement.trimmed()))
            return q.lastError().text() + u'\n' + statement;
        statement.clear();
    }
    if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(database::schemaVersion)))
        return q.lastError().text();
    for (const char *sql : inserts)
        if (!q.exec(QString::fromUtf8(sql)))
            return q.lastError().text() + u'\n' + QString::fromUtf8(sql);
    return {};
}

// Creates the database at path and runs inserts (UTF-8 SQL); an error text, empty on success.
// The fixture must hold a user, or the server fills the demo data in at its start.
inline QString createFixtureWorld(const QString &path, const QList<const char *> &inserts)
{
    QString error;
    {
        QSqlQuery q(database::forThisThread(path));
        error = fillFixtureWorld(q, inserts);
    }
    database::closeForThisThread(); // the server opens the file next
    return error;
}
