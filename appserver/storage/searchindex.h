#pragma once

// The stock search's index over each stock's folded search text and the same without
// separators. SQLite: an FTS5 table of trigrams (`stoklar_ara`) kept current by triggers on
// `stoklar`; PostgreSQL: pg_trgm indexes on `stoklar` itself and a trigger for the text.
// The index only narrows the candidates; each word is still checked exactly, so the
// answers are what a scan of every stock gives, on either database.

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace searchindex {

// Creates the triggers and the index when missing, and builds the index again (with a log
// line) when it does not agree with the stocks: missing, damaged, or a row out of step.
// Throws RemoteError when the database refuses.
void ensure(QSqlDatabase db);

// What is wrong with the index (missing, damaged, out of step), or empty; changes nothing.
QString problem(QSqlDatabase db);

// The condition on stock `s` that it holds word, or its separator-free form compact (empty:
// none), as a substring; appends the values it binds.
QString wordCondition(const QSqlDatabase &db, const QString &word, const QString &compact,
                      QVariantList &values);

// The FTS5 query that finds every SQLite stock holding word, or compact, as a substring;
// empty when the word is too short for trigrams and every stock must be looked at.
QString matchOf(const QString &word, const QString &compact);

// What a stock is found by: its texts (code, barcode, names, brand, models, manufacturer
// and OEM codes, ...) folded, then its codes once more without separators, so that
// "0986-452-041" and "0986452041" meet. The one rule for stoklar.arama.
QString searchText(const QStringList &texts, const QStringList &codes);

} // namespace searchindex
