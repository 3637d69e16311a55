/*
 * Works out one invoice line's figures from lineAmounts plus an expense amount, and sums a stored
 * invoice's lines, read in sirano order, into totals.
 */
#include "invoicefigures.h"

#include "database.h"
#include "pricing.h"

#include <QSqlQuery>

InvoiceLineFigures invoiceLineFigures(double birimfiyat, double miktar, double ind1, double ind2,
                                      double masraf, double kdv)
{
    // The two rates become the first two of lineAmounts' four; the other two are 0.
    const LineAmounts a = lineAmounts(birimfiyat, miktar, {ind1, ind2, 0, 0}, kdv);
    InvoiceLineFigures f;
    f.tutar = a.tutar;
    f.indirimTutar = a.indirimTutar;
    f.masraf = RoundCents(masraf);
    // Without expenses these are lineAmounts' own figures.
    f.netTutar = RoundCents(a.netTutar + f.masraf);
    f.netBirimFiyat = miktar != 0 ? RoundCents(f.netTutar / miktar) : 0;
    f.vergi = RoundCents(f.netTutar * kdv / 100);
    f.kdvliTutar = RoundCents(f.netTutar + f.vergi);
    return f;
}

void InvoiceTotals::add(const InvoiceLineFigures &line)
{
    toplam = RoundCents(toplam + line.tutar);
    indirim = RoundCents(indirim + line.indirimTutar);
    masraf = RoundCents(masraf + line.masraf);
    matrah = RoundCents(matrah + line.netTutar);
    kdv = RoundCents(kdv + line.vergi);
    // kdvDahil is rebuilt from the rounded sums rather than from each line's kdvliTutar, so it
    // stays equal to matrah + kdv.
    kdvDahil = RoundCents(matrah + kdv);
    ++lines;
}

InvoiceTotals invoiceTotals(QSqlDatabase db, int idno)
{
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("SELECT birimfiyat, miktar, ind1, ind2, masraf, kdv FROM faturasatirlari"
                       " WHERE idno = ? ORDER BY sirano"));
    q.addBindValue(idno);
    database::exec(q);
    InvoiceTotals t;
    while (q.next())
        t.add(invoiceLineFigures(q.value(0).toDouble(), q.value(1).toDouble(),
                                 q.value(2).toDouble(), q.value(3).toDouble(),
                                 q.value(4).toDouble(), q.value(5).toDouble()));
    return t;
}
