#pragma once

// The notices in the main window: the ticker, the two banners, the ad count and the tab
// counters as steps of its refresh, in that order; the opening ads as its closing step;
// the "Duyurular" tab; and the target rule's three ways (the campaign tab, the new-stock
// tab, a search through the stock list).

class StokListesi;
class TForm1;

void DuyurulariBagla(TForm1 &form, StokListesi *stokListesi);
