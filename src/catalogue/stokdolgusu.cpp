/*
 * Turns a row from one of the stock lists or the basket into the TStokDolgusu the stock detail
 * dialog fills itself from. Each builder starts from kimlik (codes, name, brand, model and VAT
 * rate). It then reads its own source's price, discount and quantity fields and picks the
 * captions. Fields the table lacks read as 0 or empty text, so a missing column never stops the
 * fill.
 */
#include "stokdolgusu.h"

#include "datasethelpers.h"
#include "datatable.h"

namespace {

double sayi(const DataTable &t, int row, QStringView alan)
{
    const int c = t.indexOf(alan);
    return c < 0 ? 0 : t.toDouble(row, c);
}

QString metin(const DataTable &t, int row, QStringView alan)
{
    const int c = t.indexOf(alan);
    return c < 0 ? QString() : t.displayText(row, c);
}

bool fiyatDegistirir(int musteriTipi)
{
    // Only customer types 1 and 2 get an editable price in the dialog.
    return musteriTipi == 1 || musteriTipi == 2;
}

// What every row says of its stock: codes, name, brand, model and VAT rate.
TStokDolgusu kimlik(const DataTable &s, int r, QStringView adAlani)
{
    TStokDolgusu d;
    d.barkod = metin(s, r, u"BARKOD");
    d.adi = metin(s, r, adAlani);
    d.finishkod = metin(s, r, u"FINISHKOD");
    d.marka = metin(s, r, u"MARKA");
    d.model = metin(s, r, u"MODEL");
    d.kdvoran = sayi(s, r, u"KDV");
    return d;
}

} // namespace

TStokDolgusu StokSatirindanDolgu(const DataTable &s, int r, int musteriTipi)
{
    TStokDolgusu d = kimlik(s, r, u"ADI");
    d.birimfiyat = sayi(s, r, u"FIYAT");
    d.kdvdahiltutar = sayi(s, r, u"KDVDAHIL");
    // kdvlifiyat starts out equal to the row's VAT-inclusive price.
    d.kdvlifiyat = d.kdvdahiltutar;
    d.ind1 = sayi(s, r, u"IND1");
    d.ind2 = sayi(s, r, u"IND2");
    d.ind3 = sayi(s, r, u"IND3");
    d.ind4 = sayi(s, r, u"IND4");
    // The discount field shows the discount of one piece, not the net price.
    d.indtutar = SatirHesapla(d.birimfiyat, d.ind1, d.ind2, d.ind3, d.ind4, 1).IndirimTutari;
    const QString indirimYazi = metin(s, r, u"INDIRIMYAZI");
    // K above 0 marks a campaign row and picks the campaign captions. Otherwise the
    // dealer-discount captions are used with the row's percent text.
    if (sayi(s, r, u"K") > 0) {
        d.indirimBasligi = QStringLiteral("Kampanyalı ") + indirimYazi;
        d.fiyatBasligi = QStringLiteral("Kampanyalı Fiyat:");
    } else {
        d.indirimBasligi = QStringLiteral("İndirim: %") + indirimYazi;
        d.fiyatBasligi = QStringLiteral("Fiyat:");
    }
    // A stock-list row always opens at one piece.
    d.adet = 1;
    d.fiyatDegisir = fiyatDegistirir(musteriTipi);
    return d;
}

namespace {

// What the three stock lists share: labels, VAT, prices and the captions of a campaign row.
TStokDolgusu listeSatiri(const DataTable &s, int r)
{
    TStokDolgusu d = kimlik(s, r, u"ADI");
    d.birimfiyat = sayi(s, r, u"FIYAT");
    d.kdvdahiltutar = sayi(s, r, u"KDVDAHIL");
    d.kdvlifiyat = d.kdvdahiltutar;
    // For list rows indtutar takes NETFIYAT as read, not a computed discount. The rates are not
    // read at all.
    d.indtutar = sayi(s, r, u"NETFIYAT");
    d.indirimBasligi = QStringLiteral("Kampanyalı ") + metin(s, r, u"INDIRIMYAZI");
    d.fiyatBasligi = QStringLiteral("Kampanyalı Fiyat:");
    return d;
}

} // namespace

TStokDolgusu YeniSatirindanDolgu(const DataTable &s, int r, int musteriTipi)
{
    TStokDolgusu d = listeSatiri(s, r);
    // A non-campaign new stock replaces the VAT-inclusive price with NETFIYAT plus VAT. For
    // example, 100 at KDV 20 gives 120.00. kdvlifiyat keeps the row's own KDVDAHIL.
    if (sayi(s, r, u"K") <= 0) {
        d.kdvdahiltutar = Yuvarla(sayi(s, r, u"NETFIYAT") * (d.kdvoran / 100 + 1));
        d.indirimBasligi = QStringLiteral("İndirim:  % ") + metin(s, r, u"INDIRIMYAZI");
        d.fiyatBasligi = QStringLiteral("Fiyat:");
    }
    d.fiyatDegisir = fiyatDegistirir(musteriTipi);
    return d;
}

TStokDolgusu KampanyaSatirindanDolgu(const DataTable &s, int r)
{
    return listeSatiri(s, r);
}

TStokDolgusu SepetSatirindanDolgu(const DataTable &s, int r, int musteriTipi)
{
    TStokDolgusu d = kimlik(s, r, u"STOKADI");
    d.birimfiyat = sayi(s, r, u"BIRIMFIYAT");
    // The VAT-inclusive price is worked out from the line's net unit price rather than read. For
    // example, 50 at KDV 18 gives 59.00.
    d.kdvdahiltutar = Yuvarla(sayi(s, r, u"NETBIRIMFIYAT") * (d.kdvoran / 100 + 1));
    d.kdvlifiyat = d.kdvdahiltutar;
    d.indtutar = sayi(s, r, u"INDIRIMTUTAR");
    d.ind1 = sayi(s, r, u"INDIRIMORANI1");
    d.ind2 = sayi(s, r, u"INDIRIMORANI2");
    d.ind3 = sayi(s, r, u"INDIRIMORANI3");
    d.ind4 = sayi(s, r, u"INDIRIMORANI4");
    d.indirimBasligi = QStringLiteral("İndirim: %") + metin(s, r, u"INDIRIMYAZI");
    d.fiyatBasligi = QStringLiteral("Fiyat:");
    const int c = s.indexOf(u"MIKTAR");
    // The quantity is MIKTAR read as an integer, or 1 when the column is missing.
    d.adet = c < 0 ? 1 : int(s.toInt(r, c));
    d.fiyatDegisir = fiyatDegistirir(musteriTipi);
    return d;
}
