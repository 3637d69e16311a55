// Number helpers, dataset tests, folders, address encoding and the retrying opener.

#include "baglantiac.h"
#include "datasethelpers.h"
#include "fakeidentitysources.h"
#include "folders.h"
#include "numberpattern.h"
#include "scriptedplatform.h"
#include "tsqlconnection.h"
#include "urlkodla.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Binds a system-chosen loopback port and frees it again, so a connection to it is refused at
// once.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// A connection with only the host and port set, owned by the returned pointer.
std::unique_ptr<TSQLConnection> connectionTo(quint16 port)
{
    auto c = std::make_unique<TSQLConnection>();
    c->SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    c->SetParam(QStringLiteral("Port"), QString::number(port));
    return c;
}
} // namespace

class CommonHelpersTest : public QObject
{
    Q_OBJECT

private slots:
    // The Turkish locale is set once for all tests, so the default QLocale uses a decimal comma
    // and dot grouping, as in "1.234.567,50".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    // Half-way cases round away from zero at the cent: 1.005 gives 1.01, -1.005 gives -1.01, and
    // 0.004 gives 0. The product 85.5*0.2 is not exactly 17.1 in binary, yet it must round to it.
    void yuvarla_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("half") << 0.5 << 0.5;
        QTest::newRow("85.5") << 85.5 << 85.5;
        QTest::newRow("102.6") << 102.6 << 102.6;
        QTest::newRow("307.8") << 307.8 << 307.8;
        QTest::newRow("half cent up") << 1.005 << 1.01;
        QTest::newRow("half cent away from zero") << -1.005 << -1.01;
        QTest::newRow("thousands") << 1234567.456 << 1234567.46;
        QTest::newRow("below a cent") << 0.004 << 0.0;
        QTest::newRow("zero") << 0.0 << 0.0;
        QTest::newRow("vat of a line") << 85.5 * 0.2 << 17.1;
    }
    void yuvarla()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(Yuvarla(value), expected);
    }

    // The quick path must give exactly what the text round trip gives: format with
    // "#,###,##.00", drop the grouping, read back. Amounts in kuruş and tenths of kuruş,
    // products of prices and rates, sums of many cents, big and negative ones.
    void yuvarlaAgreesWithTheTextRoundTrip()
    {
        const QLocale tr;
        // Formats with two decimals and grouping, then strips the group separator so that
        // ParseFloat reads a plain number. Adding 0.0 turns -0.0 into +0.0.
        const auto metinle = [&tr](double v) {
            QString t = FormatFloat(u"#,###,##.00", v, tr);
            t.remove(tr.groupSeparator());
            double r = 0;
            ParseFloat(t, r, tr);
            return r + 0.0;
        };
        quint64 x = 88172645463325252ull; // xorshift: the same values every run
        // Shifts by 13, 7 and 17 over 64 bits, and each call advances x.
        const auto sonraki = [&x] {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            return x;
        };
        double toplam = 0;
        for (int i = 0; i < 200000; ++i) {
            // The remainder runs from 0 to 2000000000, so kurus spans -1000000000 to 1000000000.
            const double kurus = double(qint64(sonraki() % 2000000001) - 1000000000);
            // From each kurus come six values: the amount, tenths of it, an 18% rate, two
            // discounts of 5% and 12.5% one after the other, a running sum that grows by a
            // hundredth of the amount each round, and a large value with a fractional part.
            const double degerler[] = {kurus / 100,
                                       kurus / 1000,
                                       kurus / 100 * 0.18,
                                       kurus / 100 * (1 - 0.05) * (1 - 0.125),
                                       (toplam += kurus / 100 * 0.01),
                                       kurus * 1000.005};
            // 200000 rounds of 6 values give 1.2 million comparisons. The first mismatch prints
            // all three numbers with 17 significant digits so that the difference is visible.
            for (const double v : degerler)
                if (Yuvarla(v) != metinle(v))
                    QFAIL(qPrintable(QStringLiteral("%1: %2 against %3")
                                         .arg(v, 0, 'g', 17)
                                         .arg(Yuvarla(v), 0, 'g', 17)
                                         .arg(metinle(v), 0, 'g', 17)));
        }
    }

    // Only the Float column gets the amount format. Currency and Bcd keep no format, and Integer
    // is shown without grouping.
    void floatColumnsOnlyGetTheAmountFormat()
    {
        DataTable t({{QStringLiteral("F"), FieldType::Float, 0},
                     {QStringLiteral("C"), FieldType::Currency, 0},
                     {QStringLiteral("B"), FieldType::Bcd, 0},
                     {QStringLiteral("I"), FieldType::Integer, 0}});
        t.appendRow({1234567.5, 1234567.5, 1234567.5, 1234567});
        OndalikBicimle(t);
        QCOMPARE(t.displayText(0, 0), QStringLiteral("1.234.567,50"));
        QCOMPARE(t.displayFormat(1), QString());
        QCOMPARE(t.displayFormat(2), QString());
        QCOMPARE(t.displayText(0, 3), QStringLiteral("1234567"));
    }

    // DoluMu is true only once the table has a row. With nothing selected, SeciliVarMi leaves the
    // cursor at the end. After row 2's second column is set to 1, it stops there and RecNo reads
    // 2.
    void seciliVarMi()
    {
        DataTable t({{QStringLiteral("SIRANO"), FieldType::Integer, 0},
                     {QStringLiteral("SEC"), FieldType::Integer, 0}});
        QVERIFY(!DoluMu(t));
        QVERIFY(!SeciliVarMi(t));
        for (int i = 1; i <= 4; ++i)
            t.appendRow({i, 0});
        QVERIFY(DoluMu(t));
        QVERIFY(!SeciliVarMi(t));
        QVERIFY(t.Eof()); // walked to the end
        t.setValue(2, 1, 1);
        QVERIFY(SeciliVarMi(t));
        QCOMPARE(t.RecNo(), 2); // left on the row found
        // A default-constructed table also counts as empty.
        QVERIFY(!DoluMu(DataTable()));
    }

    void urlKodla_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        // Only characters that a URL does not allow are encoded. The blank becomes %20 and Turkish
        // letters become their UTF-8 bytes in percent form, while ?, &, = and : are kept.
        QTest::newRow("blank in query")
            << QStringLiteral("http://h/formmailgonder.aspx?carino=0&kullanici= &id=AB12")
            << QStringLiteral("http://h/formmailgonder.aspx?carino=0&kullanici=%20&id=AB12");
        QTest::newRow("Turkish letters")
            << QStringLiteral("http://h:8080/a/şöz?q=İğ")
            << QStringLiteral("http://h:8080/a/%C5%9F%C3%B6z?q=%C4%B0%C4%9F");
        QTest::newRow("nothing to do") << QStringLiteral("https://www.trelvan.com.tr/")
                                       << QStringLiteral("https://www.trelvan.com.tr/");
    }
    void urlKodla()
    {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        QCOMPARE(UrlKodla(address), expected);
    }

    // AyarKlasoru joins the roaming folder with a fixed subfolder and creates that subfolder.
    // BelgelerKlasoru returns the documents folder as it was set. The test values apply only while
    // sources is in scope.
    void folders()
    {
        QTemporaryDir dir;
        FakeIdentitySources sources;
        sources.roaming = dir.path() + QStringLiteral("/roaming");
        sources.documents = dir.path() + QStringLiteral("/Belgeler");
        const QString settings = AyarKlasoru();
        QCOMPARE(settings, dir.path() + QStringLiteral("/roaming/trelvanoto"));
        QVERIFY(QFileInfo(settings).isDir()); // created
        QCOMPARE(BelgelerKlasoru(), dir.path() + QStringLiteral("/Belgeler"));
    }

    // Report 0 stays silent; report 1 shows one error box with a single button.
    void baglantiAcRetriesThenReports_data()
    {
        QTest::addColumn<int>("report");
        QTest::newRow("silent") << 0;
        QTest::newRow("with message") << 1;
    }
    void baglantiAcRetriesThenReports()
    {
        QFETCH(int, report);
        ScriptedPlatform platform;
        auto c = connectionTo(closedPort());
        // Against a refused port the opener gives up and returns false, and the connection stays
        // closed.
        QVERIFY(!BaglantiAc(*c, report, 1));
        QVERIFY(!c->Connected());
        QCOMPARE(platform.messages.size(), report == 1 ? 1 : 0);
        if (report == 1) {
            QCOMPARE(platform.messages[0].text,
                     QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
            QCOMPARE(platform.messages[0].title, QStringLiteral("Hata"));
            QCOMPARE(platform.messages[0].buttons, QStringList{QStringLiteral("Tamam")});
        }
    }

    // The 5500 ms lower bound comes from the stated counts. The 20000 ms upper bound stops a
    // runaway wait from passing. The elapsed time is printed if the check fails.
    void baglantiAcWaitsTheRealPauses()
    {
        // Once with the real constants: 11 refused attempts, 500 ms after each.
        QElapsedTimer timer;
        timer.start();
        auto c = connectionTo(closedPort());
        QVERIFY(!BaglantiAc(*c, 0));
        const qint64 ms = timer.elapsed();
        QVERIFY2(ms >= 11 * 500 && ms < 20000, qPrintable(QString::number(ms)));
    }
};

QTEST_MAIN(CommonHelpersTest)
#include "tst_commonhelpers.moc"
