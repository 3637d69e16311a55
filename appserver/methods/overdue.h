#pragma once

// The overdue part of a dealer's balance, for the warning in the basket tab.

#include <QDate>
#include <QSqlDatabase>
#include <QString>

struct OverdueDebt
{
    double amount = 0;  // lira, rounded to kuruş
    int oldestDays = 0; // days since the oldest unpaid debt fell due
};

// Credits pay the debits in order of their due dates, oldest first; what is left of debits
// whose due date lies more than the account's grace days (vadekontrolgun) before today is
// overdue. Throws RemoteError for an unknown account.
OverdueDebt overdueDebt(QSqlDatabase db, int carino, QDate today);

// The warning for debt; empty when nothing is overdue.
QString overdueWarning(const OverdueDebt &debt);
