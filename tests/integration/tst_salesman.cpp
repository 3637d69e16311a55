// The salesman's customer board and reports through trelvan-appserver: customer search
// with Turkish letters folded, the lists and counters of the order-status board against
// the orders of the fixture, the customer report PDFs whole, the two tabular reports with
// their fixed columns and inclusive day ranges, and users who are no representatives.

#include "appserverprocess.h"
#include "errors.h"
#include "fixtureworld.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QGuiApplication>
#include <QtTest>

#include <functional>
#include <set>

namespace {

// Checks the salesman-facing remote calls of an application server against a small database
// written before the server starts. The fixture SQL and the fixtureUsers table describe the same
// five users; client() uses that table to pick a connection logged in as a given user, and
// sessionOf() builds the matching session record. Replies come back as DataTable objects, read
// through column-name helpers that throw when a column is absent. Comparisons use lists of account
// numbers in reply order, so row order is checked as well as membership. initTestCase must have
// created the database and started the server before any other test runs.
constexpr int temsilci = 6001, bolge = 6002, bayi = 6003, bayi3 = 6004, bayi4 = 6005;
constexpr int gunes = 6001, caglar = 6002, isiklar = 6003, ozdemir = 6004;
constexpr double day0 = 45658; // 1 January 2025

// Orders per account and state: 6001 Alındı 2, Onaylandı 1, Sevk Edildi 1, İptal 1;
// 6002 Alındı, Görüldü, Parçalı Hazırlandı; 6003 Hazırlandı, Sevk Edildi, Teslim Edildi.
const QList<const char *> fixture = {
    "INSERT INTO saticilar (saticino, adi) VALUES (1, 'Selin Öztürk'), (2, 'Murat Çelik')",
    "INSERT INTO cariler (carino, carikod, cariadi, saticino, il, ilce, yetkili, tel1, ind1, ind2, "
    "vade) VALUES"
    " (6001, 'SLS.001', 'Güneş Oto Yedek Parça', 1, 'İSTANBUL', 'KADIKÖY', 'Ali Veli', '0216 333 "
    "22 11', 15, 5, 60),"
    " (6002, 'SLS.002', 'Çağlar Otomotiv', 2, 'İZMİR', 'BORNOVA', 'Şule Işık', '0232 444 55 66', "
    "10, 0, 45),"
    " (6003, 'SLS.003', 'Işıklar Oto Elektrik', 1, 'ANKARA', 'ÇANKAYA', 'Can Er', '0312 111 00 "
    "00', 0, 0, 30),"
    " (6004, 'SLS.004', 'Özdemir Rulman', 2, 'BURSA', 'NİLÜFER', 'Ece Su', '0224 999 88 77', 5, 0, "
    "30)",
    "INSERT INTO kullanicilar (sirano, adi, sifre, musteritipi, carino, saticino) VALUES"
    " (6001, 'SLS_TEMSILCI', 'X', 1, 6001, 1), (6002, 'SLS_BOLGE', 'X', 2, 6001, 2),"
    " (6003, 'SLS_BAYI', 'X', 0, 6001, NULL), (6004, 'SLS_BAYI3', 'X', 3, 6002, NULL),"
    " (6005, 'SLS_BAYI4', 'X', 4, 6004, NULL)",
    "INSERT INTO stoklar (stokno, kod, barkod, adi, departman, kdv, listefiyat) VALUES"
    " (660001, 'SLS-100', '8690000660001', 'FREN DİSKİ ÖN', 'YEDEK PARÇA', 20, 250),"
    " (660002, 'SLS-200', '8690000660002', 'MOTOR YAĞI 5W-30', 'MADENİ YAĞ', 20, 300),"
    " (660003, 'SLS-300', '8690000660003', 'SİLECEK', 'AKSESUAR', 20, 40)",
    "INSERT INTO sepet (carino, stokno, miktar, kdv, birimfiyat, tutar, indirimtutar, nettutar, "
    "netbirimfiyat,"
    "                   vergitutari, kdvlitutar, verenidno, tarih) VALUES"
    " (6002, 660001, 1, 20, 250, 250, 25, 225, 225, 45, 270, 6004, 45668),"
    " (6002, 660003, 2, 20, 40, 80, 8, 72, 36, 14.4, 86.4, 6004, 45668),"
    " (6004, 660002, 1, 20, 300, 300, 15, 285, 285, 57, 342, 6005, 45668)",
    "INSERT INTO teslimtipleri VALUES (1, 'Depodan Teslim')",
    "INSERT INTO kargotipleri VALUES (1, 'Anlaşmalı Kargo')",
    "INSERT INTO kargofirmalari VALUES (1, 1, 'Yurtiçi Kargo', '')",
    "INSERT INTO siparisler (idno, carino, tarih, durum, verenidno, veren, teslimid, kargoid, "
    "kargofirmaid,"
    "                        tutar, nettutar, vergi) VALUES"
    " (5001, 6001, 45659.4, 1, 6001, 'SLS_TEMSILCI', 1, 1, 1, 100, 85, 17),"
    " (5002, 6001, 45660.0, 1, 6001, 'SLS_TEMSILCI', 1, 1, 1, 1000, 850, 170),"
    " (5003, 6001, 45661.5, 2, 6001, 'SLS_TEMSILCI', 1, 1, 1, 200, 170, 34),"
    " (5004, 6001, 45663.99, 6, 6001, 'SLS_TEMSILCI', 1, 1, 1, 300, 255, 51),"
    " (5005, 6001, 45664.0, 8, 6001, 'SLS_TEMSILCI', 1, 1, 1, 400, 340, 68),"
    " (5006, 6002, 45662.25, 1, 6004, 'SLS_BAYI3', 1, 1, 1, 500, 450, 90),"
    " (5007, 6002, 45665, 3, 6004, 'SLS_BAYI3', 1, 1, 1, 10, 9, 1.8),"
    " (5008, 6002, 45666, 4, 6004, 'SLS_BAYI3', 1, 1, 1, 10, 9, 1.8),"
    " (5009, 6003, 45660.5, 5, 6002, 'SLS_BOLGE', 1, 1, 1, 600, 600, 120),"
    " (5010, 6003, 45667, 6, 6002, 'SLS_BOLGE', 1, 1, 1, 10, 10, 2),"
    " (5011, 6003, 45668, 7, 6002, 'SLS_BOLGE', 1, 1, 1, 10, 10, 2)",
    "INSERT INTO carihareketleri (carino, tarih, vade, turadi, evrak, borc, alacak) VALUES"
    " (6001, 45658, 45658, 'Devir', 'DEVİR', 1000, 0), (6001, 45660, 45660, 'Tahsilat', 'TAH1', 0, "
    "250.50),"
    " (6002, 45658, 45658, 'Devir', 'DEVİR', 0, 100),"
    " (6003, 45658, 45658, 'Devir', 'DEVİR', 500, 0), (6003, 45659, 45659, 'Tahsilat', 'TAH2', 0, "
    "500)",
    "INSERT INTO faturalar (idno, carino, evrakno, turu, tarih, saticino) VALUES"
    " (901, 6001, 'TRV901', 'Satış Faturası', 45661.3, 1), (902, 6002, 'TRV902', 'Satış Faturası', "
    "45663.9, 2),"
    " (903, 6001, 'TRI903', 'İade Faturası', 45662, 1), (904, 6003, 'TRV904', 'Satış Faturası', "
    "45667, 1)",
    "INSERT INTO faturasatirlari (idno, stokno, miktar, birimfiyat, ind1, ind2, kdv) VALUES"
    " (901, 660001, 4, 250, 10, 0, 20), (901, 660002, 10, 300, 0, 0, 20),"
    " (902, 660002, 5, 300, 10, 5, 20), (903, 660002, 2, 300, 0, 0, 20), (904, 660001, 100, 250, "
    "0, 0, 20)",
};

// Looks a column up by name, so tests do not depend on column positions. It throws rather than
// handing a negative index to the readers below.
int column(const DataTable &t, const char *name)
{
    const int c = t.indexOf(QString::fromLatin1(name));
    if (c < 0)
        throw std::runtime_error(std::string("no column ") + name);
    return c;
}
// Reads one cell as a double, using the column found by name.
double num(const DataTable &t, int row, const char *name)
{
    return t.toDouble(row, column(t, name));
}
// Reads one cell as an integer, using the column found by name.
qint64 integer(const DataTable &t, int row, const char *name)
{
    return t.toInt(row, column(t, name));
}
// Reads one cell as text, using the column found by name.
QString text(const DataTable &t, int row, const char *name)
{
    return t.toString(row, column(t, name));
}

// Collects the CARINO of every row in reply order, so comparing the result with a QList also
// checks the order the server chose.
QList<int> accounts(const DataTable &t)
{
    QList<int> out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << int(integer(t, r, "CARINO"));
    return out;
}

// Finds the row of an account, so field checks do not rely on row positions. It throws when the
// account is not in the reply at all.
int rowOf(const DataTable &t, int carino)
{
    const int r = int(accounts(t).indexOf(carino));
    if (r < 0)
        throw std::runtime_error("account not listed");
    return r;
}

// One fixture user: the login number, the login name used to open a connection, the customer type
// and the user's own account.
struct FixtureUser
{
    // Login number, the same value as sirano in kullanicilar.
    int sirano;
    // Login name that client() logs in with.
    const char *adi;
    // Customer type and own account, copied into each session sessionOf() builds.
    int musteriTipi, carino;
};
// Repeats the kullanicilar rows of the fixture. Types 1 and 2 are the two representative kinds;
// types 0, 3 and 4 are the users the server refuses.
constexpr FixtureUser fixtureUsers[] = {
    {temsilci, "SLS_TEMSILCI", 1, gunes}, {bolge, "SLS_BOLGE", 2, gunes},
    {bayi, "SLS_BAYI", 0, gunes},         {bayi3, "SLS_BAYI3", 3, caglar},
    {bayi4, "SLS_BAYI4", 4, ozdemir},
};
// Linear search of fixtureUsers; it returns nullptr for a number not in the table, such as 999.
const FixtureUser *fixtureUser(int sirano)
{
    for (const FixtureUser &u : fixtureUsers)
        if (u.sirano == sirano)
            return &u;
    return nullptr;
}

// The session record the user's login gets: the user, its type, an account of its own (the
// salesmen start at the first account).
std::unique_ptr<TSonucBilgisi> sessionOf(int sirano)
{
    auto s = std::make_unique<TSonucBilgisi>();
    s->SetSirano(sirano);
    const FixtureUser *u = fixtureUser(sirano);
    // Unknown numbers still get a session, with account gunes and type 1. The "unknown user" case
    // relies on this to reach the server's own check.
    s->SetCARINO(u ? u->carino : gunes);
    s->SetMusteriTipi(u ? u->musteriTipi : 1);
    return s;
}

// Gathers the column definitions in order, so one comparison covers names, types, sizes and their
// sequence.
QList<ColumnDef> columnsOf(const DataTable &t)
{
    QList<ColumnDef> out;
    for (int c = 0; c < t.columnCount(); ++c)
        out << t.columnDef(c);
    return out;
}

} // namespace

// Qt test object. The private slots run in declaration order against one server process, which is
// held for the whole run.
class SalesmanTest : public QObject
{
    Q_OBJECT

    AppServerProcess m_server;
    // The server acts for whom a connection logged in as: each fixture user has his own.
    TServerMethods1Client &client(int sirano = temsilci)
    {
        // Dereferences the table entry directly, so this must only be called with a sirano from
        // fixtureUsers.
        return m_server.clientAs(QString::fromLatin1(fixtureUser(sirano)->adi));
    }

private slots:
    // The database file has to be written before start(), because the server opens it when it
    // starts. Either failure stops the whole run with its message.
    void initTestCase()
    {
        const QString error = createFixtureWorld(m_server.databasePath(), fixture);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    }

    // Runs before each test function and delivers any events still queued from the previous one.
    void init() { QCoreApplication::processEvents(); }

    // Each row is a search text and the accounts expected, in ascending account order. The
    // expectations cover Turkish letters in both cases and folded to plain Latin, and matches on
    // contact, city, district and salesman name. They also cover words that must all match, a code
    // typed without its dot, a telephone prefix, a blank search that lists every account, and a
    // search that finds nothing.
    void searchFoldsTurkishLetters_data()
    {
        QTest::addColumn<QString>("aranan");
        QTest::addColumn<QList<int>>("found");
        QTest::newRow("lower case with Turkish letters")
            << QStringLiteral("güneş") << QList<int>{gunes};
        QTest::newRow("capitals") << QStringLiteral("GÜNEŞ") << QList<int>{gunes};
        QTest::newRow("typed without Turkish letters")
            << QStringLiteral("gunes") << QList<int>{gunes};
        // Matches Çağlar through its contact Şule Işık and Işıklar through its name.
        QTest::newRow("dotless I: name and contact")
            << QStringLiteral("IŞIK") << QList<int>{caglar, isiklar};
        QTest::newRow("longer word") << QStringLiteral("ışıklar") << QList<int>{isiklar};
        QTest::newRow("dotted capital İ in the city")
            << QStringLiteral("izmir") << QList<int>{caglar};
        QTest::newRow("district") << QStringLiteral("kadıköy") << QList<int>{gunes};
        // Güneş also contains "Oto" but has no "elektrik", so only Işıklar is found.
        QTest::newRow("every word") << QStringLiteral("oto elektrik") << QList<int>{isiklar};
        // Selin Öztürk is salesman 1, and accounts 6001 and 6003 have saticino 1.
        QTest::newRow("salesman") << QStringLiteral("selin") << QList<int>{gunes, isiklar};
        QTest::newRow("code prefix")
            << QStringLiteral("sls.00") << QList<int>{gunes, caglar, isiklar, ozdemir};
        QTest::newRow("code without separator") << QStringLiteral("sls004") << QList<int>{ozdemir};
        QTest::newRow("telephone") << QStringLiteral("0232 444") << QList<int>{caglar};
        QTest::newRow("blank lists all")
            << QStringLiteral("  ") << QList<int>{gunes, caglar, isiklar, ozdemir};
        QTest::newRow("nothing") << QStringLiteral("yok böyle") << QList<int>{};
    }
    // Searches as the type 1 representative; the result must equal the row's list exactly, order
    // included.
    void searchFoldsTurkishLetters()
    {
        QFETCH(QString, aranan);
        QFETCH(QList<int>, found);
        QCOMPARE(accounts(client().CariAra(sessionOf(temsilci), aranan)), found);
    }

    // An empty search text returns every account, so each field of the chosen rows can be checked
    // against the fixture.
    void customerRowCarriesCardBalanceBasketAndOrders()
    {
        const DataTable t = client().CariAra(sessionOf(temsilci), QString());
        const int g = rowOf(t, gunes);
        QCOMPARE(text(t, g, "CARIKOD"), QStringLiteral("SLS.001"));
        QCOMPARE(text(t, g, "CARIADI"), QStringLiteral("Güneş Oto Yedek Parça"));
        QCOMPARE(text(t, g, "SATICISI"), QStringLiteral("Selin Öztürk"));
        // Balance from carihareketleri: debit 1000 less credit 250.50 gives 749.50. Çağlar has
        // credit only, 100, and shows 100.0 with DURUM "A" instead of "B".
        QCOMPARE(num(t, g, "TLBAKIYE"), 749.50);
        QCOMPARE(text(t, g, "DURUM"), QStringLiteral("B"));
        // ind1 15 and ind2 5 of the account are shown joined as "15+5".
        QCOMPARE(text(t, g, "INDIRIM"), QStringLiteral("15+5"));
        QCOMPARE(integer(t, g, "VADE"), 60);
        QCOMPARE(text(t, g, "IL"), QStringLiteral("İSTANBUL"));
        QCOMPARE(text(t, g, "YETKILI"), QStringLiteral("Ali Veli"));
        // Güneş has no basket lines, while Çağlar has two sepet rows.
        QCOMPARE(integer(t, g, "SEPET"), 0);
        // Counts come from the orders of the fixture: 5001 and 5002 have state 1, and 5003 has
        // state 2.
        QCOMPARE(integer(t, g, "ALINDI"), 2);
        QCOMPARE(integer(t, g, "ONAYLANDI"), 1);
        QCOMPARE(integer(t, g, "GORULDU"), 0);
        const int c = rowOf(t, caglar);
        QCOMPARE(num(t, c, "TLBAKIYE"), 100.0);
        QCOMPARE(text(t, c, "DURUM"), QStringLiteral("A"));
        QCOMPARE(integer(t, c, "SEPET"), 2);
        QCOMPARE(integer(t, c, "PARCALIHAZIRLANDI"), 1);
        const int i = rowOf(t, isiklar);
        // Işıklar's debit 500 and credit 500 cancel, giving 0 and an empty DURUM.
        QCOMPARE(num(t, i, "TLBAKIYE"), 0.0);
        QCOMPARE(text(t, i, "DURUM"), QString());
        QCOMPARE(integer(t, i, "HAZIRLANDI"), 1);
    }

    // Each button's number is the count of orders in its state, and its list holds exactly
    // the accounts with such orders, whose own counts add up to the button's number.
    void boardCountersMatchTheOrders_data()
    {
        // Kind is the order state plus one, and kind 1 is the basket. Alındı is kind 2 with count
        // 3: two orders of Güneş and one of Çağlar. Cancelled (state 8) and delivered (state 7)
        // orders have no button.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("countColumn");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("listed");
        QTest::newRow("Alındı") << 2 << QStringLiteral("ALINDI") << 3 << QList<int>{gunes, caglar};
        QTest::newRow("Onaylandı") << 3 << QStringLiteral("ONAYLANDI") << 1 << QList<int>{gunes};
        QTest::newRow("Görüldü") << 4 << QStringLiteral("GORULDU") << 1 << QList<int>{caglar};
        QTest::newRow("Parçalı Hazırlandı")
            << 5 << QStringLiteral("PARCALIHAZIRLANDI") << 1 << QList<int>{caglar};
        QTest::newRow("Hazırlandı")
            << 6 << QStringLiteral("HAZIRLANDI") << 1 << QList<int>{isiklar};
        QTest::newRow("Sevk Edildi")
            << 7 << QStringLiteral("SEVKEDILDI") << 2 << QList<int>{gunes, isiklar};
    }
    // Compares three views of one state: the counter from TusSonuclariVer, the accounts
    // CariSepetVer lists for that kind, and the sum of those accounts' own count columns.
    void boardCountersMatchTheOrders()
    {
        QFETCH(int, kind);
        QFETCH(QString, countColumn);
        QFETCH(int, count);
        QFETCH(QList<int>, listed);
        TTusSonuclari counters;
        // The reply is copied into a local TTusSonuclari before its counters are read.
        counters.Kopyala(client().TusSonuclariVer(sessionOf(temsilci)));
        const int shown[] = {counters.Alindi(),     counters.Onaylandi(),
                             counters.Goruldu(),    counters.ParcaliHazirlandi(),
                             counters.Hazirlandi(), counters.SevkEdildi()};
        // Counters are in kind order starting at kind 2, so kind 7 (Sevk Edildi) reads index 5.
        QCOMPARE(shown[kind - 2], count);

        const DataTable t = client().CariSepetVer(sessionOf(temsilci), kind);
        QCOMPARE(accounts(t), listed);
        int sum = 0;
        for (int r = 0; r < t.rowCount(); ++r)
            sum += int(integer(t, r, countColumn.toLatin1().constData()));
        QCOMPARE(sum, count);
    }

    // Kind 1 lists accounts that have basket lines. The button counts those accounts (Çağlar and
    // Özdemir, 2), not the three lines.
    void basketButtonCountsAccountsWithLines()
    {
        QCOMPARE(client().SepetSayisi(sessionOf(temsilci)), 2);
        const DataTable t = client().CariSepetVer(sessionOf(temsilci), 1);
        QCOMPARE(accounts(t), (QList<int>{caglar, ozdemir}));
        // SEPET is the number of lines per account: two for Çağlar, one for Özdemir.
        QCOMPARE(integer(t, 0, "SEPET"), 2);
        QCOMPARE(integer(t, 1, "SEPET"), 1);
    }

    // Report 6 is run for a single day, and account 0 stands for all accounts. Report 7 covers
    // thirty days, including an account with no invoices, which must still give a complete
    // document.
    void customerReportsArriveWhole_data()
    {
        QTest::addColumn<int>("raporno");
        QTest::addColumn<int>("carino");
        QTest::addColumn<double>("tarih1");
        QTest::addColumn<double>("tarih2");
        QTest::newRow("customer summary") << 6 << gunes << day0 + 5 << day0 + 5;
        QTest::newRow("receivables of all accounts") << 6 << 0 << day0 + 5 << day0 + 5;
        QTest::newRow("purchase and sales table") << 7 << gunes << day0 << day0 + 30;
        QTest::newRow("purchase and sales table, no invoices") << 7 << ozdemir << day0 << day0 + 30;
    }
    void customerReportsArriveWhole()
    {
        QFETCH(int, raporno);
        QFETCH(int, carino);
        QFETCH(double, tarih1);
        QFETCH(double, tarih2);
        // Starts at -1, so the comparison below also proves the call set the size.
        qint64 size = -1;
        const QByteArray pdf =
            client().RaporGetir(raporno, raporno, temsilci, carino, QStringLiteral("Selin Öztürk"),
                                tarih1, tarih2, size);
        // The reported size must match the bytes received, and the document must open with "%PDF-"
        // and end with "%%EOF". Together these catch a truncated transfer.
        QCOMPARE(size, qint64(pdf.size()));
        QVERIFY(pdf.size() > 1000);
        QVERIFY(pdf.startsWith("%PDF-"));
        QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    }

    // Runs as the type 2 representative, whose saticino differs from salesman 1, yet rows of both
    // salesmen come back.
    void receivedOrdersReport()
    {
        // The first date's time is left out; the second date counts to its end.
        const DataTable t = client(bolge).RaporAlinanSiparisler(sessionOf(bolge), day0 + 2.7, day0 + 5);
        // The columns and their types and sizes are fixed, even when no row matches.
        const QList<ColumnDef> fixed{{QStringLiteral("SATICIADI"), FieldType::String, 50},
                                     {QStringLiteral("IDNO"), FieldType::Float, 0},
                                     {QStringLiteral("CARINO"), FieldType::Integer, 0},
                                     {QStringLiteral("TARIH"), FieldType::Date, 0},
                                     {QStringLiteral("KUR"), FieldType::String, 5},
                                     {QStringLiteral("KURTL"), FieldType::Float, 0},
                                     {QStringLiteral("VERENIDNO"), FieldType::Integer, 0},
                                     {QStringLiteral("KARGO"), FieldType::String, 50},
                                     {QStringLiteral("TESLIM"), FieldType::String, 50},
                                     {QStringLiteral("VEREN"), FieldType::String, 50},
                                     {QStringLiteral("CARIKOD"), FieldType::String, 25},
                                     {QStringLiteral("CARIADI"), FieldType::String, 100},
                                     {QStringLiteral("DURUM"), FieldType::String, 100},
                                     {QStringLiteral("KARGOADI"), FieldType::String, 50},
                                     {QStringLiteral("VERGI"), FieldType::Float, 0},
                                     {QStringLiteral("NETTUTAR"), FieldType::Float, 0},
                                     {QStringLiteral("TUTAR"), FieldType::Float, 0}};
        QCOMPARE(columnsOf(t), fixed);

        // The fields of one expected row, in the order the loop checks them.
        struct Row
        {
            const char *saticiadi;
            int idno;
            double tarih;
            const char *durum;
            double tutar;
        };
        // Rows are sorted by salesman name, then by date. 5002 and 5009 share a day, and 5002
        // comes first. TARIH comes back as the whole day, for example 5006 at 45662.25 shows as
        // day0 + 4.
        const Row expected[] = {
            {"Murat Çelik", 5006, day0 + 4, "Alındı", 500},
            {"Selin Öztürk", 5002, day0 + 2, "Alındı", 1000},
            {"Selin Öztürk", 5009, day0 + 2, "Hazırlandı", 600},
            {"Selin Öztürk", 5003, day0 + 3, "Onaylandı", 200},
            {"Selin Öztürk", 5004, day0 + 5, "Sevk Edildi", 300},
        };
        // day0 + 2.7 drops to day 45660, and day0 + 5 takes in all of day 45663. So 5001 at
        // 45659.4 falls before the range and 5005 at 45664.0 falls after it, leaving five orders.
        QCOMPARE(t.rowCount(), int(std::size(expected)));
        for (int r = 0; r < t.rowCount(); ++r) {
            QCOMPARE(text(t, r, "SATICIADI"), QString::fromUtf8(expected[r].saticiadi));
            QCOMPARE(num(t, r, "IDNO"), double(expected[r].idno));
            QCOMPARE(num(t, r, "TARIH"), expected[r].tarih);
            QCOMPARE(text(t, r, "DURUM"), QString::fromUtf8(expected[r].durum));
            QCOMPARE(num(t, r, "TUTAR"), expected[r].tutar);
        }
        // The first row (order 5006) carries the names joined in for customer, orderer, cargo
        // type, cargo company and delivery type, plus its net and tax amounts.
        QCOMPARE(text(t, 0, "CARIADI"), QStringLiteral("Çağlar Otomotiv"));
        QCOMPARE(text(t, 0, "VEREN"), QStringLiteral("SLS_BAYI3"));
        QCOMPARE(text(t, 0, "KARGO"), QStringLiteral("Anlaşmalı Kargo"));
        QCOMPARE(text(t, 0, "KARGOADI"), QStringLiteral("Yurtiçi Kargo"));
        QCOMPARE(text(t, 0, "TESLIM"), QStringLiteral("Depodan Teslim"));
        QCOMPARE(num(t, 0, "NETTUTAR"), 450.0);
        QCOMPARE(num(t, 0, "VERGI"), 90.0);

        // Dates the wrong way round are sent as they are and find nothing.
        const DataTable none = client(bolge).RaporAlinanSiparisler(sessionOf(bolge), day0 + 5, day0 + 2);
        // An empty reply still has the full column layout.
        QCOMPARE(none.rowCount(), 0);
        QCOMPARE(columnsOf(none), fixed);
    }

    // The range day0 + 2 to day0 + 5 takes invoices 901, 902 and the return 903. Invoice 904 (day0
    // + 9) falls outside it.
    void soldStocksReport()
    {
        const DataTable t =
            client().RaporEnCokSatilanStoklar(sessionOf(temsilci), day0 + 2, day0 + 5);
        QCOMPARE(columnsOf(t),
                 (QList<ColumnDef>{{QStringLiteral("BARKOD"), FieldType::String, 50},
                                   {QStringLiteral("KOD"), FieldType::String, 50},
                                   {QStringLiteral("ADI"), FieldType::String, 100},
                                   {QStringLiteral("DEPARTMAN"), FieldType::String, 50},
                                   {QStringLiteral("MIKTAR"), FieldType::Float, 0},
                                   {QStringLiteral("NETTUTAR"), FieldType::Float, 0},
                                   {QStringLiteral("TLVERGI"), FieldType::Float, 0},
                                   {QStringLiteral("TUTAR"), FieldType::Float, 0}}));
        // Oil: 10 + 5 sold, 2 returned; the second sale at 10+5 comes to 1,282.50 net. The disc
        // sold on day 9 is outside the range.
        QCOMPARE(t.rowCount(), 2);
        // The oil row comes first.
        QCOMPARE(text(t, 0, "KOD"), QStringLiteral("SLS-200"));
        QCOMPARE(text(t, 0, "DEPARTMAN"), QStringLiteral("MADENİ YAĞ"));
        // 10 + 5 sold less 2 returned gives 13.
        QCOMPARE(num(t, 0, "MIKTAR"), 13.0);
        // 3000 from invoice 901, plus 1282.50 from invoice 902, less the 600 return gives 3682.50.
        // TLVERGI is 20 percent of that, 736.50.
        QCOMPARE(num(t, 0, "NETTUTAR"), 3682.50);
        QCOMPARE(num(t, 0, "TLVERGI"), 736.50);
        // Gross before discounts: 3000 + 1500 − 600 = 3900.
        QCOMPARE(num(t, 0, "TUTAR"), 3900.0);
        QCOMPARE(text(t, 1, "KOD"), QStringLiteral("SLS-100"));
        QCOMPARE(text(t, 1, "BARKOD"), QStringLiteral("8690000660001"));
        // Disc on invoice 901: 4 × 250 = 1000 gross. Less 10 percent gives 900 net, and 20 percent
        // tax on that gives 180.
        QCOMPARE(num(t, 1, "MIKTAR"), 4.0);
        QCOMPARE(num(t, 1, "NETTUTAR"), 900.0);
        QCOMPARE(num(t, 1, "TLVERGI"), 180.0);
        QCOMPARE(num(t, 1, "TUTAR"), 1000.0);
    }

    // Type 1 and type 2 representatives get the same account list and the same basket count,
    // although they belong to different salesmen.
    void bothRepresentativeTypesSeeTheSameBoard()
    {
        QCOMPARE(accounts(client(bolge).CariAra(sessionOf(bolge), QString())),
                 accounts(client().CariAra(sessionOf(temsilci), QString())));
        QCOMPARE(client(bolge).SepetSayisi(sessionOf(bolge)), 2);
    }

    // Each case must raise a RemoteError whose message contains the given text. QFAIL reports a
    // call that returned instead. Afterwards the salesman's connection must still answer.
    void refusedCallsKeepTheConnection()
    {
        struct Case
        {
            const char *what;
            std::function<void(TServerMethods1Client &)> call;
            const char *message;
            // Defaults to the type 1 representative, so the cases without a user log in as the
            // salesman.
            int as = temsilci; // whom the connection logged in as
        };
        // Output size for the RaporGetir cases, captured by reference by their lambdas.
        qint64 size = 0;
        // The cases cover users of types 0, 3 and 4 on every call and sessions belonging to
        // another user. They also cover a missing session, list kinds outside 1–7, an unknown
        // report number and unknown accounts. Report 7 refuses account 0, which report 6 accepts
        // for all accounts.
        const Case cases[] = {
            {"dealer searches", [](auto &c) { c.CariAra(sessionOf(bayi), QString()); },
             "SLS_BAYI kullanıcısı temsilci değil", bayi},
            {"type 3 lists", [](auto &c) { c.CariSepetVer(sessionOf(bayi3), 2); },
             "SLS_BAYI3 kullanıcısı temsilci değil", bayi3},
            {"type 4 counts", [](auto &c) { c.TusSonuclariVer(sessionOf(bayi4)); },
             "SLS_BAYI4 kullanıcısı temsilci değil", bayi4},
            {"dealer basket count", [](auto &c) { c.SepetSayisi(sessionOf(bayi)); },
             "temsilci değil", bayi},
            {"dealer report", [](auto &c) { c.RaporAlinanSiparisler(sessionOf(bayi), day0, day0); },
             "temsilci değil", bayi},
            {"dealer sold stocks",
             [](auto &c) { c.RaporEnCokSatilanStoklar(sessionOf(bayi), day0, day0); },
             "temsilci değil", bayi},
            {"dealer PDF",
             [&size](auto &c) { c.RaporGetir(6, 6, bayi, gunes, QString(), day0, day0, size); },
             "temsilci değil", bayi},
            {"dealer PDF in a salesman's name",
             [&size](auto &c) { c.RaporGetir(6, 6, temsilci, 0, QString(), day0, day0, size); },
             "idno 6001 is not SLS_BAYI", bayi},
            {"dealer with a salesman's session", [](auto &c) { c.SepetSayisi(sessionOf(temsilci)); },
             "is not SLS_BAYI's", bayi},
            {"dealer with a session of its own type",
             [](auto &c) {
                 // The session has the dealer's own number but claims type 2. It is still refused
                 // because it does not match SLS_BAYI's record.
                 auto s = sessionOf(bayi);
                 s->SetMusteriTipi(2);
                 c.CariAra(std::move(s), QString());
             },
             "is not SLS_BAYI's", bayi},
            {"unknown user", [](auto &c) { c.CariAra(sessionOf(999), QString()); },
             "is not SLS_TEMSILCI's"},
            {"no session", [](auto &c) { c.SepetSayisi(nullptr); }, "Oturum bilgisi"},
            {"list kind 0", [](auto &c) { c.CariSepetVer(sessionOf(temsilci), 0); },
             "Geçersiz liste türü: 0"},
            {"list kind 8", [](auto &c) { c.CariSepetVer(sessionOf(temsilci), 8); },
             "Geçersiz liste türü: 8"},
            {"unknown report",
             [&size](auto &c) { c.RaporGetir(5, 5, temsilci, gunes, QString(), day0, day0, size); },
             "Rapor bulunamadı: 5"},
            {"report of an unknown account",
             [&size](auto &c) {
                 c.RaporGetir(6, 6, temsilci, 123456, QString(), day0, day0, size);
             },
             "Cari bulunamadı: 123456"},
            {"sales table of no account",
             [&size](auto &c) { c.RaporGetir(7, 7, temsilci, 0, QString(), day0, day0, size); },
             "Cari bulunamadı: 0"},
        };
        // A RemoteError is caught per case so the loop goes on; any other exception ends the test.
        for (const Case &k : cases) {
            try {
                // Opens or reuses the connection of the user the case logged in as.
                k.call(client(k.as));
                QFAIL(k.what);
            } catch (const RemoteError &e) {
                // A failing case's message names the case and shows the server's text.
                QVERIFY2(
                    e.message().contains(QString::fromUtf8(k.message)),
                    qPrintable(QString::fromUtf8(k.what) + QStringLiteral(": ") + e.message()));
            }
        }
        // After sixteen refusals on several connections, the salesman's connection still returns
        // the basket count of 2.
        QCOMPARE(client().SepetSayisi(sessionOf(temsilci)), 2);
    }
};

// Builds the GUI application object that QTest needs, then runs every private slot of the test
// object in order.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    SalesmanTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_salesman.moc"
