#include "parakutusu.h"

#include "numberpattern.h"

ParaKutusu::ParaKutusu(const QString &pattern, QWidget *parent)
    : QLineEdit(parent), m_pattern(pattern)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValue(0);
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
    if (ok)
        setText(FormatFloat(QString(), v));
    QLineEdit::focusInEvent(event);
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
