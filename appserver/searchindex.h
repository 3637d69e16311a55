#pragma once

// The stock search's index: an FTS5 table of trigrams (`stoklar_ara`) over each stock's
// folded search text and the same without separators, kept current by triggers on
// `stoklar`. The index only narrows the candidates; the search still checks each word
// exactly on the candidates, so its answers are what a scan of every stock gives.

#include <QSqlDatabase>
#include <QString>

namespace searchindex {

// Creates the triggers and the index when missing, and builds the index again (with a log
// line) when it does not agree with the stocks: missing, damaged, or a row out of step.
// Throws RemoteError when the database refuses.
void ensure(QSqlDatabase db);

// The index query that finds every stock holding word, or its separator-free form compact
// (empty: none), as a substring; empty when the word is too short for trigrams, and the
// search must look at every stock for it.
QString matchOf(const QString &word, const QString &compact);

} // namespace searchindex
