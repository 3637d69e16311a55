// The money flow through trelvan-appserver: a priced search, basket lines, the ticked lines
// sent as an order, the order's lines and footer, and its outstanding balances, to the
// kuruş; refused inputs that leave everything as it was; and many clients at once.

#include "appserverprocess.h"
#include "database.h"
#include "demodata.h"
#include "errors.h"
#include "frame.h"
#include "numberpattern.h"
#include "rpcmessage.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QCborStreamWriter>
#include <QGuiApplication>
#include <QMutex>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>
#include <map>
#include <set>

namespace {

// Fixture: accounts, users and stocks with known prices, apart from the demo data.
constexpr int bayiCari = 9001;    // rates 10, 5, 0, 0
// ikinciCari has no rates, so its prices are expected to equal the list price, as the
// another-dealer row checks.
constexpr int ikinciCari = 9002;  // no rates
// User and account numbers overlap, 9001 being both bayi and bayiCari, because they key different
// tables, kullanicilar and cariler.
constexpr int bayi = 9001;        // type 0 user of bayiCari
// bolge, of type 2, is the user that changes balances in balancesChangedByARegionalSalesman and
// reads the busy accounts in fiftyClientsAtOnce.
constexpr int bolge = 9002;       // type 2 user of bayiCari
constexpr int ikinci = 9003;      // type 0 user of ikinciCari
// Five busy accounts, 9100 to 9104, each with one user of the same number, are created in
// initTestCase for fiftyClientsAtOnce.
constexpr int firstBusyCari = 9100, busyCaris = 5;
// The last two digits of each stock number also end its barcode, which lets the search helpers
// rebuild a barcode from stokno % 100.
constexpr int yag = 990001, balata = 990002, kulak = 990003, filtre = 990010;
// These delivery, cargo type and cargo firm numbers match the fixture rows. firmaKargo belongs to
// kargoAnlasmali and firmaAmbar to kargoAlici, which the firm-of-another-cargo-type row relies on.
constexpr int teslimDepo = 9001, teslimAdres = 9002;
constexpr int kargoAnlasmali = 9001, kargoAlici = 9002;
constexpr int firmaKargo = 9001, firmaAmbar = 9002;

// The statuses use ON CONFLICT DO NOTHING so they do not fail where the database already has those
// numbers. Account 9001's ind1 and ind2 are the 10 and 5 rates behind every dealer price below.
// Among the stocks: yag has no campaign and 5 on hand; balata has a campaign price, is new and has
// status 3; kulak has VAT 10 and an OEM number; filtre has 1000 on hand for the concurrent orders.
const char *const fixture[] = {
    "INSERT INTO siparisdurumlari VALUES (1, 'Alındı'), (2, 'Onaylandı'), (3, 'Görüldü'),"
    " (4, 'Parçalı Hazırlandı'), (5, 'Hazırlandı'), (6, 'Sevk Edildi'), (7, 'Teslim Edildi'), (8, 'İptal')"
    " ON CONFLICT DO NOTHING",
    "INSERT INTO cariler (carino, carikod, cariadi, ind1, ind2) VALUES (9001, 'MFQ.001', 'Para Akışı Oto Ltd.', 10, 5)",
    "INSERT INTO cariler (carino, carikod, cariadi) VALUES (9002, 'MFQ.002', 'İkinci Bayi Otomotiv')",
    "INSERT INTO kullanicilar (sirano, adi, sifre, aktif, musteritipi, carino) VALUES"
    " (9001, 'MF_BAYI', 'MF1', 1, 0, 9001), (9002, 'MF_BOLGE', 'MF2', 1, 2, 9001),"
    " (9003, 'MF_IKINCI', 'MF3', 1, 0, 9002)",
    "INSERT INTO stoklar (stokno, kod, barkod, adi, oem1, marka, listefiyat, kampfiyat, kdv, yeni, durum, kalan) VALUES"
    " (990001, 'MFQ-100', '8690000990001', 'SANZIMAN YAGI 75W90', '', 'MFQ', 100, 0, 20, 0, 1, 5),"
    " (990002, 'MFQ-200', '8690000990002', 'Fren Balatası Ön', '', 'MFQ', 250, 200, 20, 1, 3, 50),"
    " (990003, 'MFQ-300', '8690000990003', 'Şanzıman Kulağı Sol', '0986-452-041', 'MFQ', 40, 0, 10, 1, NULL, 12),"
    " (990010, 'MFQ-900', '8690000990010', 'Eşzamanlılık Filtresi', '', 'MFQ', 10, 0, 20, 0, 1, 1000)",
    "INSERT INTO teslimtipleri VALUES (9001, 'MFQ Depodan Teslim'), (9002, 'MFQ Adrese Teslim')",
    "INSERT INTO kargotipleri VALUES (9001, 'MFQ Anlaşmalı Kargo'), (9002, 'MFQ Alıcı Ödemeli')",
    "INSERT INTO kargofirmalari VALUES (9001, 9001, 'MFQ Kargo', 'Cuma günleri çıkış yapılmaz'),"
    " (9002, 9002, 'MFQ Ambar', '')",
};

// The login name of a fixture user.
QString userName(int sirano)
{
    // Gives the fixture users' names, and MF_YOGUN_<n> for the busy users, whose rows are inserted
    // with the same pattern.
    switch (sirano) {
    case bayi:
        return QStringLiteral("MF_BAYI");
    case bolge:
        return QStringLiteral("MF_BOLGE");
    case ikinci:
        return QStringLiteral("MF_IKINCI");
    default:
        return QStringLiteral("MF_YOGUN_%1").arg(sirano);
    }
}

// Builds a session record by hand from the user, the account and a customer type of 2 for bolge
// only. The refused cases expect the server to check this record against the connection's login.
std::unique_ptr<TSonucBilgisi> sessionOf(int sirano, int carino)
{
    auto s = std::make_unique<TSonucBilgisi>();
    s->SetSirano(sirano);
    s->SetCARINO(carino);
    s->SetMusteriTipi(sirano == bolge ? 2 : 0);
    return s;
}

// Calls take the session record by unique_ptr, so each call needs its own copy; Kopyala fills the
// new record from the given one.
std::unique_ptr<TSonucBilgisi> copyOf(const TSonucBilgisi &session)
{
    auto s = std::make_unique<TSonucBilgisi>();
    s->Kopyala(session);
    return s;
}

// Looks a column up by name and throws when it is missing, so a renamed column fails loudly
// instead of reading index -1.
int column(const DataTable &t, const char *name)
{
    const int c = t.indexOf(QString::fromLatin1(name));
    if (c < 0)
        throw std::runtime_error(std::string("no column ") + name);
    return c;
}
// These readers look the column up by name on every call.
double num(const DataTable &t, int row, const char *name) { return t.toDouble(row, column(t, name)); }
qint64 integer(const DataTable &t, int row, const char *name) { return t.toInt(row, column(t, name)); }
QString text(const DataTable &t, int row, const char *name) { return t.toString(row, column(t, name)); }

// Returns the first row whose column equals value, or -1 when none does.
int rowOf(const DataTable &t, const char *name, qint64 value)
{
    for (int r = 0; r < t.rowCount(); ++r)
        if (integer(t, r, name) == value)
            return r;
    return -1;
}

// Collects a column's values as a set, so repeated values collapse and row order is lost.
std::set<qint64> valuesOf(const DataTable &t, const char *name)
{
    std::set<qint64> out;
    for (int r = 0; r < t.rowCount(); ++r)
        out.insert(integer(t, r, name));
    return out;
}

// Totals of the ticked lines, added up as the basket tab does.
struct Totals
{
    double brut = 0, indirim = 0, vergi = 0, net = 0, genel = 0;
};
Totals tickedTotals(const DataTable &basket)
{
    Totals t;
    for (int r = 0; r < basket.rowCount(); ++r) {
        if (integer(basket, r, "SEC") != 1)
            continue;
        t.brut = RoundCents(t.brut + num(basket, r, "TUTAR"));
        t.indirim = RoundCents(t.indirim + num(basket, r, "INDIRIMTUTAR"));
        t.vergi = RoundCents(t.vergi + num(basket, r, "VERGITUTARI"));
    }
    t.net = RoundCents(t.brut - t.indirim);
    t.genel = RoundCents(t.vergi + t.net);
    return t;
}

} // namespace

// One server process with one database serves every slot, and the slots run in order. Each slot
// therefore clears the basket it uses first, while orders from earlier slots remain.
class MoneyFlowTest : public QObject
{
    Q_OBJECT

    AppServerProcess m_server;
    // Filled in initTestCase from the server's login answer and copied for each call that sends
    // bayi's session.
    TSonucBilgisi m_bayi; // as the login gets it

    // The server acts for whom a connection logged in as: each fixture user has his own.
    TServerMethods1Client &client(int sirano = bayi) { return m_server.clientAs(userName(sirano)); }

    // Searches as a given user for a given account, defaulting to bayi on bayiCari.
    DataTable search(const QString &kod, int sirano = bayi, int carino = bayiCari)
    {
        return client(sirano).TrelvanStokAraGetir(kod, sessionOf(sirano, carino));
    }

    int addLine(const DataTable &stocks, int row, double miktar, const TSonucBilgisi &session)
    {
        // Passes a search row's columns to SepetEkle2 in its order: account, stock, barcode, name,
        // quantity, VAT, price, first rate, giving user, K flag, then the other three rates. It
        // returns the server's answer, which the tests expect to be 1 for an added line.
        return client(session.Sirano()).SepetEkle2(copyOf(session), session.CARINO(), int(integer(stocks, row, "STOK_STOKNO")),
                                   text(stocks, row, "BARKOD"), text(stocks, row, "ADI"), miktar,
                                   int(num(stocks, row, "KDV")), num(stocks, row, "FIYAT"),
                                   num(stocks, row, "IND1"), session.Sirano(), int(integer(stocks, row, "K")),
                                   num(stocks, row, "IND2"), num(stocks, row, "IND3"), num(stocks, row, "IND4"));
    }

    int stockRow(const DataTable &t, int stokno)
    {
        // Throws when the stock is absent, so a missing row can never be read as row -1.
        const int r = rowOf(t, "STOK_STOKNO", stokno);
        if (r < 0)
            throw std::runtime_error("stock not in the answer");
        return r;
    }

    double onCustomerOrders(int stokno)
    {
        // Searches by the barcode rebuilt from the last two digits; for example kulak, 990003,
        // gives 8690000990003. The result is the stock's quantity on customer orders.
        const DataTable t = search(QStringLiteral("86900009900%1").arg(stokno % 100, 2, 10, QLatin1Char('0')));
        return num(t, stockRow(t, stokno), "ALINANSIPARIS");
    }

    void sqlOnTheFile(const QString &sql)
    {
        // Runs SQL directly on the server's database from the test's thread, for changes that no
        // server call makes.
        QSqlQuery q(database::forThisThread(m_server.databasePath()));
        QVERIFY2(q.exec(sql), qPrintable(sql));
    }

private slots:
    void initTestCase()
    {
        // The schema and demo accounts first, then our own fixture, then the server.
        DemoOptions demo;
        // Only ten demo stocks are made, and the searches below use the fixture's codes and
        // barcodes.
        demo.stocks = 10;
        const QString error = prepareDemoDatabase(m_server.databasePath(), demo);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        {
            QSqlDatabase db = database::forThisThread(m_server.databasePath());
            // Each statement runs on its own query, and a failure reports the SQL that failed.
            for (const char *sql : fixture) {
                QSqlQuery q(db);
                QVERIFY2(q.exec(QString::fromUtf8(sql)), sql);
            }
            // A picture's bytes bound, as blob literals differ between the databases.
            QSqlQuery picture(db);
            picture.prepare(QStringLiteral("INSERT INTO stokresimleri VALUES (990002, 'image/png', ?)"));
            // The bytes are bound as a parameter. This picture row for balata is what makes its
            // RESIM flag 1 below.
            picture.addBindValue(QByteArray::fromHex("89504E470D0A1A0A"));
            QVERIFY(picture.exec());
            // Each busy account gets one active type 0 user whose number, name suffix and account
            // all equal the account number, which matches sessionOf(carino, carino) and userName.
            for (int a = 0; a < busyCaris; ++a) {
                QSqlQuery q(db);
                QVERIFY(q.exec(QStringLiteral("INSERT INTO cariler (carino, carikod, cariadi) VALUES (%1, 'MFQ.%1', 'Yoğun Bayi %1')")
                                   .arg(firstBusyCari + a)));
                QVERIFY(q.exec(QStringLiteral("INSERT INTO kullanicilar (sirano, adi, sifre, aktif, musteritipi, carino)"
                                              " VALUES (%1, 'MF_YOGUN_%1', 'X', 1, 0, %1)")
                                   .arg(firstBusyCari + a)));
            }
        }
        // Closes the test thread's own connection before the server opens the same file.
        database::closeForThisThread();
        // --register ties the computer name PC-MF-BAYI to MF_BAYI, which BuyukGetir below uses to
        // log in.
        QVERIFY2(m_server.start({QStringLiteral("--register"), QStringLiteral("PC-MF-BAYI=MF_BAYI")}),
                 qPrintable(m_server.error()));
        // BuyukGetir returns the login record for the registered computer, and Varmi must be true
        // for the known user.
        TSonucBilgisi *login = client().BuyukGetir(QStringLiteral("PC-MF-BAYI"));
        QVERIFY(login && login->Varmi());
        // The record is copied into m_bayi, which later calls copy again for each request.
        m_bayi.Kopyala(login);
        QCOMPARE(m_bayi.CARINO(), bayiCari);
        QCOMPARE(m_bayi.Sirano(), bayi);
    }

    // The server's log goes to a pipe that is read only while events run.
    void init() { QCoreApplication::processEvents(); }

    void searchFoldsTurkishLettersAndCodes_data()
    {
        QTest::addColumn<QString>("kod");
        QTest::addColumn<QList<int>>("found");
        QTest::addColumn<QList<int>>("notFound");
        // Turkish letters fold in both directions: şanzıman finds SANZIMAN YAGI and Şanzıman
        // Kulağı, but not the brake pad or the filter.
        QTest::newRow("folded name") << QStringLiteral("şanzıman") << QList<int>{yag, kulak} << QList<int>{balata, filtre};
        // Every word must match, so kulağı leaves out the oil, which matches only ŞANZIMAN.
        QTest::newRow("every word") << QStringLiteral("ŞANZIMAN kulağı") << QList<int>{kulak} << QList<int>{yag};
        QTest::newRow("OEM with separators") << QStringLiteral("0986-452-041") << QList<int>{kulak} << QList<int>{yag};
        // The OEM number is found both with and without its dashes.
        QTest::newRow("OEM without separators") << QStringLiteral("0986452041") << QList<int>{kulak} << QList<int>{yag};
        QTest::newRow("code as typed, blanks around") << QStringLiteral("  mfq-100 ") << QList<int>{yag} << QList<int>{kulak};
        QTest::newRow("barcode") << QStringLiteral("8690000990002") << QList<int>{balata} << QList<int>{yag};
        QTest::newRow("lower case name") << QStringLiteral("fren balatası") << QList<int>{balata} << QList<int>{kulak};
        // mfq alone would match all four fixture stocks, so this row shows that one word matching
        // nothing empties the whole result.
        QTest::newRow("nothing") << QStringLiteral("qqzzxx mfq") << QList<int>{} << QList<int>{yag, balata, kulak, filtre};
        // A blank search returns none of the fixture stocks.
        QTest::newRow("blank") << QStringLiteral("   ") << QList<int>{} << QList<int>{yag, balata, kulak, filtre};
    }
    void searchFoldsTurkishLettersAndCodes()
    {
        QFETCH(QString, kod);
        QFETCH(QList<int>, found);
        QFETCH(QList<int>, notFound);
        const DataTable t = search(kod);
        const std::set<qint64> stocks = valuesOf(t, "STOK_STOKNO");
        for (const int s : found)
            QVERIFY2(stocks.count(s), qPrintable(QString::number(s)));
        for (const int s : notFound)
            QVERIFY2(!stocks.count(s), qPrintable(QString::number(s)));
        // Rows must come in falling order of KALAN, the stock on hand.
        for (int r = 1; r < t.rowCount(); ++r)
            QVERIFY(num(t, r - 1, "KALAN") >= num(t, r, "KALAN"));
    }

    void stockRowsArePricedForTheDealer_data()
    {
        QTest::addColumn<int>("carino");
        QTest::addColumn<int>("stokno");
        QTest::addColumn<QList<double>>("prices"); // FIYAT LISTEFIYAT1 KAMPFIYAT ESKIFIYAT IND1 IND2 NETFIYAT KDVDAHIL
        QTest::addColumn<QString>("indirimYazi");
        QTest::addColumn<QList<int>>("flags"); // K Y RESIM
        // With bayiCari's 10 and 5 rates, 100 x 0.90 x 0.95 = 85.50 net, and adding VAT 20 gives
        // 102.60. INDIRIMYAZI joins the rates as 10+5.
        QTest::newRow("dealer rates") << bayiCari << yag << QList<double>{100, 100, 0, 100, 10, 5, 85.50, 102.60}
                                      << QStringLiteral("10+5") << QList<int>{0, 0, 0};
        // balata's campaign price of 200 replaces the list price of 250, ESKIFIYAT keeps 250, and
        // the dealer rates are not applied. 200 plus 20 % VAT is 240, and 50 off 250 shows as %20
        // İndirim. K marks the campaign, Y the new stock and RESIM the picture bound in
        // initTestCase.
        QTest::newRow("campaign, no further rates")
            << bayiCari << balata << QList<double>{200, 250, 200, 250, 0, 0, 200, 240} << QStringLiteral("%20 İndirim")
            << QList<int>{1, 1, 1};
        // For kulak, 40 x 0.90 x 0.95 = 34.20, and adding VAT 10 gives 37.62. Y is 1 because the
        // stock is new.
        QTest::newRow("VAT 10") << bayiCari << kulak << QList<double>{40, 40, 0, 40, 10, 5, 34.20, 37.62}
                                << QStringLiteral("10+5") << QList<int>{0, 1, 0};
        // With no rates the net stays at 100, it is 120 with VAT, and the discount text is 0.
        QTest::newRow("another dealer") << ikinciCari << yag << QList<double>{100, 100, 0, 100, 0, 0, 100, 120}
                                        << QStringLiteral("0") << QList<int>{0, 0, 0};
    }
    void stockRowsArePricedForTheDealer()
    {
        QFETCH(int, carino);
        QFETCH(int, stokno);
        QFETCH(QList<double>, prices);
        QFETCH(QString, indirimYazi);
        QFETCH(QList<int>, flags);
        // The barcode is rebuilt from stokno % 100, and the user is chosen to match the account.
        const DataTable t = search(QStringLiteral("86900009900%1").arg(stokno % 100, 2, 10, QLatin1Char('0')),
                                   carino == bayiCari ? bayi : ikinci, carino);
        const int r = stockRow(t, stokno);
        const char *names[] = {"FIYAT", "LISTEFIYAT1", "KAMPFIYAT", "ESKIFIYAT", "IND1", "IND2", "NETFIYAT", "KDVDAHIL"};
        // qFuzzyCompare cannot compare against 0, so 1 is added to both sides; the rates of 0 in
        // the table then compare correctly.
        for (int i = 0; i < 8; ++i)
            QVERIFY2(qFuzzyCompare(1 + num(t, r, names[i]), 1 + prices[i]),
                     qPrintable(QStringLiteral("%1 = %2").arg(QLatin1StringView(names[i])).arg(num(t, r, names[i]))));
        QCOMPARE(num(t, r, "IND3") + num(t, r, "IND4"), 0.0);
        QCOMPARE(text(t, r, "INDIRIMYAZI"), indirimYazi);
        QCOMPARE(integer(t, r, "K"), flags[0]);
        QCOMPARE(integer(t, r, "Y"), flags[1]);
        QCOMPARE(integer(t, r, "RESIM"), flags[2]);
        QCOMPARE(text(t, r, "BARKOD"), QStringLiteral("86900009900%1").arg(stokno % 100, 2, 10, QLatin1Char('0')));
        QCOMPARE(text(t, r, "MARKA"), QStringLiteral("MFQ"));
    }

    void newAndCampaignLists()
    {
        // The new list holds the stocks marked yeni, which are balata and kulak but not yag.
        const DataTable yeni = client().YenilerVer2(bayiCari);
        QVERIFY(rowOf(yeni, "STOK_STOKNO", balata) >= 0);
        QVERIFY(rowOf(yeni, "STOK_STOKNO", yag) < 0);
        // Ordered by stock on hand: 50 before 12.
        QVERIFY(rowOf(yeni, "STOK_STOKNO", balata) < stockRow(yeni, kulak));
        // Prices in this list are the account's net prices: 34.20 for kulak, as in the search.
        QCOMPARE(num(yeni, stockRow(yeni, kulak), "NETFIYAT"), 34.20);

        // The campaign list holds only stocks with a campaign price, and the loop below checks
        // this for every row.
        const DataTable kamp = client().KampanyaliVer2(bayiCari, 0);
        QVERIFY(rowOf(kamp, "STOK_STOKNO", yag) < 0);
        QVERIFY(rowOf(kamp, "STOK_STOKNO", kulak) < 0);
        const int r = stockRow(kamp, balata);
        QCOMPARE(num(kamp, r, "ESKIFIYAT"), 250.0);
        QCOMPARE(num(kamp, r, "FIYAT"), 200.0);
        QCOMPARE(num(kamp, r, "KDVDAHIL"), 240.0);
        QCOMPARE(integer(kamp, r, "DURUM"), 3);
        for (int i = 0; i < kamp.rowCount(); ++i)
            QVERIFY(num(kamp, i, "KAMPFIYAT") > 0);

        // An unknown account is refused with a remote error instead of getting an empty list.
        QVERIFY_THROWS_EXCEPTION(RemoteError, client().YenilerVer2(123456));
    }

    void moneyFlowFromSearchToBalance()
    {
        // Starts from an empty basket, since the slots share the server and the account.
        client().SepetHepsiniSil(copyOf(m_bayi));
        QCOMPARE(client().SepetVer2(bayiCari).rowCount(), 0);

        const DataTable stocks = search(QStringLiteral("mfq"));
        // SepetEkle2 answers 1 for each line it adds.
        QCOMPARE(addLine(stocks, stockRow(stocks, yag), 3, m_bayi), 1);
        QCOMPARE(addLine(stocks, stockRow(stocks, balata), 2, m_bayi), 1);
        // Reads the quantity on customer orders before the order, from the same search, to compare
        // with the figure after it.
        const double alinanBefore = num(stocks, stockRow(stocks, yag), "ALINANSIPARIS");

        DataTable basket = client().SepetVer2(bayiCari);
        QCOMPARE(basket.rowCount(), 2);
        const int y = rowOf(basket, "STOKNO", yag);
        QVERIFY(y >= 0);
        // List price 100, rates 10 and 5, VAT 20, quantity 3.
        QCOMPARE(num(basket, y, "MIKTAR"), 3.0);
        QCOMPARE(num(basket, y, "BIRIMFIYAT"), 100.0);
        QCOMPARE(num(basket, y, "TUTAR"), 300.0);
        // The net is 300 x 0.90 x 0.95 = 256.50, or 85.50 a piece, so the discount is 300 - 256.50
        // = 43.50. VAT 20 % of 256.50 is 51.30, which brings the line to 307.80.
        QCOMPARE(num(basket, y, "INDIRIMTUTAR"), 43.50);
        QCOMPARE(num(basket, y, "NETTUTAR"), 256.50);
        QCOMPARE(num(basket, y, "NETBIRIMFIYAT"), 85.50);
        QCOMPARE(num(basket, y, "VERGITUTARI"), 51.30);
        QCOMPARE(num(basket, y, "KDVLITUTAR"), 307.80);
        QCOMPARE(text(basket, y, "INDIRIMYAZI"), QStringLiteral("10+5"));
        QCOMPARE(num(basket, y, "INDIRIMORANI1"), 10.0);
        QCOMPARE(num(basket, y, "INDIRIMORANI2"), 5.0);
        // A new line starts unticked.
        QCOMPARE(integer(basket, y, "SEC"), 0);
        QCOMPARE(text(basket, y, "VEREN"), QStringLiteral("MF_BAYI"));
        QCOMPARE(text(basket, y, "STOKADI"), QStringLiteral("SANZIMAN YAGI 75W90"));
        QCOMPARE(text(basket, y, "CARIADI"), QStringLiteral("Para Akışı Oto Ltd."));
        // What the stock detail dialog shows for the same line.
        const double kdvDahil = RoundCents(num(basket, y, "NETBIRIMFIYAT") * (1 + num(basket, y, "KDV") / 100));
        // 85.50 x 1.20 = 102.60, and three of these give the line's 307.80, so the unit and line
        // figures agree.
        QCOMPARE(kdvDahil, 102.60);
        QCOMPARE(RoundCents(kdvDahil * 3), num(basket, y, "KDVLITUTAR"));
        const int b = rowOf(basket, "STOKNO", balata);
        // For balata, 2 x 200 at the campaign price plus 20 % VAT gives 480, and K is set.
        QCOMPARE(num(basket, b, "KDVLITUTAR"), 480.0);
        QCOMPARE(integer(basket, b, "K"), 1);

        // Nothing ticked yet: no order.
        QCOMPARE(client().SiparisKaydet(copyOf(m_bayi), bayiCari, teslimAdres, kargoAnlasmali, QString(), bayi, firmaKargo),
                 false);

        // The line's number is kept because it carries over into the order as the order line's
        // SIRANO, which is checked below.
        const int ySirano = int(integer(basket, y, "SIRANO"));
        // Only the oil line is ticked, so only it is ordered and balata stays in the basket.
        client().SepetSecimGuncelle(ySirano, 1);
        basket = client().SepetVer2(bayiCari);
        // The totals come from the refreshed basket, so they include the tick.
        const Totals totals = tickedTotals(basket);
        QCOMPARE(totals.brut, 300.0);
        QCOMPARE(totals.indirim, 43.50);
        QCOMPARE(totals.net, 256.50);
        QCOMPARE(totals.vergi, 51.30);
        QCOMPARE(totals.genel, 307.80);

        const DataTable teslim = client().TeslimVer();
        // The delivery and cargo lists give the names that the order shows later; the cargo type
        // name is read by position, from column 1.
        QCOMPARE(text(teslim, rowOf(teslim, "SIRANO", teslimAdres), "ADI"), QStringLiteral("MFQ Adrese Teslim"));
        const DataTable kargo = client().KargoVer();
        QCOMPARE(kargo.toString(rowOf(kargo, "SIRANO", kargoAnlasmali), 1), QStringLiteral("MFQ Anlaşmalı Kargo"));
        // Firms are listed per cargo type, and kargoAnlasmali has exactly one, with its warning
        // text.
        const DataTable firmalar = client().KargolarVer(kargoAnlasmali);
        QCOMPARE(firmalar.rowCount(), 1);
        QCOMPARE(text(firmalar, 0, "ADI"), QStringLiteral("MFQ Kargo"));
        QCOMPARE(integer(firmalar, 0, "SIRANO"), firmaKargo);
        QCOMPARE(text(firmalar, 0, "UYARI"), QStringLiteral("Cuma günleri çıkış yapılmaz"));

        // A message with CR LF and Turkish letters must come back unchanged in both the order and
        // its footer.
        const QString mesaj = QStringLiteral("Acil lazım\r\nTeşekkürler");
        QVERIFY(client().SiparisKaydet(copyOf(m_bayi), bayiCari, teslimAdres, kargoAnlasmali, mesaj, bayi, firmaKargo));

        // The unticked line stays in the basket.
        basket = client().SepetVer2(bayiCari);
        QCOMPARE(basket.rowCount(), 1);
        QCOMPARE(integer(basket, 0, "STOKNO"), balata);

        // Row 0 is taken as the order just sent, so the list is expected newest first. Its figures
        // are those of the ticked line alone.
        const DataTable orders = client().OncekiSiparisler(bayiCari);
        QVERIFY(orders.rowCount() >= 1);
        const int idno = int(integer(orders, 0, "IDNO"));
        QCOMPARE(num(orders, 0, "TUTAR"), 300.0);
        QCOMPARE(num(orders, 0, "NETTUTAR"), 256.50);
        QCOMPARE(num(orders, 0, "VERGI"), 51.30);
        QCOMPARE(text(orders, 0, "TESLIM"), QStringLiteral("MFQ Adrese Teslim"));
        QCOMPARE(text(orders, 0, "KARGO"), QStringLiteral("MFQ Anlaşmalı Kargo"));
        QCOMPARE(text(orders, 0, "KARGOADI"), QStringLiteral("MFQ Kargo"));
        // A new order shows the status named Alındı.
        QCOMPARE(text(orders, 0, "DURUM"), QStringLiteral("Alındı"));
        QCOMPARE(text(orders, 0, "VEREN"), QStringLiteral("MF_BAYI"));
        QCOMPARE(text(orders, 0, "VERENINNOTU"), mesaj);
        QCOMPARE(text(orders, 0, "CARIKOD"), QStringLiteral("MFQ.001"));

        // The order holds the one ticked line, undelivered, with its net unit price and with the
        // list price as ILKFIYAT.
        const DataTable lines = client().SiparisAyrintisi2(bayiCari, idno);
        QCOMPARE(lines.rowCount(), 1);
        QCOMPARE(integer(lines, 0, "STOK_STOKNO"), yag);
        QCOMPARE(integer(lines, 0, "SIRANO"), ySirano);
        QCOMPARE(integer(lines, 0, "IDNO"), idno);
        QCOMPARE(num(lines, 0, "MIKTAR"), 3.0);
        QCOMPARE(num(lines, 0, "TESLIMEDILEN"), 0.0);
        QCOMPARE(num(lines, 0, "KALAN"), 3.0);
        QCOMPARE(num(lines, 0, "NETBIRIMFIYAT"), 85.50);
        QCOMPARE(num(lines, 0, "ILKFIYAT"), 100.0);
        // The detail window's totals.
        QCOMPARE(RoundCents(num(lines, 0, "TUTAR") - num(lines, 0, "INDIRIMTUTAR")), 256.50);

        // The footer is asked for with account 0 on bayi's connection. An unknown order gives a
        // null pointer rather than an error.
        TSiparisDipAyrinti *dip = client().SiparisAytintisiDip(0, idno);
        QVERIFY(dip);
        QCOMPARE(dip->Durumu(), QStringLiteral("Alındı"));
        QCOMPARE(dip->TeslimCinsi(), QStringLiteral("MFQ Adrese Teslim"));
        QCOMPARE(dip->KargoCinsi(), QStringLiteral("MFQ Anlaşmalı Kargo"));
        QCOMPARE(dip->Kargo(), QStringLiteral("MFQ Kargo"));
        QCOMPARE(dip->Veren(), QStringLiteral("MF_BAYI"));
        QCOMPARE(dip->SizinMesaj(), mesaj);
        QVERIFY(!client().SiparisAytintisiDip(0, 987654321));
        // Another account's order, asked for by that account's dealer.
        QVERIFY_THROWS_EXCEPTION(RemoteError, client(ikinci).SiparisAytintisiDip(ikinciCari, idno));

        // In the balance line all 3 pieces are still to come, at the ticked line's net and VAT.
        // ELDEKI 5 is yag's stock on hand from the fixture.
        const DataTable balances = client().BakiyelerVer2(bayiCari);
        const int bl = rowOf(balances, "IDNO", idno);
        QVERIFY(bl >= 0);
        QCOMPARE(num(balances, bl, "KALAN"), 3.0);
        QCOMPARE(num(balances, bl, "NETTUTAR"), 256.50);
        QCOMPARE(num(balances, bl, "VERGITUTARI"), 51.30);
        QCOMPARE(num(balances, bl, "ELDEKI"), 5.0);

        // Filtered by stock, the account's movements list only yag's lines and include the new
        // order.
        const DataTable movements = client().TumSiparislerVer(bayiCari, yag);
        QVERIFY(rowOf(movements, "IDNO", idno) >= 0);
        QCOMPARE(valuesOf(movements, "STOK_STOKNO"), std::set<qint64>{yag});

        // The stock's quantity on customer orders grew by the order.
        const DataTable after = search(QStringLiteral("mfq-100"));
        QCOMPARE(num(after, stockRow(after, yag), "ALINANSIPARIS"), alinanBefore + 3);
    }

    void changingALine()
    {
        // Sets up a fresh basket with one kulak line, ticked, so the change below can show that
        // the tick survives it.
        client().SepetHepsiniSil(copyOf(m_bayi));
        const DataTable stocks = search(QStringLiteral("mfq-300"));
        QCOMPARE(addLine(stocks, stockRow(stocks, kulak), 1, m_bayi), 1);
        DataTable basket = client().SepetVer2(bayiCari);
        const int sirano = int(integer(basket, 0, "SIRANO"));
        client().SepetSecimGuncelle(sirano, 1);
        // As the change dialog sends it: stock 0, the line's VAT and rates, a new quantity and price.
        QCOMPARE(client().SepetGuncelle2(copyOf(m_bayi), bayiCari, 0, text(basket, 0, "BARKOD"),
                                         text(basket, 0, "STOKADI"), 4, 10, 45, 10, bayi, sirano, 5, 0, 0),
                 1);
        // The change above sends quantity 4 at 45 with rates 10 and 5 and VAT 10, and it answers
        // 1.
        basket = client().SepetVer2(bayiCari);
        QCOMPARE(basket.rowCount(), 1);
        // The line keeps its number through the change.
        QCOMPARE(integer(basket, 0, "SIRANO"), sirano);
        QCOMPARE(integer(basket, 0, "SEC"), 1); // the selection stays
        // Gross is 4 x 45 = 180 and net is 180 x 0.90 x 0.95 = 153.90, so the discount is 26.10
        // and VAT is 15.39. 153.90 / 4 = 38.475 rounds to 38.48 a piece.
        QCOMPARE(num(basket, 0, "TUTAR"), 180.0);
        QCOMPARE(num(basket, 0, "NETTUTAR"), 153.90);
        QCOMPARE(num(basket, 0, "INDIRIMTUTAR"), 26.10);
        QCOMPARE(num(basket, 0, "VERGITUTARI"), 15.39);
        QCOMPARE(num(basket, 0, "NETBIRIMFIYAT"), 38.48);

        // The line is deleted by its number; the text passed joins the barcode and the stock name
        // with a dash.
        QCOMPARE(client().SepetSatirSil(copyOf(m_bayi), sirano, QStringLiteral("8690000990003-Şanzıman Kulağı Sol")), 1);
        QCOMPARE(client().SepetVer2(bayiCari).rowCount(), 0);
    }

    void balancesChangedByARegionalSalesman()
    {
        // Records the customer-order quantity first, so it can be compared after every step of the
        // balance changes.
        client().SepetHepsiniSil(copyOf(m_bayi));
        const double alinanBefore = onCustomerOrders(kulak);
        const DataTable stocks = search(QStringLiteral("mfq-300"));
        QCOMPARE(addLine(stocks, stockRow(stocks, kulak), 4, m_bayi), 1);
        const DataTable basket = client().SepetVer2(bayiCari);
        client().SepetSecimGuncelle(int(integer(basket, 0, "SIRANO")), 1);
        // The order is delivered from the depot, with the buyer-pays cargo type and its firm, the
        // ambar.
        QVERIFY(client().SiparisKaydet(copyOf(m_bayi), bayiCari, teslimDepo, kargoAlici, QString(), bayi, firmaAmbar));
        // Row 0 is taken as the order just sent.
        const int idno = int(integer(client().OncekiSiparisler(bayiCari), 0, "IDNO"));
        QCOMPARE(onCustomerOrders(kulak), alinanBefore + 4);

        // One piece was delivered, as the distributor's side records it.
        sqlOnTheFile(QStringLiteral("UPDATE siparissatirlari SET teslimedilen = 1 WHERE idno = %1").arg(idno));
        // The stock's customer-order quantity is lowered by the delivered piece too, leaving it 3
        // above the start.
        sqlOnTheFile(QStringLiteral("UPDATE stoklar SET alinansiparis = alinansiparis - 1 WHERE stokno = %1").arg(kulak));
        // Closes the connection that sqlOnTheFile opened.
        database::closeForThisThread();

        // Reads the balance list again on each call and finds the order's row, which is -1 once
        // the balance is gone.
        auto balanceLine = [&] {
            const DataTable t = client().BakiyelerVer2(bayiCari);
            return std::pair{t, rowOf(t, "IDNO", idno)};
        };
        auto [t, r] = balanceLine();
        QVERIFY(r >= 0);
        QCOMPARE(num(t, r, "MIKTAR"), 4.0);
        QCOMPARE(num(t, r, "TESLIMEDILEN"), 1.0);
        QCOMPARE(num(t, r, "KALAN"), 3.0);
        // Figures of what is still to come: 3 x 40 less 10 % and 5 %, VAT 10.
        QCOMPARE(num(t, r, "TUTAR"), 120.0);
        // 102.60 is 3 x 34.20, and VAT 10 % of it is 10.26.
        QCOMPARE(num(t, r, "NETTUTAR"), 102.60);
        QCOMPARE(num(t, r, "VERGITUTARI"), 10.26);
        // The stock movement number, the line number and the barcode identify the balance to the
        // change calls.
        const int stokhar = int(integer(t, r, "STOKHAR_NO"));
        const int sirano = int(integer(t, r, "SIRANO"));
        const QString barkod = text(t, r, "BARKOD");

        // Makes a fresh bolge session for each call, since each call takes its record.
        auto bolgeSession = [] { return sessionOf(bolge, bayiCari); };
        // A dealer user may not change balances, whatever its session copy claims.
        auto claimed = sessionOf(bayi, bayiCari);
        // The record claims type 2, but the connection is bayi's, so the server must go by the
        // login.
        claimed->SetMusteriTipi(2);
        QVERIFY_THROWS_EXCEPTION(RemoteError, client().BakiyeDegistir(std::move(claimed), kulak, sirano, stokhar, 5, 5, barkod));
        // Refused because yag is not the balance's stock.
        QVERIFY_THROWS_EXCEPTION(RemoteError, client(bolge).BakiyeDegistir(bolgeSession(), yag, sirano, stokhar, 5, 5, barkod));
        // Refused because zeros are given in place of the quantities.
        QVERIFY_THROWS_EXCEPTION(RemoteError, client(bolge).BakiyeDegistir(bolgeSession(), kulak, sirano, stokhar, 0, 0, barkod));
        // After the three refusals the balance still has 3 to come.
        QCOMPARE(num(balanceLine().first, r, "KALAN"), 3.0);

        // Raises the remaining quantity to 5. With the delivered piece the line now has 6, the net
        // is 5 x 34.20 = 171, and the customer-order quantity is 5 above the start.
        QCOMPARE(client(bolge).BakiyeDegistir(bolgeSession(), kulak, sirano, stokhar, 5, 5, barkod), 1);
        std::tie(t, r) = balanceLine();
        QCOMPARE(num(t, r, "MIKTAR"), 6.0);
        QCOMPARE(num(t, r, "KALAN"), 5.0);
        QCOMPARE(num(t, r, "NETTUTAR"), 171.0);
        QCOMPARE(onCustomerOrders(kulak), alinanBefore + 5);

        // Sets a price of 50 with a single rate of 10. The remaining 5 x 50 = 250 gives a net of
        // 225 and VAT 10 % of 22.50, while ILKFIYAT keeps the first price of 40.
        QCOMPARE(client(bolge).BakiyeFiyatDegistir(bolgeSession(), 0, sirano, stokhar, 6, 6, barkod, 50, 10), 1);
        std::tie(t, r) = balanceLine();
        QCOMPARE(num(t, r, "BIRIMFIYAT"), 50.0);
        QCOMPARE(num(t, r, "ILKFIYAT"), 40.0);
        QCOMPARE(text(t, r, "INDIRIMYAZI"), QStringLiteral("10"));
        QCOMPARE(num(t, r, "TUTAR"), 250.0);
        QCOMPARE(num(t, r, "NETTUTAR"), 225.0);
        QCOMPARE(num(t, r, "VERGITUTARI"), 22.50);
        // The order's totals cover all 6 pieces, the delivered one included, so the net is 6 x 45
        // = 270.
        DataTable orders = client().OncekiSiparisler(bayiCari);
        QCOMPARE(num(orders, rowOf(orders, "IDNO", idno), "TUTAR"), 300.0); // 6 x 50
        QCOMPARE(num(orders, rowOf(orders, "IDNO", idno), "NETTUTAR"), 270.0);

        // Deleting the balance keeps the delivered piece.
        QCOMPARE(client(bolge).BakiyeDuzenle(bolgeSession(), kulak, sirano, stokhar, 6, 5, barkod), 1);
        // The balance row is gone and the order line is cut to the delivered piece: 1 x 50 = 50
        // gross, 45 net and nothing to come. The customer-order quantity is back where it started.
        QVERIFY(balanceLine().second < 0);
        const DataTable lines = client().SiparisAyrintisi2(bayiCari, idno);
        QCOMPARE(num(lines, 0, "MIKTAR"), 1.0);
        QCOMPARE(num(lines, 0, "KALAN"), 0.0);
        orders = client().OncekiSiparisler(bayiCari);
        QCOMPARE(num(orders, rowOf(orders, "IDNO", idno), "TUTAR"), 50.0);
        QCOMPARE(num(orders, rowOf(orders, "IDNO", idno), "NETTUTAR"), 45.0);
        QCOMPARE(onCustomerOrders(kulak), alinanBefore);
        // A second deletion of the same balance is refused.
        QVERIFY_THROWS_EXCEPTION(RemoteError, client(bolge).BakiyeDuzenle(bolgeSession(), kulak, sirano, stokhar, 1, 0, barkod));
    }

    void refusedChangesLeaveTheBasketAsItWas()
    {
        // This slot works as ikinci on ikinciCari; bayi's basket is touched only to make a line
        // that belongs to another account.
        const TSonucBilgisi session = *sessionOf(ikinci, ikinciCari);
        client(ikinci).SepetHepsiniSil(copyOf(session));
        const DataTable stocks = search(QStringLiteral("mfq-100"), ikinci, ikinciCari);
        QCOMPARE(addLine(stocks, stockRow(stocks, yag), 2, session), 1);
        // Saves the basket after one good line; every refused case must leave it equal to this.
        const DataTable before = client(ikinci).SepetVer2(ikinciCari);
        const int line = int(integer(before, 0, "SIRANO"));
        // Adds a line to bayi's basket for the change and delete cases, taking its number from the
        // last row of that basket.
        const int otherAccountsLine = [&] {
            client(bayi).SepetEkle2(copyOf(m_bayi), bayiCari, yag, QString(), QString(), 1, 20, 100, 0, bayi, 0, 0, 0, 0);
            const DataTable b = client(bayi).SepetVer2(bayiCari);
            return int(integer(b, b.rowCount() - 1, "SIRANO"));
        }();

        // add passes its own session, account, stock, quantity, price, first rate and giving user,
        // with VAT 20 and the other rates 0.
        auto add = [&](std::unique_ptr<TSonucBilgisi> s, int carino, int stokno, double miktar, double fiyat,
                       double ind1, int verenid) {
            return client(ikinci).SepetEkle2(std::move(s), carino, stokno, QString(), QString(), miktar, 20, fiyat, ind1,
                                       verenid, 0, 0, 0, 0);
        };
        // change sends a whole line the way the change dialog does, varying only the basket line
        // and the quantity.
        auto change = [&](int sepetSirano, double miktar) {
            return client(ikinci).SepetGuncelle2(copyOf(session), ikinciCari, 0, QString(), QString(), miktar, 20, 100, 0,
                                           ikinci, sepetSirano, 0, 0, 0);
        };
        // Each case must end in a RemoteError with a message; a plain return without an error
        // fails the case.
        const std::vector<std::pair<const char *, std::function<void()>>> cases = {
            {"zero quantity", [&] { add(copyOf(session), ikinciCari, yag, 0, 100, 0, ikinci); }},
            {"negative quantity", [&] { add(copyOf(session), ikinciCari, yag, -2, 100, 0, ikinci); }},
            {"negative price", [&] { add(copyOf(session), ikinciCari, yag, 1, -100, 0, ikinci); }},
            {"rate above 100", [&] { add(copyOf(session), ikinciCari, yag, 1, 100, 150, ikinci); }},
            {"unknown stock", [&] { add(copyOf(session), ikinciCari, 123456789, 1, 100, 0, ikinci); }},
            {"another account than the session's", [&] { add(copyOf(session), bayiCari, yag, 1, 100, 0, ikinci); }},
            {"unknown account", [&] { add(sessionOf(ikinci, 777777), 777777, yag, 1, 100, 0, ikinci); }},
            {"another user than the session's", [&] { add(copyOf(session), ikinciCari, yag, 1, 100, 0, bayi); }},
            {"unknown user", [&] { add(sessionOf(555555, ikinciCari), ikinciCari, yag, 1, 100, 0, 555555); }},
            {"no session record", [&] { add(nullptr, ikinciCari, yag, 1, 100, 0, ikinci); }},
            {"change: zero quantity", [&] { change(line, 0); }},
            {"change: unknown line", [&] { change(987654, 1); }},
            {"change: another account's line", [&] { change(otherAccountsLine, 1); }},
            {"tick: unknown line", [&] { client(ikinci).SepetSecimGuncelle(987654, 1); }},
            {"tick: neither 0 nor 1", [&] { client(ikinci).SepetSecimGuncelle(line, 2); }},
            {"delete: unknown line", [&] { client(ikinci).SepetSatirSil(copyOf(session), 987654, QStringLiteral("x")); }},
            {"delete: another account's line",
             [&] { client(ikinci).SepetSatirSil(copyOf(session), otherAccountsLine, QStringLiteral("x")); }},
            {"list: unknown account", [&] { client(ikinci).SepetVer2(777777); }},
            {"search: no session record", [&] { client(ikinci).TrelvanStokAraGetir(QStringLiteral("mfq"), nullptr); }},
            {"record member that matches no field",
             [&] {
                 // Calls SepetHepsiniSil directly with a session record written as JSON that
                 // carries the member FHATALI. If the call succeeded it would clear ikinci's
                 // basket, which the equality check below would catch.
                 client(ikinci).Invoke(*findMethod(u"SepetHepsiniSil"),
                                 {WireValue(QStringLiteral(R"({"type":"baglantiu.TSonucBilgisi","id":1,)"
                                                           R"("fields":{"FCARINO":9002,"FHATALI":1}})"))});
             }},
        };
        // Only RemoteError is caught here; an exception of any other type leaves the loop.
        for (const auto &[name, call] : cases) {
            bool refused = false;
            try {
                call();
            } catch (const RemoteError &e) {
                refused = !e.message().isEmpty();
            }
            QVERIFY2(refused, name);
            // The basket must still equal the one saved before the cases.
            QVERIFY2(client(ikinci).SepetVer2(ikinciCari) == before, name);
        }

        // A call with an argument of the wrong kind is answered, on the same connection.
        const auto socket = m_server.rawSocket();
        QVERIFY(socket);
        QTcpSocket &s = *socket;
        // Speaks the wire protocol directly: first the hello frame with the connection's token,
        // then one call whose first parameter is the string bir where SepetSecimGuncelle takes a
        // line number.
        frame::write(s, rpc::encodeHello(m_server.connection()->Token()), 5000);
        rpc::checkHello(frame::read(s, 5000));
        QByteArray call;
        QCborStreamWriter w(&call);
        // The call is a CBOR map of two entries: call holds the qualified method name and params
        // holds the arguments in order.
        w.startMap(2);
        w.append(QLatin1StringView("call"));
        w.append(QLatin1StringView("TServerMethods1.SepetSecimGuncelle"));
        w.append(QLatin1StringView("params"));
        w.startArray(2);
        w.append(QLatin1StringView("bir"));
        w.append(1);
        w.endArray();
        w.endMap();
        frame::write(s, call, 5000);
        // The server's reply, read on the same socket, must be an error reply that decodes as a
        // RemoteError.
        QVERIFY_THROWS_EXCEPTION(RemoteError, rpc::decodeReply(*findMethod(u"SepetSecimGuncelle"), frame::read(s, 5000)));
        // The basket is still unchanged after the malformed call.
        QVERIFY(client(ikinci).SepetVer2(ikinciCari) == before);
    }

    void noOrderWithoutTickedLinesOrFittingChoices_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<int>("teslim");
        QTest::addColumn<int>("kargo");
        QTest::addColumn<int>("firma");
        // Only this row leaves the line unticked. The other rows tick it, so the delivery type,
        // cargo type or firm alone causes the refusal, and 4711 is in none of the fixture's lists.
        QTest::newRow("nothing ticked") << false << teslimDepo << kargoAnlasmali << firmaKargo;
        QTest::newRow("unknown delivery type") << true << 4711 << kargoAnlasmali << firmaKargo;
        QTest::newRow("unknown cargo type") << true << teslimDepo << 4711 << firmaKargo;
        // firmaAmbar belongs to kargoAlici, so it does not fit kargoAnlasmali.
        QTest::newRow("firm of another cargo type") << true << teslimDepo << kargoAnlasmali << firmaAmbar;
        QTest::newRow("unknown firm") << true << teslimDepo << kargoAnlasmali << 4711;
    }
    void noOrderWithoutTickedLinesOrFittingChoices()
    {
        QFETCH(bool, tick);
        QFETCH(int, teslim);
        QFETCH(int, kargo);
        QFETCH(int, firma);
        const TSonucBilgisi session = *sessionOf(ikinci, ikinciCari);
        client(ikinci).SepetHepsiniSil(copyOf(session));
        const DataTable stocks = search(QStringLiteral("mfq-100"), ikinci, ikinciCari);
        QCOMPARE(addLine(stocks, stockRow(stocks, yag), 2, session), 1);
        if (tick)
            client(ikinci).SepetSecimGuncelle(int(integer(client(ikinci).SepetVer2(ikinciCari), 0, "SIRANO")), 1);
        const DataTable before = client(ikinci).SepetVer2(ikinciCari);
        const int orders = client(ikinci).OncekiSiparisler(ikinciCari).rowCount();

        // In each row the order is refused with false, and neither the basket nor the order list
        // changes.
        QCOMPARE(client(ikinci).SiparisKaydet(copyOf(session), ikinciCari, teslim, kargo, QStringLiteral("x"), ikinci, firma),
                 false);
        QVERIFY(client(ikinci).SepetVer2(ikinciCari) == before);
        QCOMPARE(client(ikinci).OncekiSiparisler(ikinciCari).rowCount(), orders);
    }

    // Fifty clients add lines, tick them and send orders at the same time, ten to an
    // account, so that orders take each other's ticked lines. Every line must end up in
    // exactly one order.
    void fiftyClientsAtOnce()
    {
        // Fifty clients of three lines each are spread over five accounts: clients i, i+5, i+10
        // and so on share account firstBusyCari + i % 5, ten to an account.
        constexpr int clients = 50, linesEach = 3;
        // Records the filter stock's customer-order quantity first, to check that it grows by
        // every ordered quantity.
        const double alinanBefore = onCustomerOrders(filtre);
        // The counters shared across threads are atomic, and errors is guarded by errorsLock.
        std::atomic<int> finished{0}, failures{0}, ordersSent{0};
        QStringList errors;
        QMutex errorsLock;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < clients; ++i) {
            // Each thread captures i by value and the rest by reference; the slot waits for every
            // thread below before those objects go away.
            threads.emplace_back(QThread::create([&, i] {
                try {
                    const int carino = firstBusyCari + i % busyCaris;
                    // Busy users have the same number as their account, so sessionOf(carino,
                    // carino) fits them.
                    const TSonucBilgisi session = *sessionOf(carino, carino);
                    // Each thread opens its own connection, logged in as its account's user, so no
                    // client object is shared between threads.
                    auto c = m_server.connectionAs(userName(carino));
                    c->Open();
                    TServerMethods1Client client(c.get());
                    std::set<double> mine;
                    // Adds quantities i*10 + 1 to i*10 + 3; client 7, for example, adds 71, 72 and
                    // 73, so each quantity names its client and line.
                    for (int j = 0; j < linesEach; ++j) {
                        const double miktar = i * 10 + j + 1; // unique across all clients
                        mine.insert(miktar);
                        if (client.SepetEkle2(copyOf(session), carino, filtre, QString(), QString(), miktar, 20, 10,
                                              0, carino, 0, 0, 0, 0) != 1)
                            ++failures;
                    }
                    // The basket belongs to the account and is shared with nine other clients, so
                    // only the lines with this client's quantities are ticked.
                    const DataTable basket = client.SepetVer2(carino);
                    for (int r = 0; r < basket.rowCount(); ++r)
                        if (mine.count(num(basket, r, "MIKTAR")))
                            client.SepetSecimGuncelle(int(integer(basket, r, "SIRANO")), 1);
                    // Another client of the account may already have taken these lines.
                    if (client.SiparisKaydet(copyOf(session), carino, teslimDepo, kargoAnlasmali, QString(), carino,
                                             firmaKargo))
                        ++ordersSent;
                } catch (const std::exception &e) {
                    ++failures;
                    QMutexLocker lock(&errorsLock);
                    errors << QString::fromUtf8(e.what());
                }
                // Counted after success and failure alike, so the wait below ends even when a
                // thread throws.
                ++finished;
            }));
            threads.back()->start();
        }
        // QTRY_VERIFY_WITH_TIMEOUT keeps processing events while it waits, for up to two minutes,
        // which keeps the server's log pipe being read.
        QTRY_VERIFY_WITH_TIMEOUT(finished.load() == clients, 120000);
        for (auto &t : threads)
            QVERIFY(t->wait(10000));
        // On failure, every error caught in the threads is printed together.
        QVERIFY2(failures.load() == 0, qPrintable(errors.join(u'\n')));

        int orderCount = 0;
        double total = 0;
        for (int a = 0; a < busyCaris; ++a) {
            const int carino = firstBusyCari + a;
            // Every line must have been ordered, so each account's basket ends empty.
            QCOMPARE(client(bolge).SepetVer2(carino).rowCount(), 0);
            std::multiset<double> ordered, expected;
            // These are the expected quantities of the account's clients. For account 9100 the
            // clients are 0, 5, ..., 45, giving 1 to 3, 51 to 53 and so on.
            for (int i = a; i < clients; i += busyCaris)
                for (int j = 0; j < linesEach; ++j)
                    expected.insert(i * 10 + j + 1);
            // Reads all the account's order lines as bolge. Comparing the multisets shows each
            // line in exactly one order, with none lost or doubled.
            const DataTable lines = client(bolge).TumSiparislerVer(carino, 0);
            std::map<qint64, double> lineSums;
            for (int r = 0; r < lines.rowCount(); ++r) {
                ordered.insert(num(lines, r, "MIKTAR"));
                // Sums the line amounts per order, to check each order's total.
                lineSums[integer(lines, r, "IDNO")] += num(lines, r, "TUTAR");
                total += num(lines, r, "MIKTAR");
            }
            QVERIFY(ordered == expected);
            const DataTable orders = client(bolge).OncekiSiparisler(carino);
            QCOMPARE(size_t(orders.rowCount()), lineSums.size());
            // Each order's TUTAR must equal the sum of its own lines, so no order's total counts
            // lines that another order took.
            for (int r = 0; r < orders.rowCount(); ++r)
                QCOMPARE(num(orders, r, "TUTAR"), lineSums[integer(orders, r, "IDNO")]);
            orderCount += orders.rowCount();
        }
        // The number of orders stored must equal the number of SiparisKaydet calls that returned
        // true.
        QCOMPARE(orderCount, ordersSent.load());
        // The customer-order quantity must have grown by every ordered quantity, summed over all
        // the accounts.
        QCOMPARE(onCustomerOrders(filtre), alinanBefore + total);
    }
};

// The demo data is drawn (pictures, documents) as in the server, so a Gui application.
int main(int argc, char *argv[])
{
    // When no platform is chosen, offscreen lets the Gui application start without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    MoneyFlowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_moneyflow.moc"
