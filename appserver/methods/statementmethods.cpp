// Account statement, invoices, collections and card-payment receipts.

#include "calldispatcher.h"

void registerStatementMethods() {}
