#pragma once

// A list of parts as a dealer brings it (a spreadsheet's cells pasted, a text, a .csv file):
// one part a line, its code and quantity separated by a tab, a semicolon, a comma or blanks.
// A quantity may have a decimal comma; a missing one means 1; a first line that names its
// columns is skipped. Every line that is not blank becomes a line of the list, the bad ones
// with the reason they cannot be ordered.

#include <QList>
#include <QString>

#include <optional>

struct HizliSatirGirdisi
{
    QString kod;
    double miktar = 1;
    QString hata; // empty: can be looked up and ordered
    int stokno = 0; // the stock the line must be, when known (an order repeated)
};

// Quantities the basket takes.
inline constexpr double hizliEnCokMiktar = 10000;
// The stock search wants at least this many letters.
inline constexpr int hizliEnAzKod = 3;
inline constexpr int hizliEnCokKod = 60;

QList<HizliSatirGirdisi> HizliListeAyristir(const QString &metin);
// One code and quantity as typed; the same checks.
HizliSatirGirdisi HizliSatirKontrol(const QString &kod, const QString &miktar);
HizliSatirGirdisi HizliSatirKontrol(const QString &kod, double miktar);
// A quantity as a dealer writes it ("2", "1,5", "1.5"); nullopt for anything else.
std::optional<double> HizliMiktarOku(const QString &metin);
