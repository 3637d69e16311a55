#pragma once

// Every call is allowed or refused by who the connection logged in as, never by what the
// call says of itself:
// - a session record must be the caller's own: its user (Sirano) and user type;
// - an account (a session record's CARINO, a carino argument, the owner of an invoice,
//   collection, card receipt, order or basket line named by its number) must be one the
//   caller may act for: a dealer his own account; a salesman (type 1 or 2) every account,
//   as his customer board lists every account;
// - the giving user of a line or an order, and the salesman a report is asked for, must be
//   the caller; a computer ID sent after the login must be the one the caller logged in from.
// Refusals throw RemoteError with the reason. What each handler checks beyond this (the
// account exists, a line belongs to the session's account) stays in the handler.

#include "methodcatalog.h"
#include "sessiontokens.h"
#include "wirevalue.h"

#include <QSqlDatabase>

#include <vector>

void authorise(const MethodInfo &method, const std::vector<WireValue> &params,
               const Identity &caller, QSqlDatabase db);

bool mayActFor(const Identity &caller, int carino);

// Reads the caller's type, account and salesman again; false when the user is gone, no
// longer active, no longer registered on the computer he logged in from, or his account
// is inactive: each of these ends his login at his next call.
bool refreshIdentity(Identity &caller, QSqlDatabase db);
