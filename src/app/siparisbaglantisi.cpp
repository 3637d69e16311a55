/*
 * Puts the previous-orders view into its tab, where a stock number opens that stock's order
 * movements. The balances tab gets a window that is built on each show and deleted on each hide. A
 * shared guarded pointer lets both hooks reach that same window.
 */
#include "siparisbaglantisi.h"

#include "oncekisiparisler.h"
#include "sekmekontrol.h"
#include "tbakiyesiparisler.h"
#include "tform1.h"
#include "ttumsiparisler.h"

#include <QLayout>
#include <QPointer>

#include <memory>

void SiparisleriBagla(TForm1 &form)
{
    auto *onceki = new OncekiSiparisler(form.bagc(), form.sbilgi(), form.gifoncekiler);
    onceki->siparisHareketleri = [&form](int stokno) {
        SiparisHareketleriniGoster(&form, form.bagc(), form.sbilgi(), stokno);
    };
    QPointer<OncekiSiparisler> guvenli(onceki);
    form.sekmeKur(TForm1::sonceki, onceki, [guvenli] {
        if (guvenli)
            guvenli->soncekiShow();
    });

    QWidget *sayfa = form.sPageControl1->widget(TForm1::sTabbakiyeler);
    auto pencere = std::make_shared<QPointer<Tbakiyesiparisler>>();
    form.sekmeKur(
        TForm1::sTabbakiyeler, nullptr,
        [&form, sayfa, pencere] {
            // Deleting a null pointer does nothing, so the first show is unaffected.
            delete pencere->data(); // a second show without a hide in between
            auto *p = new Tbakiyesiparisler(form.bagc(), form.sbilgi(), BakiyeGirisi::Sekme, sayfa);
            sayfa->layout()->addWidget(p);
            *pencere = p;
            p->BakiyeAlalim();
            p->show();
        },
        [pencere] { delete pencere->data(); });
}
