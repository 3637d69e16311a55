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
    // Bigger worlds for the benchmarks: the orders of the demo dealer BAYI (account 1001),
    // and the outstanding order lines of one dealer of TEMSILCI's salesman (0: none made
    // on purpose, the dealer keeps its ordinary orders).
    int dealerOrders = 16;
    int boardBalances = 0;
    // BAYI's account statement grown to exactly this many movements (0: as its orders and
    // payments give), and one of its card receipts carrying a scanned slip that makes the
    // receipt's PDF this many MiB (0: none).
    int statementMovements = 0;
    int largeReceiptMb = 0;
    // Orders for the salesman's reports: this many spread over forty salesmen of their own
    // in the last thirty days (0: none).
    int reportOrders = 0;
    // Notices for the refresh's benchmark: at least this many announcements, and a bottom
    // banner of about this many bytes (0: the demo's own).
    int announcements = 0;
    int bottomBannerBytes = 0;
};

// Fills an empty database inside the caller's transaction; throws RemoteError on failure.
void fillDemoData(QSqlDatabase &db, const DemoOptions &options);

// Opens the database at location for serving with the demo world: a new one (no schema yet)
// is made and filled with options; one that holds the distributor's own data is refused.
// Returns an error text, empty on success.
QString prepareDemoDatabase(const QString &location, const DemoOptions &options);

// The demo logins for the start-up banner: user, password, type, registered computer IDs.
QString describeDemoLogins(const QString &location);
