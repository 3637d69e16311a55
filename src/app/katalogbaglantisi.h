#pragma once

// Puts the stock list into the main window: its tab, the search box and its two buttons,
// and its part of the window's reactions to a user type and to another account.

#include <functional>

class StokListesi;
class TForm1;
struct SepetErisimi;
struct YeniKampanyaListeleri;

// sepetYukle reloads the basket after the stock detail dialog changed it; may be empty.
// The list is owned by the window's tab; the pointer is for other views that search.
StokListesi *KatalogBagla(TForm1 &form, std::function<void()> sepetYukle);

// The stock detail dialog behind the new-stock and campaign lists' double click: adding
// the list's current row, or changing the basket line the list found.
void StokDiyaloglariniBagla(TForm1 &form, const YeniKampanyaListeleri &listeler,
                            const SepetErisimi &sepet);
