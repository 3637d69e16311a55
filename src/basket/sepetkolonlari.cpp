#include "sepetkolonlari.h"

namespace {

constexpr Qt::Alignment sag = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment orta = Qt::AlignCenter;

GridColumn gorunen(const char *alan, const QString &baslik, int agirlik,
                   Qt::Alignment hiza = Qt::AlignLeft | Qt::AlignVCenter)
{
    GridColumn c;
    c.field = QString::fromLatin1(alan);
    c.caption = baslik;
    c.shown = true;
    c.selectable = true;
    c.weight = agirlik;
    c.alignment = hiza;
    return c;
}

GridColumn gizli(const char *alan, const QString &baslik, bool secilebilir, int agirlik = 1)
{
    GridColumn c;
    c.field = QString::fromLatin1(alan);
    c.caption = baslik;
    c.shown = false;
    c.selectable = secilebilir;
    c.weight = agirlik;
    return c;
}

} // namespace

QList<GridColumn> SepetKolonlari()
{
    GridColumn sec = gorunen("SEC", QStringLiteral("Seç"), 1, orta);
    sec.kind = GridCellKind::Check;
    sec.selectable = false;
    GridColumn durum = gorunen("DURUM", QStringLiteral("Durum"), 1, orta);
    durum.kind = GridCellKind::Custom; // the empty state has an icon of its own

    QList<GridColumn> kolonlar = {
        sec,
        gorunen("VERILISTARIHI", QStringLiteral("Sipariş Tarihi"), 1),
        gorunen("BARKOD", QStringLiteral("Barkod"), 2),
        gorunen("FINISHKOD", QStringLiteral("FinishKod"), 2),
        gorunen("OEMNO", QStringLiteral("OEMNo"), 2),
        gorunen("STOKADI", QStringLiteral("Stok Açıklama"), 3),
        gorunen("MIKTAR", QStringLiteral("Miktar"), 1, sag),
        gorunen("BIRIMFIYAT", QStringLiteral("Birim Fiyat"), 1, sag),
        gorunen("TUTAR", QStringLiteral("Tutar"), 1, sag),
        gorunen("INDIRIMYAZI", QStringLiteral("İndirim Oran"), 2, orta),
        gorunen("NETBIRIMFIYAT", QStringLiteral("Net Fiyat"), 1, sag),
        gorunen("VERGITUTARI", QStringLiteral("Vergi Tutarı"), 1, sag),
        gorunen("NETTUTAR", QStringLiteral("Net Tutar"), 1, sag),
        gorunen("VEREN", QStringLiteral("Veren"), 1),
        durum,
    };

    kolonlar << gizli("SIPARISNO", QStringLiteral("Sipariş No"), true, 0)
             << gizli("TARIH", QStringLiteral("Tarih"), true) << gizli("KDV", {}, true)
             << gizli("KUR", QStringLiteral("Kur"), true)
             << gizli("SAAT", QStringLiteral("Saat"), true)
             << gizli("ACIKLAMA", QStringLiteral("Açıklama"), true);
    for (const char *alan : {"OEM1", "OEM2", "OEM3", "OEM4", "DIGERADI", "DPKOD"})
        kolonlar << gizli(alan, {}, true);
    kolonlar << gizli("MARKA", QStringLiteral("Marka"), true)
             << gizli("MODEL", QStringLiteral("Model"), true)
             << gizli("ANAGRUP", QStringLiteral("Ana Grup"), true)
             << gizli("OZELKOD", QStringLiteral("Özel Kod"), true) << gizli("PKOD", {}, true)
             << gizli("INDIRIMORANI4", {}, true, 0);

    kolonlar << gizli("SIRANO", {}, false, 0) << gizli("CARINO", {}, false, 0)
             << gizli("AKTAR", {}, false, 0) << gizli("STOKNO", {}, false, 0)
             << gizli("INDIRIMORANI1", QStringLiteral("İndirim Oranı %"), false)
             << gizli("INDIRIMORANI2", {}, false) << gizli("INDIRIMORANI3", {}, false)
             << gizli("INDIRIMTUTAR", QStringLiteral("İndirim Tutar"), false);
    for (const char *alan : {"KURTL", "VERENIDNO", "TESLIMID", "KARGOID", "IDNO", "VERENSIRANO"})
        kolonlar << gizli(alan, {}, false);
    kolonlar << gizli("CARIKOD", QStringLiteral("Cari Kod"), false)
             << gizli("CARIADI", QStringLiteral("Cari Adı"), false)
             << gizli("STOK_STOKNO", {}, false) << gizli("URETICIKODU", {}, false)
             << gizli("KALAN", QStringLiteral("Kalan"), false);
    return kolonlar;
}

void SepetKullaniciTipiUygula(ListGrid &grid, int musteriTipi)
{
    QList<GridColumn> kolonlar = grid.columns();
    for (GridColumn &c : kolonlar) {
        if (c.field == u"KALAN" && (musteriTipi == 1 || musteriTipi == 2))
            c.shown = c.selectable = true;
        else if (c.field == u"DURUM" && musteriTipi == 3)
            c.shown = c.selectable = false;
    }
    grid.setColumns(kolonlar);
}
