#pragma once

#include "tseccari.h"

// Opens the customer board for a representative: writes the basket count and the order
// counters on its buttons, then shows it modally over parent. Returns true when a customer
// was chosen; sbilgi then holds its CARINO, carikod and CariAdi. Returns false when the
// board was closed without a choice, or when the counters could not be fetched (the error
// was shown and the board never opened). "Vazgeç" on the board ends the program instead.
// bagc and sbilgi are the caller's own; the board uses them, it does not copy them.
// bakiyeler shows a customer's outstanding balances from the board's row menu (none: the
// entry stays switched off).
bool CariSecimiAc(QWidget *parent, const TSQLConnection &bagc, TSonucBilgisi &sbilgi,
                  Tseccari::BakiyeGosterici bakiyeler = {});
