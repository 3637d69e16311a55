#pragma once

// The deterministic demo data set a new database is filled with.

#include <QSqlDatabase>

struct DemoOptions
{
    int stocks = 5000;   // how many stocks to generate
    quint32 seed = 1;    // the same seed gives the same data
};

// Fills an empty database inside the caller's transaction; throws RemoteError on failure.
void fillDemoData(QSqlDatabase &db, const DemoOptions &options);
