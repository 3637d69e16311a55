// Mail and requests, the customer card.

#include "calldispatcher.h"

void registerMailMethods() {}
