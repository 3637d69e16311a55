/*
 * Computes the running balance of a statement and classifies movement type names as collection,
 * invoice or neither.
 */
#include "ekstrehesabi.h"

#include "datatable.h"

#include <cmath>

void BakiyeHesapla(DataTable &ekstre)
{
    const int borc = ekstre.indexOf(u"BORC");
    const int alacak = ekstre.indexOf(u"ALACAK");
    const int bakiye = ekstre.indexOf(u"BAKIYE");
    const int d = ekstre.indexOf(u"D");
    // Any missing column leaves the table untouched.
    if (borc < 0 || alacak < 0 || bakiye < 0 || d < 0)
        return;
    double r = 0;
    for (int row = 0; row < ekstre.rowCount(); ++row) {
        // toDouble reads an empty cell as 0.
        r += ekstre.toDouble(row, borc) - ekstre.toDouble(row, alacak);
        // Compared in hundredths so rounding residue counts as zero: debit 100 then credit 30
        // gives 70 and "B", a further credit 70 gives 0.0 and " " rather than a tiny signed
        // balance.
        const qint64 kurus = std::llround(r * 100);
        ekstre.setValue(row, bakiye, kurus == 0 ? 0.0 : r);
        ekstre.setValue(row, d,
                        kurus > 0   ? QStringLiteral("B")
                        : kurus < 0 ? QStringLiteral("A")
                                    : QStringLiteral(" "));
    }
}

HareketTuru HareketTuruVer(const QString &turAdi)
{
    if (turAdi == u"Tediye" || turAdi == u"Tahsilat")
        return HareketTuru::Tahsilat;
    if (turAdi.contains(u"Fatura"))
        return HareketTuru::Fatura;
    return HareketTuru::Yok;
}
