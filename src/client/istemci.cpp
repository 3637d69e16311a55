/*
 * Wires the client's views into the main window after a successful login, and sets up what the
 * login dialog may open before it. The cart connection is made first, and its loader goes to the
 * catalogue, the new and campaign lists, the stock dialogs, quick order and the repeat-order hook.
 * GirisiTamamla runs only after everything is wired. The stored lambdas hold the form by
 * reference, so they read its connection and session when they run.
 */
#include "istemci.h"

#include "carisecimiac.h"
#include "duyurubaglantisi.h"
#include "ekstrebaglantisi.h"
#include "hizlisiparis.h"
#include "katalogbaglantisi.h"
#include "sepetbaglantisi.h"
#include "siparisbaglantisi.h"
#include "stoklistesi.h"
#include "tbakiyesiparisler.h"
#include "tform1.h"
#include "tayrinti_siparis.h"
#include "traporform.h"
#include "ttumsiparisler.h"

QList<HizliSatirGirdisi> TekrarGirdileri(const QList<TekrarSatiri> &satirlar)
{
    QList<HizliSatirGirdisi> girdiler;
    for (const TekrarSatiri &t : satirlar) {
        // Each repeated line is checked as if its code and quantity were typed into the quick
        // order; the stock number is then taken from the repeated line itself.
        HizliSatirGirdisi g = HizliSatirKontrol(t.kod, t.miktar);
        g.stokno = t.stokno;
        girdiler << g;
    }
    return girdiler;
}

void GirisOncesiKur(TForm1 &form)
{
    form.cariSecimi = [&form](QWidget *parent) {
        return CariSecimiAc(parent, form.bagc(), form.sbilgi(), CariBakiyeleriniGoster);
    };
    form.raporlar = [&form](QWidget *parent) { RaporlariAc(parent, form.bagc(), form.sbilgi()); };
}

StokListesi *IstemciyiKur(TForm1 &form)
{
    const SepetErisimi sepet = SepetBagla(form);
    StokListesi *stokListesi = KatalogBagla(form, sepet.SepetYukle);
    stokListesi->setSiparisHareketleri([&form](int stokno) {
        SiparisHareketleriniGoster(&form, form.bagc(), form.sbilgi(), stokno);
    });
    SiparisleriBagla(form);
    EkstreBagla(form);
    const YeniKampanyaListeleri listeler = YeniKampanyaBagla(form, sepet);
    DuyurulariBagla(form, stokListesi);
    StokDiyaloglariniBagla(form, listeler, sepet);
    form.hizliSiparis = [&form, sepetYukle = sepet.SepetYukle] {
        HizliSiparisAc(&form, form.bagc(), form.sbilgi(), sepetYukle);
    };
    SetTekrarSiparis([&form, sepetYukle = sepet.SepetYukle](const QList<TekrarSatiri> &satirlar) {
        HizliSiparisAc(&form, form.bagc(), form.sbilgi(), sepetYukle)
            ->satirlarEkle(TekrarGirdileri(satirlar));
    });
    form.GirisiTamamla();
    return stokListesi;
}
