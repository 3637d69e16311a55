#pragma once

// The stock detail dialog run for a row and the basket call that follows it: adding a
// stock from one of the stock lists, or changing a basket line. Both are modal over
// parent and reload the basket through sepetYukle (may be empty) once the server has the
// change.

#include <functional>

class DataTable;
class QWidget;
class TSonucBilgisi;
class TSQLConnection;

// Which list the row comes from: the dialog's figures and captions differ.
enum class StokKaynagi { StokListesi, Yeniler, Kampanyali };

// Opens the dialog for row satir of kaynak; on "Sipariş ekle" sends SepetEkle2 with the
// row's price and rates and reloads the basket when the server answers 1.
void SatirEkleDiyalogu(QWidget *parent, const TSQLConnection &bagc, const TSonucBilgisi &sbilgi,
                       const DataTable &kaynak, int satir, StokKaynagi nereden,
                       const std::function<void()> &sepetYukle);

// Opens the dialog for basket line satir of sepet; on "Sipariş ekle" sends SepetGuncelle2
// with the typed quantity and unit price, then reloads the basket whatever the answer.
void SepetSatirDegistirDiyalogu(QWidget *parent, const TSQLConnection &bagc,
                                const TSonucBilgisi &sbilgi, const DataTable &sepet, int satir,
                                const std::function<void()> &sepetYukle);
