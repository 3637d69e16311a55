/*
 * Holds the ids of the shipping rows makeShipping wrote, for later demo data to pick from.
 */
#pragma once

// How orders travel: teslimtipleri, kargotipleri, kargofirmalari.

#include "demoworld.h"

struct DemoShipping
{
    struct Firm
    {
        int sirano;
        int cargoType;
        QString adi;
    };
    QList<int> deliveryTypes;
    QList<int> cargoTypes;
    QList<Firm> firms;
};

DemoShipping makeShipping(const DemoContext &ctx);
