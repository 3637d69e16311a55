// users, computers and requests: thin command lines over directory.h.

#include "commandline.h"
#include "commands.h"
#include "directory.h"
#include "sqlsupport.h"

#include <cstdio>
#include <functional>

namespace {

// One action of a command group: its word, its line in the usage listing, and the function given
// the full command name and the remaining words.
struct Action
{
    const char *name;
    const char *description;
    std::function<int(const QString &command, const QStringList &words)> run;
};

// "users add ...": the action's name, or a usage line listing them.
int dispatch(const QString &group, const QString &summary, const QList<Action> &actions, const QStringList &words)
{
    const QString name = words.value(0);
    for (const Action &a : actions)
        if (name == QLatin1StringView(a.name))
            return a.run(group + u' ' + name, words.mid(1));
    const bool help = name == QLatin1String("--help") || name == QLatin1String("-h");
    std::FILE *out = help ? stdout : stderr;
    // Asking for help prints only the usage to stdout. An unknown or missing action first names
    // the problem on stderr.
    if (!help)
        std::fprintf(out, "trelvan-appserver %s: %s\n", qPrintable(group),
                     name.isEmpty() ? "which action?" : qPrintable(QStringLiteral("no action %1").arg(name)));
    std::fprintf(out, "%s\nUsage: trelvan-appserver %s ACTION [options] (ACTION --help for each)\n", qPrintable(summary),
                 qPrintable(group));
    for (const Action &a : actions)
        std::fprintf(out, "  %-11s %s\n", a.name, a.description);
    // Help counts as success; a wrong action gives the usage exit code.
    return help ? admin::exitDone : admin::exitUsage;
}

// Runs change in one transaction on the command's database.
template <class Change>
auto inTransaction(const admin::CommandLine &line, Change change)
{
    QSqlDatabase db = line.db();
    WriteTransaction tx(db);
    auto result = change(db);
    tx.commit();
    return result;
}

// Shared by users add, users change and requests approve, so all three take the same flags.
const QCommandLineOption typeOpt(QStringLiteral("type"),
                                 QStringLiteral("User type: 0 dealer, 1 representative, 2 regional manager, 3 office, "
                                                "4 manager."),
                                 QStringLiteral("N"));
const QCommandLineOption accountOpt(QStringLiteral("account"), QStringLiteral("The dealer's account code (type 0)."),
                                    QStringLiteral("CODE"));
const QCommandLineOption salesmanOpt(QStringLiteral("salesman"),
                                     QStringLiteral("The salesman's code (types 1 and 2)."), QStringLiteral("CODE"));
const QCommandLineOption mailOpt(QStringLiteral("mail"), QStringLiteral("The user's mail address."),
                                 QStringLiteral("ADDRESS"));

int typeFrom(const admin::CommandLine &line)
{
    bool ok = false;
    const int type = line.parser().value(typeOpt).toInt(&ok);
    // Only checks that the value is a number. A number out of range, such as 7, passes here and is
    // refused by typeProblem inside the transaction.
    if (!ok)
        throw admin::UsageError(QStringLiteral("--type takes a number from 0 to %1").arg(directory::maxUserType));
    return type;
}

int usersAdd(const QString &command, const QStringList &words)
{
    admin::CommandLine line(command, QStringLiteral("Adds a user and prints his one-time password (stored only as a "
                                                    "hash: pass it on, it is not shown again)."));
    line.addPositional(QStringLiteral("NAME"), QStringLiteral("The login name (kept in capitals)."));
    line.addOption(typeOpt);
    line.addOption(accountOpt);
    line.addOption(salesmanOpt);
    line.addOption(mailOpt);
    if (const auto done = line.parse(words))
        return *done;
    return admin::runGuarded(command, [&] {
        directory::NewUser user;
        user.name = line.positionalAt(0, QStringLiteral("the user's NAME"));
        // Without --type the user is a dealer, so add then needs --account.
        user.type = line.parser().isSet(typeOpt) ? typeFrom(line) : directory::Dealer;
        user.accountCode = line.parser().value(accountOpt);
        user.salesmanCode = line.parser().value(salesmanOpt);
        user.mail = line.parser().value(mailOpt);
        const QString password = inTransaction(line, [&](QSqlDatabase db) {
            return directory::addUser(db, user, admin::CommandLine::who());
        });
        // Recomputed for the message because addUser returns only the password.
        const QString name = directory::loginName(user.name);
        line.report(QStringLiteral("added %1; one-time password: %2").arg(name, password),
                    {{QStringLiteral("user"), name}, {QStringLiteral("password"), password}});
        return admin::exitDone;
    });
}

int usersList(const QString &command, const QStringList &words)
{
    admin::CommandLine line(command, QStringLiteral("Lists the users whose name, account code or account name contains "
                                                    "TEXT (all without it)."));
    line.addPositional(QStringLiteral("TEXT"), QStringLiteral("What to look for."), QStringLiteral("[TEXT]"));
    if (const auto done = line.parse(words))
        return *done;
    return admin::runGuarded(command, [&] {
        admin::Listing listing{{QStringLiteral("user"), QStringLiteral("type"), QStringLiteral("account"),
                                QStringLiteral("accountName"), QStringLiteral("salesman"), QStringLiteral("mail"),
                                QStringLiteral("active"), QStringLiteral("computers")},
                               {QStringLiteral("USER"), QStringLiteral("TYPE"), QStringLiteral("ACCOUNT"),
                                QStringLiteral("NAME"), QStringLiteral("SALESMAN"), QStringLiteral("MAIL"),
                                QStringLiteral("ACTIVE"), QStringLiteral("COMPUTERS")},
                               {}};
        for (const directory::UserRow &u : directory::users(line.db(), line.positional().value(0)))
            listing.rows.append({u.name, u.type, u.accountCode, u.accountName, u.salesmanCode, u.mail, u.active,
                                 line.json() ? QVariant(u.computers) : QVariant(u.computers.join(u' '))});
        line.print(listing);
        return admin::exitDone;
    });
}

// activate, deactivate, password: one NAME, one change, and what it says.
struct OneUser
{
    QString said;
    // Empty when the change set no password; the JSON then has no password key.
    QString password; // a one-time password it set
};
using OneUserChange = std::function<OneUser(QSqlDatabase, const QString &name, const QString &who)>;

// summary is the line in the group's usage listing; description is the action's own help text.
// Both pointers and change are captured by value, since the returned lambda runs after this call
// has ended.
Action oneUserAction(const char *name, const char *summary, const char *description, OneUserChange change)
{
    return {name, summary, [description, change](const QString &command, const QStringList &words) {
                admin::CommandLine line(command, QString::fromUtf8(description));
                line.addPositional(QStringLiteral("NAME"), QStringLiteral("The login name."));
                if (const auto done = line.parse(words))
                    return *done;
                return admin::runGuarded(command, [&] {
                    const QString name = line.positionalAt(0, QStringLiteral("the user's NAME"));
                    const OneUser result = inTransaction(
                        line, [&](QSqlDatabase db) { return change(db, name, admin::CommandLine::who()); });
                    QVariantMap json{{QStringLiteral("user"), directory::loginName(name)},
                                     {QStringLiteral("done"), result.said}};
                    if (!result.password.isEmpty())
                        json.insert(QStringLiteral("password"), result.password);
                    line.report(result.said, json);
                    return admin::exitDone;
                });
            }};
}

int usersChange(const QString &command, const QStringList &words)
{
    admin::CommandLine line(command, QStringLiteral("Changes a user's type, account, salesman or mail."));
    line.addPositional(QStringLiteral("NAME"), QStringLiteral("The login name."));
    line.addOption(typeOpt);
    line.addOption(accountOpt);
    line.addOption(salesmanOpt);
    line.addOption(mailOpt);
    if (const auto done = line.parse(words))
        return *done;
    return admin::runGuarded(command, [&] {
        const QString name = line.positionalAt(0, QStringLiteral("the user's NAME"));
        directory::UserChange change;
        // isSet tells an absent option from an empty one. --account "" is passed on as empty and
        // clears the account, while leaving the option out keeps it.
        if (line.parser().isSet(typeOpt))
            change.type = typeFrom(line);
        if (line.parser().isSet(accountOpt))
            change.accountCode = line.parser().value(accountOpt);
        if (line.parser().isSet(salesmanOpt))
            change.salesmanCode = line.parser().value(salesmanOpt);
        if (line.parser().isSet(mailOpt))
            change.mail = line.parser().value(mailOpt);
        inTransaction(line, [&](QSqlDatabase db) {
            directory::changeUser(db, name, change, admin::CommandLine::who());
            return 0;
        });
        line.report(QStringLiteral("changed %1").arg(directory::loginName(name)),
                    {{QStringLiteral("user"), directory::loginName(name)}});
        return admin::exitDone;
    });
}

int computersRegister(const QString &command, const QStringList &words)
{
    admin::CommandLine line(command, QStringLiteral("Registers a computer ID for a user: that computer logs in as him "
                                                    "from its next login (another user's registration of it ends)."));
    line.addPositional(QStringLiteral("ID"), QStringLiteral("The computer ID the client shows."));
    line.addPositional(QStringLiteral("USER"), QStringLiteral("The login name."));
    if (const auto done = line.parse(words))
        return *done;
    return admin::runGuarded(command, [&] {
        const QString id = line.positionalAt(0, QStringLiteral("the computer ID"));
        const QString user = line.positionalAt(1, QStringLiteral("the USER"));
        const QString before = inTransaction(line, [&](QSqlDatabase db) {
            return directory::registerComputer(db, id, user, admin::CommandLine::who());
        });
        // The ID is trimmed here as registerComputer trims it, so the message shows what was
        // stored.
        line.report(before.isEmpty() ? QStringLiteral("registered %1 for %2").arg(id.trimmed(), directory::loginName(user))
                                     : QStringLiteral("registered %1 for %2 (it was %3's)")
                                           .arg(id.trimmed(), directory::loginName(user), before),
                    {{QStringLiteral("computer"), id.trimmed()},
                     {QStringLiteral("user"), directory::loginName(user)},
                     {QStringLiteral("before"), before}});
        return admin::exitDone;
    });
}

int computersRevoke(const QString &command, const QStringList &words)
{
    admin::CommandLine line(command, QStringLiteral("Revokes a computer ID: its logins end at their next call."));
    line.addPositional(QStringLiteral("ID"), QStringLiteral("The computer ID."));
    if (const auto done = line.parse(words))
        return *done;
    return admin::runGuarded(command, [&] {
        const QString id = line.positionalAt(0, QStringLiteral("the computer ID"));
        inTransaction(line, [&](QSqlDatabase db) {
            directory::revokeComputer(db, id, admin::CommandLine::who());
            return 0;
        });
        line.report(QStringLiteral("revoked %1").arg(id), {{QStringLiteral("computer"), id}});
        return admin::exitDone;
    });
}

int computersList(const QString &command, const QStringList &words)
{
    admin::CommandLine line(command, QStringLiteral("Lists the registered computer IDs (of one user with USER)."));
    line.addPositional(QStringLiteral("USER"), QStringLiteral("Only this user's."), QStringLiteral("[USER]"));
    if (const auto done = line.parse(words))
        return *done;
    return admin::runGuarded(command, [&] {
        admin::Listing listing{{QStringLiteral("computer"), QStringLiteral("user"), QStringLiteral("userActive")},
                               {QStringLiteral("COMPUTER ID"), QStringLiteral("USER"), QStringLiteral("ACTIVE")},
                               {}};
        for (const directory::ComputerRow &c : directory::computers(line.db(), line.positional().value(0)))
            listing.rows.append({c.computerId, c.userName, c.userActive});
        line.print(listing);
        return admin::exitDone;
    });
}

int requestsList(const QString &command, const QStringList &words)
{
    admin::CommandLine line(command, QStringLiteral("Lists the web form's registration requests, newest first."));
    // The default makes a plain list show only requests still waiting.
    const QCommandLineOption stateOpt(QStringLiteral("state"),
                                      QStringLiteral("Only pending, approved or rejected ones (default pending; all for "
                                                     "every one)."),
                                      QStringLiteral("STATE"), QStringLiteral("pending"));
    line.addOption(stateOpt);
    if (const auto done = line.parse(words))
        return *done;
    return admin::runGuarded(command, [&] {
        static const QMap<QString, QString> states{{QStringLiteral("pending"), QStringLiteral("bekliyor")},
                                                   {QStringLiteral("approved"), QStringLiteral("onaylandi")},
                                                   {QStringLiteral("rejected"), QStringLiteral("reddedildi")},
                                                   {QStringLiteral("all"), QString()}};
        const QString state = line.parser().value(stateOpt);
        // An unknown word is a usage error; it is not passed to the query.
        if (!states.contains(state))
            throw admin::UsageError(QStringLiteral("--state takes pending, approved, rejected or all"));
        // JSON has 13 keys and text has 11 headers, because only JSON rows get the address and the
        // raw fields appended below.
        admin::Listing listing{{QStringLiteral("number"), QStringLiteral("time"), QStringLiteral("computer"),
                                QStringLiteral("firm"), QStringLiteral("contact"), QStringLiteral("city"),
                                QStringLiteral("phone"), QStringLiteral("mail"), QStringLiteral("wantedUser"),
                                QStringLiteral("state"), QStringLiteral("reason"), QStringLiteral("address"),
                                QStringLiteral("fields")},
                               {QStringLiteral("NO"), QStringLiteral("TIME"), QStringLiteral("COMPUTER ID"),
                                QStringLiteral("FIRM"), QStringLiteral("CONTACT"), QStringLiteral("CITY"),
                                QStringLiteral("PHONE"), QStringLiteral("MAIL"), QStringLiteral("WANTED USER"),
                                QStringLiteral("STATE"), QStringLiteral("REASON")},
                               {}};
        for (const directory::RequestRow &r : directory::requests(line.db(), states.value(state))) {
            QVariantList row{r.number, r.when.toString(Qt::ISODate), r.computerId,
                             r.fields.value(QStringLiteral("firmaadi")), r.fields.value(QStringLiteral("yetkili")),
                             r.fields.value(QStringLiteral("sehir")), r.fields.value(QStringLiteral("telefon")),
                             r.fields.value(QStringLiteral("mail")), r.fields.value(QStringLiteral("kullaniciadi")),
                             states.key(r.state, r.state), r.reason};
            if (line.json())
                row << r.address << r.fields;
            listing.rows.append(row);
        }
        line.print(listing);
        return admin::exitDone;
    });
}

int requestsApprove(const QString &command, const QStringList &words)
{
    admin::CommandLine line(command,
                            QStringLiteral("Approves a request: its computer ID is registered for USER, who may log in "
                                           "from it at once. With --new, USER is added first (his one-time password "
                                           "is printed)."));
    line.addPositional(QStringLiteral("NUMBER"), QStringLiteral("The request's number (requests list)."));
    line.addPositional(QStringLiteral("USER"), QStringLiteral("The login name."));
    const QCommandLineOption newOpt(QStringLiteral("new"), QStringLiteral("Add USER as a new user."));
    line.addOption(newOpt);
    line.addOption(typeOpt);
    line.addOption(accountOpt);
    line.addOption(salesmanOpt);
    line.addOption(mailOpt);
    if (const auto done = line.parse(words))
        return *done;
    return admin::runGuarded(command, [&] {
        bool ok = false;
        const qint64 number = line.positionalAt(0, QStringLiteral("the request's NUMBER")).toLongLong(&ok);
        if (!ok)
            throw admin::UsageError(QStringLiteral("the request's NUMBER is a number (requests list)"));
        const QString user = line.positionalAt(1, QStringLiteral("the USER"));
        const bool addNew = line.parser().isSet(newOpt);
        // Options that describe a new user are refused without --new rather than silently ignored.
        if (!addNew && (line.parser().isSet(typeOpt) || line.parser().isSet(accountOpt) ||
                        line.parser().isSet(salesmanOpt) || line.parser().isSet(mailOpt)))
            throw admin::UsageError(QStringLiteral("--type, --account, --salesman and --mail describe a --new user"));
        QString password, computer;
        // Adding the user and approving run in one transaction. When the approval is refused, the
        // commit is never reached, so the new user is not kept.
        inTransaction(line, [&](QSqlDatabase db) {
            if (addNew) {
                directory::NewUser newUser;
                newUser.name = user;
                newUser.type = line.parser().isSet(typeOpt) ? typeFrom(line) : directory::Dealer;
                newUser.accountCode = line.parser().value(accountOpt);
                newUser.salesmanCode = line.parser().value(salesmanOpt);
                newUser.mail = line.parser().value(mailOpt);
                password = directory::addUser(db, newUser, admin::CommandLine::who());
            }
            // Runs after addUser in the same transaction, so a --new user is found by
            // approveRequest's lookup.
            computer = directory::approveRequest(db, number, user, admin::CommandLine::who());
            return 0;
        });
        const QString name = directory::loginName(user);
        QVariantMap json{{QStringLiteral("request"), number},
                         {QStringLiteral("computer"), computer},
                         {QStringLiteral("user"), name}};
        QString said = QStringLiteral("approved request %1: %2 registered for %3").arg(number).arg(computer, name);
        if (!password.isEmpty()) {
            said += QStringLiteral("; one-time password: %1").arg(password);
            json.insert(QStringLiteral("password"), password);
        }
        line.report(said, json);
        return admin::exitDone;
    });
}

int requestsReject(const QString &command, const QStringList &words)
{
    admin::CommandLine line(command, QStringLiteral("Rejects a request with its reason."));
    line.addPositional(QStringLiteral("NUMBER"), QStringLiteral("The request's number."));
    const QCommandLineOption reasonOpt(QStringLiteral("reason"), QStringLiteral("Why (required)."),
                                       QStringLiteral("TEXT"));
    line.addOption(reasonOpt);
    if (const auto done = line.parse(words))
        return *done;
    return admin::runGuarded(command, [&] {
        bool ok = false;
        const qint64 number = line.positionalAt(0, QStringLiteral("the request's NUMBER")).toLongLong(&ok);
        if (!ok)
            throw admin::UsageError(QStringLiteral("the request's NUMBER is a number (requests list)"));
        // Checked before opening the transaction; rejectRequest checks the trimmed reason again.
        if (line.parser().value(reasonOpt).trimmed().isEmpty())
            throw admin::UsageError(QStringLiteral("--reason is required"));
        inTransaction(line, [&](QSqlDatabase db) {
            directory::rejectRequest(db, number, line.parser().value(reasonOpt), admin::CommandLine::who());
            return 0;
        });
        line.report(QStringLiteral("rejected request %1").arg(number), {{QStringLiteral("request"), number}});
        return admin::exitDone;
    });
}

} // namespace

int runUsersCommand(const QStringList &words)
{
    // Plain actions are listed with their functions. activate, deactivate and password share one
    // NAME-only form through oneUserAction.
    return dispatch(
        QStringLiteral("users"), QStringLiteral("The users who log in from the clients."),
        {{"add", "add a user (prints his one-time password)", usersAdd},
         {"list", "list users", usersList},
         {"change", "change a user's type, account, salesman or mail", usersChange},
         oneUserAction("activate", "let a user log in again", "Lets a user log in again.",
                       [](QSqlDatabase db, const QString &n, const QString &who) {
                           directory::setActive(db, n, true, who);
                           // No password, so the JSON report carries none.
                           return OneUser{QStringLiteral("activated %1").arg(directory::loginName(n)), {}};
                       }),
         oneUserAction("deactivate", "stop a user's logins at once",
                       "Stops a user: his logins end at their next call.",
                       [](QSqlDatabase db, const QString &n, const QString &who) {
                           directory::setActive(db, n, false, who);
                           return OneUser{QStringLiteral("deactivated %1").arg(directory::loginName(n)), {}};
                       }),
         oneUserAction("password", "set a one-time password (prints it)",
                       "Sets a one-time password and prints it; the user's logins end.",
                       [](QSqlDatabase db, const QString &n, const QString &who) {
                           const QString password = directory::resetPassword(db, n, who);
                           // The password goes into both the message and the JSON, since it is not
                           // shown again.
                           return OneUser{QStringLiteral("one-time password of %1: %2")
                                              .arg(directory::loginName(n), password),
                                          password};
                       })},
        words);
}

int runComputersCommand(const QStringList &words)
{
    return dispatch(QStringLiteral("computers"), QStringLiteral("The computer IDs each user may log in from."),
                    {{"register", "register a computer ID for a user", computersRegister},
                     {"list", "list registered computer IDs", computersList},
                     {"revoke", "revoke a computer ID", computersRevoke}},
                    words);
}

int runRequestsCommand(const QStringList &words)
{
    return dispatch(QStringLiteral("requests"), QStringLiteral("The registration requests of the web form."),
                    {{"list", "list requests", requestsList},
                     {"approve", "approve a request for a user", requestsApprove},
                     {"reject", "reject a request with a reason", requestsReject}},
                    words);
}
