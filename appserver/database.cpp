/*
 * Opens one named SQLite connection per thread and builds or upgrades the schema from a resource.
 * It seeds demo data when kullanicilar is empty. Its exec and query helpers throw RemoteError on
 * failure. prepare(), the computer registration functions and describeLogins() catch TrelvanError
 * and report its message as text instead.
 */
#include "database.h"

#include "accounts.h"
#include "demodata.h"
#include "errors.h"
#include "passwords.h"
#include "searchindex.h"

#include <QDebug>
#include <QFile>
#include <QStandardPaths>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

// The schema lives in a resource of this static library; it must be pulled in by hand.
static void loadSchemaResource()
{
    // Q_INIT_RESOURCE must be called outside any namespace, hence this wrapper.
    Q_INIT_RESOURCE(appserver);
}

namespace database {
namespace {

QString connectionName()
{
    // A Qt connection may only be used in the thread that made it, so each thread gets its own
    // name from its thread ID.
    return QStringLiteral("trelvan-%1").arg(quintptr(QThread::currentThreadId()));
}

// The whole schema, one statement per ";" at a line end.
QStringList schemaStatements()
{
    loadSchemaResource();
    QFile file(QStringLiteral(":/appserver/sql/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw RemoteError(QStringLiteral("The database schema is missing from this build"));
    QStringList statements;
    QString current;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // Everything after "--" on a line is dropped, and a statement ends on a line whose
        // remaining code ends with ';'.
        const QString code = line.section(QStringLiteral("--"), 0, 0);
        current += code + u'\n';
        if (code.trimmed().endsWith(u';')) {
            statements << current.trimmed();
            current.clear();
        }
    }
    return statements;
}

// Version 1 held only a few demo accounts; it is replaced whole.
const char *const dropV1[] = {"DROP TABLE IF EXISTS bilgisayarlar", "DROP TABLE IF EXISTS kullanicilar",
                              "DROP TABLE IF EXISTS cariler", "DROP TABLE IF EXISTS saticilar"};

} // namespace

void exec(QSqlQuery &query)
{
    if (!query.exec())
        throw RemoteError(QStringLiteral("Database error: ") + query.lastError().text());
}

void exec(QSqlDatabase db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw RemoteError(QStringLiteral("Database error: ") + query.lastError().text());
}

QSqlQuery query(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    // Values are bound by position in list order; forward-only avoids caching rows already passed.
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    exec(q);
    return q;
}

QSqlDatabase forThisThread(const QString &path)
{
    const QString name = connectionName();
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    // Waits up to 10 seconds for another connection's lock instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
        throw RemoteError(QStringLiteral("Cannot open the database: ") + db.lastError().text());
    // SQLite enforces foreign keys per connection, so each new one turns them on.
    exec(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    return db;
}

void closeForThisThread()
{
    const QString name = connectionName();
    if (!QSqlDatabase::contains(name))
        return;
    QSqlDatabase::database(name).close();
    QSqlDatabase::removeDatabase(name);
}

QString defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/trelvan-demo.sqlite");
}

QString prepare(const QString &path, const DemoOptions &demo)
{
    try {
        // It holds the password hashes and every dealer's figures: the server's user only.
        // SQLite gives its journal files the same permissions.
        if (!QFile::exists(path)) {
            // Made with its mode, never readable by others even for a moment.
            QFile file(path);
            // If creating fails only because another process made the file first, preparation
            // carries on.
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                           QFile::ReadOwner | QFile::WriteOwner) &&
                !QFile::exists(path))
                return QStringLiteral("Cannot create %1: %2").arg(path, file.errorString());
        }
        QSqlDatabase db = forThisThread(path);
        // WAL lets readers work while one connection writes; the mode stays with the file.
        exec(db, QStringLiteral("PRAGMA journal_mode = WAL"));
        QSqlQuery version(db);
        if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next())
            return QStringLiteral("Cannot read the schema version: ") + version.lastError().text();
        const int current = version.value(0).toInt();
        version.finish();
        if (current > schemaVersion)
            return QStringLiteral("The database has schema version %1; this server knows up to %2")
                .arg(current)
                .arg(schemaVersion);
        if (current < schemaVersion) {
            // foreign_keys cannot change inside a transaction, so it is turned off before one
            // begins, letting tables be dropped and created in any order.
            exec(db, QStringLiteral("PRAGMA foreign_keys = OFF"));
            if (!db.transaction())
                return db.lastError().text();
            // Only a version-1 file has its old tables dropped first.
            if (current == 1)
                for (const char *sql : dropV1)
                    exec(db, QString::fromUtf8(sql));
            for (const QString &sql : schemaStatements())
                exec(db, sql);
            // The version is written in the same transaction, so an upgrade that fails to commit
            // leaves the old number.
            exec(db, QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion));
            if (!db.commit())
                return db.lastError().text();
            exec(db, QStringLiteral("PRAGMA foreign_keys = ON"));
        }
        QSqlQuery empty(db);
        if (!empty.exec(QStringLiteral("SELECT COUNT(*) FROM kullanicilar")) || !empty.next())
            return empty.lastError().text();
        const bool noUsers = empty.value(0).toInt() == 0;
        empty.finish(); // no statement may be left running: the search index may be rebuilt
        if (noUsers) {
            // A big demo catalogue takes a while: say what the wait is for.
            qInfo().noquote() << QStringLiteral("filling the new database with demo data (%1 stocks)")
                                     .arg(demo.stocks);
            // The whole fill is one transaction: with the default 2 MB cache its pages would
            // spill to the log and be read back while it runs.
            exec(db, QStringLiteral("PRAGMA cache_size = -262144"));
            // The cache set above, -262144 KiB, is 256 MiB.
            if (!db.transaction())
                return db.lastError().text();
            fillDemoData(db, demo);
            if (!db.commit())
                return db.lastError().text();
            // Back to a 2000 KiB cache, SQLite's usual size, once the fill is done.
            exec(db, QStringLiteral("PRAGMA cache_size = -2000"));
        }
        // Both run on every start, not only after a fill.
        searchindex::ensure(db);
        passwords::hashPlainPasswords(db);
        return {};
    } catch (const TrelvanError &e) {
        return e.message();
    }
}

namespace {

QString insertComputer(const QString &path, const QString &computerId, const QString &userName,
                       bool replace, bool *added)
{
    try {
        QSqlDatabase db = forThisThread(path);
        QSqlQuery user(db);
        // The user is looked up first, so an unknown user is reported even when the ID is also
        // blank.
        user.prepare(QStringLiteral("SELECT sirano FROM kullanicilar WHERE adi = ?"));
        user.addBindValue(userName);
        exec(user);
        if (!user.next())
            return QStringLiteral("No user named %1").arg(userName);
        // A blank ID is refused, but a non-blank one is stored untrimmed.
        if (computerId.trimmed().isEmpty())
            return QStringLiteral("An empty computer ID cannot be registered");
        QSqlQuery q(db);
        // Replace moves an existing computer ID to this user; ignore keeps the old row and changes
        // nothing.
        q.prepare(replace ? QStringLiteral("INSERT OR REPLACE INTO bilgisayarlar (bilgisayarid, "
                                           "kullanici) VALUES (?, ?)")
                          : QStringLiteral("INSERT OR IGNORE INTO bilgisayarlar (bilgisayarid, "
                                           "kullanici) VALUES (?, ?)"));
        q.addBindValue(computerId);
        q.addBindValue(user.value(0));
        exec(q);
        // With ignore, a known ID affects no rows, so *added comes back false.
        if (added)
            *added = q.numRowsAffected() > 0;
        return {};
    } catch (const TrelvanError &e) {
        return e.message();
    }
}

} // namespace

QString registerComputer(const QString &path, const QString &computerId, const QString &userName)
{
    return insertComputer(path, computerId, userName, true, nullptr);
}

QString registerComputerIfNew(const QString &path, const QString &computerId,
                              const QString &userName, bool *added)
{
    return insertComputer(path, computerId, userName, false, added);
}

QString describeLogins(const QString &path)
{
    QString text = QStringLiteral("Demo logins (user / password / type / active / registered computer IDs):\n");
    try {
        QSqlQuery q(forThisThread(path));
        q.prepare(QStringLiteral(
            "SELECT k.adi, k.sifre, k.musteritipi, k.aktif,"
            "       (SELECT group_concat(bilgisayarid, ', ') FROM bilgisayarlar b WHERE b.kullanici = k.sirano)"
            "  FROM kullanicilar k ORDER BY k.sirano"));
        exec(q);
        while (q.next()) {
            // Only a demo login still on its first password is shown; the hash hides any other.
            const QString name = q.value(0).toString();
            const QString demo = demoPassword(name);
            // An empty demo password, or a hash that no longer matches it, shows "(changed)".
            const QString shown = !demo.isEmpty() && passwords::verify(q.value(1).toString(), demo)
                                      ? demo
                                      : QStringLiteral("(changed)");
            // Negative field widths left-align the name and the password in 9 and 10 columns.
            text += QStringLiteral("  %1 / %2 / %3 / %4 / %5\n")
                        .arg(name, -9)
                        .arg(shown, -10)
                        .arg(q.value(2).toInt())
                        .arg(q.value(3).toInt() == 1 ? QStringLiteral("active") : QStringLiteral("inactive"))
                        .arg(q.value(4).toString().isEmpty() ? QStringLiteral("-") : q.value(4).toString());
        }
    } catch (const TrelvanError &e) {
        // A failure is appended, so the caller still gets the lines read before it.
        text += e.message() + u'\n';
    }
    return text;
}

} // namespace database
