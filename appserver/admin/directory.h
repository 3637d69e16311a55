#pragma once

// The distributor's users, their computers and the web form's registration requests, as the
// administration changes them. Each change writes its audit entry; the caller runs it, and
// whatever goes with it, in one WriteTransaction. A change takes effect at the clients'
// next call (refreshIdentity). Throws admin::Refusal for what cannot be done (an unknown
// user, a taken name) and RemoteError for the database.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <optional>

namespace directory {

// User types (musteritipi): a dealer works for his account, the others for the dealers.
enum UserType { Dealer = 0, Representative = 1, RegionalManager = 2, Office = 3, Manager = 4 };
inline constexpr int maxUserType = 4;

struct NewUser
{
    QString name;          // the login name, as the client sends it: capitals
    int type = Dealer;
    QString accountCode;   // cariler.carikod, for a dealer
    QString salesmanCode;  // saticilar.kod, for a salesman
    QString mail;
};

// What is wrong with a user of that type with or without an account and a salesman, or
// empty: a dealer works for his account, a representative or regional manager is a salesman.
QString typeProblem(int type, bool hasAccount, bool hasSalesman);

// The login name as stored: trimmed, in capitals (Turkish dotted İ for i).
QString loginName(const QString &typed);

// A one-time password: capitals and digits without the look-alikes, as the login form types.
QString oneTimePassword();

// Adds a user with a one-time password, which it returns (it is stored hashed only).
QString addUser(QSqlDatabase db, const NewUser &user, const QString &who);
// Changes a user's type, account, salesman or mail (what is set in change).
struct UserChange
{
    std::optional<int> type;
    std::optional<QString> accountCode, salesmanCode, mail;
};
void changeUser(QSqlDatabase db, const QString &name, const UserChange &change, const QString &who);
void setActive(QSqlDatabase db, const QString &name, bool active, const QString &who);
// Sets and returns a new one-time password.
QString resetPassword(QSqlDatabase db, const QString &name, const QString &who);

// The users whose name, account code or account name contains text (all when empty).
struct UserRow
{
    QString name;
    int type = 0;
    QString accountCode, accountName, salesmanCode, salesmanName, mail;
    bool active = true;
    QStringList computers;
};
QList<UserRow> users(QSqlDatabase db, const QString &text);

// Registers computerId for the user (moving it from another user); returns the user who had
// it before, or empty.
QString registerComputer(QSqlDatabase db, const QString &computerId, const QString &userName, const QString &who);
void revokeComputer(QSqlDatabase db, const QString &computerId, const QString &who);
struct ComputerRow
{
    QString computerId, userName;
    bool userActive = true;
};
QList<ComputerRow> computers(QSqlDatabase db, const QString &userName);

// The web form's registration requests.
struct RequestRow
{
    qint64 number = 0;
    QDateTime when;
    QString address, computerId, account, user, state, reason;
    QVariantMap fields;
};
// state: "bekliyor", "onaylandi", "reddedildi", or empty for all; newest first.
QList<RequestRow> requests(QSqlDatabase db, const QString &state);
// Approves a pending request: its computer ID registered for the user named (who must
// exist). Returns the computer ID.
QString approveRequest(QSqlDatabase db, qint64 number, const QString &userName, const QString &who);
void rejectRequest(QSqlDatabase db, qint64 number, const QString &reason, const QString &who);

} // namespace directory
