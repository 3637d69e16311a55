// The database's schema version, its forward migration at start, a newer schema refused,
// and --check, on whichever database the run uses.

#include "appserverprocess.h"
#include "database.h"
#include "demodata.h"
#include "sqlscalar.h"
#include "tsqlconnection.h"

#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

namespace {

struct Run
{
    int code = -1;
    QString out;
};

// trelvan-appserver with args, to its end.
Run appserver(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(TRELVAN_APPSERVER_PATH), args);
    Run r;
    if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit)
        r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAll());
    return r;
}

bool run(const QString &location, const QString &sql)
{
    QSqlQuery q(database::forThisThread(location));
    const bool ok = q.exec(sql);
    q.finish();
    return ok;
}

} // namespace

class SchemaTest : public QObject
{
    Q_OBJECT

    // A database with the demo data, prepared in this process.
    static QString prepared(const AppServerProcess &server)
    {
        DemoOptions demo;
        demo.stocks = 50;
        const QString error = prepareDemoDatabase(server.databasePath(), demo);
        return error;
    }

private slots:
    void cleanup() { database::closeForThisThread(); }

    void checkTellsSoundFromDamaged()
    {
        AppServerProcess server;
        QCOMPARE(prepared(server), QString());
        const QStringList check = QStringList{QStringLiteral("--check")} + server.databaseArguments();
        Run r = appserver(check);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("sound (schema version %1, the demo world)").arg(database::schemaVersion)),
                 qPrintable(r.out));

        // The search index gone: said, and nothing made again by the check itself.
        QVERIFY(run(server.databasePath(), server.onPostgres() ? QStringLiteral("DROP INDEX stoklar_arama_trgm")
                                                               : QStringLiteral("DROP TABLE stoklar_ara")));
        database::closeForThisThread();
        r = appserver(check);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.contains(u"search index"), qPrintable(r.out));
        QCOMPARE(appserver(check).code, 1);

        // A table and an index gone.
        QVERIFY(run(server.databasePath(), QStringLiteral("DROP TABLE mailler")));
        QVERIFY(run(server.databasePath(), QStringLiteral("DROP INDEX sepet_carino")));
        database::closeForThisThread();
        r = appserver(check);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.contains(u"table mailler") && r.out.contains(u"index sepet_carino"), qPrintable(r.out));

        // A start mends the search index (the rest stays the operator's to restore).
        QVERIFY(run(server.databasePath(), QStringLiteral("CREATE TABLE mailler (sirano INTEGER)")));
        QVERIFY(run(server.databasePath(), QStringLiteral("CREATE INDEX sepet_carino ON sepet(carino)")));
        database::closeForThisThread();
        QVERIFY2(server.start({QStringLiteral("--no-tls")}), qPrintable(server.error()));
        server.stop();
        r = appserver(check);
        QVERIFY2(r.code == 0, qPrintable(r.out));
    }

    void checkOfNothingFails()
    {
        const QString missing = AppServerProcess::postgresAdminLocation().isEmpty()
                                    ? QStringLiteral("/nonexistent/folder/x.sqlite")
                                    : QStringLiteral("postgresql://trelvan@127.0.0.1:1/none");
        const Run r = appserver({QStringLiteral("--check"), QStringLiteral("--db"), missing});
        QCOMPARE(r.code, 1);
        QVERIFY(!r.out.isEmpty());
    }

    void olderSchemaIsBroughtForward()
    {
        AppServerProcess server;
        QCOMPARE(prepared(server), QString());
        // As a version 2 database was: without the token table, nor what version 4 added.
        const QString location = server.databasePath();
        for (const char *sql : {"DROP TABLE oturumlar", "DROP TABLE siparisgiden", "DROP TABLE aktarimsirasi",
                                "DROP TABLE denetim", "DROP INDEX saticilar_kod", "DROP INDEX stoklar_kod",
                                "DROP INDEX carihareketleri_erpkod", "DROP INDEX faturalar_evrakno",
                                "DROP INDEX tahsilatlar_evrakno", "ALTER TABLE saticilar DROP COLUMN kod",
                                "ALTER TABLE saticilar DROP COLUMN aktif", "ALTER TABLE cariler DROP COLUMN aktif",
                                "ALTER TABLE cariler DROP COLUMN risklimiti", "ALTER TABLE cariler DROP COLUMN fiyatlistesi",
                                "ALTER TABLE stoklar DROP COLUMN aktif", "ALTER TABLE stoklar DROP COLUMN listefiyat2",
                                "ALTER TABLE stoklar DROP COLUMN listefiyat3", "ALTER TABLE stoklar DROP COLUMN listefiyat4",
                                "ALTER TABLE siparisler DROP COLUMN erpsiparisno", "ALTER TABLE sanalposodemeleri DROP COLUMN pdf",
                                "ALTER TABLE carihareketleri DROP COLUMN erpkod", "ALTER TABLE webistekleri DROP COLUMN durum",
                                "ALTER TABLE webistekleri DROP COLUMN neden", "ALTER TABLE webistekleri DROP COLUMN karar",
                                "DELETE FROM ayarlar WHERE anahtar = 'veritabani'"})
            QVERIFY2(run(location, QString::fromLatin1(sql)), sql);
        QVERIFY(run(location, server.onPostgres() ? QStringLiteral("UPDATE semasurumu SET surum = 2")
                                                  : QStringLiteral("PRAGMA user_version = 2")));
        const qint64 orders = scalarOf(database::forThisThread(location), QStringLiteral("SELECT COUNT(*) FROM siparisler")).toLongLong();
        database::closeForThisThread();
        QCOMPARE(appserver(QStringList{QStringLiteral("--check")} + server.databaseArguments()).code, 1);

        QVERIFY2(server.start({QStringLiteral("--no-tls")}), qPrintable(server.error()));
        QVERIFY2(server.output().contains(QStringLiteral("from version 2 to %1").arg(database::schemaVersion)),
                 qPrintable(server.output()));
        // The dealer's data is kept, and a login (which the new table serves) works.
        QVERIFY(server.connection());
        server.stop();
        QCOMPARE(scalarOf(database::forThisThread(location), QStringLiteral("SELECT COUNT(*) FROM siparisler")).toLongLong(),
                 orders);
        QVERIFY(scalarOf(database::forThisThread(location), QStringLiteral("SELECT COUNT(*) FROM oturumlar")).isValid());
        // What it held can only have been the demo world.
        QCOMPARE(database::contentsOf(database::forThisThread(location)), database::Contents::Demo);
        database::closeForThisThread();
        QCOMPARE(appserver(QStringList{QStringLiteral("--check")} + server.databaseArguments()).code, 0);
    }

    void newerSchemaIsRefused()
    {
        AppServerProcess server;
        QCOMPARE(prepared(server), QString());
        QVERIFY(run(server.databasePath(), server.onPostgres() ? QStringLiteral("UPDATE semasurumu SET surum = 99")
                                                               : QStringLiteral("PRAGMA user_version = 99")));
        database::closeForThisThread();
        QVERIFY(!server.start({QStringLiteral("--no-tls")}));
        QVERIFY2(server.output().contains(QStringLiteral("schema version 99; this server knows up to %1").arg(database::schemaVersion)),
                 qPrintable(server.output()));
        const Run r = appserver(QStringList{QStringLiteral("--check")} + server.databaseArguments());
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.contains(u"run a newer server"), qPrintable(r.out));
    }

    // The server serves only a database made for it: the distributor's own (init) or the demo
    // world (--demo), never one it made up on the spot with the demo's published passwords.
    void onlyAMadeDatabaseIsServed()
    {
        AppServerProcess server;
        server.setDemoWorld(false);
        QVERIFY(!server.start({QStringLiteral("--no-tls")}));
        QVERIFY2(server.output().contains(u"holds no Trelvan database") && server.output().contains(u"init --db") &&
                     server.output().contains(u"--demo"),
                 qPrintable(server.output()));
        if (!server.onPostgres())
            QVERIFY(!QFile::exists(server.databasePath()));
        // Nor does a generator option stand for --demo.
        QVERIFY(!server.start({QStringLiteral("--no-tls"), QStringLiteral("--stocks"), QStringLiteral("10")}));
        QVERIFY2(server.output().contains(u"goes with --demo"), qPrintable(server.output()));

        Run r = appserver(QStringList{QStringLiteral("init")} + server.databaseArguments());
        QVERIFY2(r.code == 0, qPrintable(r.out));
        r = appserver(QStringList{QStringLiteral("--check")} + server.databaseArguments());
        QVERIFY2(r.code == 0 && r.out.contains(u"the distributor's own data"), qPrintable(r.out));
        // A second init changes nothing.
        r = appserver(QStringList{QStringLiteral("init")} + server.databaseArguments());
        QVERIFY2(r.code == 1 && r.out.contains(u"holds a database already"), qPrintable(r.out));

        // Served empty: no demo users, no registration of this machine, a clear refusal.
        QVERIFY2(server.start({QStringLiteral("--no-tls")}), qPrintable(server.error()));
        QVERIFY2(!server.output().contains(u"Demo logins") && !server.output().contains(u"registered for BAYI"),
                 qPrintable(server.output()));
        auto anonymous = server.anonymousConnection();
        try {
            AppServerProcess::logInAs(*anonymous, QStringLiteral("BAYI"), QStringLiteral("BAYI123"),
                                      QStringLiteral("SOME-PC"));
            QFAIL("an empty database let a demo login in");
        } catch (const TrelvanError &e) {
            QVERIFY2(!e.message().isEmpty(), "the refusal says nothing");
        }
        QCOMPARE(scalarOf(database::forThisThread(server.databasePath()), QStringLiteral("SELECT COUNT(*) FROM kullanicilar")).toInt(), 0);
        database::closeForThisThread();
        server.stop();

        // The demo world is never poured into the distributor's database.
        QVERIFY(!server.start({QStringLiteral("--no-tls"), QStringLiteral("--demo")}));
        QVERIFY2(server.output().contains(u"start without --demo"), qPrintable(server.output()));
    }

    // A password never travels on the command line.
    void passwordInTheAddressIsRefused_data()
    {
        QTest::addColumn<QString>("location");
        QTest::newRow("user:password@") << QStringLiteral("postgresql://trelvan:secret@127.0.0.1:5432/db");
        QTest::newRow("password= option") << QStringLiteral("postgresql://trelvan@127.0.0.1:5432/db?password=secret");
        QTest::newRow("no database") << QStringLiteral("postgres://trelvan@127.0.0.1:5432/");
        QTest::newRow("not an address, with a password") << QStringLiteral("postgresql://trelvan:secret@/db");
        QTest::newRow("sslpassword= option") << QStringLiteral("postgresql://trelvan@127.0.0.1/db?sslpassword=secret");
    }

    void passwordInTheAddressIsRefused()
    {
        QFETCH(QString, location);
        for (const QStringList &extra : {QStringList{}, QStringList{QStringLiteral("--check")}}) {
            const Run r = appserver(QStringList{QStringLiteral("--db"), location} + extra);
            QCOMPARE(r.code, 64);
            QVERIFY2(!r.out.contains(u"secret"), qPrintable(r.out));
        }
    }
};

QTEST_MAIN(SchemaTest)
#include "tst_schema.moc"
