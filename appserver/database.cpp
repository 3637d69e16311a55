#include "database.h"

#include "errors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace database {
namespace {

QString connectionName()
{
    return QStringLiteral("trelvan-%1").arg(quintptr(QThread::currentThreadId()));
}

// Schema version 1: who may log in from which computer.
const char *const schemaV1[] = {
    "CREATE TABLE saticilar ("
    " saticino INTEGER PRIMARY KEY, adi TEXT NOT NULL, telefon TEXT NOT NULL DEFAULT '',"
    " mail TEXT NOT NULL DEFAULT '')",
    "CREATE TABLE cariler ("
    " carino INTEGER PRIMARY KEY, carikod TEXT NOT NULL UNIQUE, cariadi TEXT NOT NULL,"
    " saticino INTEGER REFERENCES saticilar(saticino))",
    "CREATE TABLE kullanicilar ("
    " sirano INTEGER PRIMARY KEY, adi TEXT NOT NULL UNIQUE, sifre TEXT NOT NULL,"
    " aktif INTEGER NOT NULL DEFAULT 1, musteritipi INTEGER NOT NULL DEFAULT 0,"
    " carino INTEGER REFERENCES cariler(carino), saticino INTEGER REFERENCES saticilar(saticino),"
    " mail TEXT NOT NULL DEFAULT '')",
    "CREATE TABLE bilgisayarlar ("
    " bilgisayarid TEXT PRIMARY KEY, kullanici INTEGER NOT NULL REFERENCES kullanicilar(sirano))",
};

// A small, fixed set of accounts so that a fresh server can be logged into.
const char *const demoV1[] = {
    "INSERT INTO saticilar VALUES (1, 'Mehmet Yıldız', '0212 555 10 20', 'mehmet.yildiz@trelvan.com.tr')",
    "INSERT INTO saticilar VALUES (2, 'Ayşe Kaya', '0232 555 30 40', 'ayse.kaya@trelvan.com.tr')",
    "INSERT INTO cariler VALUES (1001, '120.01.001', 'Güneş Oto Yedek Parça Ltd. Şti.', 1)",
    "INSERT INTO cariler VALUES (1002, '120.01.002', 'Çağlar Otomotiv San. Tic. A.Ş.', 1)",
    "INSERT INTO cariler VALUES (1003, '120.02.001', 'Özdemir Oto Elektrik', 2)",
    "INSERT INTO kullanicilar VALUES (1, 'BAYI', 'BAYI123', 1, 0, 1001, 1, 'siparis@gunesoto.com.tr')",
    "INSERT INTO kullanicilar VALUES (2, 'TEMSILCI', 'TEMSILCI1', 1, 1, 1001, 1, 'mehmet.yildiz@trelvan.com.tr')",
    "INSERT INTO kullanicilar VALUES (3, 'BOLGE', 'BOLGE123', 1, 2, 1001, 2, 'ayse.kaya@trelvan.com.tr')",
    "INSERT INTO kullanicilar VALUES (4, 'BAYI3', 'BAYI3123', 1, 3, 1002, 1, 'info@caglarotomotiv.com.tr')",
    "INSERT INTO kullanicilar VALUES (5, 'BAYI4', 'BAYI4123', 1, 4, 1003, 2, 'ozdemir@ozdemiroto.com.tr')",
    "INSERT INTO kullanicilar VALUES (6, 'PASIF', 'PASIF123', 0, 0, 1002, 1, '')",
};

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

QSqlDatabase forThisThread(const QString &path)
{
    const QString name = connectionName();
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
        throw RemoteError(QStringLiteral("Cannot open the database: ") + db.lastError().text());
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

QString prepare(const QString &path)
{
    try {
        QSqlDatabase db = forThisThread(path);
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
        if (current == 0) {
            if (!db.transaction())
                return db.lastError().text();
            for (const char *sql : schemaV1)
                exec(db, QString::fromUtf8(sql));
            for (const char *sql : demoV1)
                exec(db, QString::fromUtf8(sql));
            exec(db, QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion));
            if (!db.commit())
                return db.lastError().text();
        }
        return {};
    } catch (const TrelvanError &e) {
        return e.message();
    }
}

QString registerComputer(const QString &path, const QString &computerId, const QString &userName)
{
    try {
        QSqlDatabase db = forThisThread(path);
        QSqlQuery user(db);
        user.prepare(QStringLiteral("SELECT sirano FROM kullanicilar WHERE adi = ?"));
        user.addBindValue(userName);
        exec(user);
        if (!user.next())
            return QStringLiteral("No user named %1").arg(userName);
        if (computerId.trimmed().isEmpty())
            return QStringLiteral("An empty computer ID cannot be registered");
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT OR REPLACE INTO bilgisayarlar (bilgisayarid, kullanici) VALUES (?, ?)"));
        q.addBindValue(computerId);
        q.addBindValue(user.value(0));
        exec(q);
        return {};
    } catch (const TrelvanError &e) {
        return e.message();
    }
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
        while (q.next())
            text += QStringLiteral("  %1 / %2 / %3 / %4 / %5\n")
                        .arg(q.value(0).toString(), -9)
                        .arg(q.value(1).toString(), -10)
                        .arg(q.value(2).toInt())
                        .arg(q.value(3).toInt() == 1 ? QStringLiteral("active") : QStringLiteral("inactive"))
                        .arg(q.value(4).toString().isEmpty() ? QStringLiteral("-") : q.value(4).toString());
    } catch (const TrelvanError &e) {
        text += e.message() + u'\n';
    }
    return text;
}

} // namespace database
