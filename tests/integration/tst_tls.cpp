// The encrypted remote-method port: the server's own certificate, made once and printed by
// its fingerprint, and a client that speaks to it only when the certificate is the pinned
// one or verifies against the authorities it was given, never in plain text.

#include "appserverprocess.h"
#include "errors.h"
#include "notificationchannel.h"
#include "tlsidentity.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// One server is started in initTestCase and shared by every test below, so each test reads its
// fingerprint and data folder rather than making its own; only operatorsCertificateMustMatchItsKey
// starts further servers.
class TlsTest : public QObject
{
    Q_OBJECT

    AppServerProcess m_server;

    // The server keeps server.key and server.crt beside its database, so the folder of the
    // database path is where the tests find the identity files.
    QString dataFolder() const { return QFileInfo(m_server.databasePath()).absolutePath(); }

    // A connection to the server with trust of the test's choosing; "Tls" is set only when asked.
    std::unique_ptr<TSQLConnection> connection(bool tls, const QString &fingerprint = {},
                                               const QString &caFile = {})
    {
        // Host, port and timeouts are always set; the three trust parameters are added only for an
        // encrypted connection, so a plain connection carries no Tls entry at all.
        auto c = std::make_unique<TSQLConnection>();
        c->SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        c->SetParam(QStringLiteral("Port"), QString::number(m_server.port()));
        // The first limit is for connecting and the second for waiting on a reply, as connectionTo
        // in the transport test passes them; both are in milliseconds.
        c->SetTimeouts(5000, 10000);
        if (tls) {
            c->SetParam(QStringLiteral("Tls"), QStringLiteral("1"));
            // An empty fingerprint or CA path is still set, so "nothing pinned" and "no authority"
            // are explicit empty values rather than absent keys.
            c->SetParam(QStringLiteral("ServerFingerprint"), fingerprint);
            c->SetParam(QStringLiteral("CaFile"), caFile);
        }
        return c;
    }

    QString otherFingerprint()
    {
        // The temporary folder and the identity made in it are removed when this returns; only the
        // fingerprint survives, and it belongs to no running server.
        QTemporaryDir dir;
        QString error;
        const TlsIdentity other = loadOrCreateTlsIdentity(dir.path(), &error);
        // An identity that could not be made yields an empty string, which the refusal rows then
        // treat like "nothing pinned".
        return other.isNull() ? QString() : other.fingerprint();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.start(), qPrintable(m_server.error())); // encrypted by default
        // The server prints its fingerprint at start; an empty one would make every pinned test
        // below meaningless.
        QVERIFY(!m_server.fingerprint().isEmpty());
    }

    void certificateIsMadeOnceAndItsKeyIsPrivate()
    {
        const QString key = dataFolder() + QStringLiteral("/server.key");
        // The key may keep owner bits only: any read or write bit for group or others leaves a
        // non-empty mask and fails the comparison.
        QCOMPARE(QFile::permissions(key) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        QString error;
        const TlsIdentity kept = loadOrCreateTlsIdentity(dataFolder(), &error);
        QVERIFY2(!kept.isNull(), qPrintable(error));
        // Loading from the same folder must give the server's fingerprint, which shows the
        // identity on disk was reused rather than replaced.
        QCOMPARE(kept.fingerprint(), m_server.fingerprint()); // read again, not made anew
    }

    void pinnedOrAuthorisedCertificateIsSpokenTo_data()
    {
        QTest::addColumn<bool>("pin");
        QTest::addColumn<bool>("caFile");
        // Each row gives one way of trusting: either the pinned fingerprint alone, or the server's
        // own certificate file used as the authority with no pin.
        QTest::newRow("pinned fingerprint") << true << false;
        QTest::newRow("the certificate as an authority") << false << true;
    }
    void pinnedOrAuthorisedCertificateIsSpokenTo()
    {
        QFETCH(bool, pin);
        QFETCH(bool, caFile);
        auto c = connection(true, pin ? m_server.fingerprint() : QString(),
                            caFile ? dataFolder() + QStringLiteral("/server.crt") : QString());
        // The login is attached before Open, so the handshake and the login travel over the
        // verified link.
        AppServerProcess::logInAs(*c, QStringLiteral("BAYI"), QStringLiteral("BAYI123"));
        c->Open();
        TServerMethods1Client client(c.get(), false);
        // The non-ASCII text checks that encrypted framing keeps UTF-8 intact in both directions.
        QCOMPARE(client.EchoString(QStringLiteral("şifreli")), QStringLiteral("şifreli"));
        QVERIFY(client.OncekiSiparisler(1001).rowCount() > 0);
    }

    void wrongCertificateIsRefused_data()
    {
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<bool>("caFile");
        QTest::newRow("another server's fingerprint") << otherFingerprint() << false;
        QTest::newRow("nothing pinned, no authority for it") << QString() << false;
        // Here the authority does verify the certificate, yet a different pin is set, so a wrong
        // pin is refused even when the CA check passes.
        QTest::newRow("verified, but not the pinned one") << otherFingerprint() << true;
    }
    void wrongCertificateIsRefused()
    {
        QFETCH(QString, fingerprint);
        QFETCH(bool, caFile);
        auto c = connection(true, fingerprint, caFile ? dataFolder() + QStringLiteral("/server.crt") : QString());
        try {
            c->Open();
            // Reaching this line means the handshake went through, which every row here must
            // prevent.
            QFAIL("connected");
        } catch (const ConnectionError &e) {
            // Every row is expected to fail with the same message, which names the host that was
            // dialled.
            QVERIFY2(e.message().startsWith(QStringLiteral("The certificate of 127.0.0.1 could not be verified")),
                     qPrintable(e.message()));
        }
        // After a refused handshake, the connection must not report itself as connected.
        QVERIFY(!c->Connected());
    }

    void plainTextIsNotSpoken()
    {
        auto c = connection(false);
        // An encrypted server must not answer a client that does not speak TLS; Open fails instead
        // of falling back to plain text.
        QVERIFY_THROWS_EXCEPTION(TrelvanError, c->Open());
        QVERIFY(!c->Connected());
        // The server goes on serving the encrypted.
        QVERIFY(m_server.connection()->Token().size() > 0);
    }

    void notificationChannelIsEncryptedToo()
    {
        NotificationChannel good;
        QSignalSpy registered(&good, &NotificationChannel::registered);
        // This first channel is opened from a connection the test helper already trusts, so
        // registration must arrive within ten seconds.
        good.open(*m_server.connection(), QStringLiteral("tls-test"));
        QVERIFY(registered.wait(10000));

        NotificationChannel refused;
        QSignalSpy lost(&refused, &NotificationChannel::lost);
        auto c = m_server.connection();
        // Only the pin is changed, to a fingerprint no running server has, so the failure can come
        // from the certificate check alone.
        c->SetParam(QStringLiteral("ServerFingerprint"), otherFingerprint());
        refused.open(*c, QStringLiteral("tls-test"));
        QVERIFY(lost.wait(10000));
        // The lost signal carries the reason as its first argument, and that reason is the same
        // verification text the connection reports.
        QVERIFY2(lost.first().first().toString().contains(QStringLiteral("could not be verified")),
                 qPrintable(lost.first().first().toString()));
    }

    void callToolVerifiesToo()
    {
        // These shared arguments give port, login and computer id; each run adds only its trust
        // flags and then the method name with its argument.
        const QStringList base{QStringLiteral("--port"), QString::number(m_server.port()),
                               QStringLiteral("--user"), QStringLiteral("BAYI"),
                               QStringLiteral("--password"), QStringLiteral("BAYI123"),
                               QStringLiteral("--computer-id"), AppServerProcess::computerIdOf(QStringLiteral("BAYI"))};
        auto run = [&](const QStringList &extra) {
            QProcess p;
            p.start(QStringLiteral(TRELVAN_CALL_PATH), base + extra + QStringList{QStringLiteral("EchoString"), QStringLiteral("yankı")});
            p.waitForFinished(30000);
            // Standard output and standard error are merged, so a message is found whichever
            // stream the tool writes it to.
            return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
        };
        auto [pinned, pinnedOut] = run({QStringLiteral("--server-fingerprint"), m_server.fingerprint()});
        QCOMPARE(pinned, 0);
        QVERIFY2(pinnedOut.contains(QStringLiteral("yankı")), qPrintable(pinnedOut));
        // With --insecure the tool skips verification and the call succeeds without a pin.
        auto [insecure, insecureOut] = run({QStringLiteral("--insecure")});
        QCOMPARE(insecure, 0);
        // With neither a pin nor --insecure, the tool has nothing to trust the server's
        // certificate by and must exit with an error.
        auto [unverified, unverifiedOut] = run({});
        QVERIFY(unverified != 0);
        QVERIFY2(unverifiedOut.contains(QStringLiteral("could not be verified")), qPrintable(unverifiedOut));
        // A pin that is too short to match any certificate fails as well.
        auto [badPin, badPinOut] = run({QStringLiteral("--server-fingerprint"), QStringLiteral("AB:CD")});
        QVERIFY(badPin != 0);
        auto [plain, plainOut] = run({QStringLiteral("--no-tls")}); // no plain text is answered
        QVERIFY(plain != 0);
        QVERIFY(!plainOut.contains(QStringLiteral("yankı")));
    }

    void operatorsCertificateMustMatchItsKey()
    {
        QTemporaryDir one, two;
        QString error;
        // Two separate folders each get their own freshly made identity, so one folder's
        // certificate and the other's key can never match.
        QVERIFY(!loadOrCreateTlsIdentity(one.path(), &error).isNull());
        QVERIFY(!loadOrCreateTlsIdentity(two.path(), &error).isNull());
        // A certificate paired with another identity's key is rejected when it is loaded, and the
        // error says why.
        QVERIFY(loadTlsIdentity(one.filePath(QStringLiteral("server.crt")),
                                two.filePath(QStringLiteral("server.key")), &error)
                    .isNull());
        QVERIFY2(error.contains(QStringLiteral("does not belong")), qPrintable(error));

        AppServerProcess refused;
        // A server given the mismatched pair through --cert and --key must refuse to start and
        // report the same reason.
        QVERIFY(!refused.start({QStringLiteral("--cert"), one.filePath(QStringLiteral("server.crt")),
                                QStringLiteral("--key"), two.filePath(QStringLiteral("server.key"))}));
        QVERIFY2(refused.error().contains(QStringLiteral("does not belong")), qPrintable(refused.error()));

        AppServerProcess own;
        QVERIFY2(own.start({QStringLiteral("--cert"), one.filePath(QStringLiteral("server.crt")),
                            QStringLiteral("--key"), one.filePath(QStringLiteral("server.key"))}),
                 qPrintable(own.error()));
        QString kept;
        // A matching pair is served as given: the running server's fingerprint equals the one
        // stored in folder one, so it made no certificate of its own.
        QCOMPARE(own.fingerprint(), loadOrCreateTlsIdentity(one.path(), &kept).fingerprint());
        // Opening must succeed without throwing; the connection helper trusts this second server.
        own.connection()->Open();
    }
};

QTEST_GUILESS_MAIN(TlsTest)
#include "tst_tls.moc"
