/*
 * Builds the column sets of the two stock lists, new stocks and campaign stocks, each made of its
 * visible columns followed by one shared hidden set. It also fits each list with its icons and its
 * custom cell painter, and changes which columns a user type sees. VitrinKullaniciTipiUygula edits
 * the columns the grid already holds, so it must run after the grid has been given its columns.
 */
#include "vitrinkolonlari.h"

#include "durumhucresi.h"
#include "durumikonlari.h"

namespace {

constexpr Qt::Alignment sol = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment sag = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment orta = Qt::AlignCenter;

// Hidden in both lists; FIYAT only in the new-stock list, the campaign list shows it.
QList<GridColumn> gizliKolonlar(bool fiyatla)
{
    // Every list ends with this hidden set, in this order.
    QList<GridColumn> k = {
        GizliKolon("OEM1", QStringLiteral("Oem1"), true, 2),
        GizliKolon("OEM2", QStringLiteral("Oem2"), true, 2),
        GizliKolon("OEM3", QStringLiteral("Oem3"), true, 2),
        GizliKolon("OEM4", QStringLiteral("Oem4"), true, 2),
        GizliKolon("STOK_STOKNO", {}, false, 1),
        GizliKolon("URETICIKODU", QStringLiteral("Üretici Kod"), true, 2),
        GizliKolon("BARKOD_BARKODNO", {}, false, 1),
        GizliKolon("DIGERADI", QStringLiteral("Diğer Adı"), true, 3),
        GizliKolon("DPKOD", {}, false, 2),
        GizliKolon("OEMNO", QStringLiteral("Oem No"), true, 2),
        GizliKolon("ANAGRUP", QStringLiteral("Ana Grup"), true, 2),
        GizliKolon("OZELKOD", QStringLiteral("Özel Kod"), true, 2),
        GizliKolon("KALAN", {}, false, 1),
        GizliKolon("PKOD", {}, false, 1),
        GizliKolon("KDV", {}, true, 1),
        GizliKolon("ALINANSIPARIS", {}, false, 1),
        GizliKolon("VERILENSIPARIS", {}, false, 1),
    };
    if (fiyatla)
        k << GizliKolon("FIYAT", QStringLiteral("Liste Fiyatı2"), true, 2);
    // INDIRIM always comes last, after FIYAT whenever FIYAT is present.
    k << GizliKolon("INDIRIM", QStringLiteral("İndirim Oran"), true, 2);
    return k;
}

} // namespace

QList<GridColumn> YeniStokKolonlari()
{
    // Twelve visible columns, with K drawn as an icon, followed by the hidden set including a
    // hidden FIYAT.
    return QList<GridColumn>{
               GorunenKolon("BARKOD", QStringLiteral("Barkod"), 2),
               GorunenKolon("ADI", QStringLiteral("Açıklama"), 3),
               GorunenKolon("FINISHKOD", QStringLiteral("Finish Kod"), 2),
               GorunenKolon("BIRIM", QStringLiteral("Birim"), 1),
               GorunenKolon("MARKA", QStringLiteral("Marka"), 2),
               GorunenKolon("MODEL", QStringLiteral("Model"), 2),
               GorunenKolon("K", QStringLiteral("Kampanyalı"), 1, orta, GridCellKind::Icon),
               GorunenKolon("LISTEFIYAT1", QStringLiteral("Liste Fiyatı"), 2, sag),
               GorunenKolon("KAMPFIYAT", QStringLiteral("Kampanyalı Fiyatı"), 2, sag),
               GorunenKolon("INDIRIMYAZI", QStringLiteral("Indirim Oran"), 2, orta),
               GorunenKolon("NETFIYAT", QStringLiteral("Net Fiyatı"), 2, sag),
               GorunenKolon("KDVDAHIL", QStringLiteral("KDV Dahil Fiyat"), 2, sag),
           } +
           gizliKolonlar(true);
}

QList<GridColumn> KampanyaliStokKolonlari()
{
    // Fifteen visible columns, with RESIM, Y and K drawn as icons and DURUM custom-drawn, followed
    // by the hidden set without FIYAT.
    QList<GridColumn> k = {
        GorunenKolon("BARKOD", QStringLiteral("Barkod"), 2),
        GorunenKolon("ADI", QStringLiteral("Açıklama"), 3),
        GorunenKolon("RESIM", QStringLiteral("Resim"), 1, orta, GridCellKind::Icon),
        GorunenKolon("FINISHKOD", QStringLiteral("Finish Kod"), 2),
        GorunenKolon("BIRIM", QStringLiteral("Birim"), 1),
        GorunenKolon("MARKA", QStringLiteral("Marka"), 2),
        GorunenKolon("MODEL", QStringLiteral("Model"), 2),
        GorunenKolon("ESKIFIYAT", QStringLiteral("Liste Fiyatı"), 2, sag),
        GorunenKolon("FIYAT", QStringLiteral("Kampanyalı Fiyatı"), 2, sag),
        GorunenKolon("Y", QStringLiteral("Yeni"), 1, orta, GridCellKind::Icon),
        GorunenKolon("K", QStringLiteral("Kampanyalı"), 1, orta, GridCellKind::Icon),
        GorunenKolon("INDIRIMYAZI", QStringLiteral("İndirim Oran"), 2, orta),
        GorunenKolon("NETFIYAT", QStringLiteral("Net Fiyatı"), 2, sag),
        GorunenKolon("KDVDAHIL", QStringLiteral("KDV Dahil Fiyat"), 2, sag),
        GorunenKolon("DURUM", QStringLiteral("Durum"), 1, orta, GridCellKind::Custom),
    };
    k += gizliKolonlar(false);
    // Only text columns wrap, hidden ones included. Icon and custom columns never wrap.
    for (GridColumn &c : k)
        c.wrap = c.kind == GridCellKind::Text;
    return k;
}

void VitrinIkonlariniKur(ListGrid &grid, Vitrin vitrin)
{
    // Maps 1 to the yes icon and 0 to the no icon.
    const QMap<int, QIcon> evetHayir{{1, EvetIkonu()}, {0, HayirIkonu()}};
    if (vitrin == Vitrin::Yeniler) {
        // In the new-stock list, only a K value of 1 shows an icon.
        grid.setIcons(QStringLiteral("K"), {{1, EvetIkonu()}}); // no icon for 0
        return;
    }
    // Only a RESIM value of 1 shows the picture icon, so other values leave the cell blank.
    grid.setIcons(QStringLiteral("RESIM"), {{1, ResimIkonu()}});
    grid.setIcons(QStringLiteral("Y"), evetHayir);
    grid.setIcons(QStringLiteral("K"), evetHayir);
    // DURUM is the one column of kind Custom, so it needs this painter.
    grid.setCellPainter(QStringLiteral("DURUM"), DurumHucresi());
}

void VitrinKullaniciTipiUygula(ListGrid &grid, Vitrin vitrin, int musteriTipi)
{
    // Types 1 and 2 get the stock and order count columns. Type 4 loses the campaign columns, but
    // only in the new-stock list. Any other type, for example 3, leaves the grid untouched.
    const bool temsilci = musteriTipi == 1 || musteriTipi == 2;
    const bool kampanyasiz = musteriTipi == 4 && vitrin == Vitrin::Yeniler;
    if (!temsilci && !kampanyasiz)
        return;
    // Works on a copy of the grid's current columns. The edits only switch columns on or off, so
    // applying this twice gives the same result.
    QList<GridColumn> kolonlar = grid.columns();
    for (GridColumn &c : kolonlar) {
        if (temsilci &&
            (c.field == u"KALAN" || c.field == u"ALINANSIPARIS" || c.field == u"VERILENSIPARIS"))
            c.shown = c.selectable = true;
        else if (kampanyasiz && (c.field == u"K" || c.field == u"KAMPFIYAT"))
            c.shown = c.selectable = false;
    }
    // Writes the edited list back to the grid in one step.
    grid.setColumns(kolonlar);
}
