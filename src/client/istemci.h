#pragma once

// The client's composition: every view put into the main window and wired to it, as the
// program runs it. The program, the screenshot driver and the window tests share it.

#include "hizlilisteayristir.h"
#include "tayrinti_siparis.h"

class TForm1;
class StokListesi;

// The lines of an order repeated ("Tekrar Sipariş") as quick order lines.
QList<HizliSatirGirdisi> TekrarGirdileri(const QList<TekrarSatiri> &satirlar);

// After a successful login (TForm1::Giris): the views, then GirisiTamamla. Returns the
// stock list, which the search strip drives.
StokListesi *IstemciyiKur(TForm1 &form);
// Before the login: what the login dialog itself may open (the customer board).
void GirisOncesiKur(TForm1 &form);
