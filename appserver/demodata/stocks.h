#pragma once

// The demo catalogue: stoklar.

#include "demoworld.h"

// Writes count stocks numbered from 1 and returns what the other topics need of them.
QList<DemoStock> makeStocks(const DemoContext &ctx, int count);

// The EAN-13 check digit of the first twelve digits.
int ean13CheckDigit(const QString &twelveDigits);
