#pragma once

// How the stock detail dialog is filled from the row it was opened for.

#include "tstokayarinti.h"

class DataTable;

// A row of the stock list: its price, dealer rates and VAT-inclusive price; the campaign
// flag K chooses the captions.
TStokDolgusu StokSatirindanDolgu(const DataTable &stok, int satir, int musteriTipi);

// A row of the new-stock list: no rates; a campaign row (K > 0) shows its campaign captions.
TStokDolgusu YeniSatirindanDolgu(const DataTable &yeniler, int satir, int musteriTipi);

// A row of the campaign list: no rates, and its price is never changed here.
TStokDolgusu KampanyaSatirindanDolgu(const DataTable &kampstok, int satir);

// A basket line being changed: its price, rates, discount and quantity.
TStokDolgusu SepetSatirindanDolgu(const DataTable &sepet, int satir, int musteriTipi);
