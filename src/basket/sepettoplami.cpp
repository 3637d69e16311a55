#include "sepettoplami.h"

#include "datasethelpers.h"
#include "datatable.h"

// Adds the ticked basket lines into a SepetToplami, rounding each running sum.
SepetToplami SepetToplamiHesapla(DataTable &sepet)
{
    SepetToplami t;
    const int sec = sepet.indexOf(u"SEC");
    const int tutar = sepet.indexOf(u"TUTAR");
    const int indirimTutar = sepet.indexOf(u"INDIRIMTUTAR");
    const int vergiTutari = sepet.indexOf(u"VERGITUTARI");
    if (sec < 0 || tutar < 0 || indirimTutar < 0 || vergiTutari < 0)
        return t;
    for (sepet.First(); !sepet.Eof(); sepet.Next()) {
        const int row = sepet.RecNo();
        // Only SEC exactly 1 counts.
        if (sepet.toInt(row, sec) != 1)
            continue;
        t.brut = Yuvarla(t.brut + sepet.toDouble(row, tutar));
        t.indirim = Yuvarla(t.indirim + sepet.toDouble(row, indirimTutar));
        t.vergi = Yuvarla(t.vergi + sepet.toDouble(row, vergiTutari));
    }
    // net and genel come from the already rounded sums. For example, brut 100.00, indirim 10.00
    // and vergi 18.00 give net 90.00 and genel 108.00.
    t.net = Yuvarla(t.brut - t.indirim);
    t.genel = Yuvarla(t.vergi + t.net);
    return t;
}
