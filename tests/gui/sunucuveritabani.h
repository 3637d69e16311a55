#pragma once

// The test server's SQLite file opened beside it, to set up a case the demo data does not
// hold (a note, a VAT rate) and to read what a command left there.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

class SunucuVeritabani
{
public:
    SunucuVeritabani(const QString &path, const QString &name) : m_name(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
    }
    ~SunucuVeritabani() { QSqlDatabase::removeDatabase(m_name); }

    // Runs a statement; the error's text, empty on success.
    QString calistir(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q = sorgu(sql, values);
        return q.lastError().isValid() ? q.lastError().text() : QString();
    }
    // The first column of the first row; invalid when there is none.
    QVariant deger(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q = sorgu(sql, values);
        return q.next() ? q.value(0) : QVariant();
    }

private:
    QSqlQuery sorgu(const QString &sql, const QVariantList &values)
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        q.exec();
        return q;
    }

    QString m_name;
};
