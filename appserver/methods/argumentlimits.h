#pragma once

// How long each text argument of a remote method may be: a search text at most 100
// characters, a mail at most 100 KB in all, a note as the web form's, a record as any real
// session, a name as its field. Checked before a handler runs, so no handler meets a
// text it was not built for.

#include "methodcatalog.h"

#include <vector>

// Throws RemoteError naming the method, the argument and the limit.
void checkArgumentSizes(const MethodInfo &method, const std::vector<WireValue> &params);
