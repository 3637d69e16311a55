#pragma once

#include <QSqlDatabase>

// An order's totals are the sums of its lines, rounded after every addition as the client
// adds them up; an order whose every line was taken back is cancelled.
void recomputeOrderTotals(QSqlDatabase db, int idno);
