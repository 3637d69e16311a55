#pragma once

// Puts the basket, the new-stock and the campaign lists into the main window's tabs and
// ties them to its hooks (tab shown, user type, customer switch).

#include <functional>

class DataTable;
class StokVitrini;
class TForm1;

// What other features need of the basket.
struct SepetErisimi
{
    // Reloads the basket (after a feature changed it on the server).
    std::function<void()> SepetYukle;
    // The basket's lines, loaded first when the basket has never been loaded.
    std::function<DataTable &()> YukluSepet;
};

// Call before the login runs, so that the user type reaches the grids.
SepetErisimi SepetBagla(TForm1 &form);
// The new-stock and campaign lists in their tabs. A double click finds the stock's basket
// line through sepet; the lists' ekle and satirDegistir open the stock dialog.
struct YeniKampanyaListeleri
{
    StokVitrini *yeniler;
    StokVitrini *kampanyali;
};
YeniKampanyaListeleri YeniKampanyaBagla(TForm1 &form, const SepetErisimi &sepet);
