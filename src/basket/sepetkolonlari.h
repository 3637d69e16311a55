#pragma once

#include "listgrid.h"

// The basket grid's columns: the default ones in their order, then the hidden ones the
// column chooser offers, then the hidden ones it never offers.
QList<GridColumn> SepetKolonlari();

// Shows and hides what a user type may see in the basket grid: "Kalan" for representatives
// (1, 2), no "Durum" for type 3.
void SepetKullaniciTipiUygula(ListGrid &grid, int musteriTipi);
