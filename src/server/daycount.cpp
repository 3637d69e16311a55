/*
 * Converts between Qt dates and fractional day counts from a fixed epoch. The whole part is the
 * day, and the fraction is the time of day over 86,400,000 ms.
 */
#include "daycount.h"

#include <cmath>

namespace {
const QDate epoch(1899, 12, 30);
constexpr qint64 msPerDay = 86'400'000;
} // namespace

double toDayCount(QDate date)
{
    return double(epoch.daysTo(date));
}

double toDayCount(const QDateTime &dateTime)
{
    const double days = double(epoch.daysTo(dateTime.date()));
    const double fraction = double(dateTime.time().msecsSinceStartOfDay()) / double(msPerDay);
    // Before the epoch the fraction counts away from zero, as the wire format has it.
    return days < 0 ? days - fraction : days + fraction;
}

QDateTime fromDayCount(double days)
{
    // Non-finite values, or values beyond ±3,000,000 days, give an invalid QDateTime rather than
    // reaching addDays.
    if (!std::isfinite(days) || std::fabs(days) > 3'000'000)
        return {};
    const double whole = std::trunc(days);
    const qint64 ms = std::llround(std::fabs(days - whole) * double(msPerDay));
    QDate date = epoch.addDays(qint64(whole));
    // Rounding can reach a whole day: 1.9999999999 gives 86,400,000 ms, so the result is midnight
    // one day further from the epoch.
    if (ms >= msPerDay)
        return QDateTime(date.addDays(days < 0 ? -1 : 1), QTime(0, 0));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}
