#include "vitrinkolonlari.h"

#include "durumhucresi.h"
#include "durumikonlari.h"

namespace {

constexpr Qt::Alignment sol = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment sag = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment orta = Qt::AlignCenter;

GridColumn gorunen(const char *alan, const QString &baslik, int agirlik, Qt::Alignment hiza = sol,
                   GridCellKind tur = GridCellKind::Text)
{
    GridColumn c;
    c.field = QString::fromLatin1(alan);
    c.caption = baslik;
    c.shown = true;
    c.selectable = true;
    c.weight = agirlik;
    c.alignment = hiza;
    c.kind = tur;
    return c;
}

GridColumn gizli(const char *alan, const QString &baslik, bool secilebilir, int agirlik)
{
    GridColumn c;
    c.field = QString::fromLatin1(alan);
    c.caption = baslik;
    c.shown = false;
    c.selectable = secilebilir;
    c.weight = agirlik;
    return c;
}

// Hidden in both lists; FIYAT only in the new-stock list, the campaign list shows it.
QList<GridColumn> gizliKolonlar(bool fiyatla)
{
    QList<GridColumn> k = {
        gizli("OEM1", QStringLiteral("Oem1"), true, 2),
        gizli("OEM2", QStringLiteral("Oem2"), true, 2),
        gizli("OEM3", QStringLiteral("Oem3"), true, 2),
        gizli("OEM4", QStringLiteral("Oem4"), true, 2),
        gizli("STOK_STOKNO", {}, false, 1),
        gizli("URETICIKODU", QStringLiteral("Üretici Kod"), true, 2),
        gizli("BARKOD_BARKODNO", {}, false, 1),
        gizli("DIGERADI", QStringLiteral("Diğer Adı"), true, 3),
        gizli("DPKOD", {}, false, 2),
        gizli("OEMNO", QStringLiteral("Oem No"), true, 2),
        gizli("ANAGRUP", QStringLiteral("Ana Grup"), true, 2),
        gizli("OZELKOD", QStringLiteral("Özel Kod"), true, 2),
        gizli("KALAN", {}, false, 1),
        gizli("PKOD", {}, false, 1),
        gizli("KDV", {}, true, 1),
        gizli("ALINANSIPARIS", {}, false, 1),
        gizli("VERILENSIPARIS", {}, false, 1),
    };
    if (fiyatla)
        k << gizli("FIYAT", QStringLiteral("Liste Fiyatı2"), true, 2);
    k << gizli("INDIRIM", QStringLiteral("İndirim Oran"), true, 2);
    return k;
}

} // namespace

QList<GridColumn> YeniStokKolonlari()
{
    return QList<GridColumn>{
               gorunen("BARKOD", QStringLiteral("Barkod"), 2),
               gorunen("ADI", QStringLiteral("Açıklama"), 3),
               gorunen("FINISHKOD", QStringLiteral("Finish Kod"), 2),
               gorunen("BIRIM", QStringLiteral("Birim"), 1),
               gorunen("MARKA", QStringLiteral("Marka"), 2),
               gorunen("MODEL", QStringLiteral("Model"), 2),
               gorunen("K", QStringLiteral("Kampanyalı"), 1, orta, GridCellKind::Icon),
               gorunen("LISTEFIYAT1", QStringLiteral("Liste Fiyatı"), 2, sag),
               gorunen("KAMPFIYAT", QStringLiteral("Kampanyalı Fiyatı"), 2, sag),
               gorunen("INDIRIMYAZI", QStringLiteral("Indirim Oran"), 2, orta),
               gorunen("NETFIYAT", QStringLiteral("Net Fiyatı"), 2, sag),
               gorunen("KDVDAHIL", QStringLiteral("KDV Dahil Fiyat"), 2, sag),
           } +
           gizliKolonlar(true);
}

QList<GridColumn> KampanyaliStokKolonlari()
{
    QList<GridColumn> k = {
        gorunen("BARKOD", QStringLiteral("Barkod"), 2),
        gorunen("ADI", QStringLiteral("Açıklama"), 3),
        gorunen("RESIM", QStringLiteral("Resim"), 1, orta, GridCellKind::Icon),
        gorunen("FINISHKOD", QStringLiteral("Finish Kod"), 2),
        gorunen("BIRIM", QStringLiteral("Birim"), 1),
        gorunen("MARKA", QStringLiteral("Marka"), 2),
        gorunen("MODEL", QStringLiteral("Model"), 2),
        gorunen("ESKIFIYAT", QStringLiteral("Liste Fiyatı"), 2, sag),
        gorunen("FIYAT", QStringLiteral("Kampanyalı Fiyatı"), 2, sag),
        gorunen("Y", QStringLiteral("Yeni"), 1, orta, GridCellKind::Icon),
        gorunen("K", QStringLiteral("Kampanyalı"), 1, orta, GridCellKind::Icon),
        gorunen("INDIRIMYAZI", QStringLiteral("İndirim Oran"), 2, orta),
        gorunen("NETFIYAT", QStringLiteral("Net Fiyatı"), 2, sag),
        gorunen("KDVDAHIL", QStringLiteral("KDV Dahil Fiyat"), 2, sag),
        gorunen("DURUM", QStringLiteral("Durum"), 1, orta, GridCellKind::Custom),
    };
    k += gizliKolonlar(false);
    for (GridColumn &c : k)
        c.wrap = c.kind == GridCellKind::Text;
    return k;
}

void VitrinIkonlariniKur(ListGrid &grid, Vitrin vitrin)
{
    const QMap<int, QIcon> evetHayir{{1, EvetIkonu()}, {0, HayirIkonu()}};
    if (vitrin == Vitrin::Yeniler) {
        grid.setIcons(QStringLiteral("K"), {{1, EvetIkonu()}}); // no icon for 0
        return;
    }
    grid.setIcons(QStringLiteral("RESIM"), {{1, ResimIkonu()}});
    grid.setIcons(QStringLiteral("Y"), evetHayir);
    grid.setIcons(QStringLiteral("K"), evetHayir);
    grid.setCellPainter(QStringLiteral("DURUM"), DurumHucresi());
}

void VitrinKullaniciTipiUygula(ListGrid &grid, Vitrin vitrin, int musteriTipi)
{
    const bool temsilci = musteriTipi == 1 || musteriTipi == 2;
    const bool kampanyasiz = musteriTipi == 4 && vitrin == Vitrin::Yeniler;
    if (!temsilci && !kampanyasiz)
        return;
    QList<GridColumn> kolonlar = grid.columns();
    for (GridColumn &c : kolonlar) {
        if (temsilci &&
            (c.field == u"KALAN" || c.field == u"ALINANSIPARIS" || c.field == u"VERILENSIPARIS"))
            c.shown = c.selectable = true;
        else if (kampanyasiz && (c.field == u"K" || c.field == u"KAMPFIYAT"))
            c.shown = c.selectable = false;
    }
    grid.setColumns(kolonlar);
}
