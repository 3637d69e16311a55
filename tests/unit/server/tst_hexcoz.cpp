/*
 * Tests HexCoz, which turns text into bytes two hex digits at a time, in either case. An odd last
 * digit becomes a byte of its own, and any character other than an ASCII hex digit raises
 * ConversionError.
 */
#include "errors.h"
#include "hexcoz.h"

#include <QTest>

class tst_HexCoz : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data();
    void decodes();
    void rejectsNonHexPairs_data();
    void rejectsNonHexPairs();
    void decodesWholePicture();
};

void tst_HexCoz::decodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("mixed case") << QStringLiteral("FF00a1") << QByteArray("\xff\x00\xa1", 3);
    QTest::newRow("empty") << QString() << QByteArray();
    // The lone last digit becomes its own byte: "ABC" gives 0xAB, then 0x0C.
    QTest::newRow("odd length") << QStringLiteral("ABC") << QByteArray("\xab\x0c", 2);
    QTest::newRow("single digit") << QStringLiteral("7") << QByteArray("\x07", 1);
    QTest::newRow("all digits") << QStringLiteral("0123456789abcdefABCDEF")
                                << QByteArray("\x01\x23\x45\x67\x89\xab\xcd\xef\xab\xcd\xef", 11);
    QTest::newRow("zero bytes") << QStringLiteral("0000") << QByteArray(2, '\0');
}

void tst_HexCoz::decodes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(HexCoz(text), bytes);
}

void tst_HexCoz::rejectsNonHexPairs_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("G1") << QStringLiteral("G1");
    QTest::newRow("digit and space") << QStringLiteral("1 ");
    QTest::newRow("bad pair after good ones") << QStringLiteral("FF00zz");
    QTest::newRow("bad odd last char") << QStringLiteral("FFg");
    QTest::newRow("0x prefix") << QStringLiteral("0xFF");
    QTest::newRow("minus") << QStringLiteral("-1");
    // A fullwidth digit or a dotless ı counts as a digit or letter in Unicode, yet is not an ASCII
    // hex digit, so it must be refused.
    QTest::newRow("fullwidth digit") << QStringLiteral("１２");
    QTest::newRow("Turkish dotless i") << QStringLiteral("ıA");
}

void tst_HexCoz::rejectsNonHexPairs()
{
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(ConversionError, HexCoz(text));
}

void tst_HexCoz::decodesWholePicture()
{
    QByteArray picture;
    // Since 7 is odd, char(i * 7) runs through all 256 byte values every 256 steps; both the
    // upper- and lowercase hex text must decode back to the same bytes.
    for (int i = 0; i < 70000; ++i)
        picture.append(char(i * 7));
    QCOMPARE(HexCoz(QString::fromLatin1(picture.toHex().toUpper())), picture);
    QCOMPARE(HexCoz(QString::fromLatin1(picture.toHex())), picture);
}

QTEST_GUILESS_MAIN(tst_HexCoz)
#include "tst_hexcoz.moc"
