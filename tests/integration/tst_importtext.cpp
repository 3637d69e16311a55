// How the import reads what an ERP writes: numbers with a Turkish or an English decimal sign
// (and the ones that could be either), the CSV separator, Windows-1254 text, and text that
// was converted twice.

#include "importer.h"
#include "tablefile.h"

#include <QtTest>

// Each *_data slot fills a table whose rows run the slot of the same name once each. QFETCH reads
// a column by the name and type given to addColumn, and a mismatch in either fails the row at run
// time.
class ImportTextTest : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        // The decimal mode is stored as an int cast from imports::Decimal, and numbers() turns it
        // back with imports::Decimal(decimal).
        QTest::addColumn<int>("decimal"); // imports::Decimal
        QTest::addColumn<bool>("read");
        QTest::addColumn<double>("value");
        const int autoSign = int(imports::Decimal::Auto), comma = int(imports::Decimal::Comma),
                  point = int(imports::Decimal::Point);
        // When a number has both a dot and a comma, the expected values take the sign nearer the
        // end as the decimal one, so 1.234,56 and 1,234.56 both give 1234.56.
        QTest::newRow("Turkish, grouped") << "1.234,56" << autoSign << true << 1234.56;
        QTest::newRow("English, grouped") << "1,234.56" << autoSign << true << 1234.56;
        QTest::newRow("decimal comma") << "1234,5" << autoSign << true << 1234.5;
        QTest::newRow("decimal point") << "1234.5" << autoSign << true << 1234.5;
        QTest::newRow("whole") << "345" << autoSign << true << 345.0;
        // Two dots cannot both be decimal signs, so 1.234.567 is expected to read as thousands
        // groups, giving 1234567.
        QTest::newRow("millions grouped by dots") << "1.234.567" << autoSign << true << 1234567.0;
        // Three digits after the sign with a leading 0 are still expected to be a fraction, so
        // 0,125 gives 0.125 and not 125.
        QTest::newRow("below one, three places") << "0,125" << autoSign << true << 0.125;
        // Under Auto, 1.234 could mean 1234 or 1.234, so it is refused. The next two rows show
        // that the sign the file declares settles it.
        QTest::newRow("a thousand or a fraction") << "1.234" << autoSign << false << 0.0;
        QTest::newRow("the same, the file says comma") << "1.234" << comma << true << 1234.0;
        QTest::newRow("the same, the file says point") << "1.234" << point << true << 1.234;
        // Blanks inside and around the number are dropped, so " 12 500,00 " reads as 12500.
        QTest::newRow("blanks inside") << " 12 500,00 " << autoSign << true << 12500.0;
        QTest::newRow("negative") << "-5,5" << autoSign << true << -5.5;
        QTest::newRow("a unit after it") << "12 TL" << autoSign << false << 0.0;
        // Groups of other than three digits between separators are refused, as 1.23.4,5 shows.
        QTest::newRow("groups not of three") << "1.23.4,5" << autoSign << false << 0.0;
        QTest::newRow("two decimal signs") << "1,2,3" << comma << false << 0.0;
        QTest::newRow("a sign alone") << "," << autoSign << false << 0.0;
        // Exponent notation is refused, so 1e300 does not read.
        QTest::newRow("exponent") << "1e300" << autoSign << false << 0.0;
        QTest::newRow("empty") << "" << autoSign << false << 0.0;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(int, decimal);
        QFETCH(bool, read);
        QFETCH(double, value);
        double got = 0;
        QString why;
        // parseNumber returns whether it read the text and hands back the value and the reason
        // through the two pointers.
        QCOMPARE(imports::parseNumber(text, imports::Decimal(decimal), &got, &why), read);
        // A row that reads checks only the value, and a refused row checks only that a reason was
        // given.
        if (read)
            QCOMPARE(got, value);
        else
            QVERIFY2(!why.isEmpty(), "a refusal says why");
    }

    void separators_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<char>("separator");
        QTest::newRow("semicolon") << QByteArray("kod;adi;fiyat") << ';';
        QTest::newRow("comma") << QByteArray("kod,adi,fiyat") << ',';
        QTest::newRow("tab") << QByteArray("kod\tadi\tfiyat") << '\t';
        // Both commas sit inside quotes and must not count; outside the quotes only semicolons
        // separate the fields.
        QTest::newRow("commas inside quotes") << QByteArray("\"kod, no\";\"adi, uzun\";fiyat") << ';';
        // One semicolon and one comma tie, and the tie is expected to go to the semicolon.
        QTest::newRow("a tie, as Turkish Excel writes") << QByteArray("a;b,c") << ';';
    }
    void separators()
    {
        QFETCH(QByteArray, header);
        QFETCH(char, separator);
        QCOMPARE(csvSeparator(header), separator);
    }

    void turkishText()
    {
        // Windows-1254's own letters, and the Latin-1 ones it shares.
        QCOMPARE(fromWindows1254(QByteArray("\xD0\xDD\xDE\xF0\xFD\xFE\xC7\xD6\xDC\xE7\xF6\xFC")),
                 QStringLiteral("ĞİŞğışÇÖÜçöü"));
        QCOMPARE(fromWindows1254(QByteArray("\x80")), QStringLiteral("€"));
        // Turkish UTF-8 read as Windows-1254 and saved again is told; Turkish text is not.
        for (const QString &twice : {fromWindows1254(QStringLiteral("YAĞ FİLTRESİ").toUtf8()),
                                     fromWindows1254(QStringLiteral("ÇELİK").toUtf8()),
                                     QString::fromLatin1(QStringLiteral("şaft").toUtf8())})
            QVERIFY2(looksConvertedTwice(twice), qPrintable(twice));
        // Correct text must not be flagged, even with a letter outside Turkish or a plain ASCII
        // code, so the check cannot rest on non-ASCII letters alone.
        for (const QString &sound : {QStringLiteral("YAĞ FİLTRESİ"), QStringLiteral("ÇELİK ÖZ ÜRÜN"),
                                     QStringLiteral("Ä"), QStringLiteral("BOSCH 0986-452-041")})
            QVERIFY2(!looksConvertedTwice(sound), qPrintable(sound));
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(ImportTextTest)
#include "tst_importtext.moc"
