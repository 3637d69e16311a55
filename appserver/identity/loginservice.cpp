/*
 * Answers a login request in a fixed order under the login throttle. It takes the address group's
 * turn, asks admit(), looks up the computer ID and compares name and password. It then clears the
 * ID's count, checks that the user is active, rehashes a plain-text password and issues a token.
 * An unknown computer and a wrong name or password each count one failure; a throttled or inactive
 * answer counts none.
 */
#include "loginservice.h"

#include "attemptthrottle.h"
#include "database.h"
#include "passwords.h"
#include "recordjson.h"
#include "sessionrecord.h"

#include <QDeadlineTimer>
#include <QSqlQuery>

LoginOutcome answerLogin(const login::Request &request, QSqlDatabase db,
                         const AppServerConfig &config, const QString &peerAddress,
                         SessionTokens &tokens)
{
    LoginOutcome outcome;
    auto refuse = [&outcome](login::Refusal why) {
        outcome.reply.refused = why;
        // Returns a copy of outcome carrying only the refusal, so a refused reply has no session
        // or token.
        return outcome;
    };
    AttemptThrottle &throttle = AttemptThrottle::logins();
    const AttemptThrottle::Turn turn = throttle.turnOf(peerAddress);
    if (throttle.admit(request.computerId, peerAddress).refused)
        return refuse(login::Refusal::Throttled);

    std::optional<RegisteredLogin> found =
        registeredLogin(db, request.computerId, config.clientVersion, peerAddress);
    if (!found) {
        throttle.failedNow(request.computerId, peerAddress);
        return refuse(login::Refusal::UnknownComputer);
    }
    // The name is compared as typed, as the form always did; the password verifies
    // whichever way it is stored.
    if (request.user != found->session.ADI() ||
        !passwords::verify(found->storedPassword, request.password)) {
        throttle.failedNow(request.computerId, peerAddress);
        return refuse(login::Refusal::WrongPassword);
    }
    // The count clears before the active check, so an inactive user with the right password still
    // resets his ID's failures.
    throttle.succeeded(request.computerId);
    if (found->session.AKTIF() != 1)
        return refuse(login::Refusal::Inactive);
    if (!passwords::isHashed(found->storedPassword)) {
        // A password written in plain text by hand is hashed at its first good use.
        database::query(db, QStringLiteral("UPDATE kullanicilar SET sifre = ? WHERE sirano = ?"),
                        {passwords::hash(request.password), found->identity.user});
    }
    outcome.reply.sessionJson = QString::fromUtf8(recordToJson(found->session));
    outcome.reply.token = tokens.issue(found->identity, QDeadlineTimer::current().deadline());
    outcome.identity = found->identity;
    return outcome;
}
