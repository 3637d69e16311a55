#pragma once

// Orders in every state with their lines and footers, order states, the baskets of some
// dealers, and the stock quantities that open orders hold (stoklar.alinansiparis).

#include "demodata.h"
#include "demoworld.h"
#include "shipping.h"

// What went out for one order: the statement turns each into an invoice.
struct DemoShipment
{
    struct Line
    {
        int stokno;
        double miktar;
        double birimfiyat;
        DiscountRates rates;
        double kdv;
    };
    int siparisidno = 0;
    int carino = 0;
    QDate date;
    QList<Line> lines;
};

QList<DemoShipment> makeOrders(const DemoContext &ctx, const QList<DemoStock> &stocks,
                               const QList<DemoAccount> &accounts, const DemoShipping &shipping,
                               const DemoOptions &options);
