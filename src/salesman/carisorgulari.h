#pragma once

// The board's remote calls. Each opens its own copy of the given connection once (no
// retries: a board command either works or reports why), sends a fresh copy of the
// session record, keeps its own copy of the answer and closes the connection again.
// Failures throw TrelvanError; the caller's command reports them.

#include "datatable.h"
#include "records.h"

#include <QString>

class TSQLConnection;

// The text a search sends: the box's text with every dotless "ı" written as "i" (the
// capitals of typed letters never hold one, pasted text may) and without surrounding blanks.
QString CariAramaMetni(const QString &kutuMetni);

// Customers matching aranan; an empty text lists them all.
DataTable CariAraGetir(const TSQLConnection &baglanti, const TSonucBilgisi &sbilgi,
                       const QString &aranan);
// Customers of list kind 1 (non-empty basket) or 2..7 (orders new ... shipped).
DataTable CariListesiGetir(const TSQLConnection &baglanti, const TSonucBilgisi &sbilgi, int tur);
// How many customers have lines in their basket.
int SepetSayisiGetir(const TSQLConnection &baglanti, const TSonucBilgisi &sbilgi);
// The order counters per state; all 0 when the server sends none.
TTusSonuclari TusSonuclariGetir(const TSQLConnection &baglanti, const TSonucBilgisi &sbilgi);
