#pragma once

// The columns of the grids of order lines, in display order, with their width tags as
// weights: an order's lines, the order movements and the outstanding balances share most of
// them, so they are declared here together.

#include "listgrid.h"

// An order's lines: the rate text under "İn.Oranı%"; the order number can be shown.
QList<GridColumn> SiparisAyrintiKolonlari();

// The order movements: the first discount rate under "İn.Oranı%", the stock state after the
// remaining balance.
QList<GridColumn> SiparisHareketKolonlari();

// The balances: the first price after the unit price, and after the remaining balance the
// stock on hand, the state and the quantities on order. "İlk Fiyat", "Eldeki",
// ALINANSIPARIS and VERILENSIPARIS start internal: the entry point and the user type decide.
QList<GridColumn> BakiyeKolonlari();
