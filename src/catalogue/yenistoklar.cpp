/*
 * Builds the "Yeni Stoklar" showcase. It creates a StokVitrini with the new-stock columns and a
 * server fetch of the dealer's new stocks, sets its object and layout names, and adds the
 * new-stock icons.
 */
#include "yenistoklar.h"

#include "records.h"
#include "stokvitrini.h"
#include "tservermethods1client.h"
#include "vitrinkolonlari.h"

StokVitrini *YeniStoklarOlustur(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi,
                                BusyIndicator *gifyeniler)
{
    StokVitrini::Ayar ayar;
    ayar.kolonlar = YeniStokKolonlari();
    // The session is captured by address, and CARINO is read each time the fetch runs, so sbilgi
    // must outlive the list.
    ayar.getir = [bilgi = &sbilgi](TServerMethods1Client &client) {
        return client.YenilerVer2(bilgi->CARINO());
    };
    ayar.baslikEki = QStringLiteral("=Yeni Stoklar");
    auto *liste = new StokVitrini(bagc, gifyeniler, std::move(ayar));
    liste->setObjectName(QStringLiteral("yeniStoklar"));
    liste->grid()->setLayoutName(QStringLiteral("yenistoklar"));
    VitrinIkonlariniKur(*liste->grid(), Vitrin::Yeniler);
    return liste;
}
