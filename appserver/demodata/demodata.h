#pragma once

// The deterministic demo data set a new database is filled with: a catalogue of Turkish
// auto parts with pictures, dealers and the demo logins, orders in every state, account
// statements with invoices, collections and card payments, notices and banners.

#include <QDate>
#include <QSqlDatabase>

struct DemoOptions
{
    int stocks = 5000; // how many stocks to generate
    quint32 seed = 1;  // the same seed gives the same data
    QDate today;       // dates run back from here; invalid: the day the data is made
};

// Fills an empty database inside the caller's transaction; throws RemoteError on failure.
void fillDemoData(QSqlDatabase &db, const DemoOptions &options);
