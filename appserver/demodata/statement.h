#pragma once

// The account statements: carihareketleri with the documents behind each movement:
// invoices (faturalar, faturasatirlari), collections and payments (tahsilatlar,
// tahsilatsatirlari) and card payments through the virtual POS (sanalposodemeleri).

#include "demoworld.h"
#include "orders.h"

void makeStatements(const DemoContext &ctx, const QList<DemoStock> &stocks,
                    const QList<DemoAccount> &accounts, const QList<DemoShipment> &shipments);
