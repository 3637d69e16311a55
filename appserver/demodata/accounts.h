#pragma once

// The demo's people and accounts: saticilar, cariler, kullanicilar.

#include "demoworld.h"

// Writes the salesmen, the dealer accounts (1001 upwards) and the six demo logins, and
// returns the accounts in number order.
QList<DemoAccount> makeAccounts(const DemoContext &ctx);

// The password a demo login was created with, or empty for a user who is not one.
QString demoPassword(const QString &userName);
