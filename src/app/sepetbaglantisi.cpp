#include "sepetbaglantisi.h"

#include "sekmekontrol.h"
#include "sepetgorunumu.h"
#include "tform1.h"

#include <QPointer>

SepetErisimi SepetBagla(TForm1 &form)
{
    auto *gorunum = new SepetGorunumu(form.bagc(), form.sbilgi());
    QPointer<SepetGorunumu> sepet(gorunum);
    SekmeKontrol *sekmeler = form.sPageControl1;
    gorunum->setBaslikYazici(
        [sekmeler](const QString &baslik) { sekmeler->setTabText(TForm1::ssepet, baslik); });
    gorunum->setAramaKutusu(form.araedit);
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
        if (!sepet->Yuklendi())
            sepet->SepetYukle();
        return sepet->sepet();
    };
    return erisim;
}
