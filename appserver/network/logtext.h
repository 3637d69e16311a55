#pragma once

#include <QString>

// A text that came from a peer, fit for one log line: control and format characters and
// line separators shown as \uXXXX escapes, cut at maxChars, so a peer can neither forge a
// log line nor flood one.
QString logSafe(const QString &text, qsizetype maxChars = 120);
