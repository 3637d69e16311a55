/*
 * Writes and reads the audit trail in the table denetim. record inserts one row stamped with the
 * current time in milliseconds since the epoch, on the caller's connection. entries reads rows
 * back, filtered by time and optionally by action, with the newest first.
 */
#include "audit.h"

#include "database.h"
#include "sqlsupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace audit {

void record(QSqlDatabase db, const QString &who, const QString &action, const QString &object,
            const QVariantMap &details)
{
    // Empty details are stored as an empty string, anything else as compact JSON such as
    // {"rows":12}.
    database::query(db,
                    QStringLiteral("INSERT INTO denetim (zaman, kim, islem, nesne, ayrinti) VALUES (?, ?, ?, ?, ?)"),
                    {QDateTime::currentMSecsSinceEpoch(), notNull(who), notNull(action), notNull(object),
                     details.isEmpty() ? QStringLiteral("")
                                       : QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(details))
                                                               .toJson(QJsonDocument::Compact))});
}

QList<Entry> entries(QSqlDatabase db, const QDateTime &since, const QString &action, int limit)
{
    QString sql = QStringLiteral("SELECT sirano, zaman, kim, islem, nesne, ayrinti FROM denetim WHERE zaman >= ?");
    // An invalid since becomes 0, the epoch, so that every entry passes the time filter.
    QVariantList values{since.isValid() ? since.toMSecsSinceEpoch() : qint64(0)};
    if (!action.isEmpty()) {
        sql += QStringLiteral(" AND islem = ?");
        values << action;
    }
    // The limit is clamped to at least 1, so 0 gives LIMIT 1; ordering by sirano descending puts
    // the newest first.
    sql += QStringLiteral(" ORDER BY sirano DESC LIMIT %1").arg(qMax(1, limit));
    QSqlQuery q = database::query(db, sql, values);
    QList<Entry> found;
    while (q.next())
        found.append({q.value(0).toLongLong(), QDateTime::fromMSecsSinceEpoch(q.value(1).toLongLong()),
                      q.value(2).toString(), q.value(3).toString(), q.value(4).toString(), q.value(5).toString()});
    return found;
}

} // namespace audit
