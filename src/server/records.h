/*
 * Declares every record class exchanged over the wire from X-macro field lists of (type, name,
 * default) entries, passed to TRELVAN_DECLARE_RECORD together with a second argument, baglantiu or
 * mobilstokunit; the three list classes come from TRELVAN_DECLARE_RECORD_LIST. Through recordjson
 * a field's type decides its JSON kind: QString a string, int a whole number in 32-bit range, bool
 * true or false, double any finite number, RecordList an array. Fields absent from incoming JSON
 * keep the defaults written here. As shown, each record class has a field list, a
 * TRELVAN_RECORD_EXTRA_ definition (possibly empty), a declaration and an entry in
 * TRELVAN_FOR_EACH_RECORD, while the list classes have no EXTRA definition.
 */
#pragma once

// The records that cross the wire between client and application server. Each is declared
// once here: the field list, in storage (and wire) order, with its default.

#include "recordsupport.h"

// Session record: who is logged in, on which machine, for which dealer account.
#define TRELVAN_TSONUCBILGISI_FIELDS(X)                                                           \
    X(QString, BILGISAYARID, {})                                                                  \
    X(QString, SaticiMail, {})                                                                    \
    X(int, Sirano, 0)                                                                             \
    X(QString, CariAdi, {})                                                                       \
    X(QString, SIFRE, {})                                                                         \
    X(int, SaticiNo, 0)                                                                           \
    X(int, CARINO, 0)                                                                             \
    X(int, AKTIF, 0)                                                                              \
    X(QString, Kullanicimail, {})                                                                 \
    X(QString, ADI, {})                                                                           \
    X(QString, SaticiTelefon, {})                                                                 \
    X(QString, carikod, {})                                                                       \
    X(bool, Varmi, false)                                                                         \
    X(QString, SaticiAdi, {})                                                                     \
    X(QString, BilgiSayarAdi, {})                                                                 \
    X(QString, Disip, {})                                                                         \
    X(QString, Icip, {})                                                                          \
    X(QString, BilgisayarKullanici, {})                                                           \
    X(int, MusteriTipi, 1)                                                                        \
    X(int, Version, 1)

// Order footer.
#define TRELVAN_TSIPARISDIPAYRINTI_FIELDS(X)                                                      \
    X(QString, SizinMesaj, {})                                                                    \
    X(QString, Durumu, {})                                                                        \
    X(QString, Veren, {})                                                                         \
    X(QString, Kargo, {})                                                                         \
    X(QString, BizimMesaj, {})                                                                    \
    X(QString, TeslimCinsi, {})                                                                   \
    X(QString, KargoCinsi, {})                                                                    \
    X(QString, SaticiNotu, {})

// Order-status counters of the salesman's board.
#define TRELVAN_TTUSSONUCLARI_FIELDS(X)                                                           \
    X(int, Alindi, 0)                                                                             \
    X(int, Onaylandi, 0)                                                                          \
    X(int, ParcaliHazirlandi, 0)                                                                  \
    X(int, SevkEdildi, 0)                                                                         \
    X(int, Hazirlandi, 0)                                                                         \
    X(int, Goruldu, 0)

// Customer card.
#define TRELVAN_TMOBILCARIBILGISI_FIELDS(X)                                                       \
    X(QString, BILGISAYARID, {})                                                                  \
    X(QString, SEHIR, {})                                                                         \
    X(QString, FAX1, {})                                                                          \
    X(QString, SATICIMAIL, {})                                                                    \
    X(QString, SATICIADI, {})                                                                     \
    X(QString, CARIADI, {})                                                                       \
    X(QString, EMAIL, {})                                                                         \
    X(QString, VERGIDAIRESI, {})                                                                  \
    X(QString, YETKILI, {})                                                                       \
    X(QString, AltGrup, {})                                                                       \
    X(QString, TEL2, {})                                                                          \
    X(QString, SIFRE, {})                                                                         \
    X(QString, GSM, {})                                                                           \
    X(QString, TEL1, {})                                                                          \
    X(QString, ADRES2, {})                                                                        \
    X(double, TLBORC, 0.0)                                                                        \
    X(double, TLALACAK, 0.0)                                                                      \
    X(QString, ADRES1, {})                                                                        \
    X(QString, ULKE, {})                                                                          \
    X(QString, AnaGrup, {})                                                                       \
    X(int, CARINO, 0)                                                                             \
    X(double, TLBAKIYE, 0.0)                                                                      \
    X(QString, VERGINO, {})                                                                       \
    X(QString, MAIL, {})                                                                          \
    X(QString, OzelKod, {})                                                                       \
    X(QString, KULLANICIADI, {})                                                                  \
    X(QString, SATICITELEFON, {})                                                                 \
    X(QString, CARIKOD, {})                                                                       \
    X(QString, FAX2, {})                                                                          \
    X(QString, ILCE, {})

// Opening screen or announcement; Resim is the picture as hexadecimal text.
#define TRELVAN_TACILISEKRAN_FIELDS(X)                                                            \
    X(int, SiraNo, 0)                                                                             \
    X(QString, Resim, {})                                                                         \
    X(QString, Baslik, {})                                                                        \
    X(QString, Arama, {})

// Stock card.
#define TRELVAN_TMOBILSTOK_FIELDS(X)                                                              \
    X(int, StokNo, 0)                                                                             \
    X(int, ResimVar, 0)                                                                           \
    X(QString, Resim, {})                                                                         \
    X(int, Yeni, 0)                                                                               \
    X(QString, Departman, {})                                                                     \
    X(double, VerilenSiparis, 0.0)                                                                \
    X(QString, AltGrup, {})                                                                       \
    X(int, Durum, 0)                                                                              \
    X(QString, Renk, {})                                                                          \
    X(QString, Birim, QStringLiteral("ADET"))                                                     \
    X(double, KDV, 18.0)                                                                          \
    X(double, AlinanSiparis, 0.0)                                                                 \
    X(double, Isk2, 0.0)                                                                          \
    X(QString, AnaGrup, {})                                                                       \
    X(QString, Kod, {})                                                                           \
    X(double, Isk3, 0.0)                                                                          \
    X(double, ListeFiyati, 0.0)                                                                   \
    X(QString, Beden, {})                                                                         \
    X(double, NetFiyat, 0.0)                                                                      \
    X(double, Isk1, 0.0)                                                                          \
    X(double, KDVliFiyat, 0.0)                                                                    \
    X(double, Isk4, 0.0)                                                                          \
    X(QString, OzelKod, {})                                                                       \
    X(int, Kampnayali, 0)                                                                         \
    X(QString, Barkod, {})                                                                        \
    X(double, IndirimOran, 0.0)                                                                   \
    X(double, Kalan, 0.0)                                                                         \
    X(QString, UreticiKod, {})                                                                    \
    X(double, KampanyaliFiyat, 0.0)                                                               \
    X(QString, OemNo, {})                                                                         \
    X(int, BarkodNo, 0)                                                                           \
    X(QString, PKod, {})                                                                          \
    X(QString, DpKod, {})                                                                         \
    X(QString, Adi, {})                                                                           \
    X(double, Fiyat, 0.0)

// Basket line; the fields carry the column names of the basket table.
#define TRELVAN_TMOBILSEPET_FIELDS(X)                                                             \
    X(int, KARGOID, 0)                                                                            \
    X(int, StokNo, 0)                                                                             \
    X(TDate, TARIH, 0.0)                                                                          \
    X(int, SIRANO, 0)                                                                             \
    X(QString, CARIADI, {})                                                                       \
    X(TDate, VERILISTARIHI, 0.0)                                                                  \
    X(int, Durum, 0)                                                                              \
    X(double, MIKTAR, 0.0)                                                                        \
    X(int, VERENIDNO, 0)                                                                          \
    X(double, NETTUTAR, 0.0)                                                                      \
    X(double, KDVLITUTAR, 0.0)                                                                    \
    X(double, KDV, 0.0)                                                                           \
    X(int, AKTAR, 0)                                                                              \
    X(QString, SAAT, {})                                                                          \
    X(double, VERGITUTARI, 0.0)                                                                   \
    X(QString, PKod, {})                                                                          \
    X(QString, MODEL, {})                                                                         \
    X(double, INDIRIMTUTAR, 0.0)                                                                  \
    X(int, STOK_STOKNO, 0)                                                                        \
    X(double, BIRIMFIYAT, 0.0)                                                                    \
    X(int, SEC, 0)                                                                                \
    X(QString, OEM2, {})                                                                          \
    X(QString, OEM3, {})                                                                          \
    X(QString, AnaGrup, {})                                                                       \
    X(QString, MARKA, {})                                                                         \
    X(QString, VEREN, {})                                                                         \
    X(QString, STOKADI, {})                                                                       \
    X(QString, OEM1, {})                                                                          \
    X(int, CARINO, 0)                                                                             \
    X(int, VERENSIRANO, 0)                                                                        \
    X(int, ACIKLAMA, 0)                                                                           \
    X(double, INDIRIMORANI2, 0.0)                                                                 \
    X(QString, OEM4, {})                                                                          \
    X(QString, KUR, {})                                                                           \
    X(double, INDIRIMORANI3, 0.0)                                                                 \
    X(int, SIPARISNO, 0)                                                                          \
    X(double, IDNO, 0.0)                                                                          \
    X(QString, OzelKod, {})                                                                       \
    X(QString, DpKod, {})                                                                         \
    X(double, KURTL, 0.0)                                                                         \
    X(double, INDIRIMORANI1, 0.0)                                                                 \
    X(QString, DIGERADI, {})                                                                      \
    X(QString, Barkod, {})                                                                        \
    X(double, TUTAR, 0.0)                                                                         \
    X(QString, URETICIKODU, {})                                                                   \
    X(double, Kalan, 0.0)                                                                         \
    X(QString, FINISHKOD, {})                                                                     \
    X(QString, CARIKOD, {})                                                                       \
    X(double, NETBIRIMFIYAT, 0.0)                                                                 \
    X(QString, OemNo, {})                                                                         \
    X(int, TESLIMID, 0)                                                                           \
    X(int, ResimVar, 0)                                                                           \
    X(QString, Resim, {})

// Six classes get TRELVAN_WITH_KOPYALA applied to their own name, while TAcilisEkran and
// TAcilisEkranlariki get empty definitions. In TSonucBilgisi, Varmi is a bool, so its wire value
// must be true or false and 0 or 1 is refused, while the int AKTIF takes whole numbers only.
#define TRELVAN_RECORD_EXTRA_TSonucBilgisi TRELVAN_WITH_KOPYALA(TSonucBilgisi)
// All eight TSiparisDipAyrinti fields are strings, so a null or a number sent for any of them
// fails with "must be a string".
#define TRELVAN_RECORD_EXTRA_TSiparisDipAyrinti TRELVAN_WITH_KOPYALA(TSiparisDipAyrinti)
// Every TTusSonuclari counter is an int: a count sent as 3.0 reads as 3, while 3.5 or anything
// above 2147483647 is refused.
#define TRELVAN_RECORD_EXTRA_TTusSonuclari TRELVAN_WITH_KOPYALA(TTusSonuclari)
// In TMobilCariBilgisi only TLBORC, TLALACAK and TLBAKIYE are doubles; writing a NaN or infinite
// balance throws ConversionError naming the field. CARINO is the one int, and every other field
// must arrive as a string.
#define TRELVAN_RECORD_EXTRA_TMobilCariBilgisi TRELVAN_WITH_KOPYALA(TMobilCariBilgisi)
// TMobilStok's prices and discounts are doubles written in shortest form, so 0.1 goes out as 0.1;
// StokNo, ResimVar, Yeni, Durum, Kampnayali and BarkodNo are ints and refuse fractions.
#define TRELVAN_RECORD_EXTRA_TMobilStok TRELVAN_WITH_KOPYALA(TMobilStok)
// In TMobilSepet, IDNO is a double, so a fractional value is accepted there, while SIPARISNO and
// the other ints refuse it. ACIKLAMA is an int too, so text sent there fails with "must be a
// 32-bit whole number".
#define TRELVAN_RECORD_EXTRA_TMobilSepet TRELVAN_WITH_KOPYALA(TMobilSepet)
#define TRELVAN_RECORD_EXTRA_TAcilisEkran
#define TRELVAN_RECORD_EXTRA_TAcilisEkranlariki

// Order matters where one record names another: the field of TAcilisEkranlariki is
// RecordList<TAcilisEkran>, so TAcilisEkran is declared first. That field travels as an array
// inside an object, unlike TAcilisEkranlar, which travels as a bare array. Worked default: reading
// {"type": ..., "id": 1} with no "fields" gives a TMobilStok with Birim "ADET", KDV 18.0 and zeros
// or empty strings elsewhere, and a TSonucBilgisi with MusteriTipi 1 and Version 1.
TRELVAN_DECLARE_RECORD(TSonucBilgisi, baglantiu, TRELVAN_TSONUCBILGISI_FIELDS)
TRELVAN_DECLARE_RECORD(TSiparisDipAyrinti, baglantiu, TRELVAN_TSIPARISDIPAYRINTI_FIELDS)
TRELVAN_DECLARE_RECORD(TTusSonuclari, baglantiu, TRELVAN_TTUSSONUCLARI_FIELDS)
TRELVAN_DECLARE_RECORD(TMobilCariBilgisi, mobilstokunit, TRELVAN_TMOBILCARIBILGISI_FIELDS)
TRELVAN_DECLARE_RECORD(TAcilisEkran, mobilstokunit, TRELVAN_TACILISEKRAN_FIELDS)
TRELVAN_DECLARE_RECORD(TMobilStok, mobilstokunit, TRELVAN_TMOBILSTOK_FIELDS)
TRELVAN_DECLARE_RECORD(TMobilSepet, mobilstokunit, TRELVAN_TMOBILSEPET_FIELDS)

// All opening screens, in the order the server sends them.
#define TRELVAN_TACILISEKRANLARIKI_FIELDS(X) X(RecordList<TAcilisEkran>, Ekranlar, {})
TRELVAN_DECLARE_RECORD(TAcilisEkranlariki, mobilstokunit, TRELVAN_TACILISEKRANLARIKI_FIELDS)

TRELVAN_DECLARE_RECORD_LIST(TMobilStoklar, mobilstokunit, TMobilStok)
TRELVAN_DECLARE_RECORD_LIST(TMobilSepetler, mobilstokunit, TMobilSepet)
TRELVAN_DECLARE_RECORD_LIST(TAcilisEkranlar, mobilstokunit, TAcilisEkran)

// Calls X(Class) for every record class, lists included.
#define TRELVAN_FOR_EACH_RECORD(X)                                                                \
    X(TSonucBilgisi)                                                                              \
    X(TSiparisDipAyrinti)                                                                         \
    X(TTusSonuclari)                                                                              \
    X(TMobilCariBilgisi)                                                                          \
    X(TAcilisEkran)                                                                               \
    X(TAcilisEkranlariki)                                                                         \
    X(TMobilStok)                                                                                 \
    X(TMobilStoklar)                                                                              \
    X(TMobilSepet)                                                                                \
    X(TMobilSepetler)                                                                             \
    X(TAcilisEkranlar)
