#pragma once

// The audit trail of the distributor's data: every import, approval, registration,
// revocation, export and change of a user is written to the table denetim, in the same
// transaction as the change it describes.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

namespace audit {

// Writes one entry: who did what (an action word: "import", "approve", ...) to which file
// or record, with counts and reasons as details. Throws RemoteError.
void record(QSqlDatabase db, const QString &who, const QString &action, const QString &object,
            const QVariantMap &details = {});

struct Entry
{
    qint64 id = 0;
    QDateTime when;
    QString who, action, object, details;
};
// The entries from `since` on (all when invalid), of one action when given, newest first.
QList<Entry> entries(QSqlDatabase db, const QDateTime &since, const QString &action, int limit);

} // namespace audit
