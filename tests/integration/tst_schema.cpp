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
        const QString error = database::prepare(server.databasePath(), demo);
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
        QVERIFY2(r.out.contains(u"sound (schema version 3)"), qPrintable(r.out));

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
        // As a version 2 database was: without the token table.
        const QString location = server.databasePath();
        QVERIFY(run(location, QStringLiteral("DROP TABLE oturumlar")));
        QVERIFY(run(location, server.onPostgres() ? QStringLiteral("UPDATE semasurumu SET surum = 2")
                                                  : QStringLiteral("PRAGMA user_version = 2")));
        const qint64 orders = scalarOf(database::forThisThread(location), QStringLiteral("SELECT COUNT(*) FROM siparisler")).toLongLong();
        database::closeForThisThread();
        QCOMPARE(appserver(QStringList{QStringLiteral("--check")} + server.databaseArguments()).code, 1);

        QVERIFY2(server.start({QStringLiteral("--no-tls")}), qPrintable(server.error()));
        QVERIFY2(server.output().contains(u"from version 2 to 3"), qPrintable(server.output()));
        // The dealer's data is kept, and a login (which the new table serves) works.
        QVERIFY(server.connection());
        server.stop();
        QCOMPARE(scalarOf(database::forThisThread(location), QStringLiteral("SELECT COUNT(*) FROM siparisler")).toLongLong(),
                 orders);
        QVERIFY(scalarOf(database::forThisThread(location), QStringLiteral("SELECT COUNT(*) FROM oturumlar")).isValid());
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
        QVERIFY2(server.output().contains(u"schema version 99; this server knows up to 3"), qPrintable(server.output()));
        const Run r = appserver(QStringList{QStringLiteral("--check")} + server.databaseArguments());
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.contains(u"run a newer server"), qPrintable(r.out));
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
