// The demo data set: the same seed gives the same database, every picture and document
// is real, and the money columns agree with the server's price arithmetic.

#include "accounts.h"
#include "calldispatcher.h"
#include "database.h"
#include "demodata.h"
#include "documents.h"
#include "gifwriter.h"
#include "numberpattern.h"
#include "passwords.h"
#include "pricing.h"
#include "slipscan.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPainter>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// This day is passed as today to every database made here and to the customer report, so dated
// content is the same on every run.
const QDate testDay(2025, 3, 14);

// Where --board-balances puts its lines for seed 1: the first dealer of TEMSILCI's salesman
// that is not a demo login's.
constexpr int boardAccount = 1005;

// Every row of a table, in rowid order, values with their types.
QByteArray tableDigest(QSqlDatabase db, const QString &table, const QString &where = {})
{
    // Hashes each value with its type id first, -1 for null, so NULL, 0 and an empty string
    // differ. Doubles are written with 17 significant digits so any change in the stored binary
    // value shows. One separator byte ends each value and another each row, so text moved between
    // neighbouring columns still changes the hash.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QSqlQuery q(db);
    // The where text is pasted after the table name as it is. A failed query gives an empty
    // digest, which sameSeedGivesTheSameDatabase treats as a failure.
    if (!q.exec(QStringLiteral("SELECT * FROM %1 %2 ORDER BY rowid").arg(table, where)))
        return {};
    while (q.next()) {
        for (int i = 0; i < q.record().count(); ++i) {
            // A password hash is salted afresh each time; what it hides is checked apart.
            const QVariant v = q.record().fieldName(i) == u"sifre" ? QVariant() : q.value(i);
            hash.addData(QByteArray::number(v.isNull() ? -1 : v.typeId()));
            if (v.typeId() == QMetaType::Double)
                hash.addData(QByteArray::number(v.toDouble(), 'g', 17));
            else
                hash.addData(v.toByteArray());
            hash.addData("\x1f");
        }
        hash.addData("\x1e");
    }
    return hash.result().toHex();
}

QStringList tables(QSqlDatabase db)
{
    QStringList names;
    QSqlQuery q(db);
    // The search index and its own tables are made from stoklar, not by the demo data.
    q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'stoklar!_ara%' "
                          "ESCAPE '!' ORDER BY name"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QVariantList column(QSqlDatabase db, const QString &sql)
{
    QVariantList values;
    QSqlQuery q(db);
    if (!q.exec(sql))
        qWarning() << q.lastError().text();
    while (q.next())
        values << q.value(0);
    return values;
}

// How many distinct colours a picture has, counted on a grid of samples.
int colours(const QImage &image)
{
    // Samples every 7th pixel in both directions; a 320 × 240 picture gives 46 × 35 = 1610
    // samples.
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

QList<QImage> readFrames(const QByteArray &bytes, int *loops = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "GIF");
    QList<QImage> frames;
    QImage frame;
    while (reader.read(&frame))
        frames << frame.convertToFormat(QImage::Format_RGB32);
    if (loops)
        *loops = reader.loopCount();
    return frames;
}

} // namespace

// Three databases are made once: a and b from the same seed and size to compare, and other from
// another seed and fewer stocks. Data-driven slots make, and close, their own files with the
// options they need.
class DemoDataTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QSqlDatabase m_a, m_b, m_other;

    // Writes a demo database file into the temporary directory with these options. It stops the
    // whole run with qFatal if preparation fails, then opens the file through a QSQLITE connection
    // registered under name. Each name must be used once.
    QSqlDatabase make(const QString &name, quint32 seed, int stocks, int dealerOrders = 16,
                      int boardBalances = 0, int statementMovements = 0, int largeReceiptMb = 0)
    {
        const QString path = m_dir.filePath(name + QStringLiteral(".sqlite"));
        DemoOptions options;
        options.seed = seed;
        options.stocks = stocks;
        options.dealerOrders = dealerOrders;
        options.boardBalances = boardBalances;
        options.statementMovements = statementMovements;
        options.largeReceiptMb = largeReceiptMb;
        options.today = testDay;
        QElapsedTimer timer;
        timer.start();
        const QString error = prepareDemoDatabase(path, options);
        database::closeForThisThread(); // the thread's connection belongs to one file
        if (!error.isEmpty())
            qFatal("%s", qPrintable(error));
        qInfo("%s: %d stocks, seed %u, made in %lld ms", qPrintable(name), stocks, seed,
              timer.elapsed());
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
        return db;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_a = make(QStringLiteral("a"), 7, 5000);
        m_b = make(QStringLiteral("b"), 7, 5000);
        m_other = make(QStringLiteral("other"), 8, 300);
    }

    // Every table digest must match between a and b. The digests of stocks 1 to 300 must differ
    // under seed 8, which shows the seed changes the data.
    void sameSeedGivesTheSameDatabase()
    {
        const QStringList names = tables(m_a);
        QCOMPARE(tables(m_b), names);
        for (const QString &t : names) {
            const QByteArray a = tableDigest(m_a, t);
            QVERIFY2(!a.isEmpty(), qPrintable(t));
            QVERIFY2(a == tableDigest(m_b, t),
                     qPrintable(QStringLiteral("table %1 differs").arg(t)));
        }
        const QString first300 = QStringLiteral("WHERE stokno <= 300");
        QVERIFY(tableDigest(m_a, QStringLiteral("stoklar"), first300) !=
                tableDigest(m_other, QStringLiteral("stoklar"), first300));
    }

    // As the README lists them; the passwords are kept as hashes of those.
    void demoLoginsAreKept()
    {
        // Each stored password must be a hash that verifies against demoPassword's value but not
        // against its lower case.
        QSqlQuery q(m_a);
        QVERIFY(q.exec(QStringLiteral("SELECT sirano, adi, sifre, aktif, musteritipi, carino FROM "
                                      "kullanicilar ORDER BY sirano")));
        QStringList rows;
        while (q.next()) {
            const QString name = q.value(1).toString();
            const QString stored = q.value(2).toString();
            QVERIFY2(passwords::isHashed(stored), qPrintable(name));
            const QString password = demoPassword(name);
            QVERIFY(passwords::verify(stored, password));
            QVERIFY(!passwords::verify(stored, password.toLower()));
            rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(q.value(0).toInt())
                        .arg(name, password)
                        .arg(q.value(3).toInt())
                        .arg(q.value(4).toInt())
                        .arg(q.value(5).toInt());
        }
        // Each row reads sirano, name, password, aktif, musteritipi and carino.
        QCOMPARE(rows, (QStringList{"1 BAYI BAYI123 1 0 1001", "2 TEMSILCI TEMSILCI1 1 1 1001",
                                    "3 BOLGE BOLGE123 1 2 1001", "4 BAYI3 BAYI3123 1 3 1002",
                                    "5 BAYI4 BAYI4123 1 4 1003", "6 PASIF PASIF123 0 0 1002"}));
    }

    // All 5000 stocks are checked: barcode, search text, VAT, prices, state and unit. Over 100 of
    // them must be on campaign, each campaign price below the list price.
    void catalogueIsComplete()
    {
        QSqlQuery q(m_a);
        QVERIFY(q.exec(QStringLiteral(
            "SELECT barkod, adi, arama, kdv, listefiyat, kampfiyat, durum, birim FROM stoklar")));
        QSet<int> states;
        QSet<double> rates;
        QSet<QString> units;
        int rows = 0, campaigns = 0;
        while (q.next()) {
            ++rows;
            const QString barcode = q.value(0).toString();
            QCOMPARE(barcode.size(), 13);
            int sum = 0;
            for (int i = 0; i < 12; ++i)
                sum += barcode[i].digitValue() * (i % 2 ? 3 : 1);
            QCOMPARE(barcode[12].digitValue(), (10 - sum % 10) % 10);
            // arama must contain the name as foldForSearch folds it.
            QVERIFY2(q.value(2).toString().contains(foldForSearch(q.value(1).toString())),
                     qPrintable(q.value(1).toString()));
            rates << q.value(3).toDouble();
            QVERIFY(q.value(4).toDouble() > 0);
            if (q.value(5).toDouble() > 0) {
                ++campaigns;
                QVERIFY(q.value(5).toDouble() < q.value(4).toDouble());
            }
            // A null state is counted as -1, so the expected set requires some stocks to have
            // none.
            states << (q.value(6).isNull() ? -1 : q.value(6).toInt());
            units << q.value(7).toString();
        }
        QCOMPARE(rows, 5000);
        QVERIFY(campaigns > 100);
        QCOMPARE(states, (QSet<int>{-1, 0, 1, 2, 3, 4, 5, 6}));
        QCOMPARE(rates, (QSet<double>{1, 10, 20}));
        QCOMPARE(units, (QSet<QString>{"ADET", "TAKIM", "LİTRE", "METRE"}));

        // On customer orders = what open orders still wait for.
        QCOMPARE(
            column(m_a, QStringLiteral("SELECT COUNT(*) FROM stoklar s WHERE s.alinansiparis <> "
                                       "(SELECT COALESCE(SUM(l.miktar - l.teslimedilen), 0)"
                                       " FROM siparissatirlari l JOIN siparisler o ON o.idno = "
                                       "l.idno WHERE l.stokno = s.stokno AND o.durum <> 8)")),
            QVariantList{0});
    }

    // Each picture decodes with the reader its mime names, is 320 × 240 and has over 20 distinct
    // sampled colours. Both PNG and JPEG must occur.
    void productPicturesDecode()
    {
        QSqlQuery q(m_a);
        QVERIFY(q.exec(QStringLiteral("SELECT stokno, mime, veri FROM stokresimleri")));
        QSet<QString> mimes;
        int count = 0;
        while (q.next()) {
            ++count;
            const QString mime = q.value(1).toString();
            mimes << mime;
            QBuffer buffer;
            buffer.setData(q.value(2).toByteArray());
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, mime == u"image/png" ? "PNG" : "JPEG");
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(QStringLiteral("stock %1: %2")
                                                     .arg(q.value(0).toInt())
                                                     .arg(reader.errorString())));
            QCOMPARE(image.size(), QSize(320, 240));
            QVERIFY2(colours(image) > 20, qPrintable(QStringLiteral("stock %1 %2: %3 colours")
                                                         .arg(q.value(0).toInt())
                                                         .arg(mime)
                                                         .arg(colours(image))));
        }
        QVERIFY2(count > 1200 && count < 1800, qPrintable(QString::number(count))); // about 30%
        QCOMPARE(mimes, (QSet<QString>{"image/png", "image/jpeg"}));
    }

    void noticesAndBannersDecode()
    {
        QSqlQuery q(m_a);
        QVERIFY(q.exec(QStringLiteral("SELECT tur, arama, resim FROM duyurular ORDER BY sirano")));
        QSet<int> kinds;
        QSet<QString> targets;
        while (q.next()) {
            kinds << q.value(0).toInt();
            targets << q.value(1).toString();
            const QImage image = QImage::fromData(q.value(2).toByteArray(), "JPEG");
            QCOMPARE(image.size(), QSize(605, 405));
            QVERIFY(colours(image) > 20);
        }
        QCOMPARE(kinds, (QSet<int>{0, 1}));
        QVERIFY(targets.contains(QStringLiteral("#KAMPANYA#")));
        QVERIFY(targets.contains(QStringLiteral("#YENİ#")));
        // An empty search target may come back as null or as an empty string, and either passes.
        QVERIFY(targets.contains(QString()) || targets.contains(QStringLiteral("")));
        QVERIFY(targets.contains(QStringLiteral("SILECEK")));

        const QByteArray bottom =
            column(m_a, QStringLiteral("SELECT veri FROM bannerlar WHERE konum = 'alt'"))
                .value(0)
                .toByteArray();
        const QImage bmp = QImage::fromData(bottom, "BMP");
        QVERIFY(!bmp.isNull());
        QVERIFY(colours(bmp) > 20);

        const QByteArray top =
            column(m_a, QStringLiteral("SELECT veri FROM bannerlar WHERE konum = 'ust'"))
                .value(0)
                .toByteArray();
        // The top banner must be an animated GIF of at least three frames whose first two differ.
        // The bottom one must decode as BMP.
        QVERIFY(top.startsWith("GIF89a"));
        const QList<QImage> frames = readFrames(top);
        QVERIFY(frames.size() >= 3);
        QVERIFY(frames[0] != frames[1]);
        QVERIFY(colours(frames[0]) > 5);

        // The scrolling text must carry HTML markup.
        QVERIFY(column(m_a, QStringLiteral("SELECT deger FROM ayarlar WHERE anahtar = 'kayanyazi'"))
                    .value(0)
                    .toString()
                    .contains(u"<b>"));
    }

    // Noise over 200 colours fills the string table again and again; a flat frame grows
    // long strings; a gradient of more colours than a palette holds takes the nearest.
    void gifWriterRoundTrip()
    {
        QList<QRgb> palette;
        for (int i = 0; i < 200; ++i)
            palette << qRgb(i, (i * 7) % 256, (i * 13) % 256);
        // A fixed-seed linear congruential step makes the same noise on every run. Its higher
        // bits, taken modulo 200, pick a palette entry.
        quint32 state = 12345;
        QList<QImage> frames;
        for (int f = 0; f < 3; ++f) {
            QImage image(157, 93, QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    state = state * 1664525u + 1013904223u;
                    image.setPixel(x, y, f == 1 ? palette[7] : palette[(state >> 16) % 200]);
                }
            frames << image;
        }
        GifWriter writer;
        for (const QImage &f : frames)
            writer.addFrame(f, 40);
        int loops = 0;
        const QList<QImage> back = readFrames(writer.encode(), &loops);
        // Exact equality of every frame means the writer lost nothing for images within its
        // palette.
        QCOMPARE(back.size(), 3);
        for (int f = 0; f < 3; ++f)
            QVERIFY2(back[f] == frames[f], qPrintable(QStringLiteral("frame %1").arg(f)));
        QCOMPARE(loops, -1); // forever

        // Red and green step across 300 columns while blue stays 90. Read back, red and green may
        // be off by at most 2 and blue must be exact.
        QImage gradient(300, 20, QImage::Format_RGB32);
        for (int x = 0; x < 300; ++x)
            for (int y = 0; y < 20; ++y)
                gradient.setPixel(x, y, qRgb(x * 255 / 299, 255 - x * 255 / 299, 90));
        GifWriter many;
        many.addFrame(gradient, 10);
        const QList<QImage> read = readFrames(many.encode());
        QCOMPARE(read.size(), 1);
        for (int x = 0; x < 300; ++x) {
            const QRgb a = gradient.pixel(x, 5), b = read[0].pixel(x, 5);
            QVERIFY(qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 &&
                    qBlue(a) == qBlue(b));
        }
    }

    // Every order line's stored money columns must equal lineAmounts of its price, quantity, four
    // rates and VAT exactly. Each order's footer must equal its lines' totals, rounded to cents
    // after each addition, in idno, sirano order.
    void orderMoneyAgreesWithTheServersArithmetic()
    {
        QSqlQuery q(m_a);
        QVERIFY(q.exec(QStringLiteral(
            "SELECT birimfiyat, miktar, ind1, ind2, ind3, ind4, kdv, tutar, indirimtutar, nettutar,"
            "       netbirimfiyat, vergitutari, kdvlitutar, teslimedilen, idno FROM "
            "siparissatirlari ORDER BY idno, sirano")));
        // The footer entries are, in order: tutar, indirim tutar, net tutar and vergi.
        QHash<int, std::array<double, 4>> footers;
        int lines = 0, partial = 0;
        while (q.next()) {
            ++lines;
            const LineAmounts la = lineAmounts(q.value(0).toDouble(), q.value(1).toDouble(),
                                               {q.value(2).toDouble(), q.value(3).toDouble(),
                                                q.value(4).toDouble(), q.value(5).toDouble()},
                                               q.value(6).toDouble());
            QCOMPARE(q.value(7).toDouble(), la.tutar);
            QCOMPARE(q.value(8).toDouble(), la.indirimTutar);
            QCOMPARE(q.value(9).toDouble(), la.netTutar);
            QCOMPARE(q.value(10).toDouble(), la.netBirimFiyat);
            QCOMPARE(q.value(11).toDouble(), la.vergiTutari);
            QCOMPARE(q.value(12).toDouble(), la.kdvliTutar);
            // Delivered never exceeds the quantity, and more than 10 lines must be partly
            // delivered.
            QVERIFY(q.value(13).toDouble() <= q.value(1).toDouble());
            if (q.value(13).toDouble() > 0 && q.value(13).toDouble() < q.value(1).toDouble())
                ++partial;
            auto &f = footers[q.value(14).toInt()];
            f = {RoundCents(f[0] + la.tutar), RoundCents(f[1] + la.indirimTutar),
                 RoundCents(f[2] + la.netTutar), RoundCents(f[3] + la.vergiTutari)};
        }
        QVERIFY(lines > 1000);
        QVERIFY(partial > 10);

        QVERIFY(q.exec(
            QStringLiteral("SELECT idno, tutar, indirimtutar, nettutar, vergi FROM siparisler")));
        while (q.next()) {
            // An order with no lines reads a value-initialised array of zeros, so its footer must
            // be zero.
            const auto f = footers.value(q.value(0).toInt());
            QCOMPARE(q.value(1).toDouble(), f[0]);
            QCOMPARE(q.value(2).toDouble(), f[1]);
            QCOMPARE(q.value(3).toDouble(), f[2]);
            QCOMPARE(q.value(4).toDouble(), f[3]);
        }

        QVERIFY(q.exec(QStringLiteral(
            "SELECT birimfiyat, miktar, ind1, ind2, ind3, ind4, kdv, kdvlitutar FROM sepet")));
        int basket = 0;
        while (q.next()) {
            ++basket;
            QCOMPARE(q.value(7).toDouble(),
                     lineAmounts(q.value(0).toDouble(), q.value(1).toDouble(),
                                 {q.value(2).toDouble(), q.value(3).toDouble(),
                                  q.value(4).toDouble(), q.value(5).toDouble()},
                                 q.value(6).toDouble())
                         .kdvliTutar);
        }
        QVERIFY(basket > 0);
        // The accounts of the demo logins start with empty baskets; the basket lines belong to
        // other accounts.
        QCOMPARE(column(m_a, QStringLiteral(
                                 "SELECT COUNT(*) FROM sepet WHERE carino IN (1001, 1002, 1003)")),
                 QVariantList{0});
        // Account 1001 must have orders in every state from 1 to 8.
        QCOMPARE(
            column(m_a,
                   QStringLiteral(
                       "SELECT DISTINCT durum FROM siparisler WHERE carino = 1001 ORDER BY durum")),
            (QVariantList{1, 2, 3, 4, 5, 6, 7, 8}));
    }

    // Invoice lines use only two discount rates. Each invoice's net plus VAT, summed with cent
    // rounding, must equal its movement's amount, and borc is positive only for sales invoices.
    // Collections and payments must equal the rounded sum of their entries.
    void statementAgreesWithItsDocuments()
    {
        QHash<int, double> invoices;
        QSqlQuery q(m_a);
        QVERIFY(q.exec(QStringLiteral("SELECT idno, birimfiyat, miktar, ind1, ind2, kdv FROM "
                                      "faturasatirlari ORDER BY sirano")));
        QHash<int, std::pair<double, double>> sums;
        while (q.next()) {
            const LineAmounts la = lineAmounts(q.value(1).toDouble(), q.value(2).toDouble(),
                                               {q.value(3).toDouble(), q.value(4).toDouble(), 0, 0},
                                               q.value(5).toDouble());
            auto &s = sums[q.value(0).toInt()];
            s = {RoundCents(s.first + la.netTutar), RoundCents(s.second + la.vergiTutari)};
        }
        QVERIFY(q.exec(QStringLiteral(
            "SELECT turadi, borc, alacak, idno, carino FROM carihareketleri ORDER BY sirano")));
        QSet<QString> kinds;
        while (q.next()) {
            const QString kind = q.value(0).toString();
            kinds << kind;
            // The movement's amount is taken as the sum of both sides.
            const double amount = q.value(1).toDouble() + q.value(2).toDouble();
            if (kind.contains(u"Fatura")) {
                const auto s = sums.value(q.value(3).toInt());
                QCOMPARE(amount, RoundCents(s.first + s.second));
                QCOMPARE(q.value(1).toDouble() > 0, kind == u"Satış Faturası");
            } else if (kind == u"Tahsilat" || kind == u"Tediye") {
                const QVariantList entries = column(
                    m_a, QStringLiteral(
                             "SELECT ROUND(SUM(tutar), 2) FROM tahsilatsatirlari WHERE idno = %1")
                             .arg(q.value(3).toInt()));
                QCOMPARE(entries.value(0).toDouble(), amount);
            }
        }
        QCOMPARE(kinds,
                 (QSet<QString>{"Devir", "Satış Faturası", "İade Faturası", "Tahsilat", "Tediye"}));
        // Each card payment equals the credit of its collection's movement, and 1001 has at least
        // two card receipts.
        QCOMPARE(
            column(m_a, QStringLiteral("SELECT COUNT(*) FROM sanalposodemeleri p JOIN "
                                       "carihareketleri h ON h.idno = p.tahsilat"
                                       " AND h.turadi = 'Tahsilat' WHERE h.alacak <> p.tutar")),
            QVariantList{0});
        QVERIFY(
            column(m_a, QStringLiteral("SELECT COUNT(*) FROM sanalposodemeleri p JOIN tahsilatlar "
                                       "t ON t.idno = p.tahsilat WHERE t.carino = 1001"))
                .value(0)
                .toInt() >= 2);
    }

    // The rows cover more orders than states, fewer orders than states with one short order, and
    // no dealer orders with a balance count that does not fill whole orders.
    void biggerWorldsForBenchmarks_data()
    {
        QTest::addColumn<int>("dealerOrders");
        QTest::addColumn<int>("boardBalances");
        QTest::newRow("both grown") << 40 << 120;
        QTest::newRow("fewer dealer orders than states, one short balance order") << 5 << 7;
        QTest::newRow("no dealer orders, balances not a multiple of an order") << 0 << 87;
    }

    void biggerWorldsForBenchmarks()
    {
        QFETCH(int, dealerOrders);
        QFETCH(int, boardBalances);
        const QString name = QStringLiteral("big%1_%2").arg(dealerOrders).arg(boardBalances);
        QSqlDatabase db = make(name, 1, 300, dealerOrders, boardBalances);
        // Returns the first value of the query's first column, or an invalid QVariant when there
        // are no rows.
        const auto scalar = [&db](const QString &sql) { return column(db, sql).value(0); };

        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM siparisler WHERE carino = 1001")),
                 QVariant(dealerOrders));
        // Five dealer orders give 5 distinct states, 40 give 8 and 0 give 0.
        QCOMPARE(scalar(QStringLiteral(
                     "SELECT COUNT(DISTINCT durum) FROM siparisler WHERE carino = 1001")),
                 QVariant(qMin(8, dealerOrders))); // still one of each state first

        // A dealer of TEMSILCI's own salesman, none of the demo logins' accounts.
        QCOMPARE(scalar(QStringLiteral("SELECT c.saticino = k.saticino FROM cariler c, "
                                       "kullanicilar k WHERE c.carino = %1 AND k.adi = 'TEMSILCI'")
                            .arg(boardAccount)),
                 QVariant(1));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM kullanicilar WHERE carino = %1")
                            .arg(boardAccount)),
                 QVariant(0));

        // Every line of its orders is a balance, as BakiyelerVer2 selects them, priced as
        // the server prices a line, of a real stock with that stock's VAT.
        QSqlQuery q(db);
        // Selects lines as balances by the condition shown: order state not 8 and more ordered
        // than delivered. The last column is true only when the line's VAT, name and barcode match
        // its stock.
        QVERIFY(q.exec(
            QStringLiteral(
                "SELECT l.birimfiyat, l.miktar, l.ind1, l.ind2, l.ind3, l.ind4, l.kdv, l.tutar,"
                "       l.indirimtutar, l.nettutar, l.netbirimfiyat, l.vergitutari, l.kdvlitutar,"
                "       l.idno, l.kdv = s.kdv AND l.stokadi = s.adi AND l.barkod = s.barkod"
                "  FROM siparissatirlari l JOIN siparisler o ON o.idno = l.idno"
                "  JOIN stoklar s ON s.stokno = l.stokno"
                " WHERE o.carino = %1 AND o.durum <> 8 AND l.miktar > l.teslimedilen")
                .arg(boardAccount)));
        int balances = 0;
        QSet<double> rates;
        QHash<int, int> linesPerOrder;
        QHash<int, std::array<double, 4>> footers;
        while (q.next()) {
            ++balances;
            const LineAmounts la = lineAmounts(q.value(0).toDouble(), q.value(1).toDouble(),
                                               {q.value(2).toDouble(), q.value(3).toDouble(),
                                                q.value(4).toDouble(), q.value(5).toDouble()},
                                               q.value(6).toDouble());
            QCOMPARE(q.value(7).toDouble(), la.tutar);
            QCOMPARE(q.value(8).toDouble(), la.indirimTutar);
            QCOMPARE(q.value(9).toDouble(), la.netTutar);
            QCOMPARE(q.value(10).toDouble(), la.netBirimFiyat);
            QCOMPARE(q.value(11).toDouble(), la.vergiTutari);
            QCOMPARE(q.value(12).toDouble(), la.kdvliTutar);
            QVERIFY(q.value(14).toBool());
            rates << q.value(6).toDouble();
            const int idno = q.value(13).toInt();
            ++linesPerOrder[idno];
            auto &f = footers[idno];
            f = {RoundCents(f[0] + la.tutar), RoundCents(f[1] + la.indirimTutar),
                 RoundCents(f[2] + la.netTutar), RoundCents(f[3] + la.vergiTutari)};
        }
        // The balance count must equal both boardBalances and all the account's lines, so no line
        // of these orders is closed.
        QCOMPARE(balances, boardBalances);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM siparissatirlari l JOIN siparisler o"
                                       " ON o.idno = l.idno WHERE o.carino = %1")
                            .arg(boardAccount)),
                 QVariant(boardBalances));
        QVERIFY(rates.size() >= 2);
        // Each order holds between min(10, boardBalances) and 40 lines, so 7 balances make one
        // order of 7.
        for (const int lines : linesPerOrder)
            QVERIFY2(lines >= qMin(10, boardBalances) && lines <= 40,
                     qPrintable(QString::number(lines)));

        // Open orders with their footers and notes, each open state once before any repeats.
        QVERIFY(q.exec(QStringLiteral("SELECT idno, durum, tutar, indirimtutar, nettutar, vergi,"
                                      "       bizimmesaj, veren FROM siparisler WHERE carino = %1")
                           .arg(boardAccount)));
        QSet<int> states;
        int orders = 0;
        while (q.next()) {
            ++orders;
            states << q.value(1).toInt();
            const auto f = footers.value(q.value(0).toInt());
            QCOMPARE(q.value(2).toDouble(), f[0]);
            QCOMPARE(q.value(3).toDouble(), f[1]);
            QCOMPARE(q.value(4).toDouble(), f[2]);
            QCOMPARE(q.value(5).toDouble(), f[3]);
            // An order in state 1 may have no note; every other order must carry bizimmesaj.
            QVERIFY(q.value(1).toInt() == 1 || !q.value(6).toString().isEmpty());
            QCOMPARE(q.value(7).toString(), QStringLiteral("TEMSILCI"));
        }
        QCOMPARE(orders, int(linesPerOrder.size()));
        QSet<int> expectedStates;
        // The expected states are 1 to min(5, orders), so 3 orders must be in states 1, 2 and 3.
        for (int s = 1; s <= qMin(5, orders); ++s)
            expectedStates << s;
        QCOMPARE(states, expectedStates);

        // On TEMSILCI's board under every state it has orders in, by CariSepetVer's condition.
        for (const int state : std::as_const(states))
            QVERIFY2(column(db, QStringLiteral("SELECT c.carino FROM cariler c WHERE EXISTS"
                                               " (SELECT 1 FROM siparisler WHERE carino = c.carino"
                                               " AND durum = %1)")
                                    .arg(state))
                         .contains(boardAccount),
                     qPrintable(QString::number(state)));

        // Stock on customer orders must still match the open lines after the growth.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM stoklar s WHERE s.alinansiparis <> "
                                       "(SELECT COALESCE(SUM(l.miktar - l.teslimedilen), 0)"
                                       " FROM siparissatirlari l JOIN siparisler o ON o.idno = "
                                       "l.idno WHERE l.stokno = s.stokno AND o.durum <> 8)")),
                 QVariant(0));
        db.close();
    }

    void grownStatementAndLargeReceipt_data()
    {
        QTest::addColumn<int>("statementMovements");
        QTest::addColumn<int>("largeReceiptMb");
        QTest::newRow("grown statement, 1 MiB receipt") << 300 << 1;
        QTest::newRow("short grown statement, no scan") << 40 << 0;
        QTest::newRow("usual statement, 2 MiB receipt") << 0 << 2;
    }

    // Through the server's own handlers, as the statement tab asks for each document.
    void grownStatementAndLargeReceipt()
    {
        QFETCH(int, statementMovements);
        QFETCH(int, largeReceiptMb);
        const QString name =
            QStringLiteral("grown%1_%2").arg(statementMovements).arg(largeReceiptMb);
        QSqlDatabase db = make(name, 1, 300, 16, 0, statementMovements, largeReceiptMb);
        // The handlers are registered before dispatch. Calls then run on this thread against this
        // file, as config names it.
        registerAllMethods();
        AppServerConfig config;
        config.databasePath = db.databaseName();
        // The handlers' connection belongs to this file; the next row makes another.
        const auto closeHandlers = qScopeGuard([] { database::closeForThisThread(); });
        // Builds a call context for the method with user name test, dispatches it synchronously
        // and returns all reply values. table takes the last of them as a DataTable.
        const auto call = [&config](MethodId id, std::vector<WireValue> params) {
            CallContext ctx(config, methodInfo(id), std::move(params), QStringLiteral("test"));
            CallDispatcher::instance().dispatch(ctx);
            return ctx.replyValues();
        };
        const auto table = [&call](MethodId id, std::vector<WireValue> params) {
            return std::get<DataTable>(call(id, std::move(params)).back());
        };
        const auto cell = [](const DataTable &t, int row, const char *column) {
            return t.value(row, t.indexOf(QString::fromUtf8(column)));
        };

        // Only a grown statement has a known row count; the usual one is checked row by row alone.
        const DataTable statement = table(MethodId::CariEkstreVer, {qint64(1001)});
        if (statementMovements > 0)
            QCOMPARE(statement.rowCount(), statementMovements);
        QSet<QString> kinds;
        double balance = 0;
        // The running balance, borc − alacak rounded at each row, must equal BAKIYE. D is B above
        // zero, A below and a space at zero. For example, borc 100 and then alacak 40 gives 60 and
        // B.
        for (int r = 0; r < statement.rowCount(); ++r) {
            const QString kind = cell(statement, r, "TURADI").toString();
            const double borc = cell(statement, r, "BORC").toDouble();
            const double alacak = cell(statement, r, "ALACAK").toDouble();
            const qint64 idno = cell(statement, r, "IDNO").toLongLong();
            const QString where = QStringLiteral("%1 %2").arg(r).arg(kind);
            kinds << kind;
            // Nobody pays more than is owed at the time.
            if (kind == u"Tahsilat")
                QVERIFY2(alacak > 0 && alacak <= balance, qPrintable(where));
            balance = RoundCents(balance + borc - alacak);
            QCOMPARE(cell(statement, r, "BAKIYE").toDouble(), balance);
            QCOMPARE(cell(statement, r, "D").toString(), balance > 0   ? QStringLiteral("B")
                                                         : balance < 0 ? QStringLiteral("A")
                                                                       : QStringLiteral(" "));
            // An invoice's totals must carry the statement's document number, kind and amount, and
            // its line count must equal the lines FaturaGetir returns.
            if (kind.contains(u"Fatura")) {
                const DataTable totals = table(MethodId::FaturaAltGetir, {idno});
                const DataTable lines = table(MethodId::FaturaGetir, {qint64(1001), idno});
                QCOMPARE(cell(totals, 0, "EVRAKNO").toString(),
                         cell(statement, r, "EVRAK").toString());
                QCOMPARE(cell(totals, 0, "TURU").toString(), kind);
                QCOMPARE(cell(totals, 0, "KDVDAHIL").toDouble(), borc + alacak);
                QVERIFY2(lines.rowCount() > 0, qPrintable(where));
                QCOMPARE(cell(totals, 0, "SATIRSAYISI").toInt(), lines.rowCount());
                QCOMPARE(borc > 0, kind == u"Satış Faturası");
            } else if (kind == u"Tahsilat" || kind == u"Tediye") {
                const DataTable entries = table(MethodId::Tahsilat, {idno});
                QVERIFY2(entries.rowCount() > 0, qPrintable(where));
                double sum = 0;
                for (int e = 0; e < entries.rowCount(); ++e) {
                    sum = RoundCents(sum + cell(entries, e, "Tutar").toDouble());
                    QCOMPARE(cell(entries, e, "Türü").toString(), kind);
                }
                QCOMPARE(sum, borc + alacak);
                QCOMPARE(borc > 0, kind == u"Tediye");
            } else {
                QCOMPARE(kind, QStringLiteral("Devir"));
                QCOMPARE(r, 0);
            }
        }
        // The final running balance must equal the table's own debit minus credit for the account.
        QCOMPARE(balance,
                 RoundCents(column(db, QStringLiteral("SELECT SUM(borc) - SUM(alacak) FROM "
                                                      "carihareketleri WHERE carino = 1001"))
                                .value(0)
                                .toDouble()));
        // Only a statement of 300 or more movements is sure to show all five kinds.
        if (statementMovements >= 300)
            QCOMPARE(kinds, (QSet<QString>{"Devir", "Satış Faturası", "İade Faturası", "Tahsilat",
                                           "Tediye"}));

        // Every document behind a movement is the account's own, under the same number.
        QCOMPARE(
            column(db, QStringLiteral(
                           "SELECT COUNT(*) FROM carihareketleri h WHERE carino = 1001 AND"
                           " (turadi LIKE '%Fatura%' AND NOT EXISTS (SELECT 1 FROM faturalar f"
                           "   WHERE f.idno = h.idno AND f.carino = 1001 AND f.evrakno = h.evrak)"
                           "  OR turadi IN ('Tahsilat', 'Tediye') AND NOT EXISTS (SELECT 1 FROM"
                           "   tahsilatlar t WHERE t.idno = h.idno AND t.carino = 1001"
                           "   AND t.evrakno = h.evrak AND t.turu = h.turadi))")),
            QVariantList{0});

        // The newest card receipt carries the scan, and only when asked for.
        const int newest = column(db, QStringLiteral("SELECT MAX(p.sirano) FROM sanalposodemeleri p"
                                                     " JOIN tahsilatlar t ON t.idno = p.tahsilat"
                                                     " WHERE t.carino = 1001"))
                               .value(0)
                               .toInt();
        QVERIFY(newest > 0);
        const qint64 collection = column(db, QStringLiteral("SELECT tahsilat FROM sanalposodemeleri"
                                                            " WHERE sirano = %1")
                                                 .arg(newest))
                                      .value(0)
                                      .toLongLong();
        // SanalposSiranoVer of that collection must give the newest receipt's number.
        QCOMPARE(std::get<qint64>(call(MethodId::SanalposSiranoVer, {collection}).back()),
                 qint64(newest));
        const auto reply = call(MethodId::SAnalPosPdfVer, {qint64(newest)});
        const QByteArray pdf = std::get<QByteArray>(reply.back());
        // The reply's second value is the byte count of the PDF that comes last.
        QCOMPARE(std::get<qint64>(reply.at(1)), qint64(pdf.size()));
        QVERIFY(pdf.startsWith("%PDF-") && pdf.trimmed().endsWith("%%EOF"));
        // One MiB is 1 << 20, so 1 gives 1048576 and 2 gives 2097152. The PDF must be at least
        // that size and under 1.1 times it.
        const qint64 wanted = qint64(largeReceiptMb) << 20;
        if (largeReceiptMb > 0) {
            QVERIFY2(pdf.size() >= wanted && pdf.size() < wanted * 11 / 10,
                     qPrintable(QString::number(pdf.size())));
            QVERIFY(pdf.contains("/DCTDecode")); // the scan, as a picture
            QVERIFY(!attachedSlipScan(db, newest).isEmpty());
            QVERIFY(renderReceiptPdf(db, newest - 1).size() < 200000); // the others stay small
        } else {
            QVERIFY(pdf.size() < 200000);
            // Without a requested scan, nothing is stored under slipScanKey.
            QVERIFY(column(db, QStringLiteral("SELECT 1 FROM ayarlar WHERE anahtar = '%1'")
                                   .arg(slipScanKey))
                        .isEmpty());
        }
        db.close();
    }

    // The first 25 receipts must render as PDF, and an unknown receipt number gives an empty
    // result. The customer report renders for account 1001 and for 0, and is empty for 42.
    void documentsArePdf()
    {
        const QVariantList receipts = column(
            m_a, QStringLiteral("SELECT sirano FROM sanalposodemeleri ORDER BY sirano LIMIT 25"));
        QVERIFY(receipts.size() == 25);
        for (const QVariant &r : receipts) {
            const QByteArray pdf = renderReceiptPdf(m_a, r.toInt());
            QVERIFY2(pdf.startsWith("%PDF") && pdf.trimmed().endsWith("%%EOF"),
                     qPrintable(r.toString()));
        }
        QVERIFY(renderReceiptPdf(m_a, 999999).isEmpty());
        for (const int carino : {1001, 0}) {
            const QByteArray pdf = renderCustomerReportPdf(m_a, carino, testDay);
            QVERIFY(pdf.startsWith("%PDF") && pdf.trimmed().endsWith("%%EOF"));
        }
        QVERIFY(renderCustomerReportPdf(m_a, 42).isEmpty());
        // 1250.5 is read as 1250 lira and 50 kuruş.
        QCOMPARE(amountInWords(1250.5), QStringLiteral("bin iki yüz elli Türk Lirası elli Kuruş"));
        QCOMPARE(
            amountInWords(27766.96),
            QStringLiteral("yirmi yedi bin yedi yüz altmış altı Türk Lirası doksan altı Kuruş"));
    }
};

QTEST_MAIN(DemoDataTest)
#include "tst_demodata.moc"
