#pragma once

#include "datatable.h"

// Every double-precision float column (not currency, not bcd, not integer) gets the
// display format "#,###,##0.00".
void OndalikBicimle(DataTable &table);
// True when the table is loaded and holds at least one row.
bool DoluMu(const DataTable &table);
// True when a row's "SEC" is 1; the cursor is left on that row, or at the end.
bool SeciliVarMi(DataTable &table);

// Two-decimal rounding as the amounts are shown: formatted with "#,###,##.00", the
// thousands separators dropped, read back. Halves go away from zero.
double Yuvarla(double value);
