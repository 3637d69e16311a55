/*
 * Runs the server under test as a child process and gives tests connections to it. The constructor
 * picks the database: a SQLite file in the temporary folder, or a new PostgreSQL database created
 * on the cluster named by the environment. launch() starts the process, and start() reads its
 * merged output until the listening line gives port, web root and fingerprint. prepareTestLogins()
 * then writes test computer IDs straight into the database and picks the default login. The
 * destructor drops cached clients, stops the process and drops the PostgreSQL database, in that
 * order.
 */
#include "appserverprocess.h"

#include "accounts.h"
#include "database.h"
#include "errors.h"
#include "loginmessage.h"
#include "servertrust.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QUrl>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSslSocket>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif


// connection is declared first, so it is destroyed after client, which holds only its raw pointer.
struct AppServerProcess::UserClient
{
    std::unique_ptr<TSQLConnection> connection;
    TServerMethods1Client client;
};

namespace {

// An unset variable gives an empty string, which callers take to mean SQLite; a set variable whose
// file cannot be read aborts the run.
QString clusterFile(const char *name)
{
    const QString dir = qEnvironmentVariable("TRELVAN_TEST_POSTGRES_DIR");
    if (dir.isEmpty())
        return {};
    QFile file(dir + u'/' + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("TRELVAN_TEST_POSTGRES_DIR names no running cluster: %s", qPrintable(file.fileName()));
    return QString::fromUtf8(file.readAll()).trimmed();
}

// Runs one statement on the cluster's admin database.
void onCluster(const QString &sql)
{
    // The inner scope destroys db and q before removeDatabase, which Qt requires for a connection
    // no longer in use.
    const QString name = QStringLiteral("test-cluster");
    {
        QString admin = AppServerProcess::postgresAdminLocation();
        // The admin address carries no password, so it goes into this process's environment, where
        // libpq reads it.
        qputenv("PGPASSWORD", AppServerProcess::postgresPassword());
        const QUrl url(admin);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(url.host());
        db.setPort(url.port());
        db.setUserName(url.userName());
        // The path minus its leading slash is the database name: an address ending in /postgres
        // opens postgres.
        db.setDatabaseName(url.path().mid(1));
        if (!db.open())
            qFatal("the test cluster cannot be reached: %s", qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        if (!q.exec(sql))
            qFatal("the test cluster refused %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

QString AppServerProcess::postgresAdminLocation()
{
    // Read once per process; later calls return the cached value, even if the file changes.
    static const QString location = clusterFile("url");
    return location;
}

QByteArray AppServerProcess::postgresPassword()
{
    static const QByteArray password = clusterFile("password").toUtf8();
    return password;
}

AppServerProcess::AppServerProcess(Backend backend)
{
    m_location = m_dir.path() + QStringLiteral("/server.sqlite");
    const QString admin = postgresAdminLocation();
    // With no cluster or a Sqlite backend the server gets server.sqlite, and m_pgName stays empty,
    // so onPostgres() is false.
    if (admin.isEmpty() || backend == Backend::Sqlite)
        return;
    static int made = 0;
    // The static counter is never reset, so names stay unique per process: the third instance in
    // process 4321 makes t_4321_3.
    m_pgName = QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    onCluster(QStringLiteral("CREATE DATABASE %1").arg(m_pgName));
    // Replaces the last path segment of the admin address: .../postgres becomes .../t_4321_3.
    m_location = admin.left(admin.lastIndexOf(u'/') + 1) + m_pgName;
    // The server and the test's own connections find the password where libpq looks.
    m_process.setProcessEnvironment([] {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGPASSWORD"), QString::fromUtf8(postgresPassword()));
        return env;
    }());
}

QStringList AppServerProcess::databaseArguments() const
{
    QStringList args{QStringLiteral("--db"), m_location};
    // Only a PostgreSQL run passes the temporary folder explicitly as the state folder; a SQLite
    // run gets --db alone.
    if (onPostgres())
        args << QStringLiteral("--state-dir") << stateFolder();
    return args;
}

TServerMethods1Client &AppServerProcess::clientAs(const QString &user)
{
    // operator[] inserts an empty entry for a new user, filled here once; later calls reuse the
    // same open connection.
    auto &c = m_clients[user];
    if (!c) {
        auto connection = connectionAs(user);
        connection->Open();
        TSQLConnection *raw = connection.get();
        c.reset(new UserClient{std::move(connection), TServerMethods1Client(raw, false)});
    }
    return c->client;
}

AppServerProcess::~AppServerProcess()
{
    // Clients go first so their connections close before the server stops and the database is
    // dropped.
    m_clients.clear();
    stop();
    if (onPostgres()) {
        // The test's own connections to it go with it.
        onCluster(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
    }
}

bool AppServerProcess::servesDemoWorld(const QString &location) const
{
    // setDemoWorld(false) turns --demo off whatever the database holds.
    if (!m_demoWorld)
        return false;
    // A file the test has not made is made by the server, with its own mode.
    if (!database::isPostgres(location) && !QFile::exists(location))
        return true;
    // The name includes this object's address so parallel instances in one process do not share a
    // connection.
    const QString name = QStringLiteral("testcontents-%1").arg(quintptr(this));
    bool own = false;
    {
        QSqlDatabase db = database::open(location, name);
        try {
            own = database::contentsOf(db) == database::Contents::Own;
        } catch (const TrelvanError &) {
            // a damaged database: the server says what is wrong with it
        }
    }
    QSqlDatabase::removeDatabase(name);
    // Anything but the distributor's own contents, including a database that throws on inspection,
    // gets --demo.
    return !own;
}

bool AppServerProcess::launch(const QStringList &extraArgs)
{
    // A restart reads only what the new process prints.
    m_output.clear();
    // Cached clients hold connections to the old process, so a relaunch drops them.
    m_clients.clear();
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // The server takes the last --db it is given.
    m_databaseInUse = databasePath();
    // Extra arguments follow the base ones, so an extra --db wins: {"--db", "/tmp/x.sqlite"} makes
    // it the database in use. A trailing --db with no value is ignored.
    if (const qsizetype at = extraArgs.lastIndexOf(QStringLiteral("--db")); at >= 0 && at + 1 < extraArgs.size())
        m_databaseInUse = extraArgs.at(at + 1);
#ifdef Q_OS_UNIX
    if (m_openFileLimit > 0) {
        const rlim_t files = rlim_t(m_openFileLimit);
        // The modifier runs in the child before the server program starts, so only the server gets
        // the limit, soft and hard alike.
        m_process.setChildProcessModifier([files] {
            const rlimit limit{files, files};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
    }
#endif
    // Port 0 lets the server choose free ports, which start() reads back from its output.
    QStringList args{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--web-port"), QStringLiteral("0")};
    args += databaseArguments();
    if (servesDemoWorld(m_databaseInUse) && !extraArgs.contains(QStringLiteral("--demo")))
        args << QStringLiteral("--demo");
    m_process.start(QStringLiteral(TRELVAN_APPSERVER_PATH), args + extraArgs);
    // This only confirms the process launched, not that it listens.
    if (!m_process.waitForStarted(10000)) {
        m_error = m_process.errorString();
        return false;
    }
    return true;
}

bool AppServerProcess::killWhenPrinted(const QStringList &extraArgs, const QString &text)
{
    if (!launch(extraArgs))
        return false;
    // One 30 s budget covers the whole loop. qMax keeps the wait at least 1 ms, since a remaining
    // time of 0 or -1 would not give a bounded wait.
    const QDeadlineTimer deadline(30000);
    while (!m_output.contains(text) && !deadline.hasExpired() &&
           m_process.state() == QProcess::Running) {
        if (m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            m_output += QString::fromUtf8(m_process.readAll());
    }
    const bool printed = m_output.contains(text);
    m_process.kill();
    m_process.waitForFinished(10000);
    m_output += QString::fromUtf8(m_process.readAll());
    if (!printed)
        m_error = QStringLiteral("the server did not print \"%1\": ").arg(text) + m_output;
    // True only if text appeared and the server never reached its listening line, so text must
    // come before the server came up.
    return printed && !m_output.contains(u"listening on");
}

bool AppServerProcess::start(const QStringList &extraArgs)
{
    if (!launch(extraArgs))
        return false;
    static const QRegularExpression listening(QStringLiteral("listening on \\S+ port (\\d+)"));
    // The server prints its web address before the listening line.
    static const QRegularExpression web(QStringLiteral("web pages on (https?://\\S+:(\\d+)/)"));
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        // A timeout with the process still running just loops until the deadline; a process that
        // exited ends the wait at once.
        if (!m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            if (m_process.state() != QProcess::Running)
                break;
            continue;
        }
        m_output += QString::fromUtf8(m_process.readAll());
        // The match runs over all output so far, because a line may arrive split across reads.
        const auto match = listening.match(m_output);
        if (match.hasMatch()) {
            m_port = quint16(match.captured(1).toUInt());
            // The web line is printed first, so it is already in the output; without one,
            // m_webRoot is empty and m_webPort is 0.
            const auto webMatch = web.match(m_output);
            m_webRoot = webMatch.captured(1);
            m_webPort = quint16(webMatch.captured(2).toUInt());
            m_fingerprint = printedFingerprint(m_output);
            // start() succeeds only if the test logins could also be prepared.
            return prepareTestLogins();
        }
    }
    m_output += QString::fromUtf8(m_process.readAll());
    m_error = QStringLiteral("the server did not come up: ") + m_output;
    return false;
}

namespace {

// Runs work on a connection of its own to the database at location.
template <class Work>
auto onDatabase(const QString &location, const void *owner, Work work)
{
    // The owner's address keeps connection names apart, and the QSqlQuery dies inside the lambda
    // before removeDatabase.
    const QString name = QStringLiteral("testlogins-%1").arg(quintptr(owner));
    auto result = [&] {
        QSqlQuery q(database::open(location, name));
        return work(q);
    }();
    QSqlDatabase::removeDatabase(name);
    return result;
}

// The password user logs in with: his demo one, else a known one written for him (in
// plain text, which the server accepts and hashes at the first login).
QString passwordFor(QSqlQuery &q, const QString &user)
{
    // A user with a demo password gets it without any database write.
    if (const QString demo = demoPassword(user); !demo.isEmpty())
        return demo;
    const QString password = QStringLiteral("TEST-PASSWORD");
    // The result of exec is not checked: for a name with no row nothing changes, yet TEST-PASSWORD
    // is still returned.
    q.prepare(QStringLiteral("UPDATE kullanicilar SET sifre = ? WHERE adi = ?"));
    q.addBindValue(password);
    q.addBindValue(user);
    q.exec();
    return password;
}

} // namespace

// Registers TEST-<name> for every user and picks whom connection() logs in as: BAYI, else
// the first user.
bool AppServerProcess::prepareTestLogins()
{
    // The lambda returns an error text; an empty one means success.
    m_error = onDatabase(m_databaseInUse, this, [this](QSqlQuery &q) {
        // ON CONFLICT DO NOTHING lets restarts on the same database rerun this, and WHERE 1 = 1
        // gives the SELECT the WHERE clause SQLite needs before ON CONFLICT.
        const bool ok =
            q.exec(QStringLiteral("INSERT INTO bilgisayarlar (bilgisayarid, kullanici) "
                                  "SELECT 'TEST-' || adi, sirano FROM kullanicilar WHERE 1 = 1 ON CONFLICT DO NOTHING")) &&
            q.exec(QStringLiteral("SELECT adi FROM kullanicilar ORDER BY adi <> 'BAYI', aktif <> 1, "
                                  "sirano LIMIT 1"));
        if (!ok)
            return QStringLiteral("the test logins cannot be prepared: ") + q.lastError().text();
        // An empty user table keeps the previous m_user and m_password and still counts as
        // success.
        if (q.next()) {
            m_user = q.value(0).toString();
            m_password = passwordFor(q, m_user);
        }
        return QString();
    });
    return m_error.isEmpty();
}

QString AppServerProcess::webUrl(const QString &path) const
{
    return m_webRoot + path;
}

ServerTrust AppServerProcess::webTrust() const
{
    return {parseFingerprint(m_fingerprint), {}};
}

QString AppServerProcess::log()
{
    m_output += QString::fromUtf8(m_process.readAll());
    return m_output;
}

void AppServerProcess::stop()
{
    // terminate first; kill only if the server has not exited within 5 s.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

std::unique_ptr<TSQLConnection> AppServerProcess::anonymousConnection() const
{
    auto connection = std::make_unique<TSQLConnection>();
    connection->SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    connection->SetParam(QStringLiteral("Port"), QString::number(m_port));
    trustServer(*connection);
    return connection;
}

std::unique_ptr<QTcpSocket> AppServerProcess::rawSocket(int timeoutMs) const
{
    // An empty fingerprint means the server does not encrypt, so a plain socket is used.
    if (m_fingerprint.isEmpty()) {
        auto plain = std::make_unique<QTcpSocket>();
        plain->connectToHost(QStringLiteral("127.0.0.1"), m_port);
        // On timeout the socket is destroyed and null is returned.
        return plain->waitForConnected(timeoutMs) ? std::move(plain) : nullptr;
    }
    ServerTrust trust;
    trust.fingerprint = parseFingerprint(m_fingerprint);
    std::unique_ptr<QSslSocket> ssl = trustingSocket(trust, nullptr);
    ssl->connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
    // The handshake alone is not enough: the peer certificate must also match the pinned
    // fingerprint.
    if (!ssl->waitForEncrypted(timeoutMs) || !pinHolds(trust, ssl->peerCertificate()))
        return nullptr;
    return ssl;
}

QStringList AppServerProcess::callTrust() const
{
    if (m_fingerprint.isEmpty())
        return {};
    return {QStringLiteral("--server-fingerprint"), m_fingerprint};
}

void AppServerProcess::trustServer(TSQLConnection &connection) const
{
    if (m_fingerprint.isEmpty())
        return;
    connection.SetParam(QStringLiteral("Tls"), QStringLiteral("1"));
    connection.SetParam(QStringLiteral("ServerFingerprint"), m_fingerprint);
}

std::unique_ptr<TSQLConnection> AppServerProcess::connection() const
{
    auto connection = anonymousConnection();
    // This login writes nothing to the database; it uses the user and password chosen by
    // prepareTestLogins().
    logIn(*connection);
    return connection;
}

void AppServerProcess::logIn(TSQLConnection &connection) const
{
    trustServer(connection);
    logInAs(connection, m_user, m_password);
}

std::unique_ptr<TSQLConnection> AppServerProcess::connectionAs(const QString &user) const
{
    auto connection = anonymousConnection();
    logIn(*connection, user);
    return connection;
}

void AppServerProcess::logIn(TSQLConnection &connection, const QString &user) const
{
    trustServer(connection);
    // A user a test wrote into the database gets a computer ID of his own first.
    const QString password = onDatabase(m_databaseInUse, &connection, [&user](QSqlQuery &q) {
        // The insert is a no-op when the ID exists, so repeated logins as the same user are
        // harmless.
        q.prepare(QStringLiteral("INSERT INTO bilgisayarlar (bilgisayarid, kullanici) "
                                 "SELECT ?, sirano FROM kullanicilar WHERE adi = ? ON CONFLICT DO NOTHING"));
        q.addBindValue(computerIdOf(user));
        q.addBindValue(user);
        q.exec();
        return passwordFor(q, user);
    });
    logInAs(connection, user, password);
}

void AppServerProcess::logInAs(TSQLConnection &connection, const QString &user, const QString &password,
                               const QString &computerId)
{
    const login::Reply reply =
        connection.LogIn({computerId.isEmpty() ? computerIdOf(user) : computerId, user, password});
    // The connection is closed whatever the reply, so a refused login throws with it already
    // closed.
    connection.Close();
    if (reply.refused != login::Refusal::None)
        throw RemoteError(QStringLiteral("the test login as %1 was refused: %2")
                              .arg(user, login::refusalText(reply.refused)));
}
