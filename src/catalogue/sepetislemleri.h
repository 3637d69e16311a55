#pragma once

// The basket calls of the catalogue: adding a stock row as a new basket line, changing an
// existing line, and reading the basket to find the line that already holds a stock.
// Each opens its own copy of the main connection with BaglantiAc, which reports a
// connection that cannot be opened; a remote error is thrown to the command that called.

#include "datatable.h"

#include <optional>

class TSonucBilgisi;
class TSQLConnection;

// SepetEkle2 with the row's own price and rates; the server's answer (1: added), nullopt
// when the connection could not be opened and nothing was sent.
std::optional<int> SepeteSatirEkle(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi,
                                   const DataTable &kaynak, int satir, double miktar);

// SepetGuncelle2 of the basket line at satir of sepet with a new quantity and unit price.
std::optional<int> SepetSatirGuncelle(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi,
                                      const DataTable &sepet, int satir, double miktar,
                                      double birimFiyat);

// The account's basket (SepetVer2); nullopt when the connection could not be opened.
std::optional<DataTable> SepetiGetir(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi);

// The row of sepet holding stokno at VAT rate kdv, -1 when none does.
int SepetSatiriBul(const DataTable &sepet, int stokno, int kdv);
