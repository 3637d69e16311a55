/*
 * Builds the customer board, fills its button counters inside one command, and shows it modally
 * only when that command got to its end.
 */
#include "carisecimiac.h"

#include "async.h"
#include "tseccari.h"

bool CariSecimiAc(QWidget *parent, const TSQLConnection &bagc, TSonucBilgisi &sbilgi,
                  Tseccari::BakiyeGosterici bakiyeler)
{
    Tseccari board(bagc, sbilgi, parent);
    board.setBakiyeGosterici(std::move(bakiyeler));
    bool hazir = false;
    Komut([&] {
        board.SepetSayisiYaz();
        board.TusSonuclari();
        hazir = true;
    });
    if (!hazir)
        return false;
    return board.exec() == QDialog::Accepted;
}
