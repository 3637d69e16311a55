// The account statement through trelvan-appserver: movement kinds in server order with the
// running balance to the kuruş, each movement agreeing with the document behind it, an
// invoice's lines, header and totals, a collection's entries, the card receipt as a whole
// PDF, and refused inputs that leave the connection usable.

#include "appserverprocess.h"
#include "errors.h"
#include "fixtureworld.h"
#include "numberpattern.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QGuiApplication>
#include <QtTest>

#include <functional>

namespace {

// Loads a fixture of two dealer accounts, three invoices, three collections and a card receipt
// into the server's database, starts the server on it, and reads account 7001's statement and the
// documents behind it through one client. The constants are the IDs of those fixture rows. Dates
// are day numbers plus a fraction of a day for the time: 45660.4375 is day0 + 2 at 10:30.
// initTestCase opens one connection and one client, and every slot shares them, so a refused call
// must leave both usable. The helpers below read cells by column name and throw when a name is
// missing.
constexpr int cari = 7001, otherCari = 7002;
constexpr int satis = 701, iade = 702, otherInvoice = 703;
constexpr int nakitCek = 801, kart = 802, tediye = 803;
constexpr int receipt = 57;
constexpr double day0 = 45658; // 1 January 2025

// Movements in statement order; the invoices and collections behind them add up to the
// amounts written here.
const QList<const char *> fixture = {
    "INSERT INTO saticilar (saticino, adi, telefon, mail, bolge) VALUES (9, 'Deniz Aydın', '0212 555 00 09', "
    "'deniz.aydin@trelvan.com.tr', 'Test')",
    "INSERT INTO cariler (carino, carikod, cariadi, saticino, il) VALUES"
    " (7001, 'EKS.001', 'Ekstre Oto Ltd. Şti.', 9, 'İSTANBUL'), (7002, 'EKS.002', 'Başka Bayi', 9, "
    "'İZMİR')",
    "INSERT INTO kullanicilar (sirano, adi, sifre, musteritipi, carino) VALUES (7001, 'EKS_BAYI', "
    "'X', 0, 7001), (7002, 'EKS_BASKA', 'X', 0, 7002)",
    "INSERT INTO stoklar (stokno, kod, barkod, adi, oemno, marka, model, anagrup, birim, kdv, "
    "listefiyat) VALUES"
    " (770001, 'EKS-100', '8690000770001', 'FREN BALATASI ÖN', '0986-494-001', 'BOSCH', 'FORD "
    "FOCUS', 'FREN', 'TAKIM', 20, 100),"
    " (770002, 'EKS-200', '8690000770002', 'YAKIT HORTUMU 8MM', '', 'CONTITECH', '', 'HORTUM', "
    "'METRE', 10, 49.99),"
    " (770003, 'EKS-300', '8690000770003', 'SİLECEK SÜPÜRGESİ', '', 'VALEO', '', 'SİLECEK', "
    "'ADET', 20, 40)",
    "INSERT INTO faturalar VALUES"
    " (701, 7001, 'TRV2025000000701', 'Satış Faturası', 45660.4375, '10:30:00', 60, "
    "'IRS2025000701', 45660, 0, 9),"
    " (702, 7001, 'TRI2025000000702', 'İade Faturası', 45670.5, '12:00:00', 0, '', 0, 0, 9),"
    " (703, 7002, 'TRV2025000000703', 'Satış Faturası', 45671, '00:00:00', 30, '', 0, 0, 9)",
    "INSERT INTO faturasatirlari (idno, stokno, miktar, birimfiyat, ind1, ind2, masraf, kdv, "
    "aciklama) VALUES"
    " (701, 770001, 3, 100, 10, 5, 0, 20, ''), (701, 770002, 2, 49.99, 10, 0, 0, 10, ''),"
    " (701, 770003, 1, 40, 0, 0, 5, 20, 'Montaj dahil'), (702, 770001, 1, 100, 10, 5, 0, 20, "
    "'Hasarlı ürün'),"
    " (703, 770003, 1, 40, 0, 0, 0, 20, '')",
    "INSERT INTO tahsilatlar VALUES (801, 7001, 'Tahsilat', 'TAH000801', 45665.4, '09:36:00'),"
    " (802, 7001, 'Tahsilat', 'TAH000802', 45680.6, '14:24:00'), (803, 7001, 'Tediye', "
    "'TED000803', 45690.5, '12:00:00')",
    "INSERT INTO tahsilatsatirlari (idno, cins, evrakno, vade, tutar, aciklama, ref) VALUES"
    " (801, 'Nakit', '', 45665, 150, 'Kasa', ''), (801, 'Çek', 'ÇEK-123456', 45710, 100, 'Ziraat "
    "Bankası Kadıköy', 'ÇK-9'),"
    " (802, 'Kredi Kartı', '', 45680, 1300, 'Sanal POS - Garanti BBVA, tek çekim', 'ONAY-4711'),"
    " (803, 'Havale', '', 45690, 191.82, 'Fazla ödeme iadesi', '')",
    "INSERT INTO sanalposodemeleri (sirano, tahsilat, kartsahibi, kartno, banka, taksit, tutar, onaykodu, tarih)"
    " VALUES (57, 802, 'AHMET YILMAZ', '5401 **** **** 1234', "
    "'Garanti BBVA', 1, 1300, '471100', 45680.6)",
    "INSERT INTO carihareketleri (carino, tarih, vade, turadi, evrak, borc, alacak, kur, idno, "
    "aciklama) VALUES"
    " (7001, 45658, 45658, 'Devir', 'DEVİR', 1000, 0, 'TL', 0, 'Önceki dönemden devir'),"
    " (7001, 45660.4375, 45720, 'Satış Faturası', 'TRV2025000000701', 460.78, 0, 'TL', 701, ''),"
    " (7001, 45665.4, 45710, 'Tahsilat', 'TAH000801', 0, 250, 'TL', 801, ''),"
    " (7001, 45670.5, 45670.5, 'İade Faturası', 'TRI2025000000702', 0, 102.60, 'TL', 702, 'İade: "
    "Hasarlı ürün'),"
    " (7001, 45680.6, 45680.6, 'Tahsilat', 'TAH000802', 0, 1300, 'TL', 802, 'Sanal POS tahsilatı'),"
    " (7001, 45690.5, 45690.5, 'Tediye', 'TED000803', 191.82, 0, 'TL', 803, 'Fazla ödeme iadesi'),"
    " (7002, 45671, 45701, 'Satış Faturası', 'TRV2025000000703', 48, 0, 'TL', 703, '')",
};

// Looks a column up by its UTF-8 name so captions such as "Türü" match, and throws instead of
// passing -1 on, so a renamed column fails under its own name.
int column(const DataTable &t, const char *utf8Name)
{
    const int c = t.indexOf(QString::fromUtf8(utf8Name));
    if (c < 0)
        throw std::runtime_error(std::string("no column ") + utf8Name);
    return c;
}
// Reads one cell as a number; like integer and text, it looks the column up again on each call.
double num(const DataTable &t, int row, const char *name)
{
    return t.toDouble(row, column(t, name));
}
qint64 integer(const DataTable &t, int row, const char *name)
{
    return t.toInt(row, column(t, name));
}
QString text(const DataTable &t, int row, const char *name)
{
    return t.toString(row, column(t, name));
}

// What the statement tab opens for a movement type name.
enum class Kind { Invoice, Collection, None };
// Tahsilat and Tediye open a collection; any name that contains Fatura, such as "Satış Faturası"
// or "İade Faturası", opens an invoice; anything else, such as "Devir", opens nothing.
Kind kindOf(const QString &turadi)
{
    if (turadi == u"Tediye" || turadi == u"Tahsilat")
        return Kind::Collection;
    return turadi.contains(u"Fatura") ? Kind::Invoice : Kind::None;
}

} // namespace

class StatementTest : public QObject
{
    Q_OBJECT

    AppServerProcess m_server;
    // Kept from initTestCase to the end, so every slot, including the refusal slot, uses the same
    // connection.
    std::unique_ptr<TSQLConnection> m_connection;
    std::unique_ptr<TServerMethods1Client> m_client;

    TServerMethods1Client &client() { return *m_client; }

private slots:
    void initTestCase()
    {
        // The fixture rows go in before the server starts, so the server runs on them.
        const QString error = createFixtureWorld(m_server.databasePath(), fixture);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
        // The errors in refusedInputsKeepTheConnection name this connection's user as EKS_BAYI.
        m_connection = m_server.connection();
        m_connection->Open();
        m_client = std::make_unique<TServerMethods1Client>(m_connection.get());
    }

    // The server's log goes to a pipe that is read only while events run.
    void init() { QCoreApplication::processEvents(); }

    void statementKeepsServerOrderWithRunningBalance()
    {
        struct Row
        {
            const char *turadi, *evrak;
            double borc, alacak, bakiye;
            const char *d;
            int idno;
            Kind kind;
        };
        // Running balance: 1000 + 460.78 = 1460.78, then −250 = 1210.78, −102.60 = 1108.18, −1300
        // = −191.82, and +191.82 = 0; D is B while the balance is positive, A while it is
        // negative, and a blank at zero.
        const Row expected[] = {
            {"Devir", "DEVİR", 1000, 0, 1000, "B", 0, Kind::None},
            {"Satış Faturası", "TRV2025000000701", 460.78, 0, 1460.78, "B", satis, Kind::Invoice},
            {"Tahsilat", "TAH000801", 0, 250, 1210.78, "B", nakitCek, Kind::Collection},
            {"İade Faturası", "TRI2025000000702", 0, 102.60, 1108.18, "B", iade, Kind::Invoice},
            {"Tahsilat", "TAH000802", 0, 1300, -191.82, "A", kart, Kind::Collection},
            {"Tediye", "TED000803", 191.82, 0, 0, " ", tediye, Kind::Collection},
        };
        const DataTable t = client().CariEkstreVer(cari);
        QCOMPARE(t.rowCount(), int(std::size(expected)));
        for (int r = 0; r < t.rowCount(); ++r) {
            const Row &e = expected[r];
            QCOMPARE(integer(t, r, "CARINO"), cari);
            QCOMPARE(text(t, r, "TURADI"), QString::fromUtf8(e.turadi));
            // kindOf must give the expected kind, so a renamed movement type is caught here.
            QVERIFY(kindOf(text(t, r, "TURADI")) == e.kind);
            QCOMPARE(text(t, r, "EVRAK"), QString::fromUtf8(e.evrak));
            QCOMPARE(num(t, r, "BORC"), e.borc);
            QCOMPARE(num(t, r, "ALACAK"), e.alacak);
            // BAKIYE is rounded to the cent before the compare, because sums of doubles such as
            // 1460.78 − 250 leave binary remainders.
            QCOMPARE(RoundCents(num(t, r, "BAKIYE")), e.bakiye);
            QCOMPARE(text(t, r, "D"), QString::fromLatin1(e.d));
            QCOMPARE(integer(t, r, "IDNO"), e.idno);
            QCOMPARE(text(t, r, "KUR"), QStringLiteral("TL"));
        }
        // Days without their time.
        QCOMPARE(num(t, 1, "TARIH"), day0 + 2);
        // Stored at 45660.4375, row 1 comes back as the whole day day0 + 2; the return's
        // description arrives as written.
        QCOMPARE(text(t, 3, "ACIKLAMA"), QStringLiteral("İade: Hasarlı ürün"));

        // Only the account's own movements, and only for its own dealer.
        QVERIFY_THROWS_EXCEPTION(RemoteError, client().CariEkstreVer(otherCari));
        // Logged in as the other dealer, account 7002 has one movement: the 48.00 sale, 40 plus
        // 20% VAT.
        const auto baska = m_server.connectionAs(QStringLiteral("EKS_BASKA"));
        baska->Open();
        const DataTable other = TServerMethods1Client(baska.get(), false).CariEkstreVer(otherCari);
        QCOMPARE(other.rowCount(), 1);
        QCOMPARE(num(other, 0, "BAKIYE"), 48.0);
    }

    // Every movement that opens a document agrees with that document's amount.
    void movementsAgreeWithTheirDocuments()
    {
        const DataTable t = client().CariEkstreVer(cari);
        int opened = 0;
        for (int r = 0; r < t.rowCount(); ++r) {
            // A movement sets only one side, so BORC + ALACAK is its amount.
            const double amount = num(t, r, "BORC") + num(t, r, "ALACAK");
            const int idno = int(integer(t, r, "IDNO"));
            switch (kindOf(text(t, r, "TURADI"))) {
            case Kind::Invoice: {
                const DataTable lines = client().FaturaGetir(cari, idno);
                QVERIFY(lines.rowCount() > 0);
                for (int l = 0; l < lines.rowCount(); ++l)
                    QCOMPARE(text(lines, l, "EVRAKNO"), text(t, r, "EVRAK"));
                const DataTable totals = client().FaturaAltGetir(idno);
                QCOMPARE(totals.rowCount(), 1);
                // The total with VAT must match the movement: 460.78 for 701, and 102.60 for the
                // return 702, where 100 less 10% and then 5% is 85.50 and 20% VAT adds 17.10.
                QCOMPARE(num(totals, 0, "KDVDAHIL"), amount);
                ++opened;
                break;
            }
            case Kind::Collection: {
                const DataTable entries = client().Tahsilat(idno);
                double sum = 0;
                for (int e = 0; e < entries.rowCount(); ++e) {
                    // Rounded to the cent at each step, so 150 + 100 compares exactly with 250.
                    sum = RoundCents(sum + num(entries, e, "Tutar"));
                    // Entries carry the movement's type, so those of TED000803 read Tediye.
                    QCOMPARE(text(entries, e, "Türü"), text(t, r, "TURADI"));
                }
                QCOMPARE(sum, amount);
                ++opened;
                break;
            }
            case Kind::None:
                break;
            }
        }
        // Two invoices and three collections; the opening transfer opens nothing.
        QCOMPARE(opened, 5);
    }

    void invoiceLinesHeaderAndTotals_data()
    {
        QTest::addColumn<int>("stokno");
        // MIKTAR BIRIMFIYAT TUTAR IND1 IND2 INDIRIM MASRAF NETBIRIM NETTUTAR VERGI
        QTest::addColumn<QList<double>>("figures");
        // 3 × 100 = 300, less 10% is 270, less 5% is 256.50, so the discount is 43.50, the net
        // unit 85.50 and 20% VAT 51.30.
        QTest::newRow("two rates")
            << 770001 << QList<double>{3, 100, 300, 10, 5, 43.50, 0, 85.50, 256.50, 51.30};
        // 99.98 less 10% is 89.982: the discount rounds up to 10.00, VAT 8.998 to 9.00.
        QTest::newRow("kuruş rounding")
            << 770002 << QList<double>{2, 49.99, 99.98, 10, 0, 10.00, 0, 44.99, 89.98, 9.00};
        // The expense of 5 raises 40 to 45, and the 20% VAT of 9 falls on the expense too.
        QTest::newRow("expenses taxed")
            << 770003 << QList<double>{1, 40, 40, 0, 0, 0, 5, 45, 45, 9};
    }
    void invoiceLinesHeaderAndTotals()
    {
        QFETCH(int, stokno);
        QFETCH(QList<double>, figures);
        const DataTable lines = client().FaturaGetir(cari, satis);
        QCOMPARE(lines.rowCount(), 3);
        int r = -1;
        // The line is found by its stock number, not by its position.
        for (int i = 0; i < lines.rowCount(); ++i)
            if (integer(lines, i, "STOKNO") == stokno)
                r = i;
        QVERIFY(r >= 0);
        const char *names[] = {"STOKHAR_MIKTAR",       "STOKHAR_TLBIRIMFIYATI",
                               "STOKHAR_TLTUTAR",      "STOKHAR_INDIRIM1",
                               "STOKHAR_INDIRIM2",     "STOKHAR_TOPLAMINDIRIM",
                               "STOKHAR_TOPLAMMASRAF", "STOKHAR_NETTLBIRIMFIYATI",
                               "STOKHAR_NETTLTUTAR",   "STOKHAR_TLVERGI"};
        // Compared exactly, so every figure must already be rounded to the cent; a failure shows
        // the column and the value read.
        for (int i = 0; i < figures.size(); ++i)
            QVERIFY2(num(lines, r, names[i]) == figures[i],
                     qPrintable(QStringLiteral("%1 = %2")
                                    .arg(QLatin1StringView(names[i]))
                                    .arg(num(lines, r, names[i]))));

        // The header the detail window reads from the lines, the same on each.
        for (int i = 0; i < lines.rowCount(); ++i) {
            QCOMPARE(num(lines, i, "STOKHAR_HAREKETTARIHI"), day0 + 2);
            QCOMPARE(text(lines, i, "STOKHAR_HAREKETTIPI2"), QStringLiteral("Satış Faturası"));
            QCOMPARE(text(lines, i, "EVRAKNO"), QStringLiteral("TRV2025000000701"));
            QCOMPARE(text(lines, i, "SATICIADI"), QStringLiteral("Deniz Aydın"));
            QCOMPARE(integer(lines, i, "STOKHAR_VADE"), 60);
            QCOMPARE(text(lines, i, "IRSALIYEEVRAKNO"), QStringLiteral("IRS2025000701"));
        }
        QCOMPARE(text(lines, 0, "STOKADI"), QStringLiteral("FREN BALATASI ÖN"));
        QCOMPARE(text(lines, 0, "OEMNO"), QStringLiteral("0986-494-001"));
        QCOMPARE(text(lines, 0, "BIRIM"), QStringLiteral("TAKIM"));

        // Running sums of the three lines.
        const DataTable totals = client().FaturaAltGetir(satis);
        // Sums of the three lines: 300 + 99.98 + 40 = 439.98; discounts 43.50 + 10 = 53.50; base
        // 256.50 + 89.98 + 45 = 391.48; VAT 51.30 + 9.00 + 9 = 69.30; with VAT 460.78, the sale's
        // movement amount.
        QCOMPARE(num(totals, 0, "TOPLAM"), 439.98);
        QCOMPARE(num(totals, 0, "TOPLAMINDIRIM"), 53.50);
        QCOMPARE(num(totals, 0, "MATRAH"), 391.48);
        QCOMPARE(num(totals, 0, "KDVTUTAR"), 69.30);
        QCOMPARE(num(totals, 0, "KDVDAHIL"), 460.78);
    }

    void collectionEntries()
    {
        const DataTable t = client().Tahsilat(nakitCek);
        QStringList names;
        // Gathers the column captions, which in this table are display names with Turkish letters
        // and spaces.
        for (int c = 0; c < t.columnCount(); ++c)
            names << t.columnDef(c).name;
        for (const char *caption : {"Tarih", "Türü", "Cins", "EvrakNo", "Vade", "Tutar", "Kur",
                                    "KurTL", "Açıklama", "Döviz Tutar", "Ref", "Saat"})
            QVERIFY2(names.contains(QString::fromUtf8(caption)), caption);
        QCOMPARE(t.rowCount(), 2);
        // Cash carries the collection's number, the cheque its own number and due date.
        QCOMPARE(text(t, 0, "Cins"), QStringLiteral("Nakit"));
        QCOMPARE(text(t, 0, "EvrakNo"), QStringLiteral("TAH000801"));
        QCOMPARE(num(t, 0, "Tutar"), 150.0);
        QCOMPARE(text(t, 1, "Cins"), QStringLiteral("Çek"));
        QCOMPARE(text(t, 1, "EvrakNo"), QStringLiteral("ÇEK-123456"));
        QCOMPARE(num(t, 1, "Vade"), 45710.0);
        QCOMPARE(text(t, 1, "Açıklama"), QStringLiteral("Ziraat Bankası Kadıköy"));
        QCOMPARE(text(t, 1, "Ref"), QStringLiteral("ÇK-9"));
        for (int r = 0; r < 2; ++r) {
            // Collection 801 is stored at 45665.4; both entries give the whole day day0 + 7, with
            // the time apart in Saat (0.4 of a day is 09:36).
            QCOMPARE(num(t, r, "Tarih"), day0 + 7);
            QCOMPARE(text(t, r, "Türü"), QStringLiteral("Tahsilat"));
            QCOMPARE(text(t, r, "Saat"), QStringLiteral("09:36:00"));
        }
    }

    void cardReceiptArrivesWhole()
    {
        // The receipt is found through its collection: 802 was paid by card and has receipt 57,
        // while the cash-and-cheque collection and the payment-out have none and give 0.
        QCOMPARE(client().SanalposSiranoVer(kart), receipt);
        QCOMPARE(client().SanalposSiranoVer(nakitCek), 0);
        QCOMPARE(client().SanalposSiranoVer(tediye), 0);

        qint64 boy = -1;
        // boy starts at −1, so the compare proves the call set it to the size the server reports.
        const QByteArray pdf = client().SAnalPosPdfVer(receipt, boy);
        QCOMPARE(boy, qint64(pdf.size()));
        // Over 1000 bytes, with a PDF header at the start and the end-of-file mark at the end, so
        // the file was not cut short.
        QVERIFY(pdf.size() > 1000);
        QVERIFY(pdf.startsWith("%PDF-"));
        QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    }

    void refusedInputsKeepTheConnection()
    {
        struct Case
        {
            const char *what;
            // Each case runs a call on the shared client that must throw a RemoteError whose
            // message contains the given text.
            std::function<void(TServerMethods1Client &)> call;
            const char *message;
        };
        // Captured by reference in the lambda that needs an out parameter.
        qint64 boy = 0;
        const Case cases[] = {
            {"unknown account", [](auto &c) { c.CariEkstreVer(123456); },
             "EKS_BAYI may not act for account 123456"},
            {"unknown invoice", [](auto &c) { c.FaturaGetir(cari, 999); },
             "Fatura bulunamadı: 999"},
            {"another account's invoice", [](auto &c) { c.FaturaGetir(cari, otherInvoice); },
             "703 is not of EKS_BAYI's account"},
            {"another account's invoice totals", [](auto &c) { c.FaturaAltGetir(otherInvoice); },
             "703 is not of EKS_BAYI's account"},
            {"invoice of an unknown account", [](auto &c) { c.FaturaGetir(123456, satis); },
             "may not act for account 123456"},
            {"totals of an unknown invoice", [](auto &c) { c.FaturaAltGetir(999); },
             "Fatura bulunamadı: 999"},
            {"unknown collection", [](auto &c) { c.Tahsilat(999); }, "Tahsilat bulunamadı: 999"},
            {"an invoice is no collection", [](auto &c) { c.Tahsilat(satis); },
             "Tahsilat bulunamadı: 701"},
            {"receipt of an unknown collection", [](auto &c) { c.SanalposSiranoVer(999); },
             "Tahsilat bulunamadı"},
            {"unknown receipt", [&boy](auto &c) { c.SAnalPosPdfVer(58, boy); },
             "dekontu bulunamadı: 58"},
        };
        // An ID unknown to the server and one belonging to the other account are both refused, and
        // an invoice ID asked for as a collection reads as not found.
        for (const Case &k : cases) {
            try {
                k.call(client());
                // Reaching this line means the call returned instead of throwing.
                QFAIL(k.what);
            } catch (const RemoteError &e) {
                QVERIFY2(e.message().contains(QString::fromUtf8(k.message)),
                         qPrintable(e.message()));
            }
        }
        // After all ten refusals the same client still returns the six movements, so no refusal
        // closed the connection.
        QCOMPARE(client().CariEkstreVer(cari).rowCount(), 6);
    }
};

int main(int argc, char *argv[])
{
    // The test object's slots run inside a GUI application, and qExec takes the command line for
    // test selection.
    QGuiApplication app(argc, argv);
    StatementTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_statement.moc"
