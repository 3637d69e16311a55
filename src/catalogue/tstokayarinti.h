#pragma once

// The stock detail dialog "Sepete Ekle": picture, codes and names of one stock, the
// quantity (and for salesmen the unit price), and the line's discount, VAT-inclusive unit
// price and total while the user types. It only computes and shows; its opener fills it,
// runs it modally and sends the line when it was accepted.

#include "satirhesapla.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TAsyncResim;

// What an opener puts into the dialog.
struct TStokDolgusu
{
    QString barkod, adi, finishkod, marka, model;
    double kdvoran = 0;
    double birimfiyat = 0;
    double kdvdahiltutar = 0;
    double indtutar = 0;
    double kdvlifiyat = 0;
    double ind1 = 0, ind2 = 0, ind3 = 0, ind4 = 0;
    QString indirimBasligi = QStringLiteral("İndirim:");
    QString fiyatBasligi = QStringLiteral("Fiyat:");
    int adet = 1;
    bool fiyatDegisir = false; // salesmen may change the unit price
};

class Tstokayarinti : public QDialog
{
    Q_OBJECT
public:
    Tstokayarinti(QWidget *AOwner, int stoknosu);
    ~Tstokayarinti() override;

    // Labels, fields and public values; setting a quantity other than 1 recomputes at once.
    void Doldur(const TStokDolgusu &dolgu);

    int _stokno = 0;
    double kdvoran = 0;
    double ind1 = 0, ind2 = 0, ind3 = 0, ind4 = 0;
    double kdvlifiyat = 0;

    // The quantity typed, read with the regional settings; nullopt when it is no number
    // from 1 to 10000.
    std::optional<double> Miktar() const;
    // The quantity the figures follow: any number of 0 or more typed, 0 included.
    std::optional<double> OkunanAdet() const;
    // The unit price in birimfiyat; nullopt when it is no amount of 0 or more.
    std::optional<double> BirimFiyat() const;

    double IndirimTutari() const { return m_indtutar; }
    double KdvDahilTutar() const { return m_kdvdahiltutar; }
    double GenelTutar() const { return m_geneltutar; }

    // The controls, for tests.
    QSpinBox *adet;
    QLineEdit *birimfiyat, *indtutar, *kdvdahiltutar, *geneltutar;
    QLabel *barkod, *adi, *finishkod, *marka, *model;
    QLabel *Label2, *indirimoran;
    TAsyncResim *AsyncResim1;
    QPushButton *ParcaliTus1, *ParcaliTus2;

    // Figures for a gross amount and the dialog's rates at the quantity typed.
    TSatirTutarlari SatirHesapla(double brut, double i1, double i2, double i3, double i4) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ToplamYaz();
    void YenidenHesapla();
    void IndirimGoster();
    void StokResmiGoster();
    void adetChange();
    void ParcaliTus1Click();
    void yaz(QLineEdit *alan, double deger);

    double m_birimfiyat = 0;
    double m_indtutar = 0;
    double m_kdvdahiltutar = 0;
    double m_geneltutar = 0;
};
