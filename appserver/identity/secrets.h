#pragma once

// Random secrets and their comparison, in one place (libsodium).

#include <QString>

// 32 random bytes as base64url without padding; throws TrelvanError if libsodium cannot
// start.
QString randomSecret();
// Equal and non-empty, compared in constant time.
bool sameSecret(const QString &a, const QString &b);
