// Methods the client never calls, answered by reusing the others.

#include "calldispatcher.h"

void registerLegacyMethods() {}
