/*
 * Builds the customer grid's columns in display order. Each column is either shown from the start
 * or only offered as selectable, and numeric columns are right-aligned.
 */
#include "carikolonlari.h"

namespace {

enum class Gorunum { Gosterilir, Secilebilir };

// A column is never both shown and selectable, because both flags come from one choice.
GridColumn kolon(const char *alan, Gorunum gorunum, bool sayi = false)
{
    GridColumn c;
    c.field = QString::fromLatin1(alan);
    c.shown = gorunum == Gorunum::Gosterilir;
    c.selectable = gorunum == Gorunum::Secilebilir;
    if (sayi)
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

} // namespace

QList<GridColumn> CariKolonlari()
{
    constexpr Gorunum evet = Gorunum::Gosterilir, secilebilir = Gorunum::Secilebilir;
    QList<GridColumn> kolonlar = {
        kolon("CARINO", secilebilir, true),
        kolon("CARIKOD", evet),
        kolon("CARIADI", evet),
        kolon("SATICISI", evet),
        kolon("TLBAKIYE", evet, true),
        kolon("DURUM", evet),
    };
    // List order is column order, so SEPET sits between the code and phone fields and the card
    // fields, and the status flags come last.
    for (const char *alan :
         {"OZELKOD", "KOD1", "KOD2", "KOD3", "KOD4", "KOD5", "TEL1", "TEL2", "ILCE", "IL", "GSM"})
        kolonlar << kolon(alan, secilebilir);
    kolonlar << kolon("SEPET", evet, true);
    for (const char *alan :
         {"YETKILI", "INDIRIM", "VADE", "VADEKONTROLGUN", "VADEKONTROLAY", "VERGIDAIRESI",
          "VERGINO", "ADRES1", "ADRES2", "ANAGRUP", "ALTGRUP", "FAX1", "FAX2", "EMAIL"})
        kolonlar << kolon(alan, secilebilir);
    for (const char *alan : {"ALINDI", "ONAYLANDI", "GORULDU", "HAZIRLANDI", "PARCALIHAZIRLANDI"})
        kolonlar << kolon(alan, evet, true);
    return kolonlar;
}
