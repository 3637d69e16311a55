#pragma once

// The account statements: carihareketleri with the documents behind each movement:
// invoices (faturalar, faturasatirlari), collections and payments (tahsilatlar,
// tahsilatsatirlari) and card payments through the virtual POS (sanalposodemeleri); with
// DemoOptions::largeReceiptMb, the scanned slip of one of BAYI's receipts (ayarlar).

#include "demodata.h"
#include "demoworld.h"
#include "orders.h"

void makeStatements(const DemoContext &ctx, const QList<DemoStock> &stocks,
                    const QList<DemoAccount> &accounts, const QList<DemoShipment> &shipments,
                    const DemoOptions &options);
