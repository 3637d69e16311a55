#pragma once

// The figures of one basket line as the stock detail dialog shows them.

struct TSatirTutarlari
{
    double IndirimTutari = 0;  // gross minus net, not rounded
    double NetTutari = 0;      // net after the rates, rounded to two decimals
    double NetBirimFiyati = 0; // NetTutari / quantity, rounded; 0 for quantity 0
};

// The rates cascade: each applies to what the previous ones left; a rate of 0 or less is
// skipped.
TSatirTutarlari SatirHesapla(double brut, double ind1, double ind2, double ind3, double ind4,
                             double miktar);

// What the stock detail dialog shows for a quantity at a unit price, the rates and a VAT
// rate: the discount, the VAT-inclusive unit price and line total, and the net line amount.
struct TStokRakamlari
{
    double IndirimTutari = 0;
    double KdvDahilBirim = 0;
    double GenelTutar = 0;
    double NetTutar = 0;
};
TStokRakamlari StokRakamlari(double birimFiyat, double ind1, double ind2, double ind3,
                             double ind4, double kdvOrani, double miktar);
