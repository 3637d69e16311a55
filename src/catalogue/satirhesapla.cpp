/*
 * Works out a basket line's figures from cascading discount rates. SatirHesapla gives the
 * discount, the net amount and the net unit price. StokRakamlari runs it on unit price times
 * quantity and then adds VAT to the rounded net unit price.
 */
#include "satirhesapla.h"

#include "datasethelpers.h"

TSatirTutarlari SatirHesapla(double brut, double ind1, double ind2, double ind3, double ind4,
                             double miktar)
{
    double net = brut;
    // Cascade example: gross 100 with rates 10 and 20 goes 100 → 90 → 72, so the discount is 28
    // and the net is 72.
    for (const double oran : {ind1, ind2, ind3, ind4}) {
        if (oran > 0)
            net -= net * oran / 100;
    }
    TSatirTutarlari t;
    t.IndirimTutari = brut - net;
    t.NetTutari = Yuvarla(net);
    t.NetBirimFiyati = miktar == 0 ? 0 : Yuvarla(t.NetTutari / miktar);
    return t;
}

TStokRakamlari StokRakamlari(double birimFiyat, double ind1, double ind2, double ind3,
                             double ind4, double kdvOrani, double miktar)
{
    const TSatirTutarlari t = SatirHesapla(birimFiyat * miktar, ind1, ind2, ind3, ind4, miktar);
    TStokRakamlari r;
    r.IndirimTutari = t.IndirimTutari;
    // VAT is applied to the already rounded net unit price, and the total is that rounded unit
    // times quantity. GenelTutar can therefore differ by rounding from NetTutar plus VAT.
    r.KdvDahilBirim = Yuvarla(t.NetBirimFiyati * (1 + kdvOrani / 100));
    r.GenelTutar = Yuvarla(r.KdvDahilBirim * miktar);
    r.NetTutar = t.NetTutari;
    return r;
}
