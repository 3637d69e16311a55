#pragma once

// The "Yeni Stoklar" list: the new stocks, priced for the session's dealer.

class BusyIndicator;
class StokVitrini;
class TSonucBilgisi;
class TSQLConnection;

// The session is read on the load's worker, as every load reads it.
StokVitrini *YeniStoklarOlustur(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi,
                                BusyIndicator *gifyeniler);
