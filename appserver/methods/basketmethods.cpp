// Basket: lines, selection, deletion.

#include "calldispatcher.h"

void registerBasketMethods() {}
