/*
 * Checks each call's arguments against the logged-in Identity before its handler runs, throwing
 * RemoteError on any mismatch. authorise() walks the method's input parameters by name and kind: a
 * session record must be the caller's own, account numbers must be ones the caller may act for,
 * and giver and computer IDs must be the caller's. requireOwnedRows() then uses the ownedRows
 * table to look up the account that owns each row named by its number. refreshIdentity() reloads
 * the caller's type, account and salesman from the database.
 */
#include "authorisation.h"

#include "database.h"
#include "errors.h"
#include "recordjson.h"
#include "records.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

bool isSalesman(const Identity &caller)
{
    // Types 1 and 2 may act for every account, so they skip every account and row-owner check.
    return caller.type == 1 || caller.type == 2;
}

bool named(const ParamInfo &p, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (std::strcmp(p.name, n) == 0)
            return true;
    return false;
}

[[noreturn]] void refuse(const MethodInfo &method, const QString &why)
{
    throw RemoteError(QStringLiteral("%1 refused: %2").arg(method.text(), why));
}

void requireAccount(const MethodInfo &method, const Identity &caller, int carino)
{
    if (!mayActFor(caller, carino))
        refuse(method, QStringLiteral("%1 may not act for account %2").arg(caller.userName).arg(carino));
}

// Numbers that name a row of one account: the method, the argument's position and the
// account owning it. A number without a row is left to the handler to report.
struct OwnedRow
{
    MethodId method;
    int position;
    // A query with one placeholder for the row's number; it returns the owning carino as its first
    // column.
    const char *ownerSql;
};
constexpr const char *basketLine = "SELECT carino FROM sepet WHERE sirano = ?";
constexpr const char *orderLine = "SELECT o.carino FROM siparissatirlari l"
                                  " JOIN siparisler o ON o.idno = l.idno WHERE l.sirano = ?";
constexpr OwnedRow ownedRows[] = {
    {MethodId::SepetSecimGuncelle, 0, basketLine},
    {MethodId::SepetSatirSil, 1, basketLine},
    {MethodId::SepetGuncelle2, 10, basketLine},
    {MethodId::SepetGuncelle, 10, basketLine},
    {MethodId::BakiyeDuzenle, 3, orderLine},
    {MethodId::BakiyeDegistir, 3, orderLine},
    {MethodId::BakiyeFiyatDegistir, 3, orderLine},
    {MethodId::SiparisAyrintisi2, 1, "SELECT carino FROM siparisler WHERE idno = ?"},
    {MethodId::SiparisAyrintisi, 1, "SELECT carino FROM siparisler WHERE idno = ?"},
    {MethodId::SiparisAytintisiDip, 1, "SELECT carino FROM siparisler WHERE idno = ?"},
    {MethodId::FaturaGetir, 1, "SELECT carino FROM faturalar WHERE idno = ?"},
    {MethodId::FaturaAltGetir, 0, "SELECT carino FROM faturalar WHERE idno = ?"},
    {MethodId::Tahsilat, 0, "SELECT carino FROM tahsilatlar WHERE idno = ?"},
    {MethodId::SanalposSiranoVer, 0, "SELECT carino FROM tahsilatlar WHERE idno = ?"},
    {MethodId::SAnalPosPdfVer, 0,
     "SELECT t.carino FROM sanalposodemeleri s JOIN tahsilatlar t ON t.idno = s.tahsilat"
     " WHERE s.sirano = ?"},
};

bool namesOwnedRows(const MethodInfo &method)
{
    return std::any_of(std::begin(ownedRows), std::end(ownedRows),
                       [&](const OwnedRow &row) { return int(row.method) == method.id; });
}

void requireOwnedRows(const MethodInfo &method, const std::vector<WireValue> &params,
                      const Identity &caller, QSqlDatabase db)
{
    if (isSalesman(caller))
        return; // every account is his
    for (const OwnedRow &row : ownedRows) {
        // Rows for other methods, positions past the arguments sent, and arguments that are not
        // integers are skipped; the handler rejects those.
        if (int(row.method) != method.id || size_t(row.position) >= params.size())
            continue;
        const auto *number = std::get_if<qint64>(&params[size_t(row.position)]);
        if (!number)
            continue;
        QSqlQuery q = database::query(db, QString::fromLatin1(row.ownerSql), {*number});
        // A number with no row passes here. With a row, its owner must be the caller's account: a
        // dealer of account 7 asking for invoice 12, owned by account 9, is refused.
        if (q.next() && !mayActFor(caller, q.value(0).toInt()))
            refuse(method, QStringLiteral("%1 %2 is not of %3's account")
                               .arg(QLatin1StringView(method.params[size_t(row.position)].name))
                               .arg(*number)
                               .arg(caller.userName));
    }
}

void requireOwnSession(const MethodInfo &method, const Identity &caller, const QString &json)
{
    std::unique_ptr<TSonucBilgisi> session;
    // A record that cannot be parsed, or that parses to null, passes here because the handler
    // rejects it itself.
    try {
        session = recordFromJson<TSonucBilgisi>(json.toUtf8());
    } catch (const TrelvanError &) {
        return; // the handler reports a record it cannot read
    }
    if (!session)
        return; // a null record: the handler refuses it
    // Both the user number and the user type must match the login; a record that matches only one
    // of them is refused.
    if (session->Sirano() != caller.user || session->MusteriTipi() != caller.type)
        refuse(method, QStringLiteral("the session record (user %1, type %2) is not %3's")
                           .arg(session->Sirano())
                           .arg(session->MusteriTipi())
                           .arg(caller.userName));
    // The record's account then goes through the same rule as a carino argument.
    requireAccount(method, caller, session->CARINO());
}

} // namespace

bool refreshIdentity(Identity &caller, QSqlDatabase db)
{
    // An active user registered on the login's computer passes. A user with no account row passes
    // the account test through COALESCE, while an account whose aktif is not 1 fails it.
    QSqlQuery q = database::query(
        db,
        QStringLiteral("SELECT k.aktif, k.musteritipi, COALESCE(k.carino, 0), COALESCE(k.saticino, 0)"
                       "  FROM kullanicilar k"
                       "  JOIN bilgisayarlar b ON b.kullanici = k.sirano AND b.bilgisayarid = ?"
                       "  LEFT JOIN cariler c ON c.carino = k.carino"
                       " WHERE k.sirano = ? AND COALESCE(c.aktif, 1) = 1"),
        {caller.computerId, caller.user});
    // No row, or a user whose aktif is not 1, returns false and leaves caller unchanged.
    if (!q.next() || q.value(0).toInt() != 1)
        return false;
    caller.type = q.value(1).toInt();
    caller.account = q.value(2).toInt();
    caller.salesman = q.value(3).toInt();
    return true;
}

bool mayActFor(const Identity &caller, int carino)
{
    return isSalesman(caller) || carino == caller.account;
}

void authorise(const MethodInfo &method, const std::vector<WireValue> &params,
               const Identity &caller, QSqlDatabase db)
{
    // BuyukGetir is the login form's lookup, answered the same before and after a login.
    if (method.id == int(MethodId::BuyukGetir))
        return;
    // Only as many parameters as both the call and the catalogue entry have are checked, and
    // output parameters are skipped.
    for (size_t i = 0; i < params.size() && i < method.params.size(); ++i) {
        const ParamInfo &p = method.params[i];
        if (p.out)
            continue;
        const WireValue &v = params[i];
        const auto *number = std::get_if<qint64>(&v);
        const auto *text = std::get_if<QString>(&v);
        if (p.kind == WireKind::Record && p.recordType &&
            p.recordType() == TSonucBilgisi::typeName() && text) {
            requireOwnSession(method, caller, *text);
        } else if (number && named(p, {"carino", "_carino", "cario"})) {
            // Account 0 asks "whichever owns it" where a number names the row; its owner is
            // checked below.
            if (!(*number == 0 && namesOwnedRows(method)))
                requireAccount(method, caller, int(*number));
        } else if (text && named(p, {"carino"})) {
            bool ok = false;
            // Surrounding spaces are ignored, so " 7 " reads as account 7.
            const int carino = text->trimmed().toInt(&ok);
            if (ok) // anything else the handler refuses as unreadable
                requireAccount(method, caller, carino);
        } else if (number && (named(p, {"verenid", "_verenid"}) ||
                              (method.id == int(MethodId::RaporGetir) && named(p, {"idno"})))) {
            // RaporGetir's idno is the salesman the report is for, so it gets the same rule as a
            // giver ID.
            if (*number != caller.user)
                refuse(method, QStringLiteral("%1 %2 is not %3")
                                   .arg(QLatin1StringView(p.name))
                                   .arg(*number)
                                   .arg(caller.userName));
        } else if (text && named(p, {"idsi", "_idsi"})) {
            // The computer ID must match the one logged in from exactly.
            if (*text != caller.computerId)
                refuse(method, QStringLiteral("%1 logged in from another computer").arg(caller.userName));
        }
    }
    // This also covers a carino of 0 skipped above: for a method listed in ownedRows, the row
    // named by number must belong to an account the caller may act for.
    requireOwnedRows(method, params, caller, db);
}
