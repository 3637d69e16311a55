#include "database.h"

#include "errors.h"
#include "passwords.h"
#include "searchindex.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <exception>

// The schema lives in a resource of this static library; it must be pulled in by hand.
static void loadSchemaResource()
{
    Q_INIT_RESOURCE(appserver);
}

namespace database {
namespace {

// Set when this thread's connection was found lost; the next use opens a new one.
thread_local bool t_connectionLost = false;

QString connectionName()
{
    return QStringLiteral("trelvan-%1").arg(quintptr(QThread::currentThreadId()));
}

// A PostgreSQL location taken apart.
struct PgAddress
{
    QString host, user, name, options;
    int port = 5432;
};

PgAddress parsePg(const QString &location, QString *error)
{
    const QUrl url(location, QUrl::StrictMode);
    PgAddress a;
    // A password on the command line is visible to every user of the machine; nor is an
    // address that might hold one ever printed.
    if (!url.password().isEmpty() || (location.contains(u'@') && location.section(u'@', 0, 0).count(u':') > 1)) {
        *error = QStringLiteral("the database password is never given on the command line: "
                                "set PGPASSWORD or put it in a password file (PGPASSFILE)");
        return a;
    }
    if (!url.isValid() || url.host().isEmpty()) {
        *error = QStringLiteral("the --db address is not a PostgreSQL address (postgresql://user@host:port/dbname)");
        return a;
    }
    a.host = url.host();
    a.port = url.port(5432);
    a.user = url.userName();
    a.name = url.path().mid(1);
    if (a.name.isEmpty() || a.name.contains(u'/')) {
        *error = QStringLiteral("the --db address names no database (postgresql://user@host:port/dbname)");
        return a;
    }
    // Further libpq settings (sslmode=require, ...) as the address's query.
    QStringList options{QStringLiteral("connect_timeout=5"), QStringLiteral("application_name=trelvan-appserver")};
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key.contains(QLatin1String("password"), Qt::CaseInsensitive)) {
            *error = QStringLiteral("the database password is never given on the command line: "
                                    "set PGPASSWORD or put it in a password file (PGPASSFILE)");
            return a;
        }
        options << key + u'=' + value;
    }
    a.options = options.join(u';');
    return a;
}

QSqlDatabase openSqlite(const QString &name, const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
        throw RemoteError(QStringLiteral("Cannot open the database: ") + db.lastError().text());
    exec(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    return db;
}

QSqlDatabase openPostgres(const QString &name, const QString &location)
{
    QString error;
    const PgAddress a = parsePg(location, &error);
    if (!error.isEmpty())
        throw RemoteError(error);
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw RemoteError(QStringLiteral("PostgreSQL needs Qt's PostgreSQL driver (Debian: libqt6sql6-psql)"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(a.host);
    db.setPort(a.port);
    db.setUserName(a.user);
    db.setDatabaseName(a.name);
    db.setConnectOptions(a.options);
    // A restarting database server refuses for a moment, and one starting many sessions at
    // once is slow to take the next: growing pauses, about 10 s in all (each attempt's own
    // wait included).
    const QDeadlineTimer deadline(10000);
    for (int pauseMs = 100;; pauseMs *= 2) {
        if (db.open())
            break;
        if (deadline.remainingTime() < pauseMs) {
            const QString why = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DatabaseUnavailable(QStringLiteral("The database cannot be reached; try again shortly (%1)")
                                          .arg(why.trimmed()));
        }
        QThread::msleep(unsigned(pauseMs));
    }
    // Amounts come back as doubles, not as decimal texts.
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    // Notices ("skipping": an IF EXISTS that found nothing) are not for the log.
    QSqlQuery quiet(db);
    quiet.exec(QStringLiteral("SET client_min_messages TO warning"));
    return db;
}

// Whether a failed statement failed because the connection is gone: no answer from the
// server at all, or a connection or shutdown state (SQLSTATE classes 08 and 57P).
bool connectionLost(const QSqlDriver *driver, const QSqlError &error)
{
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL)
        return false;
    const QString state = error.nativeErrorCode();
    return state.isEmpty() || state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"));
}

[[noreturn]] void fail(const QSqlDriver *driver, const QSqlError &error)
{
    if (connectionLost(driver, error)) {
        t_connectionLost = true;
        throw DatabaseUnavailable(QStringLiteral("The database connection was lost; try again shortly (%1)")
                                      .arg(error.text().trimmed()));
    }
    throw RemoteError(QStringLiteral("Database error: ") + error.text());
}

// SQLite's type names as PostgreSQL spells them: its REAL is single precision, and an
// integer key that SQLite numbers by itself is an identity column there.
QString forPostgres(QString sql)
{
    static const QRegularExpression key(QStringLiteral("\\bINTEGER PRIMARY KEY( AUTOINCREMENT)?\\b"));
    static const QRegularExpression real(QStringLiteral("\\bREAL\\b"));
    static const QRegularExpression blob(QStringLiteral("\\bBLOB\\b"));
    sql.replace(key, QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
    sql.replace(real, QStringLiteral("DOUBLE PRECISION"));
    sql.replace(blob, QStringLiteral("BYTEA"));
    return sql;
}

// The statements of a schema file, one per ";" at a line end, in db's dialect.
QStringList schemaStatements(const QString &file, const QSqlDatabase &db)
{
    loadSchemaResource();
    QFile in(QStringLiteral(":/appserver/sql/") + file);
    if (!in.open(QIODevice::ReadOnly))
        throw RemoteError(QStringLiteral("The database schema is missing from this build"));
    QStringList statements;
    QString current;
    for (const QString &line : QString::fromUtf8(in.readAll()).split(u'\n')) {
        const QString code = line.section(QStringLiteral("--"), 0, 0);
        current += code + u'\n';
        if (code.trimmed().endsWith(u';')) {
            statements << (isPostgres(db) ? forPostgres(current.trimmed()) : current.trimmed());
            current.clear();
        }
    }
    return statements;
}

// The files that bring a database of version `from` to this server's: a database without
// a schema (0 or 1) starts with the first one, version 2.
QStringList schemaFiles(int from)
{
    QStringList files;
    if (from <= 1)
        files << QStringLiteral("schema.sql");
    for (int v = qMax(from + 1, 3); v <= schemaVersion; ++v)
        files << QStringLiteral("to-%1.sql").arg(v);
    return files;
}

// The tables, or the indexes, the schema makes (less those a later step drops), for the check.
QStringList schemaObjects(const QSqlDatabase &db, const QString &kind)
{
    const QRegularExpression create(QStringLiteral("^CREATE (?:UNIQUE )?%1 (\\w+)").arg(kind));
    const QRegularExpression drop(QStringLiteral("^DROP %1 (?:IF EXISTS )?(\\w+)").arg(kind));
    QStringList names;
    for (const QString &file : schemaFiles(0))
        for (const QString &sql : schemaStatements(file, db)) {
            if (const auto m = create.match(sql); m.hasMatch())
                names << m.captured(1);
            else if (const auto d = drop.match(sql); d.hasMatch())
                names.removeAll(d.captured(1));
        }
    return names;
}

// Version 1 held only a few demo accounts; it is replaced whole.
const char *const dropV1[] = {"DROP TABLE IF EXISTS bilgisayarlar", "DROP TABLE IF EXISTS kullanicilar",
                              "DROP TABLE IF EXISTS cariler", "DROP TABLE IF EXISTS saticilar"};

int readVersion(QSqlDatabase db)
{
    if (!isPostgres(db)) {
        QSqlQuery q = query(db, QStringLiteral("PRAGMA user_version"));
        return q.next() ? q.value(0).toInt() : 0;
    }
    QSqlQuery table = query(db, QStringLiteral("SELECT to_regclass('semasurumu') IS NOT NULL"));
    if (!table.next() || !table.value(0).toBool())
        return 0;
    table.finish();
    QSqlQuery q = query(db, QStringLiteral("SELECT MAX(surum) FROM semasurumu"));
    return q.next() ? q.value(0).toInt() : 0;
}

void writeVersion(QSqlDatabase db, int version)
{
    if (!isPostgres(db)) {
        exec(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
        return;
    }
    exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS semasurumu (surum INTEGER NOT NULL)"));
    exec(db, QStringLiteral("DELETE FROM semasurumu"));
    exec(db, QStringLiteral("INSERT INTO semasurumu (surum) VALUES (%1)").arg(version));
}

// Brings the schema from version current to this server's, in one transaction.
// The schema's steps from version current on, inside the caller's transaction.
void applySteps(QSqlDatabase db, int current)
{
    QStringList steps;
    if (current == 1)
        for (const char *sql : dropV1)
            steps << QString::fromUtf8(sql);
    for (const QString &file : schemaFiles(qMax(current, 1)))
        steps << schemaStatements(file, db);
    for (const QString &sql : steps)
        exec(db, sql);
    writeVersion(db, schemaVersion);
}

void migrate(QSqlDatabase db, int current)
{
    const bool sqlite = !isPostgres(db);
    if (sqlite)
        exec(db, QStringLiteral("PRAGMA foreign_keys = OFF"));
    if (!db.transaction())
        throw RemoteError(db.lastError().text());
    applySteps(db, current);
    if (!db.commit())
        throw RemoteError(db.lastError().text());
    if (sqlite)
        exec(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    qInfo().noquote() << QStringLiteral("database schema brought from version %1 to %2").arg(current).arg(schemaVersion);
}

// Rows written with their own keys leave an identity's counter behind: it continues after
// the highest key.
void alignIdentities(QSqlDatabase db)
{
    QSqlQuery columns = query(db, QStringLiteral(
        "SELECT table_name, column_name FROM information_schema.columns"
        " WHERE table_schema = current_schema() AND is_identity = 'YES'"));
    QList<std::pair<QString, QString>> found;
    while (columns.next())
        found.append({columns.value(0).toString(), columns.value(1).toString()});
    columns.finish();
    for (const auto &[table, column] : found)
        exec(db, QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                "COALESCE(MAX(%2), 0) + 1, false) FROM %1").arg(table, column));
}

// Two servers started together over one new PostgreSQL database take turns at preparing it.
// A preparation that fails leaves no transaction open behind it.
class PrepareLock
{
public:
    explicit PrepareLock(QSqlDatabase db) : m_db(std::move(db))
    {
        if (isPostgres(m_db))
            query(m_db, QStringLiteral("SELECT pg_advisory_lock(%1)").arg(lockKey));
    }
    ~PrepareLock()
    {
        QSqlQuery q(m_db);
        if (std::uncaught_exceptions() > 0) {
            q.exec(QStringLiteral("ROLLBACK"));
            if (!isPostgres(m_db))
                q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        }
        if (isPostgres(m_db))
            q.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(lockKey));
    }

private:
    static constexpr qint64 lockKey = 0x7472656c76616e; // "trelvan"
    QSqlDatabase m_db;
};

// A new SQLite file, made with its mode: it holds the password hashes and every dealer's
// figures, so never readable by others even for a moment (its journal files follow).
QString createSqliteFile(const QString &path)
{
    if (QFile::exists(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner) &&
        !QFile::exists(path))
        return QStringLiteral("Cannot create %1: %2").arg(path, file.errorString());
    return {};
}

} // namespace

bool isPostgres(const QString &location)
{
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

bool isPostgres(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL");
}

QString checkLocation(const QString &location)
{
    if (!isPostgres(location))
        return {};
    QString error;
    parsePg(location, &error);
    return error;
}

QString describeLocation(const QString &location)
{
    return location;
}

QString stateFolder(const QString &location)
{
    if (isPostgres(location))
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QFileInfo(location).absolutePath();
}

QString joinedList(const QSqlDatabase &db, const QString &expr)
{
    return isPostgres(db) ? QStringLiteral("string_agg(%1, ', ')").arg(expr)
                          : QStringLiteral("group_concat(%1, ', ')").arg(expr);
}

QString dayOf(const QSqlDatabase &db, const QString &expr)
{
    return isPostgres(db) ? QStringLiteral("CAST(floor(%1) AS INTEGER)").arg(expr)
                          : QStringLiteral("CAST(%1 AS INTEGER)").arg(expr);
}

QString byCodeOrder(const QSqlDatabase &db)
{
    return isPostgres(db) ? QStringLiteral(" COLLATE \"C\"") : QString();
}

void fail(const QSqlDatabase &db, const QSqlError &error)
{
    fail(db.driver(), error);
}

void exec(QSqlQuery &query)
{
    if (!query.exec())
        fail(query.driver(), query.lastError());
}

void exec(QSqlDatabase db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        fail(db.driver(), query.lastError());
}

QSqlQuery query(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    // Qt reads a forward-only PostgreSQL answer a row at a time, and another query on the
    // connection meanwhile would drop the rest of it: handlers that query per row of an
    // answer get the answer whole there.
    q.setForwardOnly(!isPostgres(db));
    if (!q.prepare(sql))
        fail(db.driver(), q.lastError());
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        fail(db.driver(), q.lastError());
    return q;
}

QSqlDatabase forThisThread(const QString &location)
{
    const QString name = connectionName();
    if (t_connectionLost)
        closeForThisThread();
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    return open(location, name);
}

QSqlDatabase open(const QString &location, const QString &connectionName)
{
    return isPostgres(location) ? openPostgres(connectionName, location) : openSqlite(connectionName, location);
}

void closeForThisThread()
{
    t_connectionLost = false;
    const QString name = connectionName();
    if (!QSqlDatabase::contains(name))
        return;
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

QString defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/trelvan-demo.sqlite");
}

QString prepare(const QString &location, const NewDatabase &make, Contents *contents)
{
    if (contents)
        *contents = Contents::Nothing;
    try {
        if (const QString error = checkLocation(location); !error.isEmpty())
            return error;
        const bool postgres = isPostgres(location);
        if (!postgres) {
            if (make.contents == Contents::Nothing && !QFile::exists(location))
                return {};
            if (const QString error = createSqliteFile(location); !error.isEmpty())
                return error;
        }
        QSqlDatabase db = forThisThread(location);
        if (!postgres)
            exec(db, QStringLiteral("PRAGMA journal_mode = WAL"));
        const PrepareLock lock(db);
        const int current = readVersion(db);
        if (current > schemaVersion)
            return QStringLiteral("The database has schema version %1; this server knows up to %2: "
                                  "run a newer server")
                .arg(current)
                .arg(schemaVersion);
        if (current == 0 && make.contents == Contents::Nothing)
            return {};
        if (current != 0 && make.onlyNew)
            return QStringLiteral("%1 holds a database already (schema version %2); nothing was changed")
                .arg(describeLocation(location))
                .arg(current);
        if (current != 0 && current < schemaVersion)
            migrate(db, current);
        if (current == 0) {
            // A big demo catalogue takes a while: say what the wait is for.
            if (!make.announce.isEmpty())
                qInfo().noquote() << make.announce;
            // The schema, whose database it is and the whole fill are one transaction: a
            // start killed in the middle leaves no half-made database behind. With the
            // default 2 MB cache the fill's pages would spill to the log and be read back.
            if (!postgres)
                exec(db, QStringLiteral("PRAGMA cache_size = -262144"));
            if (!db.transaction())
                return db.lastError().text();
            applySteps(db, 0);
            query(db, QStringLiteral("INSERT INTO ayarlar (anahtar, deger) VALUES (?, ?) "
                                     "ON CONFLICT (anahtar) DO UPDATE SET deger = excluded.deger"),
                  {QString::fromLatin1(contentsKey), make.contents == Contents::Demo ? QStringLiteral("demo")
                                                                                     : QStringLiteral("kendi")});
            if (make.fill)
                make.fill(db);
            // Before any server serves: counters moved under a running one could hand out
            // an id it has just given.
            if (postgres)
                alignIdentities(db);
            if (!db.commit())
                return db.lastError().text();
            qInfo().noquote() << QStringLiteral("database schema brought from version 0 to %1").arg(schemaVersion);
            if (!postgres)
                exec(db, QStringLiteral("PRAGMA cache_size = -2000"));
        }
        if (make.checkSearchIndex || current == 0)
            searchindex::ensure(db);
        passwords::hashPlainPasswords(db);
        if (contents)
            *contents = contentsOf(db);
        return {};
    } catch (const TrelvanError &e) {
        return e.message();
    }
}

Contents contentsOf(QSqlDatabase db)
{
    if (readVersion(db) == 0)
        return Contents::Nothing;
    QSqlQuery q = query(db, QStringLiteral("SELECT deger FROM ayarlar WHERE anahtar = ?"),
                        {QString::fromLatin1(contentsKey)});
    return q.next() && q.value(0).toString() == QLatin1String("demo") ? Contents::Demo : Contents::Own;
}

QString createSchema(const QString &location)
{
    return prepare(location, NewDatabase{Contents::Own, {}, {}, true}, nullptr);
}

QStringList check(const QString &location, Contents *contents)
{
    if (const QString error = checkLocation(location); !error.isEmpty())
        return {error};
    if (!isPostgres(location) && !QFile::exists(location))
        return {QStringLiteral("%1 does not exist").arg(location)};
    QStringList problems;
    try {
        QSqlDatabase db = forThisThread(location);
        const int version = readVersion(db);
        if (version != schemaVersion) {
            return {QStringLiteral("the schema is version %1; this server needs %2%3")
                        .arg(version)
                        .arg(schemaVersion)
                        .arg(version < schemaVersion ? QStringLiteral(" (a start of the server brings it there)")
                                                     : QStringLiteral(" (run a newer server)"))};
        }
        for (const QString &table : schemaObjects(db, QStringLiteral("TABLE"))) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table)))
                problems << QStringLiteral("table %1 cannot be read: %2").arg(table, q.lastError().text().trimmed());
        }
        const QString indexQuery = isPostgres(db)
                                       ? QStringLiteral("SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?")
                                       : QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?");
        for (const QString &index : schemaObjects(db, QStringLiteral("INDEX")))
            if (!query(db, indexQuery, {index}).next())
                problems << QStringLiteral("index %1 is missing").arg(index);
        if (const QString index = searchindex::problem(db); !index.isEmpty())
            problems << index;
        if (problems.isEmpty() && contents)
            *contents = contentsOf(db);
    } catch (const TrelvanError &e) {
        problems << e.message();
    }
    return problems;
}

namespace {

QString insertComputer(const QString &path, const QString &computerId, const QString &userName,
                       bool replace, bool *added)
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
        q.prepare(QStringLiteral("INSERT INTO bilgisayarlar (bilgisayarid, kullanici) VALUES (?, ?) ") +
                  (replace ? QStringLiteral("ON CONFLICT (bilgisayarid) DO UPDATE SET kullanici = excluded.kullanici")
                           : QStringLiteral("ON CONFLICT (bilgisayarid) DO NOTHING")));
        q.addBindValue(computerId);
        q.addBindValue(user.value(0));
        exec(q);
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

} // namespace database
