/*
 * Wraps the basket server methods. Each public function clones the main connection, opens it
 * through BaglantiAc, makes one call on a client built over it, and closes it. Row values are read
 * by field name. A column the table lacks reads as 0 or empty text instead of stopping the call.
 * Each call gets its own heap copy of the session.
 */
#include "sepetislemleri.h"

#include "baglantiac.h"
#include "records.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <memory>

namespace {

// The server methods take the session as a unique_ptr. Each call therefore gets a fresh object
// filled with Kopyala, and the caller's sbilgi is left untouched.
std::unique_ptr<TSonucBilgisi> oturumKopyasi(const TSonucBilgisi &sbilgi)
{
    auto kopya = std::make_unique<TSonucBilgisi>();
    kopya->Kopyala(sbilgi);
    return kopya;
}

// Runs call on an opened copy of bagc; nullopt when it could not be opened (reported).
template <class Call>
auto acikBaglantiyla(const TSQLConnection &bagc, Call call)
    -> std::optional<decltype(call(std::declval<TServerMethods1Client &>()))>
{
    // The clone belongs to this function and is destroyed on return, whether it opened or not.
    const std::unique_ptr<TSQLConnection> baglanti = bagc.Clone();
    if (!BaglantiAc(*baglanti, 1))
        return std::nullopt;
    TServerMethods1Client client(baglanti.get(), false);
    // An exception thrown by call passes straight through to the caller. The optional is empty
    // only when opening failed.
    auto sonuc = call(client);
    baglanti->Close();
    return sonuc;
}

// The same missing-column rule applies to sayi, tamsayi and metin: 0, 0 or an empty string.
double sayi(const DataTable &t, int row, QStringView alan)
{
    const int c = t.indexOf(alan);
    return c < 0 ? 0 : t.toDouble(row, c);
}

int tamsayi(const DataTable &t, int row, QStringView alan)
{
    const int c = t.indexOf(alan);
    return c < 0 ? 0 : int(t.toInt(row, c));
}

QString metin(const DataTable &t, int row, QStringView alan)
{
    const int c = t.indexOf(alan);
    return c < 0 ? QString() : t.displayText(row, c);
}

} // namespace

std::optional<int> SepeteSatirEkle(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi,
                                   const DataTable &k, int r, double miktar)
{
    return acikBaglantiyla(bagc, [&](TServerMethods1Client &client) {
        // Reads the stock list's field names: STOK_STOKNO, FIYAT, IND1 to IND4, and the campaign
        // flag K.
        return client.SepetEkle2(
            oturumKopyasi(sbilgi), sbilgi.CARINO(), tamsayi(k, r, u"STOK_STOKNO"),
            metin(k, r, u"BARKOD"), metin(k, r, u"ADI"), miktar, tamsayi(k, r, u"KDV"),
            sayi(k, r, u"FIYAT"), sayi(k, r, u"IND1"), sbilgi.Sirano(), tamsayi(k, r, u"K"),
            sayi(k, r, u"IND2"), sayi(k, r, u"IND3"), sayi(k, r, u"IND4"));
    });
}

std::optional<int> SepetSatirGuncelle(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi,
                                      const DataTable &s, int r, double miktar, double birimFiyat)
{
    return acikBaglantiyla(bagc, [&](TServerMethods1Client &client) {
        // Stock 0: the line keeps its own stock.
        return client.SepetGuncelle2(oturumKopyasi(sbilgi), sbilgi.CARINO(), 0,
                                     metin(s, r, u"BARKOD"), metin(s, r, u"STOKADI"), miktar,
                                     tamsayi(s, r, u"KDV"), birimFiyat,
                                     sayi(s, r, u"INDIRIMORANI1"), sbilgi.Sirano(),
                                     tamsayi(s, r, u"SIRANO"), sayi(s, r, u"INDIRIMORANI2"),
                                     sayi(s, r, u"INDIRIMORANI3"), sayi(s, r, u"INDIRIMORANI4"));
    });
}

std::optional<DataTable> SepetiGetir(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi)
{
    return acikBaglantiyla(
        bagc, [&](TServerMethods1Client &client) { return client.SepetVer2(sbilgi.CARINO()); });
}

int SepetSatiriBul(const DataTable &sepet, int stokno, int kdv)
{
    // Both columns are required; without either, -1 is returned and the caller adds a new line
    // instead.
    const int s = sepet.indexOf(u"STOKNO");
    const int k = sepet.indexOf(u"KDV");
    if (s < 0 || k < 0)
        return -1;
    // Both stock number and VAT rate must match. The first matching row wins, so with duplicates
    // the earliest row is returned.
    for (int r = 0; r < sepet.rowCount(); ++r) {
        if (sepet.toInt(r, s) == stokno && sepet.toInt(r, k) == kdv)
            return r;
    }
    return -1;
}
