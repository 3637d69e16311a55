/*
 * Recomputes an order's header totals from its lines: the amount, discount, net and tax columns
 * are summed in line order and rounded after each addition. The four sums are then written to
 * siparisler, and the order's state is set to the cancelled value when it has no lines left.
 */
#include "ordertotals.h"

#include "database.h"
#include "numberpattern.h" // RoundCents

#include <QSqlQuery>

void recomputeOrderTotals(QSqlDatabase db, int idno)
{
    constexpr int cancelled = 8;
    QSqlQuery lines(db);
    lines.prepare(QStringLiteral("SELECT tutar, indirimtutar, nettutar, vergitutari FROM siparissatirlari"
                                 " WHERE idno = ? ORDER BY sirano"));
    lines.addBindValue(idno);
    database::exec(lines);
    double sums[4] = {0, 0, 0, 0};
    int count = 0;
    while (lines.next()) {
        ++count;
        for (int i = 0; i < 4; ++i)
            sums[i] = RoundCents(sums[i] + lines.value(i).toDouble());
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE siparisler SET tutar = ?, indirimtutar = ?, nettutar = ?, vergi = ?,"
                             " durum = CASE WHEN ? = 0 THEN ? ELSE durum END WHERE idno = ?"));
    for (const double s : sums)
        q.addBindValue(s);
    // A count of 0 makes the CASE set durum to cancelled; any other count leaves durum as it was.
    q.addBindValue(count);
    q.addBindValue(cancelled); // an order whose every line was taken back is cancelled
    q.addBindValue(idno);
    database::exec(q);
}

