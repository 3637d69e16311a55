// Orders: saving the basket as an order, history, details, balances.

#include "calldispatcher.h"

void registerOrderMethods() {}
