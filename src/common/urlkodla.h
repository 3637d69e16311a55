#pragma once

#include <QString>

// Percent-encodes a whole web address for navigation: scheme, host and separators stay;
// blanks, Turkish letters and other characters not allowed in a path or query become
// their UTF-8 percent escapes. Existing escapes are kept.
QString UrlKodla(const QString &address);
