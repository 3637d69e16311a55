#pragma once

// Starts trelvan-appserver on a free loopback port with a fresh database in a temporary
// folder, and stops it at the end of the test. Under TRELVAN_TEST_POSTGRES_DIR (a cluster
// of scripts/pgcluster.sh) the fresh database is a new PostgreSQL database of that
// cluster instead, dropped at the end.

#include "servertrust.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>

class QTcpSocket;
class TServerMethods1Client;
class TSQLConnection;

class AppServerProcess
{
public:
    // Sqlite: a SQLite file whatever the run's database is.
    enum class Backend { OfTheRun, Sqlite };
    explicit AppServerProcess(Backend backend = Backend::OfTheRun);
    ~AppServerProcess();

    // Starts the server with extra arguments; false (and error()) when it does not come up
    // within the time limit.
    bool start(const QStringList &extraArgs = {});
    void stop();
    // Starts the server as start() does and kills it (SIGKILL) the moment it prints text:
    // true when it did, before it came up.
    bool killWhenPrinted(const QStringList &extraArgs, const QString &text);
    // Before start(): whether the server gets --demo. By default it does, unless its database
    // holds the distributor's own data already (a test's fixture world made by init).
    void setDemoWorld(bool demo) { m_demoWorld = demo; }
    // Before start(): the server runs with at most this many open files (soft and hard).
    void setOpenFileLimit(int files) { m_openFileLimit = files; }
    qint64 processId() const { return m_process.processId(); }
    bool running() const { return m_process.state() == QProcess::Running; }

    quint16 port() const { return m_port; }
    quint16 webPort() const { return m_webPort; }
    // https://127.0.0.1:<web port>/ (http:// for a --no-tls server) followed by path.
    QString webUrl(const QString &path) const;
    // Its pinned certificate, for the web port.
    ServerTrust webTrust() const;
    // The --db the server runs with: a file, or a postgresql:// address.
    QString databasePath() const { return m_location; }
    bool onPostgres() const { return !m_pgName.isEmpty(); }
    // Where the server keeps its admin secret and certificate.
    QString stateFolder() const { return m_dir.path(); }
    // The arguments that start another server over this one's database.
    QStringList databaseArguments() const;
    // The cluster's admin address and password when the tests run on PostgreSQL, else empty.
    static QString postgresAdminLocation();
    static QByteArray postgresPassword();
    QString output() const { return m_output; }
    // The certificate fingerprint the server printed, or empty for one started --no-tls.
    QString fingerprint() const { return m_fingerprint; }
    // A socket connected to the remote-method port, past the TLS handshake of an
    // encrypted server (which it verifies by the fingerprint); null when that fails.
    std::unique_ptr<QTcpSocket> rawSocket(int timeoutMs = 5000) const;
    // What trelvan-call needs to trust this server.
    QStringList callTrust() const;
    QString error() const { return m_error; }
    // Everything the server has printed so far (its log), reading what is pending.
    QString log();

    // A closed connection set up for this server and logged in (as the demo dealer BAYI, or
    // the first user of a database without him): it and its clones greet with the token.
    std::unique_ptr<TSQLConnection> connection() const;
    // The same before any login: only the lookup of the login form is served on it.
    std::unique_ptr<TSQLConnection> anonymousConnection() const;
    // Logs connection in as that user and sets its token; throws TrelvanError.
    void logIn(TSQLConnection &connection) const;
    // A connection logged in as user: a demo user with its demo password; any other (one a
    // test wrote into the database) gets a computer ID and a known password first.
    std::unique_ptr<TSQLConnection> connectionAs(const QString &user) const;
    // A client on an open connection of connectionAs(user), made at the first use and kept
    // for the test's further calls as that user.
    TServerMethods1Client &clientAs(const QString &user);
    void logIn(TSQLConnection &connection, const QString &user) const;
    // Every user of the database at start has the computer ID TEST-<name> registered; a test
    // that registered another may log in from it.
    static void logInAs(TSQLConnection &connection, const QString &user, const QString &password,
                        const QString &computerId = {});
    static QString computerIdOf(const QString &user) { return QStringLiteral("TEST-") + user; }

private:
    bool launch(const QStringList &extraArgs);
    bool servesDemoWorld(const QString &location) const;
    bool prepareTestLogins();
    // A server that encrypts is trusted by the fingerprint it printed.
    void trustServer(TSQLConnection &connection) const;

    QTemporaryDir m_dir;
    QString m_pgName;   // the PostgreSQL database made for this server, empty on SQLite
    QString m_location; // what databasePath() answers
    QProcess m_process;
    quint16 m_port = 0;
    quint16 m_webPort = 0;
    QString m_webRoot;
    int m_openFileLimit = 0;
    bool m_demoWorld = true;
    QString m_user, m_password; // whom connection() logs in as
    QString m_fingerprint;
    struct UserClient;
    std::map<QString, std::unique_ptr<UserClient>> m_clients;
    QString m_databaseInUse;
    QString m_output, m_error;
};
