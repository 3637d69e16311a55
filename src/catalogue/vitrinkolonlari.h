#pragma once

// The columns of the new-stock and campaign lists. Both carry the stock search's fields;
// the hidden ones the stock list never offers in its column chooser are not offered here
// either.

#include "listgrid.h"

QList<GridColumn> YeniStokKolonlari();
QList<GridColumn> KampanyaliStokKolonlari();

// What a user type sees: representatives (1, 2) the stock on hand and the order
// quantities; type 4 no campaign column and price in the new-stock list.
enum class Vitrin { Yeniler, Kampanyali };
void VitrinKullaniciTipiUygula(ListGrid &grid, Vitrin vitrin, int musteriTipi);

// Icons of the lists' icon columns.
void VitrinIkonlariniKur(ListGrid &grid, Vitrin vitrin);
