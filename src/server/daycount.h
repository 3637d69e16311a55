#pragma once

#include <QDateTime>

// Dates cross the wire as day counts since 30 December 1899, the fraction being the time
// of day. These two are the only conversions; local time, to the millisecond.
double toDayCount(const QDateTime &dateTime);
double toDayCount(QDate date);
QDateTime fromDayCount(double days);
