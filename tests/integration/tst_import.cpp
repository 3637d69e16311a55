// The distributor's own database: made empty by init, filled from the ERP's exports by
// import (the sample files of the docs), a dealer approved from a registration request logs
// in and finds the imported stocks at the prices his imported discounts give. Bad files are
// refused row by row or whole, and change nothing; a dry run changes nothing; a replayed
// delta changes nothing; a full file deactivates, never deletes.

#include "appserverprocess.h"
#include "database.h"
#include "loginmessage.h"
#include "programrun.h"
#include "recordjson.h"
#include "sqlscalar.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Built at compile time from the source directory with a trailing slash, so a sample's name is
// simply appended; the pictures sample is a folder of that name under it.
const QString samples = QStringLiteral(TRELVAN_SOURCE_DIR "/docs/samples/");

} // namespace

// The test functions share one database and one running server, and QtTest runs them in the order
// they are declared, so later ones rely on what earlier ones left. The price 400 set in
// approvedDealerFindsImportedPrices is the price exported in ordersReachTheErpExactlyOnce. The
// computer registered there is logged in again by priceListsChooseTheListPrice, and the ERP number
// acknowledged there is the one erpOrdersBecomeBalances refuses. Reordering or skipping one can
// break the next.
class ImportTest : public QObject
{
    Q_OBJECT

    AppServerProcess m_server;
    // Holds every file the tests write, the order outbox included, and is removed with the test
    // object; writing a name again replaces the earlier file, because QFile opened WriteOnly
    // truncates.
    QTemporaryDir m_dir;

    // Runs the server program as a command-line tool against the same database the running server
    // uses, so an import or admin command is visible to the server's next call; 60000 is the limit
    // handed to runProgram.
    ProgramRun admin(const QStringList &words)
    {
        return runProgram(QStringLiteral(TRELVAN_APPSERVER_PATH), words + m_server.databaseArguments(), 60000);
    }

    // Writes bytes under the temporary folder and returns the full path. A name with a subfolder
    // works only once that subfolder exists, as picturesFollowTheirStocks makes sure with mkpath.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    // Reads one value straight from the database file, not through the server, then closes the
    // thread's connection again so none is left open while the next admin run or server call
    // writes.
    QVariant scalar(const QString &sql, const QVariantList &values = {})
    {
        const QVariant v = scalarOf(database::forThisThread(m_server.databasePath()), sql, values);
        database::closeForThisThread();
        return v;
    }

    // What the stocks and dealers hold, to tell that nothing changed.
    QString fingerprint()
    {
        // Three parts joined by '|': the count, summed listefiyat and summed aktif of stoklar; the
        // count and summed ind1 of cariler; and the number of denetim rows, so an import that
        // wrote even one audit row changes it. In SQL a NULL sum makes its whole concatenated part
        // NULL, which reads as an empty string.
        return scalar(QStringLiteral("SELECT COUNT(*) || '/' || SUM(listefiyat) || '/' || SUM(aktif) FROM stoklar")).toString() +
               u'|' + scalar(QStringLiteral("SELECT COUNT(*) || '/' || SUM(ind1) FROM cariler")).toString() + u'|' +
               scalar(QStringLiteral("SELECT COUNT(*) FROM denetim")).toString();
    }

    // Logs in as user from computerId with password; the session record and a client on it.
    struct Login
    {
        // Declared before client, so it is destroyed after it; the client is built on this
        // connection's raw pointer.
        std::unique_ptr<TSQLConnection> connection;
        // The session record as JSON text, decoded afresh by session() for every call that takes
        // the record along.
        QString sessionJson;
        std::unique_ptr<TServerMethods1Client> client;
        // A call takes its record along.
        std::unique_ptr<TSonucBilgisi> session() const { return recordFromJson<TSonucBilgisi>(sessionJson.toUtf8()); }
    };
    // Logs in on a new anonymous connection; a refusal becomes a RemoteError with its text, so a
    // test fails at the login and not at its first search. The connection is closed after the
    // login call and opened again before the client is built on it.
    Login logIn(const QString &user, const QString &password, const QString &computerId)
    {
        Login l;
        l.connection = m_server.anonymousConnection();
        const login::Reply reply = l.connection->LogIn({computerId, user, password});
        l.connection->Close();
        if (reply.refused != login::Refusal::None)
            throw RemoteError(login::refusalText(reply.refused));
        l.sessionJson = reply.sessionJson;
        l.connection->Open();
        l.client = std::make_unique<TServerMethods1Client>(l.connection.get(), false);
        return l;
    }

    // Returns NETFIYAT of the first row whose STOK_KODU, or failing that KOD, equals code. When
    // the table has neither column, the first row's price comes back whatever its code; -1 means
    // no row matched or the table is empty.
    static double netPriceOf(const DataTable &t, const QString &code)
    {
        const int kod = t.indexOf(u"STOK_KODU") >= 0 ? t.indexOf(u"STOK_KODU") : t.indexOf(u"KOD");
        for (int r = 0; r < t.rowCount(); ++r)
            if (kod < 0 || t.toString(r, kod) == code)
                return t.toDouble(r, t.indexOf(u"NETFIYAT"));
        return -1;
    }

private slots:
    // Starts from an empty database with setDemoWorld off, imports every sample kind, and only
    // then starts the server, so its very first call already sees the whole imported catalogue.
    void initTestCase()
    {
        m_server.setDemoWorld(false);
        ProgramRun r = admin({QStringLiteral("init")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The documented order: who sells, who buys, who logs in, what is sold and how it goes,
        // then the dealers' documents and statements.
        for (const char *kind : {"salesmen", "dealers", "users", "stocks", "pictures", "delivery-types", "cargo-types",
                                 "cargo-firms", "invoices", "collections", "receipts", "statement"}) {
            // Each kind's sample is its name plus .csv, except pictures, which is a folder of that
            // name.
            const QString file = samples + QLatin1StringView(kind) +
                                 (qstrcmp(kind, "pictures") == 0 ? QString() : QStringLiteral(".csv"));
            r = admin({QStringLiteral("import"), QLatin1StringView(kind), file});
            // Every sample must import cleanly: exit code 0 and zero rejected rows in the summary;
            // the kind and both outputs make up the failure message.
            QVERIFY2(r.code == 0 && r.out.contains(u" 0 rejected"), qPrintable(kind + (u' ' + r.out + r.err)));
        }
        // Started last, with --no-tls; a failed start reports the process's own error text.
        QVERIFY2(m_server.start({QStringLiteral("--no-tls")}), qPrintable(m_server.error()));
    }

    // Run by QtTest after each test function, so a function that opened the thread's connection
    // itself, or failed before closing it, leaves none behind for the next.
    void cleanup() { database::closeForThisThread(); }

    void approvedDealerFindsImportedPrices()
    {
        // A request of the web form, as it stores one.
        QVERIFY(database::query(database::forThisThread(m_server.databasePath()),
                                QStringLiteral("INSERT INTO webistekleri (tarih, adres, bilgisayarid, alanlar) "
                                               "VALUES (46000, '127.0.0.1', 'KAYA-PC-1', '{\"firmaadi\":\"Kaya Otomotiv\"}')"))
                    .isActive());
        // The request just inserted is the newest, so the largest sirano is its number; approve
        // takes it along with the user name to give.
        const qint64 request = scalar(QStringLiteral("SELECT MAX(sirano) FROM webistekleri")).toLongLong();
        // The pending list must already show the stored computer id before approval.
        ProgramRun r = admin({QStringLiteral("requests"), QStringLiteral("list"), QStringLiteral("--json")});
        QVERIFY2(r.code == 0 && r.out.contains(u"KAYA-PC-1"), qPrintable(r.out + r.err));
        r = admin({QStringLiteral("requests"), QStringLiteral("approve"), QString::number(request), QStringLiteral("KAYA")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        r = admin({QStringLiteral("users"), QStringLiteral("password"), QStringLiteral("KAYA"), QStringLiteral("--json")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Here the password is the last space-separated word of the reply's "done" text; the later
        // tests read the same command's reply through its "password" field.
        const QString password =
            QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("done")).toString().section(u' ', -1);
        QVERIFY(!password.isEmpty());

        // The approved computer logs in at once, and the dealer's 10 % apply to the list price.
        Login kaya = logIn(QStringLiteral("KAYA"), password, QStringLiteral("KAYA-PC-1"));
        DataTable found = kaya.client->TrelvanStokAraGetir(QStringLiteral("W712"), kaya.session());
        QCOMPARE(found.rowCount(), 1);
        // 345 less the dealer's 10 %: 345 − 34.50 = 310.50.
        QCOMPARE(netPriceOf(found, QStringLiteral("MNN.W712")), 310.50);
        // "1.250,50" read as Turkish: 1250.50 less 10 %.
        found = kaya.client->TrelvanStokAraGetir(QStringLiteral("0986452041"), kaya.session());
        QCOMPARE(found.rowCount(), 1);
        QCOMPARE(netPriceOf(found, QStringLiteral("BSH.0986452041")), 1125.45);

        // A changed price reaches the running server's next search.
        const QString changed = write(QStringLiteral("price.csv"), "kod;listefiyat;kdv;adi\nMNN.W712;400;20;YAĞ FİLTRESİ W712\n");
        // The file lists only MNN.W712 and no --full is given, so the other stocks stay as they
        // are and exactly one row counts as changed.
        r = admin({QStringLiteral("import"), QStringLiteral("stocks"), changed});
        QVERIFY2(r.code == 0 && r.out.contains(u"1 changed"), qPrintable(r.out + r.err));
        found = kaya.client->TrelvanStokAraGetir(QStringLiteral("W712"), kaya.session());
        // 400 less 10 % is 360; the server, running all along, answers from the new price without
        // a restart.
        QCOMPARE(netPriceOf(found, QStringLiteral("MNN.W712")), 360.0);

        // Revoked, the computer's login ends at its next call.
        r = admin({QStringLiteral("computers"), QStringLiteral("revoke"), QStringLiteral("KAYA-PC-1")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The same session, still held by the client, is refused on its very next call after the
        // revocation.
        QVERIFY_THROWS_EXCEPTION(TrelvanError, kaya.client->TrelvanStokAraGetir(QStringLiteral("W712"), kaya.session()));
        // Each action of this test and of initTestCase must appear in the audit log, matched on
        // the exact "action" key text of its JSON.
        r = admin({QStringLiteral("audit"), QStringLiteral("--json")});
        for (const char *action : {"import", "approve", "register", "user-password", "revoke"})
            QVERIFY2(r.out.contains(QStringLiteral("\"action\": \"%1\"").arg(QLatin1StringView(action))), action);
    }

    // An order a dealer sends goes to the ERP until the ERP acknowledges it, never after; the
    // states and shipped quantities the ERP sends back are what the dealer then sees.
    void ordersReachTheErpExactlyOnce()
    {
        // The first computer is revoked by now, so a second one is registered for the same user
        // before logging in again.
        ProgramRun r = admin({QStringLiteral("computers"), QStringLiteral("register"), QStringLiteral("KAYA-PC-2"),
                              QStringLiteral("KAYA")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        r = admin({QStringLiteral("users"), QStringLiteral("password"), QStringLiteral("KAYA"), QStringLiteral("--json")});
        const QString password = QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("password")).toString();
        Login kaya = logIn(QStringLiteral("KAYA"), password, QStringLiteral("KAYA-PC-2"));
        const int carino = kaya.session()->CARINO();
        const DataTable found = kaya.client->TrelvanStokAraGetir(QStringLiteral("W712"), kaya.session());
        QCOMPARE(found.rowCount(), 1);
        // Reads a numeric column of the one found row by name, so the basket line carries exactly
        // what the search showed the dealer.
        auto number = [&](const char *column) { return found.toDouble(0, found.indexOf(QString::fromLatin1(column))); };
        // Adds 3 of the found stock at its searched price and discounts; the returned line number
        // is then updated with 1 by SepetSecimGuncelle before the order is saved.
        const int line = kaya.client->SepetEkle2(kaya.session(), carino, found.toInt(0, found.indexOf(u"STOK_STOKNO")),
                                                 found.toString(0, found.indexOf(u"BARKOD")),
                                                 found.toString(0, found.indexOf(u"ADI")), 3, int(number("KDV")),
                                                 number("FIYAT"), number("IND1"), kaya.session()->Sirano(),
                                                 found.toInt(0, found.indexOf(u"K")), number("IND2"), number("IND3"),
                                                 number("IND4"));
        kaya.client->SepetSecimGuncelle(line, 1);
        // Delivery type, cargo type and cargo firm are looked up by the names the samples gave
        // them, so the order refers to imported rows.
        const int delivery = scalar(QStringLiteral("SELECT sirano FROM teslimtipleri WHERE adi = 'Kargo ile Gönderilsin'")).toInt();
        const int cargo = scalar(QStringLiteral("SELECT sirano FROM kargotipleri WHERE adi = 'Alıcı Ödemeli'")).toInt();
        const int firm = scalar(QStringLiteral("SELECT sirano FROM kargofirmalari WHERE adi = 'Aras Kargo'")).toInt();
        QVERIFY(kaya.client->SiparisKaydet(kaya.session(), carino, delivery, cargo, QStringLiteral("Acil"),
                                           kaya.session()->Sirano(), firm));
        // The saved order is the newest in siparisgiden; its number names the file the export
        // writes.
        const qint64 order = scalar(QStringLiteral("SELECT MAX(idno) FROM siparisgiden")).toLongLong();
        QVERIFY(order > 0);

        const QString outbox = m_dir.filePath(QStringLiteral("outbox"));
        const QString file = outbox + QStringLiteral("/siparis-%1.csv").arg(order);
        // Runs the export into the test's outbox with any extra options. A nonzero exit only logs
        // its error, because each check reads the delivered count from the output text.
        auto exportOrders = [&](const QStringList &extra) {
            const ProgramRun run = admin(QStringList{QStringLiteral("export-orders"), QStringLiteral("--outbox"), outbox} + extra);
            if (run.code != 0)
                qWarning().noquote() << run.err;
            return run.out;
        };
        QVERIFY2(exportOrders({}).contains(u"1 order(s) delivered"), "the order was not delivered");
        QFile delivered(file);
        QVERIFY(delivered.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(delivered.readAll());
        delivered.close();
        // The line carries the order number, the dealer's account code, the stock, the cargo firm,
        // the note and the user. Its amounts: 3 at 400 less 10 % is 360 each, 1080 net, 20 % VAT
        // 216, 1296 in all.
        QVERIFY2(text.contains(QStringLiteral("%1;120.01.002;Kaya Otomotiv").arg(order)) && text.contains(u";MNN.W712;") &&
                     text.contains(u";Aras Kargo;Acil;KAYA;") && text.contains(u";3;400;10;0;0;0;20;360;1080;216;1296"),
                 qPrintable(text));
        // Not again at once; again, under the same number, once its time has come.
        QVERIFY(exportOrders({}).contains(u"0 order(s) delivered"));
        QVERIFY(exportOrders({QStringLiteral("--resend-after"), QStringLiteral("0")}).contains(u"1 order(s) delivered to"));
        // --unacknowledged 0 lists the still open order with its delivery count: 2, the first send
        // and the resend.
        r = admin({QStringLiteral("export-orders"), QStringLiteral("--unacknowledged"), QStringLiteral("0"), QStringLiteral("--json")});
        QVERIFY2(r.out.contains(QStringLiteral("\"order\": %1").arg(order)) && r.out.contains(u"\"deliveries\": 2"), qPrintable(r.out));

        // The ERP acknowledges by its answer file: never delivered again, its file leaves the outbox.
        QFile answer(outbox + QStringLiteral("/done/siparis-%1.ok").arg(order));
        QVERIFY(answer.open(QIODevice::WriteOnly));
        answer.write("SIP-2026-000123\n");
        answer.close();
        // Even with every resend due at once, an acknowledged order is not delivered; the same run
        // removes its outbox file and stores the ERP number on the order.
        QVERIFY(exportOrders({QStringLiteral("--resend-after"), QStringLiteral("0")}).contains(u"0 order(s) delivered to"));
        QVERIFY(!QFile::exists(file));
        QCOMPARE(scalar(QStringLiteral("SELECT erpsiparisno FROM siparisler WHERE idno = ?"), {order}).toString(),
                 QStringLiteral("SIP-2026-000123"));
        // With the only order acknowledged, nothing is left unacknowledged.
        r = admin({QStringLiteral("export-orders"), QStringLiteral("--unacknowledged"), QStringLiteral("0")});
        QVERIFY2(r.out.contains(u"(none)"), qPrintable(r.out));

        // Two of three shipped: the dealer sees the state and what is still to come.
        const QString states = write(QStringLiteral("states.csv"),
                                     QStringLiteral("siparisno;durum;stokkod;sevkedilen\n%1;sevk;MNN.W712;2\n").arg(order).toUtf8());
        // The ERP reports 2 of the 3 ordered as shipped, with the state sevk.
        r = admin({QStringLiteral("import"), QStringLiteral("order-states"), states});
        QVERIFY2(r.code == 0 && r.out.contains(u"1 changed"), qPrintable(r.out + r.err));
        // The same states again find the order already so and change nothing.
        r = admin({QStringLiteral("import"), QStringLiteral("order-states"), states});
        QVERIFY2(r.code == 0 && r.out.contains(u"1 unchanged"), qPrintable(r.out + r.err));
        const DataTable orders = kaya.client->OncekiSiparisler(carino);
        bool shown = false;
        // The state sevk is shown to the dealer as Sevk Edildi; one matching row among the
        // dealer's orders is enough.
        for (int row = 0; row < orders.rowCount(); ++row)
            shown = shown || (orders.toInt(row, orders.indexOf(u"IDNO")) == order &&
                              orders.toString(row, orders.indexOf(u"DURUM")) == QStringLiteral("Sevk Edildi"));
        QVERIFY(shown);
        const DataTable lines = kaya.client->TumSiparislerVer(carino, 0);
        QCOMPARE(lines.rowCount(), 1);
        // 2 delivered of 3 ordered leaves 1 still to come.
        QCOMPARE(lines.toDouble(0, lines.indexOf(u"TESLIMEDILEN")), 2.0);
        QCOMPARE(lines.toDouble(0, lines.indexOf(u"KALAN")), 1.0);

        // More shipped than ordered, or a stock the order does not have: refused, nothing changed.
        const QString wrong = write(QStringLiteral("wrong.csv"),
                                    QStringLiteral("siparisno;stokkod;sevkedilen\n%1;MNN.W712;4\n%1;BSH.0986452041;1\n999999;MNN.W712;1\n")
                                        .arg(order).toUtf8());
        // Each row is wrong in its own way: 4 shipped of 3 ordered, a stock the order lacks, and
        // an order number that does not exist. The whole file is refused with exit 1, and every
        // row is counted among the rejected.
        r = admin({QStringLiteral("import"), QStringLiteral("order-states"), wrong});
        QVERIFY2(r.code == 1 && r.err.contains(u"3 of 3 rows rejected"), qPrintable(r.err));
        // Read by the earlier table's column index, so both calls must give their columns in the
        // same order; delivered stays at 2.
        QCOMPARE(kaya.client->TumSiparislerVer(carino, 0).toDouble(0, lines.indexOf(u"TESLIMEDILEN")), 2.0);
    }

    // The samples' invoice and collection, and the statement that refers to them, as the
    // dealer reads them.
    void documentsMakeTheStatement()
    {
        // The second sample dealer gets a computer and a password, and logs in from it.
        ProgramRun r = admin({QStringLiteral("computers"), QStringLiteral("register"), QStringLiteral("YILDIZ-PC"),
                              QStringLiteral("YILDIZ")});
        r = admin({QStringLiteral("users"), QStringLiteral("password"), QStringLiteral("YILDIZ"), QStringLiteral("--json")});
        Login yildiz = logIn(QStringLiteral("YILDIZ"),
                             QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("password")).toString(),
                             QStringLiteral("YILDIZ-PC"));
        const int carino = yildiz.session()->CARINO();
        // Three rows here: row 0 a movement without a due date of its own, row 1 the sample
        // invoice, row 2 the sample collection; the last row's BAKIYE sums all three.
        const DataTable statement = yildiz.client->CariEkstreVer(carino);
        QCOMPARE(statement.rowCount(), 3);
        QCOMPARE(statement.toDouble(2, statement.indexOf(u"BAKIYE")), 6260.69); // 5000 + 3760.69 - 2500
        // A movement without a due date of its own falls due the day it is dated.
        QCOMPARE(statement.toDouble(0, statement.indexOf(u"VADE")), statement.toDouble(0, statement.indexOf(u"TARIH")));
        const int invoice = statement.toInt(1, statement.indexOf(u"IDNO"));
        QCOMPARE(invoice, scalar(QStringLiteral("SELECT idno FROM faturalar WHERE evrakno = 'FT-2026-000101'")).toInt());
        // The invoice's detail has its two lines.
        QCOMPARE(yildiz.client->FaturaGetir(carino, invoice).rowCount(), 2);
        QCOMPARE(statement.toInt(2, statement.indexOf(u"IDNO")),
                 scalar(QStringLiteral("SELECT idno FROM tahsilatlar WHERE evrakno = 'TH-2026-000055'")).toInt());

        // The card payment's receipt is the bank's own PDF, as imported.
        const int receipt = yildiz.client->SanalposSiranoVer(statement.toInt(2, statement.indexOf(u"IDNO")));
        QVERIFY(receipt > 0);
        qint64 size = 0;
        QFile bank(samples + QStringLiteral("dekont-TH-2026-000055.pdf"));
        QVERIFY(bank.open(QIODevice::ReadOnly));
        QCOMPARE(yildiz.client->SAnalPosPdfVer(receipt, size), bank.readAll());
        const QString unmasked = write(QStringLiteral("card.csv"), "tahsilatno;kartsahibi;kartno;banka;tutar;onaykodu;tarih\n"
                                                                   "TH-2026-000055;X;5401 2345 6789 1234;Banka;1500;A1;10.12.2026\n");
        // A receipt giving the card number in full is refused into the rejects file beside the
        // input, with exit 1.
        r = admin({QStringLiteral("import"), QStringLiteral("receipts"), unmasked});
        QFile cardRejects(unmasked + QStringLiteral(".rejected.csv"));
        QVERIFY(cardRejects.open(QIODevice::ReadOnly));
        QVERIFY2(r.code == 1 && QString::fromUtf8(cardRejects.readAll()).contains(u"a whole card number is never stored"),
                 qPrintable(r.err));

        // Imported again: nothing changes; a document whose lines do not make its total, whose
        // own fields differ between its rows, or one of whose lines is wrong: rejected whole.
        for (const char *kind : {"invoices", "collections", "receipts", "statement"}) {
            // Importing the same samples again must report no new and no changed rows.
            r = admin({QStringLiteral("import"), QLatin1StringView(kind), samples + QLatin1StringView(kind) + QStringLiteral(".csv")});
            QVERIFY2(r.code == 0 && r.out.contains(u"0 new, 0 changed"), qPrintable(r.out + r.err));
        }
        // faturasatirlari is counted too, so that an invoice refused whole provably leaves none of
        // its lines behind.
        const QString before = fingerprint() + scalar(QStringLiteral("SELECT COUNT(*) FROM faturasatirlari")).toString();
        // The header every bad case shares; toplam is given only in the first case, the others
        // leave it empty.
        const QByteArray head = "evrakno;carikod;turu;tarih;toplam;stokkod;miktar;birimfiyat;kdv\n";
        const struct
        {
            QByteArray rows;
            const char *said;
        } bad[] = {
            {"FT-9;120.01.001;Satış Faturası;01.12.2026;100;MNN.W712;1;345;20\n", "is not what its lines come to (414)"},
            {"FT-9;120.01.001;Satış Faturası;01.12.2026;;MNN.W712;1;345;20\nFT-9;120.01.002;Satış Faturası;01.12.2026;;MNN.W712;1;345;20\n",
             "carikod differs from line 2"},
            {"FT-9;120.01.001;Satış Faturası;01.12.2026;;MNN.W712;1;345;20\nFT-9;120.01.001;Satış Faturası;01.12.2026;;YOK.1;1;345;20\n",
             "line 3 of the same document is rejected"},
            {"FT-9;120.01.001;Satış Faturası;31.02.2026;;MNN.W712;1;345;20\n", "not a date"},
        };
        // Every case reuses invoice.csv, so the rejects file of the case before is removed first
        // and the text read is this run's.
        for (const auto &b : bad) {
            const QString file = write(QStringLiteral("invoice.csv"), head + b.rows);
            QFile::remove(file + QStringLiteral(".rejected.csv"));
            r = admin({QStringLiteral("import"), QStringLiteral("invoices"), file});
            QFile rejects(file + QStringLiteral(".rejected.csv"));
            QVERIFY(rejects.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(rejects.readAll());
            QVERIFY2(r.code == 1 && text.contains(QLatin1StringView(b.said)), qPrintable(text + r.err));
        }
        // After four refusals, stocks, accounts, audit rows and invoice lines are all as before.
        QCOMPARE(fingerprint() + scalar(QStringLiteral("SELECT COUNT(*) FROM faturasatirlari")).toString(), before);
    }

    void badFilesChangeNothing_data()
    {
        // Each row gives the kind to import, the file's bytes and a text that must appear in
        // stderr or in the rejects file.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");
        QTest::newRow("a required column missing") << "stocks" << QByteArray("kod;adi;kdv\nX1;A;20\n") << "no column for listefiyat";
        QTest::newRow("a duplicate key") << "stocks" << QByteArray("kod;adi;listefiyat;kdv\nX1;A;1;20\nX2;B;2;20\nX1;C;3;20\n") << "is on line 4 too";
        // A 60-character key against the 50 the message names.
        QTest::newRow("a key too long") << "stocks" << QByteArray("kod;adi;listefiyat;kdv\n" + QByteArray(60, 'K') + ";A;1;20\n") << "longer than 50";
        QTest::newRow("a negative price") << "stocks" << QByteArray("kod;adi;listefiyat;kdv\nX1;A;-5;20\n") << "negative";
        QTest::newRow("a price that is no number") << "stocks" << QByteArray("kod;adi;listefiyat;kdv\nX1;A;12 TL;20\n") << "not a number";
        // With no decimal option, 1.234 could be a thousand or a fraction, so it is refused rather
        // than guessed.
        QTest::newRow("a thousand or a fraction") << "stocks" << QByteArray("kod;adi;listefiyat;kdv\nX1;A;1.234;20\n") << "could be a thousand";
        QTest::newRow("a VAT rate not allowed") << "stocks" << QByteArray("kod;adi;listefiyat;kdv\nX1;A;5;19,01\n") << "is not a VAT rate";
        QTest::newRow("an unknown salesman") << "dealers" << QByteArray("carikod;cariadi;saticikod\nD9;Yeni Bayi;S99\n") << "no saticilar has the code S99";
        QTest::newRow("a dealer user without his account") << "users" << QByteArray("adi;musteritipi\nYENI;0\n") << "needs his account";
        QTest::newRow("text converted twice") << "stocks" << QByteArray("kod;adi;listefiyat;kdv\nX1;YAÄž FÄ°LTRESÄ°;5;20\n") << "converted twice";
        QTest::newRow("an empty file") << "stocks" << QByteArray("") << "is empty";
        // A header without any rows is refused as well, just as an empty file is.
        QTest::newRow("a header alone") << "stocks" << QByteArray("kod;adi;listefiyat;kdv\n") << "no rows";
        QTest::newRow("a quote never closed") << "stocks" << QByteArray("kod;adi;listefiyat;kdv\nX1;\"A;5;20\n") << "never closed";
        QTest::newRow("UTF-16") << "stocks" << QByteArray("\xFF\xFEk\0o\0d\0") << "UTF-16";
        QTest::newRow("a legacy workbook") << "stocks" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << "legacy .xls";
        // A kind the importer does not know is refused, naming that kind.
        QTest::newRow("an unknown kind") << "parts" << QByteArray("kod\nX\n") << "no kind parts";
    }

    void badFilesChangeNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        const QString before = fingerprint();
        const QString file = write(QStringLiteral("bad.csv"), bytes);
        // bad.csv is reused by every row, so a rejects file left by an earlier row is removed
        // first; otherwise its text could satisfy this row's check.
        QFile::remove(file + QStringLiteral(".rejected.csv"));
        const ProgramRun r = admin({QStringLiteral("import"), kind, file});
        // Both 1 and 64 count as a refusal here.
        QVERIFY2(r.code == 1 || r.code == 64, qPrintable(r.out + r.err));
        // Some refusals are reported on stderr, others row by row in the rejects file, so both are
        // searched.
        QString reported = r.err;
        QFile rejects(file + QStringLiteral(".rejected.csv"));
        if (rejects.open(QIODevice::ReadOnly))
            reported += QString::fromUtf8(rejects.readAll());
        QVERIFY2(reported.contains(said), qPrintable(reported));
        // Whatever the refusal, stocks, accounts and the audit count are as before.
        QCOMPARE(fingerprint(), before);
    }

    void windows1254IsRead()
    {
        // The name's bytes are single-byte text, not UTF-8; the import must still succeed and
        // store the name as the Unicode text compared below.
        QByteArray bytes("kod;adi;listefiyat;kdv\nTR.1;");
        bytes += QByteArray("\xDE\x41\x46\x54 YA\xD0I \xDD\xC7 \xFE\x61\x66\x74", 17); // ŞAFT YAĞI İÇ şaft
        bytes += ";10;20\n";
        const ProgramRun r = admin({QStringLiteral("import"), QStringLiteral("stocks"), write(QStringLiteral("tr.csv"), bytes)});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(scalar(QStringLiteral("SELECT adi FROM stoklar WHERE kod = 'TR.1'")).toString(), QStringLiteral("ŞAFT YAĞI İÇ şaft"));
    }

    // A workbook as a spreadsheet program saves it: shared strings, numbers as numbers (so
    // 1.234 is no thousand), the sheet named or the first; formulas and a cut file refused.
    void workbooksAreRead()
    {
        // A dry run of the sample workbook reads its 4 rows and rejects none.
        ProgramRun r = admin({QStringLiteral("import"), QStringLiteral("stocks"), samples + QStringLiteral("stocks.xlsx"),
                              QStringLiteral("--dry-run")});
        QVERIFY2(r.code == 0 && r.out.contains(u"4 rows read") && r.out.contains(u"0 rejected"), qPrintable(r.out + r.err));
        // The real import, from the sheet named Stoklar.
        r = admin({QStringLiteral("import"), QStringLiteral("stocks"), samples + QStringLiteral("stocks.xlsx"),
                   QStringLiteral("--sheet"), QStringLiteral("Stoklar")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The cell holds the number 1.234, so it is stored as that fraction; the same text in a
        // CSV would be refused as ambiguous.
        QCOMPARE(scalar(QStringLiteral("SELECT listefiyat FROM stoklar WHERE kod = 'BSH.0986494524'")).toDouble(), 1.234);
        QCOMPARE(scalar(QStringLiteral("SELECT adi FROM stoklar WHERE kod = 'NGK.BKR6E'")).toString(), QStringLiteral("BUJİ BKR6E"));

        // From here every case must be refused and leave the fingerprint as it is.
        const QString before = fingerprint();
        QFile sample(samples + QStringLiteral("stocks.xlsx"));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        const QByteArray bytes = sample.readAll();
        QFile fixture(QStringLiteral(TRELVAN_SOURCE_DIR "/tests/integration/data/formula.xlsx"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        // The cases: the Notlar sheet has no kod column; a missing sheet is named along with the
        // sheets the workbook has; a formula cell is quoted with its formula; half of the workbook
        // is cut short; and the given 8-byte header followed by 504 zero bytes is reported as
        // password-protected.
        const struct
        {
            QString file;
            QStringList extra;
            const char *said;
        } cases[] = {
            {write(QStringLiteral("notes.xlsx"), bytes), {QStringLiteral("--sheet"), QStringLiteral("Notlar")}, "no column for kod"},
            {write(QStringLiteral("none.xlsx"), bytes), {QStringLiteral("--sheet"), QStringLiteral("Yok")}, "no sheet named Yok (its sheets: Stoklar, Notlar)"},
            {write(QStringLiteral("formula.xlsx"), fixture.readAll()), {}, "holds a formula (=B9*2)"},
            {write(QStringLiteral("cut.xlsx"), bytes.left(bytes.size() / 2)), {}, "cut short"},
            {write(QStringLiteral("locked.xlsx"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0')), {}, "password-protected"},
        };
        for (const auto &c : cases) {
            // Each case gets its own file name, so each rejects file belongs to its case alone.
            r = admin(QStringList{QStringLiteral("import"), QStringLiteral("stocks"), c.file} + c.extra);
            QString reported = r.err;
            QFile rejects(c.file + QStringLiteral(".rejected.csv"));
            if (rejects.open(QIODevice::ReadOnly))
                reported += QString::fromUtf8(rejects.readAll());
            QVERIFY2(r.code == 1 && reported.contains(QLatin1StringView(c.said)), qPrintable(c.file + u' ' + reported));
        }
        QCOMPARE(fingerprint(), before);
    }

    // An ERP's own headers, mapped to the fields by a mapping file.
    void mappedHeaders()
    {
        // Lines starting with # are notes; each other line maps one ERP header to a field.
        const QString mapping = write(QStringLiteral("erp.map"), "# our ERP's headers\nStok Kodu = kod\nÜrün Adı = adi\n"
                                                                 "Satış Fiyatı = listefiyat\nKDV Oranı = kdv\n");
        const QString file = write(QStringLiteral("erp.csv"), "Stok Kodu;Ürün Adı;Satış Fiyatı;KDV Oranı;Depo\n"
                                                              "MAP.1;EŞLENMİŞ STOK;12,50;20;A-12\n");
        ProgramRun r = admin({QStringLiteral("import"), QStringLiteral("stocks"), file, QStringLiteral("--mapping"), mapping});
        // The unmapped Depo column is reported on stderr but does not stop the import, and 12,50
        // is read as 12.5.
        QVERIFY2(r.code == 0 && r.err.contains(u"columns not imported: Depo"), qPrintable(r.out + r.err));
        QCOMPARE(scalar(QStringLiteral("SELECT listefiyat FROM stoklar WHERE kod = 'MAP.1'")).toDouble(), 12.5);
        // Mapping to a field stocks lacks is refused, naming the mapping file and its line.
        r = admin({QStringLiteral("import"), QStringLiteral("stocks"), file, QStringLiteral("--mapping"),
                   write(QStringLiteral("bad.map"), "Stok Kodu = stokkodu\n")});
        QVERIFY2(r.code == 1 && r.err.contains(u"bad.map:1: stocks has no field stokkodu"), qPrintable(r.err));
    }

    void keepGoodImportsTheRest()
    {
        // The file is comma-delimited, so the decimal comma in 1,5 has to be quoted.
        const QString file = write(QStringLiteral("mixed.csv"), "kod,adi,listefiyat,kdv\nG1,İyi,\"1,5\",10\nG2,Kötü,abc,10\n");
        // --keep-good imports G1 and rejects only G2; --decimal comma reads 1,5 as 1.5.
        ProgramRun r = admin({QStringLiteral("import"), QStringLiteral("stocks"), file, QStringLiteral("--keep-good"), QStringLiteral("--decimal"), QStringLiteral("comma")});
        QVERIFY2(r.code == 0 && r.out.contains(u"1 new") && r.out.contains(u"1 rejected"), qPrintable(r.out + r.err));
        QCOMPARE(scalar(QStringLiteral("SELECT listefiyat FROM stoklar WHERE kod = 'G1'")).toDouble(), 1.5);
        QFile rejects(file + QStringLiteral(".rejected.csv"));
        QVERIFY(rejects.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(rejects.readAll());
        // A rejects row is the original fields joined by ';', whatever the input's delimiter, then
        // the line number 3, the column and the reason.
        QVERIFY2(text.contains(u"G2;Kötü;abc;10;3;listefiyat;not a number: abc"), qPrintable(text));
    }

    void dryRunShowsAndChangesNothing()
    {
        // MNN.W712 gets a new price of 999, and NEW.1 does not exist yet.
        const QString file = write(QStringLiteral("dry.csv"), "kod;adi;listefiyat;kdv\nMNN.W712;YAĞ FİLTRESİ W712;999;20\nNEW.1;Yeni;1;20\n");
        const QString report = m_dir.filePath(QStringLiteral("plan.csv"));
        const QString before = fingerprint();
        const ProgramRun r = admin({QStringLiteral("import"), QStringLiteral("stocks"), file, QStringLiteral("--dry-run"),
                                    QStringLiteral("--report"), report});
        // The dry run counts 1 new and 1 changed and says it is a dry run, while the fingerprint
        // shows nothing was written.
        QVERIFY2(r.code == 0 && r.out.contains(u"1 new, 1 changed") && r.out.contains(u"dry run"), qPrintable(r.out + r.err));
        QCOMPARE(fingerprint(), before);
        QFile plan(report);
        QVERIFY(plan.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(plan.readAll());
        // The report has one row per planned change: line, key, action and, for an update, the
        // field with its new value.
        QVERIFY2(text.contains(u"2;MNN.W712;update;listefiyat;") && text.contains(u";999") && text.contains(u"3;NEW.1;create"),
                 qPrintable(text));
    }

    // A file too big for the plan's memory goes through temporary files and is planned and
    // imported just as in memory: keys repeated far apart, a bad row, and the rows after.
    void bigFilesArePlannedInTemporaryFiles()
    {
        QByteArray csv = "kod;adi;listefiyat;kdv\n";
        for (int i = 0; i < 6000; ++i) {
            // Row 5000 repeats BIG.00007 of row 7; rows 5500 and 5900 repeat BIG.00042 of row 42.
            // Every occurrence of a repeated key is refused, 2 + 3 rows, and row 3000's price yok
            // makes a sixth: 6000 − 6 = 5994 new.
            const QByteArray code = i == 5000 ? "BIG.00007" : i == 5500 || i == 5900 ? "BIG.00042" : "BIG." + QByteArray::number(i).rightJustified(5, '0');
            // Each name is padded with 80 x's to make the file big; the price is 10 + i mod 90.
            csv += code + ";Büyük dosya satırı " + QByteArray::number(i) + ' ' + QByteArray(80, 'x') + ';' +
                   (i == 3000 ? QByteArray("yok") : QByteArray::number(10 + i % 90)) + ";20\n";
        }
        const QString file = write(QStringLiteral("big.csv"), csv);
        // Plans the file with the given --memory, writes report and rejects to files named after
        // that value, and returns stdout followed by both files' text.
        const auto plan = [&](const QString &memory) {
            const QString report = m_dir.filePath(QStringLiteral("report-") + memory), rejects = report + QStringLiteral(".rejects");
            const ProgramRun r = admin({QStringLiteral("import"), QStringLiteral("stocks"), file, QStringLiteral("--dry-run"),
                                        QStringLiteral("--memory"), memory, QStringLiteral("--report"), report,
                                        QStringLiteral("--rejects"), rejects});
            QFile a(report), b(rejects);
            a.open(QIODevice::ReadOnly);
            b.open(QIODevice::ReadOnly);
            return r.out + a.readAll() + b.readAll();
        };
        // With 256 the plan stays in memory and with 1 it goes to temporary files; both runs'
        // whole output must be identical.
        const QString inMemory = plan(QStringLiteral("256")), inFiles = plan(QStringLiteral("1"));
        QVERIFY2(inMemory.contains(u"5994 new") && inMemory.contains(u"6 rejected"), qPrintable(inMemory.left(300)));
        QCOMPARE(inFiles, inMemory);
        for (const char *said : {"BIG.00007 is on line 5002 too", "BIG.00007 is on line 9 too", "BIG.00042 is on line 44 too",
                                 "BIG.00042 is on line 5502 too", "not a number: yok"})
            QVERIFY2(inFiles.contains(QLatin1StringView(said)), said);

        // The real import, in temporary files, keeping the good rows.
        const ProgramRun r = admin({QStringLiteral("import"), QStringLiteral("stocks"), file, QStringLiteral("--memory"),
                                    QStringLiteral("1"), QStringLiteral("--keep-good")});
        QVERIFY2(r.code == 0 && r.out.contains(u"5994 new"), qPrintable(r.out + r.err));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM stoklar WHERE kod LIKE 'BIG.%'")).toInt(), 5994);
        // Every row of a repeated key is rejected, so neither key exists at all; BIG.03000 had
        // only its bad price.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM stoklar WHERE kod IN ('BIG.00007', 'BIG.00042', 'BIG.03000')")).toInt(), 0);
        // 5999 mod 90 is 59, so the last row's price is 69.
        QCOMPARE(scalar(QStringLiteral("SELECT listefiyat FROM stoklar WHERE kod = 'BIG.05999'")).toDouble(), 10 + 5999 % 90);
    }

    void replayedDeltaChangesNothing()
    {
        const QString file = write(QStringLiteral("delta.csv"), "kod;adi;listefiyat;kdv\nD.1;Delta;7;20\n");
        // Sequence 5 becomes the last delta taken.
        ProgramRun r = admin({QStringLiteral("import"), QStringLiteral("stocks"), file, QStringLiteral("--delta"), QStringLiteral("5")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString before = fingerprint();
        // A sequence equal to or below the last one is refused as too late, 5 and 4 alike, and
        // changes nothing.
        for (const char *sequence : {"5", "4"}) {
            r = admin({QStringLiteral("import"), QStringLiteral("stocks"), file, QStringLiteral("--delta"), QLatin1StringView(sequence)});
            QVERIFY2(r.code == 1 && r.err.contains(u"comes too late"), qPrintable(r.err));
        }
        QCOMPARE(fingerprint(), before);
        // 6 is next and taken; its row already holds the same values, so it is counted unchanged.
        r = admin({QStringLiteral("import"), QStringLiteral("stocks"), file, QStringLiteral("--delta"), QStringLiteral("6")});
        QVERIFY2(r.code == 0 && r.out.contains(u"1 unchanged"), qPrintable(r.out + r.err));
    }

    void fullFileDeactivatesNeverDeletes()
    {
        // A stock an order refers to.
        const QVariant stock = scalar(QStringLiteral("SELECT stokno FROM stoklar WHERE kod = 'BSH.0986452041'"));
        const QVariant account = scalar(QStringLiteral("SELECT carino FROM cariler WHERE carikod = '120.01.001'"));
        QSqlDatabase db = database::forThisThread(m_server.databasePath());
        QVERIFY(database::query(db, QStringLiteral("INSERT INTO siparisler (carino, tarih, verenidno) VALUES (?, 46000, 1)"), {account}).isActive());
        QVERIFY(database::query(db, QStringLiteral("INSERT INTO siparissatirlari (idno, stokno, miktar, kdv, birimfiyat, ilkfiyat, tutar,"
                                                   " indirimtutar, nettutar, netbirimfiyat, vergitutari, kdvlitutar, verenidno, tarih)"
                                                   " VALUES ((SELECT MAX(idno) FROM siparisler), ?, 1, 20, 1, 1, 1, 0, 1, 1, 0.2, 1.2, 1, 46000)"),
                                {stock}).isActive());
        // The local handle is dropped before the thread's connection is closed, so the close finds
        // no handle still in use.
        db = QSqlDatabase();
        database::closeForThisThread();
        const qint64 all = scalar(QStringLiteral("SELECT COUNT(*) FROM stoklar")).toLongLong();

        // Listing one stock of many: the wrong file, refused.
        const QString file = write(QStringLiteral("full.csv"), "kod;adi;listefiyat;kdv\nMNN.W712;YAĞ FİLTRESİ W712;400;20\n");
        // A full file of one stock would deactivate almost every other, so without --force it is
        // refused as likely the wrong file, and every stock stays active.
        ProgramRun r = admin({QStringLiteral("import"), QStringLiteral("stocks"), file, QStringLiteral("--full")});
        QVERIFY2(r.code == 1 && r.err.contains(u"the wrong file?"), qPrintable(r.err));
        QCOMPARE(scalar(QStringLiteral("SELECT SUM(aktif) FROM stoklar")).toLongLong(), all);

        r = admin({QStringLiteral("import"), QStringLiteral("stocks"), file, QStringLiteral("--full"), QStringLiteral("--force")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Forced, no stock is deleted, only the one listed stays active, and the order line still
        // refers to its stock.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM stoklar")).toLongLong(), all);
        QCOMPARE(scalar(QStringLiteral("SELECT SUM(aktif) FROM stoklar")).toLongLong(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM siparissatirlari WHERE stokno = ?"), {stock}).toLongLong(), 1);

        // Listed again, active again.
        r = admin({QStringLiteral("import"), QStringLiteral("stocks"), samples + QStringLiteral("stocks.csv")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(scalar(QStringLiteral("SELECT aktif FROM stoklar WHERE stokno = ?"), {stock}).toInt(), 1);
    }

    // A dealer on the second price list is priced, and may order, at its price; a stock
    // without one on that list keeps the first list's.
    void priceListsChooseTheListPrice()
    {
        // MNN.W712 costs 300 on the second list; NGK.BKR6E has 0 there, which counts as no price
        // on that list.
        ProgramRun r = admin({QStringLiteral("import"), QStringLiteral("stocks"),
                              write(QStringLiteral("lists.csv"), "kod;adi;listefiyat;listefiyat2;kdv\nMNN.W712;YAĞ FİLTRESİ W712;345;300;20\n"
                                                                 "NGK.BKR6E;BUJİ BKR6E;96,4;0;20\n")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Moves the dealer's account onto list 2.
        r = admin({QStringLiteral("import"), QStringLiteral("dealers"),
                   write(QStringLiteral("list2.csv"), "carikod;cariadi;fiyatlistesi\n120.01.002;Kaya Otomotiv;2\n")});
        QVERIFY2(r.code == 0 && r.out.contains(u"1 changed"), qPrintable(r.out + r.err));
        r = admin({QStringLiteral("users"), QStringLiteral("password"), QStringLiteral("KAYA"), QStringLiteral("--json")});
        // Logs in from the computer registered in ordersReachTheErpExactlyOnce.
        Login kaya = logIn(QStringLiteral("KAYA"),
                           QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("password")).toString(),
                           QStringLiteral("KAYA-PC-2"));
        DataTable found = kaya.client->TrelvanStokAraGetir(QStringLiteral("W712"), kaya.session());
        // LISTEFIYAT1 shows the price of the dealer's list, 300; 300 less 10 % is 270.
        QCOMPARE(found.toDouble(0, found.indexOf(u"LISTEFIYAT1")), 300.0);
        QCOMPARE(netPriceOf(found, QStringLiteral("MNN.W712")), 270.0);
        found = kaya.client->TrelvanStokAraGetir(QStringLiteral("BKR6E"), kaya.session());
        // No price on list 2, so the first list's 96,4 is kept.
        QCOMPARE(found.toDouble(0, found.indexOf(u"LISTEFIYAT1")), 96.4);

        // The basket takes the list's price, and no better.
        found = kaya.client->TrelvanStokAraGetir(QStringLiteral("W712"), kaya.session());
        // Adds one of the found stock at the given price with 10 % discount, with empty barcode
        // and name.
        auto add = [&](double price) {
            return kaya.client->SepetEkle2(kaya.session(), kaya.session()->CARINO(),
                                           found.toInt(0, found.indexOf(u"STOK_STOKNO")), QString(), QString(), 1, 20,
                                           price, 10, kaya.session()->Sirano(), 0, 0, 0, 0);
        };
        QVERIFY(add(300) > 0);
        // A price under the list's 300 is refused by the server.
        QVERIFY_THROWS_EXCEPTION(RemoteError, add(299));
    }

    // A folder of pictures named by stock code: each a picture that decodes, of a stock that
    // exists; a full folder removes the pictures of stocks it no longer has.
    void picturesFollowTheirStocks()
    {
        // The samples' three, imported at the start.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM stokresimleri")).toInt(), 3);
        // Importing the same folder again changes nothing.
        ProgramRun r = admin({QStringLiteral("import"), QStringLiteral("pictures"), samples + QStringLiteral("pictures")});
        QVERIFY2(r.code == 0 && r.out.contains(u"3 unchanged"), qPrintable(r.out + r.err));

        QFile good(samples + QStringLiteral("pictures/MNN.W712.png"));
        QVERIFY(good.open(QIODevice::ReadOnly));
        const QByteArray png = good.readAll();
        QDir().mkpath(m_dir.filePath(QStringLiteral("bad")));
        // A text file, half of a real PNG, and a real picture named after a stock that does not
        // exist.
        write(QStringLiteral("bad/MNN.W712.png"), "not a picture at all");
        write(QStringLiteral("bad/NGK.BKR6E.png"), png.left(png.size() / 2));
        write(QStringLiteral("bad/YOK.1.png"), png);
        // The summed picture bytes are added so that a replaced picture would show as well.
        const QString before = fingerprint() + scalar(QStringLiteral("SELECT SUM(LENGTH(veri)) FROM stokresimleri")).toString();
        const QString rejects = m_dir.filePath(QStringLiteral("pictures.rejected.csv"));
        r = admin({QStringLiteral("import"), QStringLiteral("pictures"), m_dir.filePath(QStringLiteral("bad")),
                   QStringLiteral("--rejects"), rejects});
        QVERIFY2(r.code == 1, qPrintable(r.err));
        QFile rejected(rejects);
        QVERIFY(rejected.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(rejected.readAll());
        // Each rejects row is the file name, a running number, an empty field and the reason.
        QVERIFY2(text.contains(u"MNN.W712.png;1;;not a picture") && text.contains(u"NGK.BKR6E.png;2;;a damaged image/png picture") &&
                     text.contains(u"YOK.1.png;3;;no stock has the code YOK.1"),
                 qPrintable(text));
        QCOMPARE(fingerprint() + scalar(QStringLiteral("SELECT SUM(LENGTH(veri)) FROM stokresimleri")).toString(), before);

        // A full folder of one picture: two of three to remove is the wrong folder, unless forced.
        QDir().mkpath(m_dir.filePath(QStringLiteral("one")));
        write(QStringLiteral("one/MNN.W712.png"), png);
        const QStringList full{QStringLiteral("import"), QStringLiteral("pictures"), m_dir.filePath(QStringLiteral("one")),
                               QStringLiteral("--full")};
        // Keeping one picture of three would remove two, so without --force the folder is refused.
        r = admin(full);
        QVERIFY2(r.code == 1 && r.err.contains(u"the wrong file?"), qPrintable(r.err));
        r = admin(full + QStringList{QStringLiteral("--force")});
        QVERIFY2(r.code == 0 && r.out.contains(u"2 deactivated"), qPrintable(r.out + r.err));
        // One picture row is left.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM stokresimleri")).toInt(), 1);
        // A path that is a file, not a folder, is refused.
        r = admin({QStringLiteral("import"), QStringLiteral("pictures"), write(QStringLiteral("file.csv"), "x")});
        QVERIFY2(r.code == 1 && r.err.contains(u"is not a folder"), qPrintable(r.err));
    }

    // A big file's import: running clients' searches find all of its prices or none of them,
    // and an import killed in the middle leaves the catalogue as it was for the next to finish.
    void importsAreWholeOrNothing()
    {
        // Enough that the rows take a while to write (PostgreSQL writes them slower).
        const int rows = m_server.onPostgres() ? 10000 : 40000;
        // Writes bulk-<price>.csv; each row's price appears in its name too.
        auto catalogue = [&](int price) {
            QByteArray text = "kod;adi;listefiyat;kdv\n";
            for (int i = 0; i < rows; ++i)
                // A new price and a new name: every row's search text is written again.
                text += QStringLiteral("BULK.%1;KAYIŞ GERGİ %1 (%2);%2;20\n").arg(i).arg(price).toUtf8();
            return write(QStringLiteral("bulk-%1.csv").arg(price), text);
        };
        // First every row is imported at price 100.
        ProgramRun r = admin({QStringLiteral("import"), QStringLiteral("stocks"), catalogue(100)});
        QVERIFY2(r.code == 0, qPrintable(r.err));

        // Killed while it writes: nothing of it stays.
        QProcess killed;
        // The same rows at 200, started as a separate process so that it can be killed mid-way.
        killed.start(QStringLiteral(TRELVAN_APPSERVER_PATH),
                     QStringList{QStringLiteral("import"), QStringLiteral("stocks"), catalogue(200)} +
                         m_server.databaseArguments());
        QVERIFY(killed.waitForStarted());
        // Progress goes to stderr, so the reads follow that channel.
        killed.setReadChannel(QProcess::StandardError); // where the progress goes
        QString said;
        // Its rows being written: past the reading, before the commit.
        while (!said.contains(u"writing") && killed.state() == QProcess::Running)
            if (killed.waitForReadyRead(30000))
                said += QString::fromUtf8(killed.readAllStandardError());
        killed.kill();
        killed.waitForFinished();
        // Killed after writing began and before any commit, every row still has price 100.
        QVERIFY2(said.contains(u"writing") && !said.contains(u"committing"), qPrintable(said));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM stoklar WHERE kod LIKE 'BULK.%' AND listefiyat = 100")).toInt(), rows);

        // Run again, while a dealer searches: each answer is the old catalogue or the new one.
        r = admin({QStringLiteral("computers"), QStringLiteral("register"), QStringLiteral("KAYA-PC-3"), QStringLiteral("KAYA")});
        r = admin({QStringLiteral("users"), QStringLiteral("password"), QStringLiteral("KAYA"), QStringLiteral("--json")});
        Login kaya = logIn(QStringLiteral("KAYA"),
                           QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("password")).toString(),
                           QStringLiteral("KAYA-PC-3"));
        QProcess import;
        import.start(QStringLiteral(TRELVAN_APPSERVER_PATH),
                     QStringList{QStringLiteral("import"), QStringLiteral("stocks"), catalogue(200)} +
                         m_server.databaseArguments());
        QVERIFY(import.waitForStarted());
        QSet<QString> seen;
        int answers = 0;
        // Searches again and again while the import runs, and at least once even if it has ended
        // first.
        while (import.state() == QProcess::Running || answers == 0) {
            DataTable found;
            try {
                found = kaya.client->TrelvanStokAraGetir(QStringLiteral("KAYIŞ GERGİ 3999"), kaya.session());
            } catch (const TrelvanError &e) {
                QFAIL(qPrintable(QStringLiteral("a search during the import failed: ") + e.message()));
            }
            QSet<double> prices;
            for (int row = 0; row < found.rowCount(); ++row)
                prices.insert(found.toDouble(row, found.indexOf(u"LISTEFIYAT1")));
            // Exactly one price across the whole answer, old or new; an empty answer fails this
            // check too.
            QCOMPARE(prices.size(), 1);
            seen.insert(QString::number(*prices.cbegin()));
            ++answers;
            import.waitForFinished(0);
        }
        import.waitForFinished();
        QCOMPARE(import.exitCode(), 0);
        const DataTable after = kaya.client->TrelvanStokAraGetir(QStringLiteral("KAYIŞ GERGİ 3999"), kaya.session());
        // Once the import is done, the new price is read.
        QCOMPARE(after.toDouble(0, after.indexOf(u"LISTEFIYAT1")), 200.0);
        QVERIFY(!seen.isEmpty());
    }

    // The ERP's own open orders appear among the dealer's orders and balances; an ERP number
    // a client's order carries is refused; a full file closes those it no longer lists.
    void erpOrdersBecomeBalances()
    {
        // The sample balances hold one open ERP order.
        ProgramRun r = admin({QStringLiteral("import"), QStringLiteral("balances"), samples + QStringLiteral("balances.csv")});
        QVERIFY2(r.code == 0 && r.out.contains(u"1 new"), qPrintable(r.out + r.err));
        const qint64 order = scalar(QStringLiteral("SELECT idno FROM siparisler WHERE erpsiparisno = 'SIP-2026-000090'")).toLongLong();
        QVERIFY(order > 0);
        // 8 still to deliver across its lines.
        QCOMPARE(scalar(QStringLiteral("SELECT SUM(miktar - teslimedilen) FROM siparissatirlari WHERE idno = ?"), {order}).toDouble(), 8.0);
        // 10 x 96.40 less 10 % and 2 x 412 less 10 %, with VAT: the server's own arithmetic.
        QCOMPARE(scalar(QStringLiteral("SELECT nettutar FROM siparisler WHERE idno = ?"), {order}).toDouble(), 1609.2);
        // The stock's held quantity with this order counted; importing the same file again must
        // not count it twice.
        const double held = scalar(QStringLiteral("SELECT alinansiparis FROM stoklar WHERE kod = 'NGK.BKR6E'")).toDouble();
        r = admin({QStringLiteral("import"), QStringLiteral("balances"), samples + QStringLiteral("balances.csv")});
        QVERIFY2(r.code == 0 && r.out.contains(u"1 unchanged"), qPrintable(r.out + r.err));
        QCOMPARE(scalar(QStringLiteral("SELECT alinansiparis FROM stoklar WHERE kod = 'NGK.BKR6E'")).toDouble(), held);

        const QString client = write(QStringLiteral("client-order.csv"),
                                     "erpsiparisno;carikod;tarih;stokkod;miktar;birimfiyat;kdv\n"
                                     "SIP-2026-000123;120.01.002;08.12.2026;MNN.W712;3;400;20\n");
        // This number is already on the order the dealer sent in ordersReachTheErpExactlyOnce, so
        // the ERP may not claim it as its own.
        r = admin({QStringLiteral("import"), QStringLiteral("balances"), client});
        QVERIFY2(r.code == 1, qPrintable(r.err));
        QFile rejects(client + QStringLiteral(".rejected.csv"));
        QVERIFY(rejects.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(rejects.readAll()).contains(u"came from a client"));

        // Shipped in full since: the next full file no longer lists it.
        const QString other = write(QStringLiteral("other-balance.csv"),
                                    "erpsiparisno;carikod;tarih;stokkod;miktar;birimfiyat;kdv\n"
                                    "SIP-2026-000091;120.01.001;09.12.2026;MNN.W712;1;345;20\n");
        // A full, forced file lists only the new order, so the old one is closed.
        r = admin({QStringLiteral("import"), QStringLiteral("balances"), other, QStringLiteral("--full"), QStringLiteral("--force")});
        QVERIFY2(r.code == 0 && r.out.contains(u"1 new") && r.out.contains(u"1 deactivated"), qPrintable(r.out + r.err));
        // Closed orders get durum 7, with nothing left to deliver.
        QCOMPARE(scalar(QStringLiteral("SELECT durum FROM siparisler WHERE idno = ?"), {order}).toInt(), 7);
        QCOMPARE(scalar(QStringLiteral("SELECT SUM(miktar - teslimedilen) FROM siparissatirlari WHERE idno = ?"), {order}).toDouble(), 0.0);
        // Closing it lowers the held quantity by 6, the part of the remaining 8 that was on this
        // stock.
        QCOMPARE(scalar(QStringLiteral("SELECT alinansiparis FROM stoklar WHERE kod = 'NGK.BKR6E'")).toDouble(), held - 6);
    }
};

// QtTest main without a GUI application; the moc include is needed because the Q_OBJECT class is
// defined in this .cpp.
QTEST_GUILESS_MAIN(ImportTest)
#include "tst_import.moc"
