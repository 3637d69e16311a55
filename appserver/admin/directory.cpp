/*
 * Carries out the administration's changes to users, their registered computers and the web form's
 * registration requests, over the kullanicilar, bilgisayarlar, oturumlar and webistekleri tables.
 * Every name a caller passes goes through loginName before it is looked up or stored, so lookups
 * match the stored capitals. Account and salesman codes are turned into row numbers before
 * typeProblem checks the combination. Changes that should cut off access delete the affected rows
 * of oturumlar: deactivation, a new password, or a computer moving to another user or being
 * revoked. Each change writes an audit::record entry, and what cannot be done is thrown as
 * admin::Refusal.
 */
#include "directory.h"

#include "audit.h"
#include "commandline.h"
#include "database.h"
#include "daycount.h"
#include "passwords.h"
#include "sqlsupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <sodium.h>

namespace directory {
namespace {

// Throws when no user has the name, so callers need not check the result.
int userNumber(QSqlDatabase db, const QString &name)
{
    QSqlQuery q = database::query(db, QStringLiteral("SELECT sirano FROM kullanicilar WHERE adi = ?"), {loginName(name)});
    if (!q.next())
        throw admin::Refusal(QStringLiteral("no user is named %1").arg(loginName(name)));
    return q.value(0).toInt();
}

// The number of the row whose code column holds code; null for no code. what names the
// row in the refusal.
QVariant numberOfCode(QSqlDatabase db, const QString &code, const char *table, const char *codeColumn,
                      const char *numberColumn, const char *what)
{
    // A null of type Int, so the bound parameter writes SQL NULL. Callers that set an empty code
    // clear the account or salesman.
    if (code.isEmpty())
        return QVariant(QMetaType(QMetaType::Int));
    // Table and column names are formatted into the SQL; both callers pass fixed literals, and
    // only the code is bound as a value.
    QSqlQuery q = database::query(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                          .arg(QLatin1StringView(numberColumn), QLatin1StringView(table),
                                               QLatin1StringView(codeColumn)),
                                  {code});
    if (!q.next())
        throw admin::Refusal(QStringLiteral("no %1 has the code %2").arg(QLatin1StringView(what), code));
    return q.value(0);
}

QVariant accountNumber(QSqlDatabase db, const QString &code)
{
    return numberOfCode(db, code, "cariler", "carikod", "carino", "dealer account");
}

QVariant salesmanNumber(QSqlDatabase db, const QString &code)
{
    return numberOfCode(db, code, "saticilar", "kod", "saticino", "salesman");
}

// Who computerId is registered for: his number and name, or nullopt.
std::optional<std::pair<int, QString>> holderOf(QSqlDatabase db, const QString &computerId)
{
    QSqlQuery q = database::query(
        db, QStringLiteral("SELECT k.sirano, k.adi FROM bilgisayarlar b JOIN kullanicilar k ON k.sirano = b.kullanici"
                           " WHERE b.bilgisayarid = ?"),
        {computerId});
    if (!q.next())
        return std::nullopt;
    return std::pair{q.value(0).toInt(), q.value(1).toString()};
}

void checkType(int type, const QVariant &account, const QVariant &salesman)
{
    // Code numbers only matter for being null or not here; which account or salesman is given is
    // not checked.
    if (const QString problem = typeProblem(type, !account.isNull(), !salesman.isNull()); !problem.isEmpty())
        throw admin::Refusal(problem);
}

// Ends the user's logins kept in the database (servers sharing PostgreSQL); those a server
// keeps in memory end at their next call, which reads the user again.
void endLogins(QSqlDatabase db, int user, const QString &computerId = {})
{
    // An empty computerId ends every login of the user; otherwise only those from that computer
    // end.
    if (computerId.isEmpty())
        database::query(db, QStringLiteral("DELETE FROM oturumlar WHERE kullanici = ?"), {user});
    else
        database::query(db, QStringLiteral("DELETE FROM oturumlar WHERE kullanici = ? AND bilgisayarid = ?"),
                        {user, computerId});
}

} // namespace

QString typeProblem(int type, bool hasAccount, bool hasSalesman)
{
    // Office and Manager need neither an account nor a salesman. A superfluous account or salesman
    // is not refused for any type.
    if (type < Dealer || type > maxUserType)
        return QStringLiteral("the user type is 0 (dealer) to %1").arg(maxUserType);
    if (type == Dealer && !hasAccount)
        return QStringLiteral("a dealer user (type 0) needs his account");
    if ((type == Representative || type == RegionalManager) && !hasSalesman)
        return QStringLiteral("a representative or regional manager (types 1 and 2) needs his salesman");
    return {};
}

QString loginName(const QString &typed)
{
    // Under the Turkish locale, a typed " ali " becomes "ALİ", with the dotted capital, not "ALI".
    return QLocale(QLocale::Turkish, QLocale::Turkey).toUpper(typed.trimmed());
}

QString oneTimePassword()
{
    // No 0/O, 1/I: read aloud or from a note without mistakes; 10 of 32 signs are 50 bits.
    static const char signs[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString password;
    for (int i = 0; i < 10; ++i)
        password += QLatin1Char(signs[randombytes_uniform(sizeof signs - 1)]);
    return password;
}

QString addUser(QSqlDatabase db, const NewUser &user, const QString &who)
{
    const QString name = loginName(user.name);
    // The length is checked after trimming and upper-casing, on the form that is stored.
    if (name.isEmpty() || name.size() > 50)
        throw admin::Refusal(QStringLiteral("a login name has 1 to 50 characters"));
    if (database::query(db, QStringLiteral("SELECT 1 FROM kullanicilar WHERE adi = ?"), {name}).next())
        throw admin::Refusal(QStringLiteral("a user named %1 exists already").arg(name));
    // Both lookups throw for an unknown code before anything is written. An empty code gives null.
    const QVariant account = accountNumber(db, user.accountCode);
    const QVariant salesman = salesmanNumber(db, user.salesmanCode);
    checkType(user.type, account, salesman);
    const QString password = oneTimePassword();
    database::query(db,
                    QStringLiteral("INSERT INTO kullanicilar (adi, sifre, aktif, musteritipi, carino, saticino, mail)"
                                   " VALUES (?, ?, 1, ?, ?, ?, ?)"),
                    {name, passwords::hash(password), user.type, account, salesman, notNull(user.mail.trimmed())});
    // The audit entry holds the codes as typed, not the row numbers.
    audit::record(db, who, QStringLiteral("user-add"), name,
                  {{QStringLiteral("type"), user.type},
                   {QStringLiteral("account"), user.accountCode},
                   {QStringLiteral("salesman"), user.salesmanCode}});
    // The plain password exists only in this return value; the row holds its hash.
    return password;
}

void changeUser(QSqlDatabase db, const QString &name, const UserChange &change, const QString &who)
{
    const int number = userNumber(db, name);
    QSqlQuery now = database::query(
        db, QStringLiteral("SELECT musteritipi, carino, saticino FROM kullanicilar WHERE sirano = ?"), {number});
    now.next();
    // Fields not in change keep their stored values. The combination is checked as a whole, so
    // setting type 0 on a user without an account is refused unless an account comes with it.
    const int type = change.type.value_or(now.value(0).toInt());
    // An empty account code in change clears the account, since numberOfCode returns null for it.
    const QVariant account = change.accountCode ? accountNumber(db, *change.accountCode) : now.value(1);
    const QVariant salesman = change.salesmanCode ? salesmanNumber(db, *change.salesmanCode) : now.value(2);
    // Releases the result set before the update below runs on the same connection.
    now.finish();
    checkType(type, account, salesman);
    database::query(db, QStringLiteral("UPDATE kullanicilar SET musteritipi = ?, carino = ?, saticino = ? WHERE sirano = ?"),
                    {type, account, salesman, number});
    if (change.mail)
        database::query(db, QStringLiteral("UPDATE kullanicilar SET mail = ? WHERE sirano = ?"),
                        {notNull(change.mail->trimmed()), number});
    // Only the fields that were set go into the audit entry.
    QVariantMap details;
    if (change.type)
        details.insert(QStringLiteral("type"), *change.type);
    if (change.accountCode)
        details.insert(QStringLiteral("account"), *change.accountCode);
    if (change.salesmanCode)
        details.insert(QStringLiteral("salesman"), *change.salesmanCode);
    if (change.mail)
        details.insert(QStringLiteral("mail"), *change.mail);
    audit::record(db, who, QStringLiteral("user-change"), loginName(name), details);
}

void setActive(QSqlDatabase db, const QString &name, bool active, const QString &who)
{
    const int number = userNumber(db, name);
    database::query(db, QStringLiteral("UPDATE kullanicilar SET aktif = ? WHERE sirano = ?"), {active ? 1 : 0, number});
    // Activation ends no login; deactivation deletes the user's stored logins at once.
    if (!active)
        endLogins(db, number);
    audit::record(db, who, active ? QStringLiteral("user-activate") : QStringLiteral("user-deactivate"), loginName(name));
}

QString resetPassword(QSqlDatabase db, const QString &name, const QString &who)
{
    const int number = userNumber(db, name);
    const QString password = oneTimePassword();
    database::query(db, QStringLiteral("UPDATE kullanicilar SET sifre = ? WHERE sirano = ?"),
                    {passwords::hash(password), number});
    // Whoever knew the old password is out.
    endLogins(db, number);
    audit::record(db, who, QStringLiteral("user-password"), loginName(name));
    return password;
}

QList<UserRow> users(QSqlDatabase db, const QString &text)
{
    // An empty text gives %%, which matches every row.
    const QString like = u'%' + text.trimmed().toUpper() + u'%';
    QSqlQuery q = database::query(
        db,
        QStringLiteral("SELECT k.adi, k.musteritipi, COALESCE(c.carikod, ''), COALESCE(c.cariadi, ''),"
                       "       COALESCE(s.kod, ''), COALESCE(s.adi, ''), k.mail, k.aktif,"
                       "       (SELECT %1 FROM bilgisayarlar b WHERE b.kullanici = k.sirano)"
                       "  FROM kullanicilar k"
                       "  LEFT JOIN cariler c ON c.carino = k.carino"
                       "  LEFT JOIN saticilar s ON s.saticino = k.saticino"
                       " WHERE UPPER(k.adi) LIKE ? OR UPPER(COALESCE(c.carikod, '')) LIKE ?"
                       "    OR UPPER(COALESCE(c.cariadi, '')) LIKE ?"
                       " ORDER BY k.adi%2")
            .arg(database::joinedList(db, QStringLiteral("b.bilgisayarid")), database::byCodeOrder(db)),
        {like, like, like});
    QList<UserRow> rows;
    while (q.next()) {
        UserRow r;
        r.name = q.value(0).toString();
        r.type = q.value(1).toInt();
        r.accountCode = q.value(2).toString();
        r.accountName = q.value(3).toString();
        r.salesmanCode = q.value(4).toString();
        r.salesmanName = q.value(5).toString();
        r.mail = q.value(6).toString();
        r.active = q.value(7).toInt() == 1;
        // The subquery gathers the user's computer IDs into one string, which is split at ", ". A
        // user without computers gets NULL, read as empty, which gives an empty list.
        const QString ids = q.value(8).toString();
        r.computers = ids.isEmpty() ? QStringList() : ids.split(QStringLiteral(", "));
        rows.append(r);
    }
    return rows;
}

QString registerComputer(QSqlDatabase db, const QString &computerId, const QString &userName, const QString &who)
{
    const QString id = computerId.trimmed();
    if (id.isEmpty() || id.size() > 100)
        throw admin::Refusal(QStringLiteral("a computer ID has 1 to 100 characters"));
    // Throws for an unknown user before any session is ended or row is written.
    const int number = userNumber(db, userName);
    QString before;
    if (const auto had = holderOf(db, id)) {
        before = had->second;
        // The previous holder's logins from this computer end even when the holder is the same
        // user being registered again.
        endLogins(db, had->first, id);
    }
    // The upsert moves an already registered ID to the new user instead of failing on the unique
    // bilgisayarid.
    database::query(db,
                    QStringLiteral("INSERT INTO bilgisayarlar (bilgisayarid, kullanici) VALUES (?, ?) "
                                   "ON CONFLICT (bilgisayarid) DO UPDATE SET kullanici = excluded.kullanici"),
                    {id, number});
    audit::record(db, who, QStringLiteral("register"), id,
                  {{QStringLiteral("user"), loginName(userName)}, {QStringLiteral("before"), before}});
    // Empty when the ID was not registered before.
    return before;
}

void revokeComputer(QSqlDatabase db, const QString &computerId, const QString &who)
{
    const auto had = holderOf(db, computerId);
    if (!had)
        throw admin::Refusal(QStringLiteral("the computer ID %1 is not registered").arg(computerId));
    // Looked up before the delete, because afterwards the join in holderOf would find nothing.
    const auto &[user, name] = *had;
    database::query(db, QStringLiteral("DELETE FROM bilgisayarlar WHERE bilgisayarid = ?"), {computerId});
    endLogins(db, user, computerId);
    audit::record(db, who, QStringLiteral("revoke"), computerId, {{QStringLiteral("user"), name}});
}

QList<ComputerRow> computers(QSqlDatabase db, const QString &userName)
{
    QString sql = QStringLiteral("SELECT b.bilgisayarid, k.adi, k.aktif FROM bilgisayarlar b"
                                 " JOIN kullanicilar k ON k.sirano = b.kullanici");
    QVariantList values;
    if (!userName.isEmpty()) {
        sql += QStringLiteral(" WHERE k.adi = ?");
        values << loginName(userName);
    }
    // byCodeOrder's text is appended after each sort column.
    sql += QStringLiteral(" ORDER BY k.adi%1, b.bilgisayarid%1").arg(database::byCodeOrder(db));
    QSqlQuery q = database::query(db, sql, values);
    QList<ComputerRow> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt() == 1});
    return rows;
}

QList<RequestRow> requests(QSqlDatabase db, const QString &state)
{
    QString sql = QStringLiteral("SELECT sirano, tarih, adres, bilgisayarid, carino, kullanici, durum, neden, alanlar"
                                 "  FROM webistekleri");
    QVariantList values;
    if (!state.isEmpty()) {
        sql += QStringLiteral(" WHERE durum = ?");
        // The stored value is compared, so callers pass bekliyor, onaylandi or reddedildi, not
        // English words.
        values << state;
    }
    sql += QStringLiteral(" ORDER BY sirano DESC");
    QSqlQuery q = database::query(db, sql, values);
    QList<RequestRow> rows;
    while (q.next()) {
        RequestRow r;
        r.number = q.value(0).toLongLong();
        // tarih is a day count, converted by fromDayCount. karar, set by approveRequest and
        // rejectRequest, holds milliseconds since the epoch.
        r.when = fromDayCount(q.value(1).toDouble());
        r.address = q.value(2).toString();
        r.computerId = q.value(3).toString();
        r.account = q.value(4).toString();
        r.user = q.value(5).toString();
        r.state = q.value(6).toString();
        r.reason = q.value(7).toString();
        // Invalid or empty JSON gives an empty map rather than an error.
        r.fields = QJsonDocument::fromJson(q.value(8).toString().toUtf8()).object().toVariantMap();
        rows.append(r);
    }
    return rows;
}

namespace {

RequestRow pendingRequest(QSqlDatabase db, qint64 number)
{
    QSqlQuery q = database::query(db, QStringLiteral("SELECT bilgisayarid, durum FROM webistekleri WHERE sirano = ?"),
                                  {number});
    if (!q.next())
        throw admin::Refusal(QStringLiteral("there is no request %1").arg(number));
    RequestRow r;
    r.number = number;
    r.computerId = q.value(0).toString();
    r.state = q.value(1).toString();
    // Only bekliyor counts as pending. An approved or rejected request cannot be decided again.
    if (r.state != QLatin1String("bekliyor"))
        throw admin::Refusal(QStringLiteral("request %1 was decided already (%2)").arg(number).arg(r.state));
    return r;
}

} // namespace

QString approveRequest(QSqlDatabase db, qint64 number, const QString &userName, const QString &who)
{
    const RequestRow request = pendingRequest(db, number);
    if (request.computerId.trimmed().isEmpty())
        throw admin::Refusal(QStringLiteral("request %1 names no computer ID to register").arg(number));
    // registerComputer writes its own register entry, so an approval leaves two audit entries. A
    // user name that does not exist is refused there.
    registerComputer(db, request.computerId, userName, who);
    database::query(db, QStringLiteral("UPDATE webistekleri SET durum = 'onaylandi', karar = ? WHERE sirano = ?"),
                    {QDateTime::currentMSecsSinceEpoch(), number});
    audit::record(db, who, QStringLiteral("approve"), QStringLiteral("request %1").arg(number),
                  {{QStringLiteral("computer"), request.computerId}, {QStringLiteral("user"), loginName(userName)}});
    return request.computerId;
}

void rejectRequest(QSqlDatabase db, qint64 number, const QString &reason, const QString &who)
{
    // Called only for its checks: an unknown or decided request is refused before the reason is
    // looked at.
    pendingRequest(db, number);
    if (reason.trimmed().isEmpty())
        throw admin::Refusal(QStringLiteral("a rejection needs its reason"));
    database::query(db,
                    QStringLiteral("UPDATE webistekleri SET durum = 'reddedildi', neden = ?, karar = ? WHERE sirano = ?"),
                    {notNull(reason.trimmed()), QDateTime::currentMSecsSinceEpoch(), number});
    audit::record(db, who, QStringLiteral("reject"), QStringLiteral("request %1").arg(number),
                  {{QStringLiteral("reason"), reason.trimmed()}});
}

} // namespace directory
