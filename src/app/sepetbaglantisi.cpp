/*
 * Builds the basket view with its line commands and the two stock showcase lists, puts each into
 * its tab of the main window, and attaches them to the window's hooks. Every callback holds a
 * QPointer to its view and does nothing once that view is destroyed. The user-type and customer
 * hooks are chained: each new handler first calls the one it replaced, so features wired earlier
 * keep running. The access that SepetBagla returns is the one YeniKampanyaBagla hands to the
 * lists.
 */
#include "sepetbaglantisi.h"

#include "kampanyalistoklar.h"
#include "sekmekontrol.h"
#include "sepetdiyaloglari.h"
#include "sepetgorunumu.h"
#include "sepetsatirislemleri.h"
#include "stokvitrini.h"
#include "tform1.h"
#include "vitrinkolonlari.h"
#include "yenistoklar.h"

#include <QPointer>

SepetErisimi SepetBagla(TForm1 &form)
{
    auto *gorunum = new SepetGorunumu(form.bagc(), form.sbilgi());
    QPointer<SepetGorunumu> sepet(gorunum);
    SekmeKontrol *sekmeler = form.sPageControl1;
    gorunum->setBaslikYazici(
        [sekmeler](const QString &baslik) { sekmeler->setTabText(TForm1::ssepet, baslik); });
    gorunum->setAramaKutusu(form.araedit);
    // The line commands; changing a line is the stock dialog's.
    auto *islemler = new SepetSatirIslemleri(*gorunum, form.sbilgi());
    // Once the stock dialog has changed a line, the basket is loaded again so the view shows the
    // change.
    islemler->setSatirDegistirici([&form, sepet](const DataTable &satirlar, int satir) {
        SepetSatirDegistirDiyalogu(&form, form.bagc(), form.sbilgi(), satirlar, satir, [sepet] {
            if (sepet)
                sepet->SepetYukle();
        });
    });
    form.sekmeKur(TForm1::ssepet, gorunum, [sepet] {
        if (sepet)
            sepet->ssepetShow();
    });

    auto oncekiTip = form.kullaniciTipiDegisti;
    form.kullaniciTipiDegisti = [oncekiTip, sepet](int musteriTipi) {
        if (oncekiTip)
            oncekiTip(musteriTipi);
        if (sepet)
            sepet->KullaniciTipiUygula(musteriTipi);
    };
    // Another customer has another basket.
    auto oncekiCari = form.cariDegisti;
    form.cariDegisti = [oncekiCari, sepet] {
        if (oncekiCari)
            oncekiCari();
        if (sepet)
            sepet->SepetYukle();
    };

    SepetErisimi erisim;
    erisim.SepetYukle = [sepet] {
        if (sepet)
            sepet->SepetYukle();
    };
    erisim.YukluSepet = [sepet]() -> DataTable & {
        // The static empty table gives callers a reference that stays valid after the view is
        // gone.
        static DataTable yok; // the window and its basket are gone: no lines
        if (!sepet)
            return yok;
        // Loads on demand: a caller that asks before the basket was ever loaded gets the loaded
        // lines, not an empty table.
        if (!sepet->Yuklendi())
            sepet->SepetYukle();
        return sepet->sepet();
    };
    return erisim;
}

namespace {

// Gives one showcase list its tab title writer and the basket access, a show hook that loads it,
// and a chained user-type handler that applies that showcase's column rules to its grid and
// rearranges the columns.
void vitrinKur(TForm1 &form, TForm1::Sekme sekme, StokVitrini *liste, Vitrin vitrin,
               const SepetErisimi &sepet)
{
    QPointer<StokVitrini> guvenli(liste);
    SekmeKontrol *sekmeler = form.sPageControl1;
    liste->baslikYazici = [sekmeler, sekme](const QString &baslik) {
        sekmeler->setTabText(sekme, baslik);
    };
    // The same on-demand loader as the basket's own access, so the list reads the basket lines
    // whether or not the basket tab was ever opened.
    liste->yukluSepet = sepet.YukluSepet;
    form.sekmeKur(sekme, liste, [guvenli] {
        if (guvenli)
            guvenli->Yukle();
    });
    auto onceki = form.kullaniciTipiDegisti;
    form.kullaniciTipiDegisti = [onceki, guvenli, vitrin](int musteriTipi) {
        if (onceki)
            onceki(musteriTipi);
        if (guvenli) {
            VitrinKullaniciTipiUygula(*guvenli->grid(), vitrin, musteriTipi);
            guvenli->KolonDuzenle();
        }
    };
}

} // namespace

YeniKampanyaListeleri YeniKampanyaBagla(TForm1 &form, const SepetErisimi &sepet)
{
    YeniKampanyaListeleri l;
    l.yeniler = YeniStoklarOlustur(form.bagc(), form.sbilgi(), form.gifyeniler);
    l.kampanyali = KampanyaliStoklarOlustur(form.bagc(), form.sbilgi(), form.gifkampanyali);
    vitrinKur(form, TForm1::syeniler, l.yeniler, Vitrin::Yeniler, sepet);
    vitrinKur(form, TForm1::skampanyali, l.kampanyali, Vitrin::Kampanyali, sepet);
    return l;
}
