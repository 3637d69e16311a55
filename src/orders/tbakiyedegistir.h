#pragma once

// "Bakiye Değiştir": the balance line's stock and quantities, and the new outstanding
// quantity (1 to 1000).

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

class Tbakiyedegistir : public QDialog
{
    Q_OBJECT
public:
    struct Satir
    {
        QString barkod, aciklama, finishKod, marka, model;
        double miktar = 0, teslimEdilen = 0, eldeki = 0, kalan = 0;
    };

    // elimizdeGorunur: whether the stock on hand is shown (not to dealers).
    Tbakiyedegistir(const Satir &satir, bool elimizdeGorunur, QWidget *parent = nullptr);

    int yeniBakiye() const;

    QSpinBox *yeniBakiyeKutusu;
    QPushButton *degistir, *vazgec;
    QLabel *elimizde;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
