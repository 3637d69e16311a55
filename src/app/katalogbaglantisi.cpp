/*
 * Wires the stock list and the detail dialogs into TForm1 through callbacks. KatalogBagla creates
 * the list, points its tab and title hooks at the page control, and routes both buttons through
 * Komut. It also chains the list's handlers after any already set on the form's user-type and
 * account hooks. StokDiyaloglariniBagla gives the new and campaign lists their add and change
 * callbacks.
 */
#include "katalogbaglantisi.h"

#include "async.h"
#include "sekmekontrol.h"
#include "sepetbaglantisi.h"
#include "sepetdiyaloglari.h"
#include "stoklistesi.h"
#include "stokvitrini.h"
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
    // The list is the connection's context, so a click after the list is deleted no longer reaches
    // it.
    QObject::connect(form.arabuton, &QPushButton::clicked, liste,
                     [liste] { Komut([liste] { liste->SpeedButton2Click(); }); });
    QObject::connect(form.temizlebuton, &QPushButton::clicked, liste,
                     [liste] { Komut([liste] { liste->SpeedButton1Click(); }); });
    // The list loads on search, not when its tab is shown.
    form.sekmeKur(TForm1::sstoklistesi, liste, {});

    // Chaining keeps earlier handlers and runs them first, so the order of the Bagla calls decides
    // the order of the reactions.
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

void StokDiyaloglariniBagla(TForm1 &form, const YeniKampanyaListeleri &listeler,
                            const SepetErisimi &sepet)
{
    const std::function<void()> sepetYukle = sepet.SepetYukle;
    const std::function<DataTable &()> yukluSepet = sepet.YukluSepet;
    // The callbacks capture form by reference, so the form must outlive both lists. The two basket
    // functions are copied, so sepet need not.
    const auto bagla = [&form, sepetYukle, yukluSepet](StokVitrini *liste, StokKaynagi kaynak) {
        if (!liste)
            return;
        // The list has put its table's cursor on the chosen stock.
        liste->ekle = [&form, liste, kaynak, sepetYukle](int) {
            const DataTable &tablo = liste->tablo();
            SatirEkleDiyalogu(&form, form.bagc(), form.sbilgi(), tablo, tablo.RecNo(), kaynak,
                              sepetYukle);
        };
        liste->satirDegistir = [&form, sepetYukle, yukluSepet](int sirano) {
            if (!yukluSepet)
                return;
            // A copy: reloading the basket after the change replaces its lines.
            const DataTable sepetim = yukluSepet();
            const int c = sepetim.indexOf(u"SIRANO");
            // A basket without a SIRANO column, or with no matching row, opens nothing; the first
            // matching row wins.
            for (int r = 0; c >= 0 && r < sepetim.rowCount(); ++r) {
                if (sepetim.toInt(r, c) == sirano) {
                    SepetSatirDegistirDiyalogu(&form, form.bagc(), form.sbilgi(), sepetim, r,
                                               sepetYukle);
                    return;
                }
            }
        };
    };
    bagla(listeler.yeniler, StokKaynagi::Yeniler);
    bagla(listeler.kampanyali, StokKaynagi::Kampanyali);
}
