#pragma once

// The totals of an order's lines and of a list of balances, as the footer's "Tutar" group
// shows them.

class DataTable;

struct SiparisToplami
{
    double toplam = 0;  // "Toplam:": the lines' TUTAR
    double indirim = 0; // "İndirim Toplam:": their INDIRIMTUTAR
    double net = 0;     // "Ara Toplam:": toplam - indirim
    double vergi = 0;   // "Vergi:"
    double genel = 0;   // "Genel Toplam:": net + vergi
};

// An order's totals: no tax is added, the general total is the net one. Rounded to kuruş
// after every addition, in table order.
SiparisToplami SiparisToplamiHesapla(const DataTable &satirlar);

// The balances' totals: as above, plus the tax of each line at its own rate (KDV) on its net
// amount (NETTUTAR), so a line at 10 % is taxed at 10 %. A table without these columns gives
// zeros; an empty cell counts as 0.
SiparisToplami BakiyeToplamiHesapla(const DataTable &satirlar);
