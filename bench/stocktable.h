#pragma once

// A deterministic stock table shaped like an automotive parts catalogue load: 22 text,
// 12 float, 5 integer columns and one date, Turkish names, some empty and null cells.

#include "datatable.h"

namespace bench {

inline constexpr int stockRows = 50000;

DataTable makeStockTable(int rows = stockRows);

} // namespace bench
