#pragma once

// The session record of the user registered for a computer ID: what BuyukGetir answers
// and what a good login hands back. The stored password goes with it for the login's
// check; it never goes into the record.

#include "callcontext.h"
#include "records.h"
#include "sessiontokens.h"

#include <optional>

struct RegisteredLogin
{
    TSonucBilgisi session; // SIFRE always empty
    QString storedPassword;
    Identity identity;
};

// nullopt when the computer ID is not registered.
std::optional<RegisteredLogin> registeredLogin(QSqlDatabase db, const QString &computerId,
                                               int clientVersion, const QString &peerAddress);
