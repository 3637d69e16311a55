/*
 * Checks FormatFloat, ParseFloat and RoundCents against a Turkish default locale, where the
 * decimal mark is a comma and the group mark a dot. The table rows pin down the pattern language:
 * '0' and '#' digit slots, ',' for grouping, '.' for decimals, ';' for positive, negative and zero
 * sections, and literal text, with an empty pattern giving a general form. Rounding goes half away
 * from zero on the shortest decimal form of the double, so 1.005 gives 1,01. A further slot feeds
 * RoundCents a million values and demands the same bits that formatting to two decimals and
 * reading back yields.
 */
#include "numberpattern.h"

#include <QTest>

#include <QRandomGenerator>

#include <bit>
#include <cmath>
#include <limits>

class tst_NumberPattern : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formatFloat_data();
    void formatFloat();
    void formatFloatOtherLocale();
    void formatFloatNonFinite();
    void parseFloat_data();
    void parseFloat();
    void roundCentsIsTheTextsRounding();
};

void tst_NumberPattern::initTestCase()
{
    // Set before any row runs so that the overload without a locale argument formats with Turkish
    // marks; formatFloat checks that it agrees with an explicit Turkish locale.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

void tst_NumberPattern::formatFloat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    // Grouping comes out in threes with dots, as 1234567.5 → 1.234.567,50.
    const QString money = QStringLiteral("#,###,##0.00");
    QTest::newRow("grouped millions") << 1234567.5 << money << QStringLiteral("1.234.567,50");
    // With no 0 before the decimal mark the integer part may vanish: 0.5 becomes ,50, a form
    // ParseFloat must read back.
    QTest::newRow("no integer digit") << 0.5 << QStringLiteral("#,###,##.00") << QStringLiteral(",50");
    QTest::newRow("two integer digits") << 5.0 << QStringLiteral("#,###,##00.00") << QStringLiteral("05,00");
    // A null pattern picks the general form: no grouping, no trailing zeros, and at most 15
    // significant digits, so 0.1 + 0.2, stored as 0.30000000000000004, prints as 0,3.
    QTest::newRow("general format") << 2.5 << QString() << QStringLiteral("2,5");
    QTest::newRow("general format negative") << -2.5 << QString() << QStringLiteral("-2,5");
    QTest::newRow("general format no grouping") << 1234567.5 << QString() << QStringLiteral("1234567,5");
    QTest::newRow("general format whole") << 42.0 << QString() << QStringLiteral("42");
    QTest::newRow("general format 15 digits") << 0.1 + 0.2 << QString() << QStringLiteral("0,3");
    QTest::newRow("85.5") << 85.5 << money << QStringLiteral("85,50");
    QTest::newRow("102.6") << 102.6 << money << QStringLiteral("102,60");
    QTest::newRow("307.8") << 307.8 << money << QStringLiteral("307,80");
    // The double for 1.005 lies slightly below 1.005, yet it rounds up because rounding works on
    // the shortest decimal text, not on the exact binary value.
    QTest::newRow("half up on shortest form") << 1.005 << QStringLiteral("0.00") << QStringLiteral("1,01");
    QTest::newRow("half away from zero") << -1.005 << QStringLiteral("0.00") << QStringLiteral("-1,01");
    QTest::newRow("below half") << 1.0049 << QStringLiteral("0.00") << QStringLiteral("1,00");
    // 0.125 is exact in binary and a true tie; half away from zero gives 0,13.
    QTest::newRow("0.125") << 0.125 << QStringLiteral("0.00") << QStringLiteral("0,13");
    QTest::newRow("whole half up") << 2.5 << QStringLiteral("0") << QStringLiteral("3");
    QTest::newRow("whole half away") << -0.5 << QStringLiteral("0") << QStringLiteral("-1");
    // A carry out of the cents runs through every digit: 999.995 → 1000,00, and with grouping it
    // opens a new group, 1.000.000,00.
    QTest::newRow("carry into thousands") << 999.995 << QStringLiteral("0.00") << QStringLiteral("1000,00");
    QTest::newRow("carry with grouping") << 999999.995 << money << QStringLiteral("1.000.000,00");
    QTest::newRow("zero") << 0.0 << money << QStringLiteral("0,00");
    QTest::newRow("rounds to zero") << 0.004 << QStringLiteral("0.00") << QStringLiteral("0,00");
    // A result that rounds to zero drops its sign, as does a signed zero itself.
    QTest::newRow("no minus for negative zero") << -0.004 << QStringLiteral("0.00") << QStringLiteral("0,00");
    QTest::newRow("no minus for -0.0") << -0.0 << money << QStringLiteral("0,00");
    // The negative section brings its own minus or brackets, so the value is formatted by
    // magnitude, as -5 → (5,00).
    QTest::newRow("positive section") << 1234.5 << QStringLiteral(",0.00 TL;-,0.00 TL") << QStringLiteral("1.234,50 TL");
    QTest::newRow("negative section") << -1234.5 << QStringLiteral(",0.00 TL;-,0.00 TL") << QStringLiteral("-1.234,50 TL");
    QTest::newRow("negative section in brackets") << -5.0 << QStringLiteral("0.00;(0.00)") << QStringLiteral("(5,00)");
    QTest::newRow("zero section") << 0.0 << QStringLiteral("0.00;-0.00;'Sıfır'") << QStringLiteral("Sıfır");
    // The zero section is chosen after rounding: 0.001 shows as 0,00 and so takes 'yok'.
    QTest::newRow("rounded zero takes zero section") << 0.001 << QStringLiteral("0.00;-0.00;yok") << QStringLiteral("yok");
    // An empty negative section falls back to the positive one with a leading minus, as when there
    // is no negative section at all.
    QTest::newRow("empty negative section") << -3.0 << QStringLiteral("0.00;;yok") << QStringLiteral("-3,00");
    QTest::newRow("minus without negative section") << -1234567.5 << money << QStringLiteral("-1.234.567,50");
    QTest::newRow("optional decimals dropped") << 1.0 << QStringLiteral("0.##") << QStringLiteral("1");
    QTest::newRow("optional decimals kept") << 1.5 << QStringLiteral("0.##") << QStringLiteral("1,5");
    QTest::newRow("leading zeros") << 123.0 << QStringLiteral("000000") << QStringLiteral("000123");
    QTest::newRow("grouped zeros") << 5.0 << QStringLiteral("0,000") << QStringLiteral("0.005");
    QTest::newRow("grouped whole") << 1000000.0 << QStringLiteral("#,##0") << QStringLiteral("1.000.000");
    QTest::newRow("three digits no separator") << 999.0 << QStringLiteral("#,##0") << QStringLiteral("999");
    QTest::newRow("quoted suffix") << 5.0 << QStringLiteral("0 'adet'") << QStringLiteral("5 adet");
    QTest::newRow("quoted prefix") << 7.25 << QStringLiteral("\"KDV \"0.00") << QStringLiteral("KDV 7,25");
    QTest::newRow("large") << 12345678901.25 << money << QStringLiteral("12.345.678.901,25");
    QTest::newRow("tiny") << 1e-300 << QStringLiteral("0.00") << QStringLiteral("0,00");
}

void tst_NumberPattern::formatFloat()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(FormatFloat(pattern, value), expected);
    // The same row must hold with an explicit locale, matching the default set in initTestCase.
    QCOMPARE(FormatFloat(pattern, value, QLocale(QLocale::Turkish)), expected);
}

void tst_NumberPattern::formatFloatOtherLocale()
{
    const QLocale c = QLocale::c();
    // In the C locale the marks swap: a comma groups and a dot separates decimals.
    QCOMPARE(FormatFloat(u"#,###,##0.00", 1234567.5, c), QStringLiteral("1,234,567.50"));
    QCOMPARE(FormatFloat(u"", 2.5, c), QStringLiteral("2.5"));
}

void tst_NumberPattern::formatFloatNonFinite()
{
    // Never a crash or an endless carry; some text comes back.
    QVERIFY(!FormatFloat(u"0.00", std::numeric_limits<double>::quiet_NaN()).isEmpty());
    QVERIFY(!FormatFloat(u"0.00", std::numeric_limits<double>::infinity()).isEmpty());
}

void tst_NumberPattern::parseFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    // Rows mirror what FormatFloat can emit in Turkish: a bare leading decimal comma, dot grouping
    // and an optional minus.
    QTest::newRow("leading decimal comma") << QStringLiteral(",50") << true << 0.5;
    QTest::newRow("grouped") << QStringLiteral("1.234,56") << true << 1234.56;
    QTest::newRow("negative grouped") << QStringLiteral("-1.234,56") << true << -1234.56;
    QTest::newRow("negative leading comma") << QStringLiteral("-,5") << true << -0.5;
    QTest::newRow("ungrouped") << QStringLiteral("1234,5") << true << 1234.5;
    QTest::newRow("whole") << QStringLiteral("12") << true << 12.0;
    QTest::newRow("surrounding space") << QStringLiteral(" 7,25 ") << true << 7.25;
    QTest::newRow("formatted round trip") << FormatFloat(u"#,###,##0.00", 1234567.5, QLocale(QLocale::Turkish))
                                          << true << 1234567.5;
    QTest::newRow("letters") << QStringLiteral("abc") << false << 0.0;
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("two decimal commas") << QStringLiteral("1,2,3") << false << 0.0;
    QTest::newRow("trailing text") << QStringLiteral("12,5 TL") << false << 0.0;
}

void tst_NumberPattern::parseFloat()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // -999 is a sentinel that no row expects, so a failed parse that wrote anything is caught.
    double parsed = -999.0;
    QCOMPARE(ParseFloat(text, parsed), ok);
    if (ok)
        QCOMPARE(parsed, value);
    else
        QCOMPARE(parsed, -999.0); // untouched on failure
}

QTEST_GUILESS_MAIN(tst_NumberPattern)
#include "tst_numberpattern.moc"

// RoundCents takes a short way away from ties; it must give, bit for bit, the double that
// the value's "0.00" text reads back as, ties, signs and large values included.
void tst_NumberPattern::roundCentsIsTheTextsRounding()
{
    const auto byText = [](double v) { return FormatFloat(u"0.00", v, QLocale::c()).toDouble(); };
    // Fixed cases first: signed zeros, known ties such as 1.005 and 2.675, magnitudes near 1e7 and
    // 1e15, repeating fractions, then NaN and infinity.
    std::vector<double> values{0.0,     -0.0,    1.005,   2.675,  -1.005, 0.125,   -0.125, 0.005,
                               -0.004,  -0.005,  1e-9,    -1e-9,  9999999.995, 1e7 + 0.005,
                               1e15,    -123456789.125, 0.1 + 0.2, 1.0 / 3, 2.0 / 3, 49.995,
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()};
    // A fixed seed keeps the 1,000,000 generated values the same on every run, so a failure can be
    // reproduced.
    QRandomGenerator random(11);
    for (int i = 0; i < 200000; ++i) {
        // bounded(-3, 9) excludes 9, so magnitudes run from 1e-3 to 1e8 and each value is spread
        // over plus or minus that magnitude.
        const double magnitude = std::pow(10.0, random.bounded(-3, 9));
        values.push_back((random.generateDouble() * 2 - 1) * magnitude);
        // Decimal ties and their neighbours, as prices times rates make them.
        const double tie = double(random.bounded(-10000000, 10000000)) / 1000 + 0.005;
        values.push_back(tie);
        values.push_back(std::nextafter(tie, 0.0));
        values.push_back(std::nextafter(tie, 1e300));
        // A price of 1 to 99999 cents times a rate of 41 to 100 percent: 12345 cents at 82 gives
        // 123.45 * 82 / 100.
        values.push_back(double(random.bounded(1, 100000)) * 0.01 * (100 - random.bounded(0, 60)) / 100);
    }
    for (const double v : values) {
        const double fast = RoundCents(v), text = byText(v);
        // bit_cast compares exact bits, so 0.0 against -0.0 counts as a mismatch; NaNs are exempt
        // because their bits need not agree.
        if (std::bit_cast<quint64>(fast) != std::bit_cast<quint64>(text) && !(std::isnan(fast) && std::isnan(text)))
            QFAIL(qPrintable(QStringLiteral("RoundCents(%1) = %2, its text reads %3")
                                 .arg(v, 0, 'g', 17)
                                 .arg(fast, 0, 'g', 17)
                                 .arg(text, 0, 'g', 17)));
    }
}
