// Salesman: customer search, order-status board, reports.

#include "calldispatcher.h"

void registerSalesmanMethods() {}
