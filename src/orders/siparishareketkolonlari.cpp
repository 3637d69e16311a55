/*
 * Declares the columns of the order movements grid as one flat list: the visible columns in
 * display order first, then those the user may show, then internal ones carried for commands.
 * kolon turns each entry's Gorunum into a visible or hidden GridColumn and then sets its
 * alignment. The integer tags follow the detail grid's weights: 3 for the stock description, 2 for
 * the codes, 1 by default and 0 for some internal fields.
 */
#include "siparishareketkolonlari.h"

namespace {

// Gorunen is shown; Secilebilir is hidden but passed to GizliKolon as true; Ic is hidden and
// passed as false.
enum Gorunum { Gorunen, Secilebilir, Ic };

GridColumn kolon(const char *alan, const QString &baslik, Gorunum gorunum, int etiket = 1,
                 Qt::Alignment hiza = Qt::AlignLeft | Qt::AlignVCenter)
{
    GridColumn c = gorunum == Gorunen ? GorunenKolon(alan, baslik, etiket, hiza)
                                      : GizliKolon(alan, baslik, gorunum == Secilebilir, etiket);
    // The alignment is set again because GizliKolon receives none, so a hidden column that is
    // later shown keeps its alignment.
    c.alignment = hiza;
    return c;
}

constexpr Qt::Alignment sag = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

QList<GridColumn> SiparisHareketKolonlari()
{
    // Here the rate column shows the numeric INDIRIMORANI1, right-aligned, and DURUM is centered
    // at the end of the visible block.
    QList<GridColumn> c = {
        kolon("VERILISTARIHI", QStringLiteral("Sipariş Tarihi"), Gorunen),
        kolon("BARKOD", QStringLiteral("Barkod"), Gorunen, 2),
        kolon("FINISHKOD", QStringLiteral("FinishKod"), Gorunen, 2),
        kolon("OEMNO", QStringLiteral("OEMNo"), Gorunen, 2),
        kolon("STOKADI", QStringLiteral("Stok Açıklama"), Gorunen, 3),
        kolon("MIKTAR", QStringLiteral("Miktar"), Gorunen, 1, sag),
        kolon("BIRIMFIYAT", QStringLiteral("Birim Fiyat"), Gorunen, 1, sag),
        kolon("TUTAR", QStringLiteral("Tutar"), Gorunen, 1, sag),
        kolon("INDIRIMORANI1", QStringLiteral("İn.Oranı%"), Gorunen, 1, sag),
        kolon("NETBIRIMFIYAT", QStringLiteral("Net Fiyat"), Gorunen, 1, sag),
        kolon("KDV", QStringLiteral("KDV"), Gorunen, 1, sag),
        kolon("VERGITUTARI", QStringLiteral("Vergi Tutarı"), Gorunen, 1, sag),
        kolon("NETTUTAR", QStringLiteral("Net Tutar"), Gorunen, 1, sag),
        kolon("VEREN", QStringLiteral("Veren"), Gorunen),
        kolon("TESLIMEDILEN", QStringLiteral("Teslim Edilen"), Gorunen, 1, sag),
        kolon("KALAN", QStringLiteral("Kalan Bakiye"), Gorunen, 1, sag),
        kolon("DURUM", QStringLiteral("Durum"), Gorunen, 1, Qt::AlignCenter),
        kolon("SIPARISNO", QStringLiteral("Sipariş No"), Ic, 0),
        kolon("TARIH", QStringLiteral("Tarih"), Secilebilir),
        kolon("INDIRIMORANI2", QString(), Ic),
        kolon("INDIRIMORANI3", QString(), Ic),
        kolon("KUR", QStringLiteral("Kur"), Secilebilir),
        kolon("SAAT", QStringLiteral("Saat"), Secilebilir),
        kolon("ACIKLAMA", QStringLiteral("Açıklama"), Secilebilir),
        kolon("OEM1", QString(), Secilebilir),
        kolon("OEM2", QString(), Secilebilir),
        kolon("OEM3", QString(), Secilebilir),
        kolon("OEM4", QString(), Secilebilir),
        kolon("DIGERADI", QString(), Secilebilir),
        kolon("DPKOD", QString(), Secilebilir),
        kolon("MARKA", QStringLiteral("Marka"), Secilebilir),
        kolon("MODEL", QStringLiteral("Model"), Secilebilir),
        kolon("ANAGRUP", QStringLiteral("Ana Grup"), Secilebilir),
        kolon("OZELKOD", QStringLiteral("Özel Kod"), Secilebilir),
        kolon("PKOD", QString(), Secilebilir),
    };
    // From here on, every column is internal and is appended in the listed order, after all the
    // selectable ones.
    for (const char *ic : {"SIRANO", "CARINO", "AKTAR", "STOKNO"})
        c << kolon(ic, QString(), Ic);
    // TESLIM and KARGO get tag 0, like SIPARISNO; INDIRIMTUTAR keeps a caption although it is
    // internal.
    c << kolon("TESLIM", QString(), Ic, 0) << kolon("KARGO", QString(), Ic, 0)
      << kolon("INDIRIMTUTAR", QStringLiteral("İndirim Tutar"), Ic);
    for (const char *ic :
         {"KURTL", "VERENIDNO", "TESLIMID", "KARGOID", "IDNO", "VERENSIRANO", "CARIKOD", "CARIADI",
          "STOK_STOKNO", "URETICIKODU", "STOKHAR_NO", "ALINANSIPARIS", "VERILENSIPARIS"})
        c << kolon(ic, QString(), Ic);
    // The list ends with the first price and the stock on hand, both internal; only ELDEKI is
    // right-aligned.
    c << kolon("ILKFIYAT", QStringLiteral("İlk Fiyat"), Ic)
      << kolon("ELDEKI", QStringLiteral("Eldeki"), Ic, 1, sag);
    return c;
}
