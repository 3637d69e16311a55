#pragma once

// "Fiyat Değiştir": a balance line's new unit price and discount rate, with the net and
// VAT-inclusive prices they give. "Değiştir" accepts only a price of at least 0 and a rate
// from 0 to 100; anything else is said and the dialog stays open.

#include <QDialog>

class ParaKutusu;
class QLabel;
class QPushButton;

class Tfiyatdegistir : public QDialog
{
    Q_OBJECT
public:
    // kdv: the line's own VAT rate in percent.
    Tfiyatdegistir(double fiyat, double indirimOrani, double kdv, QWidget *parent = nullptr);

    double fiyat() const;
    double indirimOrani() const;
    // Net price and VAT-inclusive price from the fields as they are.
    void Hesapla();

    ParaKutusu *fiyatKutusu, *indirimKutusu;
    QLabel *netFiyat, *kdvDahilFiyat;
    QPushButton *degistir, *vazgec;

private:
    void Degistir();

    const double m_kdv;
};
