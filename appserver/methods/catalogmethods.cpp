// Catalogue: stock search, new and campaign lists, stock cards.

#include "calldispatcher.h"

void registerCatalogMethods() {}
