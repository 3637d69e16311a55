/*
 * Formats and parses floating-point numbers using patterns of '0', '#', '.', ',' and quoted
 * literals, split by ';' into sections for positive, negative and zero values. FormatFloat rounds
 * the value's shortest decimal text to the first section's decimal count. It switches to the zero
 * or negative section when that section exists, then trims, pads and groups the digits before
 * adding the prefix and suffix. ParseFloat removes the locale's separators and reads the result as
 * C-locale text. RoundCents rounds to two places, directly with doubles away from ties and through
 * FormatFloat otherwise.
 */
#include "numberpattern.h"

#include <QList>

#include <cmath>

namespace {

struct Section
{
    QString prefix, suffix;
    int minInt = 0;  // '0' before the point
    int minDec = 0;  // up to the last '0' after the point
    int maxDec = 0;  // every placeholder after the point
    bool grouping = false;
    bool hasPoint = false;
};

// Semicolons inside single or double quotes do not split, and an unclosed quote runs to the end.
// "0;(0);" gives three sections, the last of them empty.
QList<QStringView> splitSections(QStringView pattern)
{
    QList<QStringView> sections;
    QChar quote;
    qsizetype start = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections.append(pattern.mid(start, i - start));
            start = i + 1;
        }
    }
    sections.append(pattern.mid(start));
    return sections;
}

// Literals before the first placeholder go to the prefix. Later ones wait in pendingLiteral, and
// only those after the last placeholder become the suffix. For example, "$#,##0.00 USD" gives
// prefix "$", minInt 1, minDec 2, maxDec 2, grouping on and suffix " USD".
Section parseSection(QStringView text)
{
    Section s;
    bool seenPlaceholder = false;
    bool afterPoint = false;
    int decPlaces = 0;
    QString pendingLiteral;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            // An unclosed quote takes the rest of the section as literal text and ends the loop.
            const qsizetype end = text.indexOf(c, i + 1);
            const QStringView literal = text.mid(i + 1, end < 0 ? -1 : end - i - 1);
            (seenPlaceholder ? pendingLiteral : s.prefix) += literal;
            i = end < 0 ? text.size() : end;
            continue;
        }
        if (c == u'0' || c == u'#') {
            seenPlaceholder = true;
            pendingLiteral.clear(); // literals between placeholders are not kept
            if (afterPoint) {
                ++decPlaces;
                if (c == u'0')
                    s.minDec = decPlaces;
            } else if (c == u'0') {
                ++s.minInt;
            }
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            s.hasPoint = true;
            seenPlaceholder = true;
            pendingLiteral.clear();
        } else if (c == u',' && !afterPoint) {
            s.grouping = true;
            seenPlaceholder = true;
        } else {
            (seenPlaceholder ? pendingLiteral : s.prefix) += c;
        }
    }
    s.suffix = pendingLiteral;
    s.maxDec = decPlaces;
    return s;
}

// |value| rounded half away from zero to `decimals` places: integer and fraction digits.
void roundedDigits(double value, int decimals, QString &intPart, QString &fracPart)
{
    // Rounding works on the shortest decimal text, so 2.675 reads as "2.675" and rounds to 2.68,
    // although its binary value lies just below.
    QString digits = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = digits.indexOf(u'.');
    intPart = point < 0 ? digits : digits.left(point);
    fracPart = point < 0 ? QString() : digits.mid(point + 1);
    if (fracPart.size() > decimals) {
        // Only the first dropped digit decides the direction. Since the sign was removed, this
        // gives half away from zero.
        const bool up = fracPart[decimals] >= u'5';
        fracPart.truncate(decimals);
        if (up) {
            QString all = intPart + fracPart;
            qsizetype i = all.size() - 1;
            // Carries through nines. For 9.996 to two places, "999" becomes "000" with no digit
            // left to raise, so a "1" is prepended, giving intPart "10" and fracPart "00".
            for (; i >= 0; --i) {
                if (all[i] == u'9') {
                    all[i] = u'0';
                } else {
                    all[i] = QChar(all[i].unicode() + 1);
                    break;
                }
            }
            if (i < 0)
                all.prepend(u'1');
            intPart = all.left(all.size() - decimals);
            fracPart = all.right(decimals);
        }
    }
    while (fracPart.size() < decimals)
        fracPart += u'0';
    // Leading zeros go, but one digit always stays, so a zero whole part remains "0" for
    // FormatFloat's checks.
    while (intPart.size() > 1 && intPart[0] == u'0')
        intPart.remove(0, 1);
}

bool isZero(const QString &intPart, const QString &fracPart)
{
    for (const QString *part : {&intPart, &fracPart})
        for (const QChar c : *part)
            if (c != u'0')
                return false;
    return true;
}

QString generalFormat(double value, const QLocale &locale)
{
    // Uses 15 significant digits with the exponent letter upper-cased, so 1e20 becomes "1E+20".
    QString text = QString::number(value, 'g', 15).toUpper();
    text.replace(u'.', locale.decimalPoint());
    return text;
}

} // namespace

QString FormatFloat(QStringView pattern, double value, const QLocale &locale)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN") : value > 0 ? QStringLiteral("INF")
                                                                     : QStringLiteral("-INF");
    if (pattern.isEmpty())
        return generalFormat(value, locale);

    const QList<QStringView> sections = splitSections(pattern);
    Section section = parseSection(sections[0]);
    QString intPart, fracPart;
    roundedDigits(value, section.maxDec, intPart, fracPart);
    // The sign is decided after rounding, so -0.004 with "0.00" prints "0.00" and not "-0.00".
    bool negative = value < 0 && !isZero(intPart, fracPart);

    // The zero section applies when the value rounds to zero under the first section's decimals.
    // Its digits are then rebuilt from 0 with the zero section's own count.
    if (isZero(intPart, fracPart) && sections.size() >= 3 && !sections[2].isEmpty()) {
        section = parseSection(sections[2]);
        negative = false;
        roundedDigits(0, section.maxDec, intPart, fracPart);
    } else if (negative && sections.size() >= 2 && !sections[1].isEmpty()) {
        section = parseSection(sections[1]);
        negative = false; // the section writes its own sign
        // Rounded again, because this section may ask for a different number of decimals.
        roundedDigits(value, section.maxDec, intPart, fracPart);
    }

    // Trailing zeros beyond the '0' places are dropped, so 1.5 with "0.###" gives "1.5".
    while (fracPart.size() > section.minDec && fracPart.endsWith(u'0'))
        fracPart.chop(1);
    // Clearing a zero whole part before padding lets '#' positions print nothing. For example, 0.5
    // with "#.00" gives ".50", while "0.00" gives "0.50".
    if (intPart == u"0")
        intPart.clear();
    while (intPart.size() < section.minInt)
        intPart.prepend(u'0');
    if (section.grouping) {
        const QString group = locale.groupSeparator();
        // Separators are inserted from the right. For "1234567" the inserts go at 4 and then at 1,
        // giving "1,234,567" in the C locale.
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, group);
    }

    QString out = section.prefix;
    if (negative)
        out += u'-';
    out += intPart;
    // A point in the pattern with no digits left after it prints no separator, so 2.0 with "0.##"
    // gives "2".
    if (section.hasPoint && !fracPart.isEmpty())
        out += locale.decimalPoint() + fracPart;
    out += section.suffix;
    return out;
}

bool ParseFloat(QStringView text, double &value, const QLocale &locale)
{
    QString plain = text.trimmed().toString();
    // Group separators are removed wherever they stand, so "1,2,3" reads as 123 in a locale that
    // groups with commas.
    plain.remove(locale.groupSeparator());
    plain.replace(locale.decimalPoint(), QStringLiteral("."));
    if (plain.startsWith(u'.'))
        plain.prepend(u'0');
    else if (plain.startsWith(u"-."))
        plain.insert(1, u'0');
    bool ok = false;
    const double v = plain.toDouble(&ok); // C locale: '.' only
    // On failure, value keeps whatever it held before.
    if (ok)
        value = v;
    return ok;
}

double RoundCents(double value)
{
    // Away from a tie the nearest cent of the binary value is the nearest cent of its
    // shortest decimal form, and cents / 100 is the double that form's text reads as. For
    // |value| < 1e7 the product and the shortest form are each within 1e-7 cents, so a
    // fraction more than 1e-6 from a half decides alone; prices pass here a million times
    // in a large list, and the text below costs microseconds.
    if (std::fabs(value) < 1e7) {
        const double cents = value * 100;
        const double below = std::floor(cents);
        const double fraction = cents - below;
        // Example: 1.005 * 100 is 100.49999999999999, within 1e-6 of a half, so it goes through
        // the text route and gives 1.01.
        if (std::fabs(fraction - 0.5) > 1e-6) {
            const double rounded = fraction > 0.5 ? below + 1 : below;
            return rounded == 0 ? 0.0 : rounded / 100; // never -0, as the text gives none
        }
    }
    // Large values and near-ties go through FormatFloat, whose rounding reads the shortest decimal
    // text.
    return FormatFloat(u"0.00", value, QLocale::c()).toDouble();
}
