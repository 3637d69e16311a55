#pragma once

// The "Kampanyalı Stoklar" list: the stocks on campaign, at their campaign prices.

class BusyIndicator;
class StokVitrini;
class TSonucBilgisi;
class TSQLConnection;

// The session is read on the load's worker, as every load reads it.
StokVitrini *KampanyaliStoklarOlustur(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi,
                                      BusyIndicator *gifkampanyali);
