#pragma once

#include "listgrid.h"

// The customer grid of the board: captions are the field names; the card's and the
// contact fields are offered in the column chooser, hidden until chosen.
QList<GridColumn> CariKolonlari();
