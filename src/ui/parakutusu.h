#pragma once

// A money field: while it has the focus the number is grouped as it is typed ("1.234,5");
// otherwise it shows the number with its display pattern ("1.234,50 TL"). Separators are
// the locale's; at most two decimals are kept.

#include <QLineEdit>

class ParaKutusu : public QLineEdit
{
    Q_OBJECT
public:
    explicit ParaKutusu(const QString &pattern, QWidget *parent = nullptr);

    // The number in the field; ok false (and 0) when the text is not one.
    double value(bool *ok = nullptr) const;
    void setValue(double value);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void yazarkenBicimle();

    const QString m_pattern;
};
