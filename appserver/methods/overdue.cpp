/*
 * Computes how much of a dealer's balance is overdue, and builds the warning text for it. The
 * account's grace days are read first, then all its credits are summed into one pool. Debits are
 * walked by due date, and each one takes what the pool can still pay. The open remainder of each
 * debit that is past due plus grace is added up. overdueWarning only formats the result.
 */
#include "overdue.h"

#include "database.h"
#include "daycount.h"
#include "errors.h"
#include "pricing.h"

#include <QLocale>
#include <QSqlQuery>

#include <cmath>

OverdueDebt overdueDebt(QSqlDatabase db, int carino, QDate today)
{
    QSqlQuery account(db);
    account.prepare(QStringLiteral("SELECT vadekontrolgun FROM cariler WHERE carino = ?"));
    account.addBindValue(carino);
    database::exec(account);
    if (!account.next())
        throw RemoteError(QStringLiteral("Cari bulunamadı: %1").arg(carino));
    // A negative or missing grace is clamped to 0 days.
    const int grace = qMax(0, account.value(0).toInt());
    const double todayStart = toDayCount(today);

    QSqlQuery credit(db);
    credit.prepare(
        QStringLiteral("SELECT COALESCE(SUM(alacak), 0) FROM carihareketleri WHERE carino = ?"));
    credit.addBindValue(carino);
    database::exec(credit);
    // With no movements, SUM gives NULL, which COALESCE turns into 0.
    double unspent = credit.next() ? credit.value(0).toDouble() : 0;

    QSqlQuery debits(db);
    debits.setForwardOnly(true);
    debits.prepare(
        QStringLiteral("SELECT borc, vade FROM carihareketleri WHERE carino = ? AND borc > 0"
                       " ORDER BY vade, sirano"));
    debits.addBindValue(carino);
    database::exec(debits);
    OverdueDebt debt;
    while (debits.next()) {
        const double borc = debits.value(0).toDouble();
        // floor drops the time of day, so comparisons use whole days.
        const double dueDay = std::floor(debits.value(1).toDouble());
        // With 150 of credit and debits of 100 and 80, the first debit is fully paid and the
        // second keeps 30 open.
        const double paid = qMin(borc, unspent);
        unspent -= paid;
        const double open = RoundCents(borc - paid);
        // Debits come sorted by vade, so the first one still inside its grace ends the walk. With
        // grace 5 and today 45000, a debit due on 44990 is overdue (44995 < 45000), but one due on
        // 44995 is not.
        if (dueDay + grace >= todayStart)
            break; // this and every later debit are not overdue yet
        if (open <= 0)
            continue;
        // The first overdue debit with something open is the oldest, so oldestDays is set only
        // once, to 10 in the example above.
        if (debt.amount == 0)
            debt.oldestDays = int(todayStart - dueDay);
        debt.amount = RoundCents(debt.amount + open);
    }
    return debt;
}

QString overdueWarning(const OverdueDebt &debt)
{
    // Anything under half a kuruş counts as nothing overdue.
    if (debt.amount < 0.005)
        return {};
    // The Turkish locale writes 1234.5 as "1.234,50".
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    return QStringLiteral("Vadesi geçmiş borcunuz %1 TL, en eskisi %2 gündür ödenmedi !")
        .arg(turkish.toString(debt.amount, 'f', 2))
        .arg(debt.oldestDays);
}
