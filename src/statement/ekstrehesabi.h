#pragma once

// The statement's own arithmetic, free of widgets: the running balance with its debit or
// credit mark, and what kind of document a movement stands for.

#include <QString>

class DataTable;

// Walks the rows once in their order: BAKIYE := the sum of BORC - ALACAK so far, D := "B"
// for a debit balance, "A" for a credit one, a single blank when the balance is zero after
// rounding to kuruş (then BAKIYE is written as 0, not a remainder of binary arithmetic).
// An empty BORC or ALACAK counts as 0. Whatever the server sent in BAKIYE and D is
// replaced. A table without these columns is left alone.
void BakiyeHesapla(DataTable &ekstre);

enum class HareketTuru {
    Yok,      // opens nothing
    Tahsilat, // a collection or payment
    Fatura,   // an invoice
};

// Exactly "Tediye" or "Tahsilat" is a collection; any other name that holds "Fatura" (as
// written) an invoice; anything else nothing.
HareketTuru HareketTuruVer(const QString &turAdi);
