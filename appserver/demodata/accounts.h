#pragma once

// The demo's people and accounts: saticilar, cariler, kullanicilar.

#include "demoworld.h"

// Writes the salesmen, the dealer accounts (1001 upwards) and the six demo logins, and
// returns the accounts in number order.
QList<DemoAccount> makeAccounts(const DemoContext &ctx);
