// Notices: ticker, banners, opening screens, counters, overdue warning.

#include "calldispatcher.h"

void registerNoticeMethods() {}
