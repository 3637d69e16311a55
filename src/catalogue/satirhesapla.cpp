#include "satirhesapla.h"

#include "datasethelpers.h"

TSatirTutarlari SatirHesapla(double brut, double ind1, double ind2, double ind3, double ind4,
                             double miktar)
{
    double net = brut;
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
