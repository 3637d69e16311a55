/*
 * Sets the flags as plain rules over the entry point and the customer type. For example, type 2
 * from Sekme turns on all but durumGizli, and type 3 from SiparisBakiyeleri sets only durumGizli.
 */
#include "bakiyegorunumu.h"

BakiyeGorunumu BakiyeGorunumuVer(BakiyeGirisi giris, int musteriTipi)
{
    const bool temsilci = musteriTipi == 1 || musteriTipi == 2;
    const bool pano = giris == BakiyeGirisi::CariPanosu;
    BakiyeGorunumu g;
    g.ilkFiyat = musteriTipi == 2;
    g.fiyatDegistir = musteriTipi == 2;
    g.silDegistir = giris == BakiyeGirisi::Sekme && musteriTipi == 2;
    g.eldeki = pano || temsilci;
    g.siparisMiktarlari = pano || (giris == BakiyeGirisi::Sekme && temsilci);
    g.durumGizli = !pano && musteriTipi == 3;
    return g;
}
