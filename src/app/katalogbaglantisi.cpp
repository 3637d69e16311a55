#include "katalogbaglantisi.h"

#include "async.h"
#include "sekmekontrol.h"
#include "stoklistesi.h"
#include "tform1.h"

#include <QPushButton>

StokListesi *KatalogBagla(TForm1 &form, std::function<void()> sepetYukle)
{
    auto *liste = new StokListesi(form.bagc(), form.sbilgi(), form.araedit, form.gifstokara,
                                  std::move(sepetYukle));
    SekmeKontrol *sekmeler = form.sPageControl1;
    liste->sekmeyiAc = [sekmeler] { sekmeler->setCurrentIndex(TForm1::sstoklistesi); };
    liste->baslikYaz = [sekmeler](const QString &baslik) {
        sekmeler->setTabText(TForm1::sstoklistesi, baslik);
    };
    QObject::connect(form.arabuton, &QPushButton::clicked, liste,
                     [liste] { Komut([liste] { liste->SpeedButton2Click(); }); });
    QObject::connect(form.temizlebuton, &QPushButton::clicked, liste,
                     [liste] { Komut([liste] { liste->SpeedButton1Click(); }); });
    // The list loads on search, not when its tab is shown.
    form.sekmeKur(TForm1::sstoklistesi, liste, {});

    auto tipOnceki = form.kullaniciTipiDegisti;
    form.kullaniciTipiDegisti = [tipOnceki, liste](int musteriTipi) {
        if (tipOnceki)
            tipOnceki(musteriTipi);
        liste->KullaniciTipiUygula(musteriTipi);
    };
    auto cariOnceki = form.cariDegisti;
    form.cariDegisti = [cariOnceki, liste] {
        if (cariOnceki)
            cariOnceki();
        liste->Bosalt();
    };
    return liste;
}
