/*
 * Sums the rows of a line table into the footer totals, rounding after each addition in row order.
 * The two entry points differ only in whether each line's tax is added.
 */
#include "siparistoplami.h"

#include "datasethelpers.h"
#include "datatable.h"

namespace {

SiparisToplami topla(const DataTable &t, bool vergili)
{
    SiparisToplami s;
    // A missing column has an index below 0, and sayi then returns 0 for every row.
    const int tutar = t.indexOf(u"TUTAR");
    const int indirim = t.indexOf(u"INDIRIMTUTAR");
    const int netTutar = t.indexOf(u"NETTUTAR");
    const int kdv = t.indexOf(u"KDV");
    const auto sayi = [&t](int row, int column) {
        return column < 0 ? 0.0 : t.toDouble(row, column);
    };
    for (int r = 0; r < t.rowCount(); ++r) {
        s.toplam = Yuvarla(s.toplam + sayi(r, tutar));
        s.indirim = Yuvarla(s.indirim + sayi(r, indirim));
        if (vergili)
            s.vergi = Yuvarla(s.vergi + Yuvarla(sayi(r, netTutar) * sayi(r, kdv) / 100));
    }
    s.net = Yuvarla(s.toplam - s.indirim);
    s.genel = Yuvarla(s.net + s.vergi);
    return s;
}

} // namespace

SiparisToplami SiparisToplamiHesapla(const DataTable &satirlar)
{
    return topla(satirlar, false);
}

SiparisToplami BakiyeToplamiHesapla(const DataTable &satirlar)
{
    return topla(satirlar, true);
}
