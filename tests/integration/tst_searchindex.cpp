// The stock search answered through its index gives exactly what a scan of every stock
// gives, for a table of search texts (short, long, Turkish letters, separators, query
// syntax, no hit); the index follows a stock's changed name, code and OEM number; an index
// out of step with the stocks is built again at start; a server killed while it fills a new
// database or builds the index comes back with the same answers.

#include "appserverprocess.h"
#include "pricing.h"
#include "sqlscalar.h"
#include "tservermethods1client.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

const QString checkConnection = QStringLiteral("searchindex-check");

// The demo dealer BAYI's session, whose prices the answers carry.
std::unique_ptr<TSonucBilgisi> bayi()
{
    auto s = std::make_unique<TSonucBilgisi>();
    s->SetSirano(1);
    s->SetADI(QStringLiteral("BAYI"));
    s->SetCARINO(1001);
    s->SetMusteriTipi(0);
    return s;
}

} // namespace

class SearchIndexTest : public QObject
{
    Q_OBJECT

    AppServerProcess m_server;

    QSqlDatabase db() { return QSqlDatabase::database(checkConnection); }

    QList<int> answered(const QString &text) { return answered(m_server, text); }
    QList<int> scanned(const QString &text) { return scanned(db(), text); }

    // What the server answers: the stock numbers in the answer's order.
    static QList<int> answered(AppServerProcess &server, const QString &text)
    {
        const DataTable t = server.clientAs(QStringLiteral("BAYI")).TrelvanStokAraGetir(text, bayi());
        QList<int> stocks;
        const int c = t.indexOf(u"STOK_STOKNO");
        for (int r = 0; r < t.rowCount(); ++r)
            stocks << t.toInt(r, c);
        return stocks;
    }

    // Every stock looked at, as the search matched before it had an index.
    static QList<int> scanned(QSqlDatabase db, const QString &text)
    {
        QStringList conditions;
        QVariantList values;
        for (const QString &word : searchWords(text)) {
            const QString compact = compactCode(word);
            if (compact.isEmpty()) {
                conditions << QStringLiteral("instr(arama, ?) > 0");
                values << word;
                continue;
            }
            conditions << QStringLiteral("(instr(arama, ?) > 0 OR instr(replace(replace(replace(replace("
                                         "arama, ' ', ''), '-', ''), '.', ''), '/', ''), ?) > 0)");
            values << word << compact;
        }
        if (conditions.isEmpty())
            conditions << QStringLiteral("0");
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT stokno FROM stoklar WHERE %1 ORDER BY kalan DESC, adi, stokno")
                      .arg(conditions.join(QStringLiteral(" AND "))));
        for (const QVariant &v : values)
            q.addBindValue(v);
        QList<int> stocks;
        if (!q.exec())
            qWarning() << q.lastError().text();
        while (q.next())
            stocks << q.value(0).toInt();
        return stocks;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.start({QStringLiteral("--stocks"), QStringLiteral("3000")}), qPrintable(m_server.error()));
        QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), checkConnection);
        check.setDatabaseName(m_server.databasePath());
        check.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        QVERIFY(check.open());
    }

    void sameAsAScan_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *text :
             {"FORD", "fren balata", "FREN BALATASI ÖN", "0986", "0986-452", "0986.452/0", "ŞANZIMAN", "yağ filtresi",
              "BOSCH FİLTRE", "x", "ab", "abc", "F-O", "--", "\"", "a\"b\"c", "' OR 1=1 --", "NEAR(fren balata)",
              "fren OR disk", "*", "fren*", "-fren", "(fren)", "%", "_", "1%_", "ZZQXW", "   ",
              "ÇĞİÖŞÜ çğıöşü", "0"}) {
            QTest::newRow(text) << QString::fromUtf8(text);
        }
        QTest::newRow("100 letters") << QString(100, u'A');
        QTest::newRow("long words") << QStringLiteral("FILTRE ").repeated(14).trimmed();
    }

    void sameAsAScan()
    {
        QFETCH(QString, text);
        const QList<int> viaIndex = answered(text);
        QCOMPARE(viaIndex, scanned(text));
    }

    // A changed name, code or OEM number is found by its new text, no longer by its old.
    void indexFollowsChanges()
    {
        const int stokno = scalarOf(db(), QStringLiteral("SELECT MIN(stokno) FROM stoklar")).toInt();
        const auto finds = [&](const QString &text) { return answered(text).contains(stokno); };
        const QString oldCode = scalarOf(db(), QStringLiteral("SELECT kod FROM stoklar WHERE stokno = ?"), {stokno}).toString();
        QVERIFY(finds(oldCode));
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("UPDATE stoklar SET adi = 'ZİNCİRLİ DİŞLİ DENEMESİ', kod = 'QQ-778899', "
                                      "oem1 = 'OEM 55.44/33' WHERE stokno = %1").arg(stokno)));
        QVERIFY(finds(QStringLiteral("zincirli dişli")));
        QVERIFY(finds(QStringLiteral("QQ778899")));
        QVERIFY(finds(QStringLiteral("OEM554433")));
        QVERIFY(!finds(oldCode));
        QVERIFY2(q.exec(QStringLiteral("INSERT INTO stoklar (stokno, kod, barkod, adi, listefiyat) VALUES (990001, 'YENI-1', '', 'YEPYENİ PARÇA', 10)")),
                 qPrintable(q.lastError().text()));
        QCOMPARE(answered(QStringLiteral("yepyeni")), QList<int>{990001});
        QVERIFY(q.exec(QStringLiteral("DELETE FROM stoklar WHERE stokno = 990001")));
        QVERIFY(answered(QStringLiteral("yepyeni")).isEmpty());
    }

    // An index that lost a row, or is gone, is built again when the server starts, and the
    // log says so.
    void damagedIndexIsRebuiltAtStart_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("logged");
        QTest::newRow("a row lost") << QStringLiteral("DELETE FROM stoklar_ara WHERE rowid = %1")
                                    << QStringLiteral("the stock search index does not agree");
        QTest::newRow("gone") << QStringLiteral("DROP TABLE stoklar_ara")
                              << QStringLiteral("the stock search index is missing");
    }

    void damagedIndexIsRebuiltAtStart()
    {
        QFETCH(QString, damage);
        QFETCH(QString, logged);
        const int stokno = scalarOf(db(), QStringLiteral("SELECT MAX(stokno) FROM stoklar")).toInt();
        const QString code = scalarOf(db(), QStringLiteral("SELECT kod FROM stoklar WHERE stokno = ?"), {stokno}).toString();
        const QList<int> before = scanned(code);
        QVERIFY(before.contains(stokno));
        m_server.stop();
        QSqlQuery q(db());
        QVERIFY2(q.exec(damage.arg(stokno)), qPrintable(q.lastError().text()));
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
        QVERIFY2(m_server.output().contains(logged), qPrintable(m_server.output().right(1500)));
        QCOMPARE(answered(code), before);
    }

    // Filling a new database and building the index are each one transaction: a server
    // killed in the middle of either starts again from where it was before.
    void killedMidWorkComesBackWithTheSameAnswers()
    {
        // Big enough that the fill and the rebuild take a good part of a second.
        const QStringList big{QStringLiteral("--stocks"), QStringLiteral("30000")};
        const QStringList texts{QStringLiteral("FORD"), QStringLiteral("fren balata"), QStringLiteral("0986-4"),
                                QStringLiteral("yağ filtresi")};
        AppServerProcess server;
        QVERIFY2(server.killWhenPrinted(big, QStringLiteral("filling the new database")), qPrintable(server.error()));
        QVERIFY2(server.start(big), qPrintable(server.error()));
        QVERIFY2(server.output().contains(u"filling the new database"), qPrintable(server.output().right(1500)));

        const QString name = QStringLiteral("searchindex-killed");
        {
            QSqlDatabase killedDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            killedDb.setDatabaseName(server.databasePath());
            killedDb.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
            QVERIFY(killedDb.open());
            QCOMPARE(scalarOf(killedDb, QStringLiteral("SELECT COUNT(*) FROM stoklar")).toInt(), 30000);
            std::map<QString, QList<int>> before;
            for (const QString &text : texts) {
                before[text] = answered(server, text);
                QCOMPARE(before[text], scanned(killedDb, text));
            }
            QVERIFY(!before[QStringLiteral("FORD")].isEmpty());

            // An index that lost rows, so the next start builds it again; killed while it does.
            server.stop();
            QSqlQuery q(killedDb);
            QVERIFY(q.exec(QStringLiteral("DELETE FROM stoklar_ara WHERE rowid IN (SELECT stokno FROM stoklar "
                                          "WHERE arama LIKE '%FORD%' LIMIT 50)")));
            q.finish();
            killedDb.close();
            QVERIFY2(server.killWhenPrinted({}, QStringLiteral("does not agree")), qPrintable(server.error()));
            QVERIFY2(server.start(), qPrintable(server.error()));
            QVERIFY(killedDb.open());
            for (const QString &text : texts) {
                QCOMPARE(answered(server, text), before[text]);
                QCOMPARE(scanned(killedDb, text), before[text]);
            }
            killedDb.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
};

QTEST_MAIN(SearchIndexTest)
#include "tst_searchindex.moc"
