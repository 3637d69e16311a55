#pragma once

// The totals of the ticked basket lines, as the totals panel shows them.

class DataTable;

struct SepetToplami
{
    double brut = 0;    // "Toplam:": the lines' TUTAR
    double indirim = 0; // "İndirim Toplam:": their INDIRIMTUTAR
    double net = 0;     // "Ara Toplam:": brut - indirim
    double vergi = 0;   // "Vergi:": their VERGITUTARI
    double genel = 0;   // "Genel Toplam:": net + vergi
};

// Adds the lines whose SEC is 1 in table order, rounding to kuruş after every addition so
// that the figures match the order the server makes of the same lines. Moves the table's
// cursor. A table without the basket's columns gives zeros.
SepetToplami SepetToplamiHesapla(DataTable &sepet);
