/*
 * Builds the basket grid's column list and adjusts it for a user type. SepetKolonlari lists the
 * visible columns through GorunenKolon, each with a caption, a width weight and, for some, an
 * alignment. It then appends hidden columns through GizliKolon, first the group whose third
 * argument is true and then the group whose third argument is false. SepetKullaniciTipiUygula
 * takes the grid's current columns, flips shown and selectable on KALAN or DURUM, and hands the
 * list back with setColumns.
 */
#include "sepetkolonlari.h"

namespace {

// Right and vertically centred, used for the quantity and money columns; the first sepet column
// and a few others use centred.
constexpr Qt::Alignment sag = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment orta = Qt::AlignCenter;

} // namespace

QList<GridColumn> SepetKolonlari()
{
    // The check-box column is marked not selectable, which differs from the columns
    // SepetKullaniciTipiUygula reveals, since those get selectable together with shown.
    GridColumn sec = GorunenKolon("SEC", QStringLiteral("Seç"), 1, orta);
    sec.kind = GridCellKind::Check;
    sec.selectable = false;
    GridColumn durum = GorunenKolon("DURUM", QStringLiteral("Durum"), 1, orta);
    durum.kind = GridCellKind::Custom; // the empty state has an icon of its own

    // The order of this list is the grid's default column order, with the tick box first and the
    // status column last.
    QList<GridColumn> kolonlar = {
        sec,
        GorunenKolon("VERILISTARIHI", QStringLiteral("Sipariş Tarihi"), 1),
        GorunenKolon("BARKOD", QStringLiteral("Barkod"), 2),
        GorunenKolon("FINISHKOD", QStringLiteral("FinishKod"), 2),
        GorunenKolon("OEMNO", QStringLiteral("OEMNo"), 2),
        GorunenKolon("STOKADI", QStringLiteral("Stok Açıklama"), 3),
        GorunenKolon("MIKTAR", QStringLiteral("Miktar"), 1, sag),
        GorunenKolon("BIRIMFIYAT", QStringLiteral("Birim Fiyat"), 1, sag),
        GorunenKolon("TUTAR", QStringLiteral("Tutar"), 1, sag),
        GorunenKolon("INDIRIMYAZI", QStringLiteral("İndirim Oran"), 2, orta),
        GorunenKolon("NETBIRIMFIYAT", QStringLiteral("Net Fiyat"), 1, sag),
        GorunenKolon("VERGITUTARI", QStringLiteral("Vergi Tutarı"), 1, sag),
        GorunenKolon("NETTUTAR", QStringLiteral("Net Tutar"), 1, sag),
        GorunenKolon("VEREN", QStringLiteral("Veren"), 1),
        durum,
    };

    kolonlar << GizliKolon("SIPARISNO", QStringLiteral("Sipariş No"), true, 0)
             << GizliKolon("TARIH", QStringLiteral("Tarih"), true) << GizliKolon("KDV", {}, true)
             << GizliKolon("KUR", QStringLiteral("Kur"), true)
             << GizliKolon("SAAT", QStringLiteral("Saat"), true)
             << GizliKolon("ACIKLAMA", QStringLiteral("Açıklama"), true);
    // These six fields take no caption, the same as KDV and PKOD.
    for (const char *alan : {"OEM1", "OEM2", "OEM3", "OEM4", "DIGERADI", "DPKOD"})
        kolonlar << GizliKolon(alan, {}, true);
    kolonlar << GizliKolon("MARKA", QStringLiteral("Marka"), true)
             << GizliKolon("MODEL", QStringLiteral("Model"), true)
             << GizliKolon("ANAGRUP", QStringLiteral("Ana Grup"), true)
             << GizliKolon("OZELKOD", QStringLiteral("Özel Kod"), true)
             << GizliKolon("PKOD", {}, true) << GizliKolon("INDIRIMORANI4", {}, true, 0);

    kolonlar << GizliKolon("SIRANO", {}, false, 0) << GizliKolon("CARINO", {}, false, 0)
             << GizliKolon("AKTAR", {}, false, 0) << GizliKolon("STOKNO", {}, false, 0)
             << GizliKolon("INDIRIMORANI1", QStringLiteral("İndirim Oranı %"), false)
             << GizliKolon("INDIRIMORANI2", {}, false) << GizliKolon("INDIRIMORANI3", {}, false)
             << GizliKolon("INDIRIMTUTAR", QStringLiteral("İndirim Tutar"), false);
    for (const char *alan : {"KURTL", "VERENIDNO", "TESLIMID", "KARGOID", "IDNO", "VERENSIRANO"})
        kolonlar << GizliKolon(alan, {}, false);
    kolonlar << GizliKolon("CARIKOD", QStringLiteral("Cari Kod"), false)
             << GizliKolon("CARIADI", QStringLiteral("Cari Adı"), false)
             << GizliKolon("STOK_STOKNO", {}, false) << GizliKolon("URETICIKODU", {}, false)
             << GizliKolon("KALAN", QStringLiteral("Kalan"), false);
    return kolonlar;
}

void SepetKullaniciTipiUygula(ListGrid &grid, int musteriTipi)
{
    // The changes are made on a local copy and only take effect when setColumns writes the whole
    // list back.
    QList<GridColumn> kolonlar = grid.columns();
    for (GridColumn &c : kolonlar) {
        // Types 1 and 2 reveal KALAN and type 3 hides DURUM. Any other type changes neither, and
        // nothing here hides KALAN again, so a grid keeps whatever state it already had: with type
        // 3, DURUM is hidden and KALAN is left as it was.
        if (c.field == u"KALAN" && (musteriTipi == 1 || musteriTipi == 2))
            c.shown = c.selectable = true;
        else if (c.field == u"DURUM" && musteriTipi == 3)
            c.shown = c.selectable = false;
    }
    grid.setColumns(kolonlar);
}
