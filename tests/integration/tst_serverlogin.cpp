// The login checked by trelvan-appserver: what the lookup before it tells, the login
// message and its refusals, the token that opens further connections and ends at logout,
// passwords kept as hashes, and no answer that carries one.

#include "adminsecret.h"
#include "appserverprocess.h"
#include "database.h"
#include "channelmessage.h"
#include "errors.h"
#include "frame.h"
#include "loginmessage.h"
#include "passwords.h"
#include "recordjson.h"
#include "rpcmessage.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QtTest>

namespace {

// Starts an app server with four computer-to-user registrations and tests its login from outside:
// the lookup before a login, the login request and its refusals, the token that later connections
// present, logout, throttling and the call tool. Most slots share m_server and run in declaration
// order, so what one slot leaves behind is still there for the next, such as BAYI4's rewritten
// password or a token ended by logout. The throttling slot starts its own server. db() reads and
// writes the server's database directly, beside the server. Each entry pairs a computer ID with
// the user registered to it; PC-YOK is never registered.
const QStringList registrations{
    QStringLiteral("--register"), QStringLiteral("PC-BAYI=BAYI"),
    QStringLiteral("--register"), QStringLiteral("PC-TEMSILCI=TEMSILCI"),
    QStringLiteral("--register"), QStringLiteral("PC-PASIF=PASIF"),
    QStringLiteral("--register"), QStringLiteral("PC-BAYI4=BAYI4"),
};

} // namespace

// The shared server lives as long as the test object, and the private slots are the tests QtTest
// runs.
class ServerLoginTest : public QObject
{
    Q_OBJECT

    AppServerProcess m_server;

    // Sends the encoded login over a connection the caller has already opened and decodes the
    // answer; on a connection that is kept, an accepted login logs that same connection in.
    login::Reply logIn(TSQLConnection &c, const QString &computerId, const QString &user,
                       const QString &password)
    {
        return login::decodeReply(c.Exchange(login::encodeRequest({computerId, user, password})));
    }

    // Opens a fresh anonymous connection for each attempt, so every login starts with no session
    // and none carries over from an earlier attempt.
    login::Reply logIn(const QString &computerId, const QString &user, const QString &password)
    {
        auto c = m_server.anonymousConnection();
        c->Open();
        return logIn(*c, computerId, user, password);
    }

    // Opens the server's database under one fixed connection name and reuses it, so tests can read
    // rows the server wrote and rewrite them.
    QSqlDatabase db()
    {
        const QString name = QStringLiteral("serverlogin");
        // database::open runs only when no connection by this name is registered yet; later calls
        // reuse the first.
        if (!QSqlDatabase::contains(name)) {
            database::open(m_server.databasePath(), name);
        }
        return QSqlDatabase::database(name);
    }

private slots:
    void initTestCase()
    {
        // The stock count and the four registrations go on the server's command line; a failed
        // start fails initTestCase with the server's own error text.
        QVERIFY2(m_server.start(QStringList{QStringLiteral("--stocks"), QStringLiteral("50")} + registrations),
                 qPrintable(m_server.error()));
    }

    // The operator still reads the demo passwords at start; the file holds only hashes and
    // only the server's user may read it.
    void passwordsAreHashedAndTheFileIsPrivate()
    {
        // The start-up output still prints each demo user beside the plain password, checked here
        // for BAYI.
        QVERIFY(m_server.output().contains(u"BAYI      / BAYI123"));
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("SELECT adi, sifre FROM kullanicilar")));
        int users = 0;
        while (q.next()) {
            ++users;
            // Every stored value must be a hash; the user name is the failure message, so a row
            // still in plain text names itself.
            QVERIFY2(passwords::isHashed(q.value(1).toString()), qPrintable(q.value(0).toString()));
        }
        // The count pins the table at six rows, so a user added or dropped also fails here.
        QCOMPARE(users, 6);
        // So is the administrator's secret beside it (a database server keeps its own files).
        QStringList privateFiles{adminSecretPath(m_server.stateFolder())};
        // On Postgres the database lives in the database server's own files, so only the secret
        // file is checked.
        if (!m_server.onPostgres())
            privateFiles << m_server.databasePath();
        for (const QString &path : privateFiles) {
            const QFile::Permissions mode = QFile::permissions(path);
            // The owner must be able to read and write the file.
            QVERIFY2(mode.testFlag(QFile::ReadOwner) && mode.testFlag(QFile::WriteOwner), qPrintable(path));
            // Any group or other read or write bit fails: a file with mode 0640 fails on
            // ReadGroup.
            QVERIFY2(!(mode & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)),
                     qPrintable(path));
        }
    }

    void lookupTellsWhatTheFormNeedsWithoutThePassword()
    {
        auto c = m_server.anonymousConnection();
        c->Open();
        // BuyukGetir is the one method an anonymous connection is served, so the lookup works
        // before any login.
        TServerMethods1Client client(c.get());
        const TSonucBilgisi *known = client.BuyukGetir(QStringLiteral("PC-BAYI"));
        QVERIFY(known && known->Varmi());
        QCOMPARE(known->ADI(), QStringLiteral("BAYI"));
        QCOMPARE(known->AKTIF(), 1);
        QCOMPARE(known->Version(), 8);
        // The password field comes back empty even though BAYI has a password.
        QCOMPARE(known->SIFRE(), QString());
        // An unregistered ID still gets a record, one with Varmi false.
        QVERIFY(!client.BuyukGetir(QStringLiteral("PC-YOK"))->Varmi());
    }

    // Each row is one login attempt and the refusal it must draw, kept as int because the column
    // is declared int.
    void loginRefusals_data()
    {
        QTest::addColumn<QString>("computerId");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("refusal");
        using R = login::Refusal;
        QTest::newRow("accepted") << "PC-BAYI" << "BAYI" << "BAYI123" << int(R::None);
        QTest::newRow("unknown computer") << "PC-YOK" << "BAYI" << "BAYI123" << int(R::UnknownComputer);
        QTest::newRow("wrong password") << "PC-BAYI" << "BAYI" << "BAYI124" << int(R::WrongPassword);
        // The password is compared case for case: the lower-case form of BAYI's password is
        // refused.
        QTest::newRow("password in other case") << "PC-BAYI" << "BAYI" << "bayi123" << int(R::WrongPassword);
        QTest::newRow("empty password") << "PC-BAYI" << "BAYI" << "" << int(R::WrongPassword);
        // BAYI4's own right password, sent from PC-BAYI under BAYI4's name, draws WrongPassword
        // and not UnknownComputer: the ID is known, but the name and password do not match it.
        QTest::newRow("another user's name") << "PC-BAYI" << "BAYI4" << "BAYI4123" << int(R::WrongPassword);
        QTest::newRow("inactive") << "PC-PASIF" << "PASIF" << "PASIF123" << int(R::Inactive);
        // An inactive user with a wrong password is told WrongPassword, not Inactive, so a wrong
        // guess does not learn whether the user is active.
        QTest::newRow("inactive, wrong password") << "PC-PASIF" << "PASIF" << "X" << int(R::WrongPassword);
    }
    void loginRefusals()
    {
        QFETCH(QString, computerId);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, refusal);
        const login::Reply reply = logIn(computerId, user, password);
        QCOMPARE(int(reply.refused), refusal);
        // A token comes back exactly when the login is accepted, and every refusal leaves it
        // empty.
        QCOMPARE(reply.token.isEmpty(), refusal != int(login::Refusal::None));
        if (reply.refused == login::Refusal::None) {
            // The session arrives as JSON and is read into the same record type the lookup
            // returns; CARINO 1001 belongs to BAYI, the only user accepted in these rows.
            const auto session = recordFromJson<TSonucBilgisi>(reply.sessionJson.toUtf8());
            QCOMPARE(session->ADI(), user);
            QCOMPARE(session->CARINO(), 1001);
            QCOMPARE(session->SIFRE(), QString());
        }
    }

    // The token opens the client's further connections and ends at logout; a made-up one
    // opens nothing.
    void tokenOpensConnectionsUntilLogout()
    {
        const login::Reply reply = logIn(QStringLiteral("PC-TEMSILCI"), QStringLiteral("TEMSILCI"),
                                         QStringLiteral("TEMSILCI1"));
        QCOMPARE(int(reply.refused), int(login::Refusal::None));
        // This connection gets only the token, with no user or password.
        auto clone = m_server.connection();
        clone->SetToken(reply.token);
        clone->Open();
        QCOMPARE(TServerMethods1Client(clone.get()).EchoString(QStringLiteral("ben")), QStringLiteral("ben"));
        // The server's log names the user behind the token beside the method; QTRY polls for up to
        // five seconds because the line can arrive after the reply.
        QTRY_VERIFY_WITH_TIMEOUT(m_server.log().contains(u" TEMSILCI EchoString "), 5000);

        // Logout ends the token on the server and clears it on the client.
        clone->Logout();
        QVERIFY(clone->Token().isEmpty());
        auto after = m_server.connection();
        after->SetToken(reply.token);
        // A logged-out token must fail at Open with a ConnectionError that tells the client to log
        // in again.
        try {
            after->Open();
            QFAIL("a token that was logged out opened a connection");
        } catch (const ConnectionError &e) {
            QVERIFY2(e.message().contains(u"log in again"), qPrintable(e.message()));
        }
        auto forged = m_server.connection();
        // A token the server never issued is refused the same way.
        forged->SetToken(QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"));
        QVERIFY_THROWS_EXCEPTION(ConnectionError, forged->Open());
    }

    // A token that ends ends the logins of its open connections too; a client that knows
    // its login logs in again when it next connects, and its clones take the new token.
    void endedTokenIsRenewedByLoggingInAgain()
    {
        const login::Request request{QStringLiteral("PC-BAYI"), QStringLiteral("BAYI"), QStringLiteral("BAYI123")};
        const login::Reply first = logIn(request.computerId, request.user, request.password);
        auto c = m_server.anonymousConnection();
        // The connection is given both the login request and the first token, so it can log in
        // again by itself later.
        c->SetLogin(request, first.token);
        // The clone is taken before Open, yet it follows c to the renewed token, as checked below.
        auto clone = c->Clone();
        c->Open();
        TServerMethods1Client client(c.get());
        QCOMPARE(client.EchoString(QStringLiteral("bir")), QStringLiteral("bir"));

        // A second connection ends the same token by logging out with it.
        auto ender = m_server.anonymousConnection();
        ender->SetToken(first.token);
        ender->Logout();
        // c stays connected, but its next call fails with a RemoteError because its session is
        // gone.
        try {
            client.EchoString(QStringLiteral("iki"));
            QFAIL("a connection of an ended token was still served");
        } catch (const RemoteError &e) {
            QVERIFY2(e.message().contains(u"needs a login first"), qPrintable(e.message()));
        }

        // Reopening presents the ended token, gets refused, and logs in again from the stored
        // request, so the token that comes back is new.
        c->Close();
        c->Open();
        QVERIFY(!c->Token().isEmpty() && c->Token() != first.token);
        QCOMPARE(clone->Token(), c->Token());
        QCOMPARE(TServerMethods1Client(c.get()).EchoString(QStringLiteral("üç")), QStringLiteral("üç"));

        // Without the login behind it, an ended token is the end.
        auto stale = m_server.anonymousConnection();
        // A connection holding only the old token, with no request behind it, cannot renew it.
        stale->SetToken(first.token);
        try {
            stale->Open();
            QFAIL("an ended token opened a connection");
        } catch (const ConnectionError &e) {
            QVERIFY2(e.message().contains(u"log in again"), qPrintable(e.message()));
        }
    }

    // Before a login a connection has little room: a big request closes it.
    void bigRequestBeforeALoginIsRefused()
    {
        auto c = m_server.anonymousConnection();
        c->Open();
        // A 20000-character argument makes the request big, and before a login the server refuses
        // it and closes the connection, so decoding throws a TrelvanError.
        const QByteArray call = rpc::encodeCall(*findMethod(u"EchoString"), {WireValue(QString(20000, u'x'))});
        QVERIFY_THROWS_EXCEPTION(TrelvanError, rpc::decodeReply(*findMethod(u"EchoString"), c->Exchange(call)));
        // The server logs the reason; it is polled because it can trail the closed connection.
        QTRY_VERIFY_WITH_TIMEOUT(m_server.log().contains(u"allowed before a login"), 5000);
    }

    // A password written by hand in plain text still logs in, and is a hash afterwards.
    void plainPasswordIsHashedAtItsFirstLogin()
    {
        QSqlQuery q(db());
        // Writes a plain-text password straight into the table, around the server.
        QVERIFY(q.exec(QStringLiteral("UPDATE kullanicilar SET sifre = 'YENI456' WHERE adi = 'BAYI4'")));
        // One character short of the stored text is refused, so the whole value is compared, not a
        // prefix.
        QCOMPARE(int(logIn(QStringLiteral("PC-BAYI4"), QStringLiteral("BAYI4"), QStringLiteral("YENI45")).refused),
                 int(login::Refusal::WrongPassword));
        // The exact plain value is accepted, and this first login rewrites the row as a hash.
        QCOMPARE(int(logIn(QStringLiteral("PC-BAYI4"), QStringLiteral("BAYI4"), QStringLiteral("YENI456")).refused),
                 int(login::Refusal::None));
        QVERIFY(q.exec(QStringLiteral("SELECT sifre FROM kullanicilar WHERE adi = 'BAYI4'")) && q.next());
        QVERIFY(passwords::isHashed(q.value(0).toString()));
        // The new hash verifies against the same password.
        QVERIFY(passwords::verify(q.value(0).toString(), QStringLiteral("YENI456")));
        // A second login now goes through the hashed value.
        QCOMPARE(int(logIn(QStringLiteral("PC-BAYI4"), QStringLiteral("BAYI4"), QStringLiteral("YENI456")).refused),
                 int(login::Refusal::None));
    }

    // What comes back from the lookups by computer ID and from a login, byte for byte,
    // holds no password of any demo user.
    void noReplyCarriesAPassword()
    {
        // connection() rather than anonymousConnection(), because MobilCariBilgisiGetir is refused
        // before a login.
        auto c = m_server.connection();
        c->Open();
        // Raw reply bytes are gathered into one buffer and searched as bytes, without decoding.
        QByteArray replies;
        for (const QString &id : {QStringLiteral("PC-BAYI"), QStringLiteral("PC-TEMSILCI"), QStringLiteral("PC-PASIF")}) {
            replies += c->Exchange(rpc::encodeCall(*findMethod(u"BuyukGetir"), {WireValue(id)}));
            replies += c->Exchange(rpc::encodeCall(*findMethod(u"MobilCariBilgisiGetir"),
                                                   {WireValue(qint64(0)), WireValue(id)}));
        }
        // A login reply goes in as well, with its session JSON.
        replies += c->Exchange(login::encodeRequest({QStringLiteral("PC-BAYI"), QStringLiteral("BAYI"), QStringLiteral("BAYI123")}));
        QVERIFY(replies.contains("PC-TEMSILCI")); // the replies are what was asked
        // No demo password may appear, nor the text argon2, which would show a stored hash in a
        // reply.
        for (const char *password : {"BAYI123", "TEMSILCI1", "PASIF123", "argon2"})
            QVERIFY2(!replies.contains(password), password);
    }

    // Every method of the catalogue but the lookup is refused before a login, as is a
    // notification channel; the same connection serves them all after one.
    void beforeALoginOnlyTheLookupIsServed()
    {
        auto c = m_server.anonymousConnection();
        c->Open();
        int refused = 0;
        // Calls every method in the catalogue on one connection that has not logged in, with
        // placeholder arguments.
        for (const MethodInfo &m : allMethods()) {
            std::vector<WireValue> params;
            for (const ParamInfo &p : m.params) {
                // Out parameters and unlisted kinds get an empty WireValue; integers get 1001 and
                // strings PC-BAYI, so the lookup is asked about a registered ID.
                switch (p.out ? WireKind::Void : p.kind) {
                case WireKind::Integer:
                case WireKind::Int64: params.emplace_back(qint64(1001)); break;
                case WireKind::Double: params.emplace_back(1.0); break;
                case WireKind::Boolean: params.emplace_back(false); break;
                case WireKind::String: params.emplace_back(QStringLiteral("PC-BAYI")); break;
                default: params.emplace_back(); break;
                }
            }
            const QByteArray reply = c->Exchange(rpc::encodeCall(m, params));
            QString error;
            try {
                // A RemoteError keeps its message, and an accepted call leaves error empty.
                rpc::decodeReply(m, reply);
            } catch (const RemoteError &e) {
                error = e.message();
            }
            // The lookup must answer without error and is not counted.
            if (m.id == int(MethodId::BuyukGetir)) {
                QVERIFY2(error.isEmpty(), qPrintable(error));
                continue;
            }
            QVERIFY2(error.endsWith(u"needs a login first"), m.name);
            ++refused;
        }
        // Exactly one method may escape refusal: with 40 methods, 39 must be counted.
        QCOMPARE(refused, int(allMethods().size()) - 1);
        // Registering a notification channel before a login is refused too.
        QVERIFY_THROWS_EXCEPTION(RemoteError, channel::checkRegistered(c->Exchange(channel::encodeRegistration(
                                                  {QStringLiteral("Halvik"), QStringLiteral("HalvikId"),
                                                   QStringLiteral("Halvik"), QStringLiteral("anonim")}))));

        // The same connection then logs in through the two-argument logIn, and EchoString is
        // served on it.
        QCOMPARE(int(logIn(*c, QStringLiteral("PC-BAYI"), QStringLiteral("BAYI"), QStringLiteral("BAYI123")).refused),
                 int(login::Refusal::None));
        QCOMPARE(TServerMethods1Client(c.get()).EchoString(QStringLiteral("şimdi")), QStringLiteral("şimdi"));
    }

    void loginIsThrottledAfterRepeatedFailures()
    {
        // A server of its own, so the hold placed on PC-BAYI here does not block the shared
        // server's later logins as BAYI, as in callToolLogsIn.
        AppServerProcess server;
        QVERIFY2(server.start(QStringList{QStringLiteral("--stocks"), QStringLiteral("50")} + registrations),
                 qPrintable(server.error()));
        auto c = server.anonymousConnection();
        c->Open();
        // All ten wrong guesses draw WrongPassword, not Throttled, so the hold begins only after
        // the tenth.
        for (int i = 0; i < 10; ++i)
            QCOMPARE(int(logIn(*c, QStringLiteral("PC-BAYI"), QStringLiteral("BAYI"), QStringLiteral("TAHMIN%1").arg(i)).refused),
                     int(login::Refusal::WrongPassword));
        // Now even the right password waits: the ID is held for a minute.
        QCOMPARE(int(logIn(*c, QStringLiteral("PC-BAYI"), QStringLiteral("BAYI"), QStringLiteral("BAYI123")).refused),
                 int(login::Refusal::Throttled));
    }

    void callToolLogsIn()
    {
        // Runs the call tool against the shared server with its port and trust arguments, waits up
        // to 20 seconds, and returns the exit code with stdout and stderr joined.
        auto run = [this](const QStringList &args) {
            QProcess p;
            p.start(QStringLiteral(TRELVAN_CALL_PATH),
                    QStringList{QStringLiteral("--port"), QString::number(m_server.port())} +
                        m_server.callTrust() + args);
            p.waitForFinished(20000);
            return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
        };
        // With the password on the command line, the tool logs in and prints what EchoString
        // returns.
        const auto good = run({QStringLiteral("--computer-id"), QStringLiteral("PC-BAYI"), QStringLiteral("--user"),
                               QStringLiteral("BAYI"), QStringLiteral("--password"), QStringLiteral("BAYI123"),
                               QStringLiteral("EchoString"), QStringLiteral("içeride")});
        QCOMPARE(good.first, 0);
        QCOMPARE(good.second.trimmed(), QStringLiteral("içeride"));
        // The password kept off the command line: from a file, or from standard input.
        QTemporaryFile passwordFile;
        QVERIFY(passwordFile.open());
        passwordFile.write("BAYI123\n");
        // Flushed so the child finds the whole line in the file; the trailing newline must not
        // become part of the password.
        passwordFile.flush();
        const auto fromFile = run({QStringLiteral("--computer-id"), QStringLiteral("PC-BAYI"), QStringLiteral("--user"),
                                   QStringLiteral("BAYI"), QStringLiteral("--password-file"), passwordFile.fileName(),
                                   QStringLiteral("EchoString"), QStringLiteral("dosyadan")});
        QCOMPARE(fromFile.first, 0);
        QCOMPARE(fromFile.second.trimmed(), QStringLiteral("dosyadan"));
        {
            // A QProcess of its own, because the password has to be written to the tool's standard
            // input.
            QProcess p;
            p.start(QStringLiteral(TRELVAN_CALL_PATH),
                    QStringList{QStringLiteral("--port"), QString::number(m_server.port())} + m_server.callTrust() +
                        QStringList{QStringLiteral("--computer-id"), QStringLiteral("PC-BAYI"), QStringLiteral("--user"),
                                    QStringLiteral("BAYI"), QStringLiteral("--password-file"), QStringLiteral("-"),
                                    QStringLiteral("EchoString"), QStringLiteral("girdiden")});
            p.write("BAYI123\n");
            // Closing the write channel gives the tool the end of its input.
            p.closeWriteChannel();
            QVERIFY(p.waitForFinished(20000));
            QCOMPARE(p.exitCode(), 0);
            // Only stdout is compared here, so messages on stderr cannot spoil the echo.
            QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("girdiden"));
        }
        const auto wrong = run({QStringLiteral("--computer-id"), QStringLiteral("PC-BAYI"), QStringLiteral("--user"),
                                QStringLiteral("BAYI"), QStringLiteral("--password"), QStringLiteral("X"),
                                QStringLiteral("EchoString"), QStringLiteral("x")});
        // A wrong password ends with exit code 1 and names the refusal as wrong-password.
        QCOMPARE(wrong.first, 1);
        QVERIFY2(wrong.second.contains(u"wrong-password"), qPrintable(wrong.second));
        // A token the server never issued ends with exit code 2.
        const auto stale = run({QStringLiteral("--token"), QStringLiteral("eski"), QStringLiteral("EchoString"), QStringLiteral("x")});
        QCOMPARE(stale.first, 2);
        // A user name with no computer ID, password or token ends with exit code 64.
        QCOMPARE(run({QStringLiteral("--user"), QStringLiteral("BAYI"), QStringLiteral("EchoString"), QStringLiteral("x")}).first, 64);
    }
};

// Runs the test object with a core application and no GUI.
QTEST_GUILESS_MAIN(ServerLoginTest)
#include "tst_serverlogin.moc"
