#pragma once

// A line edit that turns letters into capitals as they are typed, with the Turkish rules
// ("i" gives "İ", "ı" gives "I"). Text that arrives any other way (pasted, set by code)
// is left as it is.

#include <QLineEdit>

class BuyukHarfKutusu : public QLineEdit
{
    Q_OBJECT
public:
    explicit BuyukHarfKutusu(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
