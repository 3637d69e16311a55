#pragma once

// The columns of the stock result set as the stock list shows them, and the drawn price
// summary cell.

#include "listgrid.h"

class DataTable;

// The drawn price summary column; the list adds this field to its result set.
inline constexpr char16_t fiyatBilgisiAlani[] = u"FIYATBILGISI";

// The price columns the wide layout shows and the narrow one replaces by the summary.
QStringList GenisFiyatAlanlari();

// Columns for a user type: types 1 and 2 may see the stock quantities, type 4 never sees
// the campaign columns.
QList<GridColumn> StokKolonlari(int musteriTipi);

// The summary cell's text: list price, campaign price when there is one, net and
// VAT-inclusive price, each line ended by "\r\n".
QString FiyatBilgisiMetni(const DataTable &stok, int row);

// A copy of the rows with the summary column added at the end (empty; it is drawn).
DataTable FiyatBilgisiIle(const DataTable &stok);

// The state icon of a row: one per DURUM code, and one of its own for an empty state.
QIcon StokDurumIkonu(const DataTable &stok, int row);

// Icons and drawn cells of the stock columns: state, picture, new and campaign flags, and
// the price summary.
void StokHucreleriniKur(ListGrid &grid);
