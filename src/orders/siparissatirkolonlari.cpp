/*
 * Builds three column lists with a single function, kolonlar, whose Izgara argument chooses the
 * variant. Each list is built by appending in display order: a shared visible prefix,
 * variant-specific inserts among the visible columns, the user-selectable columns, and the
 * internal ones. Where an insert falls therefore decides its position, so a column can sit at
 * different places in different grids. The three public functions only pick the variant.
 */
#include "siparissatirkolonlari.h"

namespace {

enum Gorunum { Gorunen, Secilebilir, Ic };

GridColumn kolon(const char *alan, const QString &baslik, Gorunum gorunum, int etiket = 1,
                 Qt::Alignment hiza = Qt::AlignLeft | Qt::AlignVCenter)
{
    GridColumn c = gorunum == Gorunen ? GorunenKolon(alan, baslik, etiket, hiza)
                                      : GizliKolon(alan, baslik, gorunum == Secilebilir, etiket);
    c.alignment = hiza;
    return c;
}

constexpr Qt::Alignment sag = Qt::AlignRight | Qt::AlignVCenter;

// Ayrinti is an order's lines, Hareket the order movements, and Bakiye the outstanding balances.
enum class Izgara { Ayrinti, Hareket, Bakiye };

QList<GridColumn> kolonlar(Izgara izgara)
{
    QList<GridColumn> c = {
        kolon("VERILISTARIHI", QStringLiteral("Sipariş Tarihi"), Gorunen),
        kolon("BARKOD", QStringLiteral("Barkod"), Gorunen, 2),
        kolon("FINISHKOD", QStringLiteral("FinishKod"), Gorunen, 2),
        kolon("OEMNO", QStringLiteral("OEMNo"), Gorunen, 2),
        kolon("STOKADI", QStringLiteral("Stok Açıklama"), Gorunen, 3),
        kolon("MIKTAR", QStringLiteral("Miktar"), Gorunen, 1, sag),
        kolon("BIRIMFIYAT", QStringLiteral("Birim Fiyat"), Gorunen, 1, sag),
    };
    // For balances only, the first price sits between the unit price and the amount, internal but
    // right-aligned.
    if (izgara == Izgara::Bakiye)
        c << kolon("ILKFIYAT", QStringLiteral("İlk Fiyat"), Ic, 1, sag);
    c << kolon("TUTAR", QStringLiteral("Tutar"), Gorunen, 1, sag);
    // Movements show the numeric first rate under "İn.Oranı%". The other grids show INDIRIMYAZI
    // there, centered with tag 2.
    if (izgara == Izgara::Hareket)
        c << kolon("INDIRIMORANI1", QStringLiteral("İn.Oranı%"), Gorunen, 1, sag);
    else
        c << kolon("INDIRIMYAZI", QStringLiteral("İn.Oranı%"), Gorunen, 2, Qt::AlignCenter);
    c << kolon("NETBIRIMFIYAT", QStringLiteral("Net Fiyat"), Gorunen, 1, sag)
      << kolon("KDV", QStringLiteral("KDV"), Gorunen, 1, sag)
      << kolon("VERGITUTARI", QStringLiteral("Vergi Tutarı"), Gorunen, 1, sag)
      << kolon("NETTUTAR", QStringLiteral("Net Tutar"), Gorunen, 1, sag)
      << kolon("VEREN", QStringLiteral("Veren"), Gorunen)
      << kolon("TESLIMEDILEN", QStringLiteral("Teslim Edilen"), Gorunen, 1, sag)
      << kolon("KALAN", QStringLiteral("Kalan Bakiye"), Gorunen, 1, sag);
    // For balances the trailing order is KALAN, ELDEKI, DURUM, ALINANSIPARIS, VERILENSIPARIS; the
    // order detail has no DURUM at all.
    if (izgara == Izgara::Bakiye)
        c << kolon("ELDEKI", QStringLiteral("Eldeki"), Ic, 1, sag);
    if (izgara != Izgara::Ayrinti)
        c << kolon("DURUM", QStringLiteral("Durum"), Gorunen, 1, Qt::AlignCenter);
    if (izgara == Izgara::Bakiye)
        c << kolon("ALINANSIPARIS", QString(), Ic, 1, sag)
          << kolon("VERILENSIPARIS", QString(), Ic, 1, sag);

    // The columns the user may show.
    if (izgara == Izgara::Ayrinti)
        c << kolon("SIPARISNO", QStringLiteral("Sipariş No"), Secilebilir, 0, sag);
    c << kolon("TARIH", QStringLiteral("Tarih"), Secilebilir);
    // In movements INDIRIMORANI1 is already the visible rate column, so it is not added a second
    // time as a selectable one.
    if (izgara != Izgara::Hareket)
        c << kolon("INDIRIMORANI1", QStringLiteral("İn.Oranı%"), Secilebilir, 1, sag);
    // In movements, rates 2 and 3 are carried but cannot be shown, and rate 4 is left out
    // entirely.
    const Gorunum oranlar = izgara == Izgara::Hareket ? Ic : Secilebilir;
    c << kolon("INDIRIMORANI2", QString(), oranlar, 1, sag)
      << kolon("INDIRIMORANI3", QString(), oranlar, 1, sag);
    if (izgara != Izgara::Hareket)
        c << kolon("INDIRIMORANI4", QString(), Secilebilir, 1, sag);
    c << kolon("KUR", QStringLiteral("Kur"), Secilebilir)
      << kolon("SAAT", QStringLiteral("Saat"), Secilebilir)
      << kolon("ACIKLAMA", QStringLiteral("Açıklama"), Secilebilir);
    for (const char *alan : {"OEM1", "OEM2", "OEM3", "OEM4", "DIGERADI", "DPKOD"})
        c << kolon(alan, QString(), Secilebilir);
    c << kolon("MARKA", QStringLiteral("Marka"), Secilebilir)
      << kolon("MODEL", QStringLiteral("Model"), Secilebilir)
      << kolon("ANAGRUP", QStringLiteral("Ana Grup"), Secilebilir)
      << kolon("OZELKOD", QStringLiteral("Özel Kod"), Secilebilir)
      << kolon("PKOD", QString(), Secilebilir);

    // Carried, never shown: the commands and the footer read them.
    if (izgara != Izgara::Ayrinti)
        c << kolon("SIPARISNO", QStringLiteral("Sipariş No"), Ic, 0);
    // These six internal fields all get tag 0 in every grid.
    for (const char *alan : {"SIRANO", "CARINO", "AKTAR", "STOKNO", "TESLIM", "KARGO"})
        c << kolon(alan, QString(), Ic, 0);
    c << kolon("INDIRIMTUTAR", QStringLiteral("İndirim Tutar"), Ic);
    for (const char *alan : {"KURTL", "VERENIDNO", "TESLIMID", "KARGOID", "IDNO", "VERENSIRANO"})
        c << kolon(alan, QString(), Ic);
    c << kolon("CARIKOD", QStringLiteral("Cari Kod"), Ic)
      << kolon("CARIADI", QStringLiteral("Cari Adı"), Ic) << kolon("STOK_STOKNO", QString(), Ic)
      << kolon("URETICIKODU", QString(), Ic);
    // Only the movements and balances carry the stock movement number.
    if (izgara != Izgara::Ayrinti)
        c << kolon("STOKHAR_NO", QString(), Ic, 0);
    // Movements carry the first price, stock on hand and the ordered quantities at the very end;
    // balances placed them among the visible columns above.
    if (izgara == Izgara::Hareket)
        c << kolon("ILKFIYAT", QStringLiteral("İlk Fiyat"), Ic)
          << kolon("ELDEKI", QStringLiteral("Eldeki"), Ic, 1, sag)
          << kolon("ALINANSIPARIS", QString(), Ic) << kolon("VERILENSIPARIS", QString(), Ic);
    return c;
}

} // namespace

QList<GridColumn> SiparisAyrintiKolonlari()
{
    return kolonlar(Izgara::Ayrinti);
}

QList<GridColumn> SiparisHareketKolonlari()
{
    return kolonlar(Izgara::Hareket);
}

QList<GridColumn> BakiyeKolonlari()
{
    return kolonlar(Izgara::Bakiye);
}
