/*
 * Keeps a money amount in a line edit in two forms: plain grouped digits while the field has the
 * focus, and FormatFloat with the display pattern otherwise. focusInEvent reads the patterned text
 * back as a number and regroups it, and focusOutEvent formats it with the pattern again. Every
 * user edit runs yazarkenBicimle, which rebuilds the text and puts the cursor back after the same
 * count of digits, signs and decimal separators. value reads either form by removing "TL" before
 * ParseFloat.
 */
#include "parakutusu.h"

#include "numberpattern.h"

#include <QLocale>

ParaKutusu::ParaKutusu(const QString &pattern, QWidget *parent)
    : QLineEdit(parent), m_pattern(pattern)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValue(0);
    // textEdited fires only for user edits, not for setText, so the reformatting never triggers
    // itself.
    connect(this, &QLineEdit::textEdited, this, &ParaKutusu::yazarkenBicimle);
}

void ParaKutusu::yazarkenBicimle()
{
    const QLocale yerel;
    const QChar ondalik = yerel.decimalPoint().at(0);
    const QString eski = text();
    // What counts for the cursor: digits, the sign and the decimal separator left of it.
    const auto anlamli = [ondalik](QChar c) { return c.isDigit() || c == ondalik || c == u'-'; };
    // Example with "." grouping and "," decimals: in "1.2345" with the cursor after the 4, solda
    // is 4 because the dot is not counted; the text becomes "12.345" and the loop below stops at
    // position 5, again after the 4.
    int solda = 0;
    for (int i = 0; i < cursorPosition() && i < eski.size(); ++i)
        solda += anlamli(eski.at(i));

    QString tam, kesir;
    bool eksi = false, ayracVar = false;
    for (const QChar c : eski) {
        // A minus is taken only once and only before any digit or separator. Later minus signs,
        // group separators, other characters and any third decimal are dropped.
        if (c == u'-' && tam.isEmpty() && !ayracVar && !eksi)
            eksi = true;
        else if (c == ondalik && !ayracVar)
            ayracVar = true;
        else if (c.isDigit() && !ayracVar)
            tam += c;
        else if (c.isDigit() && kesir.size() < 2)
            kesir += c;
    }
    // Leading zeros are removed but a lone zero stays: "007" becomes "7", and "0" stays "0".
    while (tam.size() > 1 && tam.startsWith(u'0'))
        tam.remove(0, 1);
    QString gruplu;
    for (int i = 0; i < tam.size(); ++i) {
        // A separator goes before each digit that has a multiple of three digits to its right:
        // "1234567" becomes "1.234.567".
        if (i > 0 && (tam.size() - i) % 3 == 0)
            gruplu += yerel.groupSeparator();
        gruplu += tam.at(i);
    }
    const QString yeni = (eksi ? QStringLiteral("-") : QString()) + gruplu +
                         (ayracVar ? QString(ondalik) + kesir : QString());
    // An unchanged text is not set again, so the cursor and selection stay as they are.
    if (yeni == eski)
        return;
    int konum = 0;
    for (int gecilen = 0; konum < yeni.size() && gecilen < solda; ++konum)
        gecilen += anlamli(yeni.at(konum));
    setText(yeni);
    setCursorPosition(konum);
}

double ParaKutusu::value(bool *ok) const
{
    // What the pattern added around the digits is not part of the number.
    QString t = text();
    t.remove(QStringLiteral("TL"));
    t = t.trimmed();
    double v = 0;
    const bool okunan = !t.isEmpty() && ParseFloat(t, v);
    if (ok)
        *ok = okunan;
    return okunan ? v : 0;
}

void ParaKutusu::setValue(double value)
{
    setText(hasFocus() ? FormatFloat(QString(), value) : FormatFloat(m_pattern, value));
}

void ParaKutusu::focusInEvent(QFocusEvent *event)
{
    bool ok = false;
    const double v = value(&ok);
    if (ok) {
        setText(FormatFloat(QString(), v));
        // The plain text is then grouped as if typed. A text that does not read as a number is
        // left untouched.
        yazarkenBicimle();
    }
    QLineEdit::focusInEvent(event);
    // Selecting everything lets the first keystroke replace the whole amount.
    selectAll();
}

void ParaKutusu::focusOutEvent(QFocusEvent *event)
{
    bool ok = false;
    const double v = value(&ok);
    if (ok)
        setText(FormatFloat(m_pattern, v));
    QLineEdit::focusOutEvent(event);
}
