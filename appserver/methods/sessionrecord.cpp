/*
 * Loads the user registered for a computer ID with one query that joins the computer, its user,
 * the user's account and the salesman, and splits the row into the session record, the stored
 * password and the identity. The computer ID, client version and peer address come from the
 * caller, not from the tables. The password is read into storedPassword only, and no SIFRE is set
 * on the record.
 */
#include "sessionrecord.h"

#include "database.h"

#include <QSqlQuery>

std::optional<RegisteredLogin> registeredLogin(QSqlDatabase db, const QString &computerId,
                                               int clientVersion, const QString &peerAddress)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        // A dealer whose account the ERP no longer lists logs in no more than an inactive user.
        "SELECT k.sirano, k.adi, k.sifre, CASE WHEN k.aktif = 1 AND COALESCE(c.aktif, 1) = 1 THEN 1 ELSE 0 END,"
        "       k.musteritipi, k.mail,"
        "       c.carino, c.carikod, c.cariadi,"
        "       s.saticino, s.adi, s.telefon, s.mail, k.saticino"
        "  FROM bilgisayarlar b JOIN kullanicilar k ON k.sirano = b.kullanici"
        "  LEFT JOIN cariler c ON c.carino = k.carino"
        "  LEFT JOIN saticilar s ON s.saticino = COALESCE(c.saticino, k.saticino)"
        " WHERE b.bilgisayarid = ?"));
    q.addBindValue(computerId);
    database::exec(q);
    // An unregistered computer ID gives nullopt, and the caller builds its own record for an
    // unknown computer.
    if (!q.next())
        return std::nullopt;
    RegisteredLogin login;
    TSonucBilgisi &session = login.session;
    session.SetBILGISAYARID(computerId);
    session.SetVersion(clientVersion);
    session.SetDisip(peerAddress);
    session.SetVarmi(true);
    session.SetSirano(q.value(0).toInt());
    session.SetADI(q.value(1).toString());
    // Column 3 is computed in the query: 1 only when the user is active and the account is too; a
    // user with no account row counts as active through COALESCE(c.aktif, 1).
    session.SetAKTIF(q.value(3).toInt());
    session.SetMusteriTipi(q.value(4).toInt());
    session.SetKullanicimail(q.value(5).toString());
    session.SetCARINO(q.value(6).toInt());
    session.Setcarikod(q.value(7).toString());
    session.SetCariAdi(q.value(8).toString());
    // The salesman is the account's when the account names one, else the user's own, through the
    // COALESCE in the last join.
    session.SetSaticiNo(q.value(9).toInt());
    session.SetSaticiAdi(q.value(10).toString());
    session.SetSaticiTelefon(q.value(11).toString());
    session.SetSaticiMail(q.value(12).toString());
    login.storedPassword = q.value(2).toString();
    // The fifth identity field is column 13, the user's own saticino, which can differ from
    // SaticiNo above when the account names another salesman.
    login.identity = {session.Sirano(), session.ADI(),  session.CARINO(),
                      session.MusteriTipi(), q.value(13).toInt(), computerId};
    return login;
}
