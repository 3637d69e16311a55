#pragma once

// Answers the login message: the computer ID must be registered, the user name must be
// the one registered for it, the password must verify against the stored hash and the
// user must be active. Failures count against the ID and the address in the login
// throttle. A good login gets the session record and a token.

#include "appserverconfig.h"
#include "loginmessage.h"
#include "sessiontokens.h"

#include <QSqlDatabase>

struct LoginOutcome
{
    login::Reply reply;
    std::optional<Identity> identity; // when accepted
};

LoginOutcome answerLogin(const login::Request &request, QSqlDatabase db,
                         const AppServerConfig &config, const QString &peerAddress,
                         SessionTokens &tokens);
