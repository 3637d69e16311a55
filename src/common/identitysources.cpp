/*
 * Keeps a non-owned pointer to the installed sources; current answers those, or the system's
 * sources while none are installed.
 */
#include "identitysources.h"

namespace {
const IdentitySources *installed = nullptr;
} // namespace

IdentitySources::~IdentitySources() = default;

const IdentitySources &IdentitySources::current()
{
    return installed ? *installed : systemIdentitySources();
}

void IdentitySources::install(const IdentitySources *sources)
{
    installed = sources;
}
