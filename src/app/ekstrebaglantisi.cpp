/*
 * Puts a CariEkstre in its tab; showing the tab calls sccariekstreShow only while the view still
 * exists.
 */
#include "ekstrebaglantisi.h"

#include "cariekstre.h"
#include "tform1.h"

#include <QPointer>

void EkstreBagla(TForm1 &form)
{
    auto *ekstre = new CariEkstre(form.bagc(), form.sbilgi(), form.gifekstre);
    QPointer<CariEkstre> guvenli(ekstre);
    form.sekmeKur(TForm1::sccariekstre, ekstre, [guvenli] {
        if (guvenli)
            guvenli->sccariekstreShow();
    });
}
