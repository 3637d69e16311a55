#pragma once

// How the stock detail dialog is filled from the row it was opened for.

#include "tstokayarinti.h"

class DataTable;

// A row of the stock list: its price, dealer rates and VAT-inclusive price; the campaign
// flag K chooses the captions.
TStokDolgusu StokSatirindanDolgu(const DataTable &stok, int satir, int musteriTipi);

// A basket line being changed: its price, rates, discount and quantity.
TStokDolgusu SepetSatirindanDolgu(const DataTable &sepet, int satir, int musteriTipi);
