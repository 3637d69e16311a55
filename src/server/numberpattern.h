#pragma once

#include <QLocale>
#include <QString>

// Formats value with a number pattern: up to three sections "positive;negative;zero";
// "0" a required digit, "#" an optional digit, "," thousands grouping, "." the decimal
// point, quoted text and other characters literal. Separators come from locale.
// Rounding is half away from zero on the shortest decimal form of value, so 1.005 with
// two decimals gives 1.01. An empty pattern gives the general format (up to 15
// significant digits, no grouping).
QString FormatFloat(QStringView pattern, double value, const QLocale &locale = QLocale());

// Reads a number written with locale's separators (grouping optional, a leading decimal
// separator allowed: ",50" is 0.5). Returns false for anything else.
bool ParseFloat(QStringView text, double &value, const QLocale &locale = QLocale());

// Rounds to two decimals, halves away from zero on the shortest decimal form of value:
// the same figures the client gets by formatting and reading back, without a locale.
double RoundCents(double value);
