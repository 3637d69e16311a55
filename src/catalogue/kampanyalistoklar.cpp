/*
 * Builds the campaign stock list as a StokVitrini. Its columns are the campaign columns, and its
 * fetch asks the server for the campaign stocks of the session's account and customer type. It
 * then gets its saved layout name and campaign icons, and its table font is set to 11 pixels.
 */
#include "kampanyalistoklar.h"

#include "listgrid.h"
#include "records.h"
#include "stokvitrini.h"
#include "tservermethods1client.h"
#include "vitrinkolonlari.h"

#include <QTableView>

StokVitrini *KampanyaliStoklarOlustur(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi,
                                      BusyIndicator *gifkampanyali)
{
    StokVitrini::Ayar ayar;
    ayar.kolonlar = KampanyaliStokKolonlari();
    // The lambda keeps only the address of sbilgi, so the session must outlive the list. CARINO
    // and MusteriTipi are read on each load, not when the list is built.
    ayar.getir = [bilgi = &sbilgi](TServerMethods1Client &client) {
        return client.KampanyaliVer2(bilgi->CARINO(), bilgi->MusteriTipi());
    };
    ayar.baslikEki = QStringLiteral("=Kampanyalı");
    auto *liste = new StokVitrini(bagc, gifkampanyali, std::move(ayar));
    liste->setObjectName(QStringLiteral("kampanyaliStoklar"));
    liste->grid()->setLayoutName(QStringLiteral("kampanyalistoklar"));
    VitrinIkonlariniKur(*liste->grid(), Vitrin::Kampanyali);
    QFont yazi = liste->grid()->view()->font();
    yazi.setPixelSize(11);
    liste->grid()->view()->setFont(yazi);
    return liste;
}
