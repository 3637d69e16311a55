/*
 * Clones the connection and reads the account number on the calling thread. A one-off thread then
 * opens the clone, asks for the overdue text and posts it to the label. The label is held through
 * a QPointer, so one destroyed meanwhile is skipped.
 */
#include "caribakiyeuyari.h"

#include "async.h"
#include "baglantiac.h"
#include "records.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QLabel>
#include <QPointer>

#include <memory>

void CariBakiyeUyariBak(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi,
                        QLabel *lbluyarbakiye, int pauseMs)
{
    std::shared_ptr<TSQLConnection> baglanti(bagc.Clone().release());
    const int carino = sbilgi.CARINO();
    QPointer<QLabel> etiket(lbluyarbakiye);
    TekSeferlikThread([baglanti, carino, etiket, pauseMs] {
        if (!BaglantiAc(*baglanti, 0, pauseMs))
            return; // silent: the label keeps its text
        QString uyari;
        try {
            TServerMethods1Client client(baglanti.get(), false);
            uyari = client.CariVadeGunGecmismiBul(carino);
        } catch (const std::exception &) {
            uyari.clear(); // an error of the call clears the warning
        }
        // The shared_ptr frees the clone once the last copy of the lambda goes.
        baglanti->Close();
        SenkronGuncelle([etiket, uyari] {
            if (etiket)
                etiket->setText(uyari);
        });
    });
}
