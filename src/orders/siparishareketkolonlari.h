#pragma once

#include "listgrid.h"

// The columns of the order movements grid, in order: the order detail's columns with the
// first discount rate shown instead of the rate text, and the stock state after the
// remaining balance. Weights are the detail grid's tags.
QList<GridColumn> SiparisHareketKolonlari();
