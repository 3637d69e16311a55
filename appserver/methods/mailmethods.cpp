// Mail and requests, the customer card.

#include "attemptthrottle.h"
#include "calldispatcher.h"
#include "database.h"
#include "daycount.h"
#include "errors.h"
#include "logtext.h"
#include "numberpattern.h"
#include "records.h"
#include "sqlsupport.h"

#include <QSqlQuery>

namespace {

// The card of the user registered for the computer ID: the user's login and mail, the
// account's address, tax and contact data, its salesman and its statement totals. A user
// without an account gets the user and salesman part only.
void mobilCariBilgisiGetir(CallContext &ctx)
{
    // sirano: the client always sends 0; the computer ID alone says whose card it is.
    const QString computerId = ctx.text(1);
    QSqlQuery q(ctx.db());
    q.prepare(QStringLiteral(
        "SELECT k.adi, '', k.mail, c.carino, c.carikod, c.cariadi, c.yetkili, c.adres1,"
        "       c.adres2, c.ilce, c.il, c.ulke, c.tel1, c.tel2, c.fax1, c.fax2, c.gsm, c.email,"
        "       c.vergidairesi, c.vergino, c.ozelkod, c.anagrup, c.altgrup, s.adi, s.telefon,"
        "       s.mail,"
        "       (SELECT COALESCE(SUM(borc), 0) FROM carihareketleri h WHERE h.carino = c.carino),"
        "       (SELECT COALESCE(SUM(alacak), 0) FROM carihareketleri h WHERE h.carino = c.carino)"
        "  FROM bilgisayarlar b JOIN kullanicilar k ON k.sirano = b.kullanici"
        "  LEFT JOIN cariler c ON c.carino = k.carino"
        "  LEFT JOIN saticilar s ON s.saticino = COALESCE(c.saticino, k.saticino)"
        " WHERE b.bilgisayarid = ?"));
    q.addBindValue(computerId);
    if (!throttledLookup(computerId, ctx.peerAddress(), [&q] {
            database::exec(q);
            return q.next();
        })) {
        ctx.setRecordResult<TMobilCariBilgisi>(nullptr);
        return;
    }
    auto text = [&q](int column) { return q.value(column).toString(); };
    TMobilCariBilgisi card;
    card.SetBILGISAYARID(computerId);
    card.SetKULLANICIADI(text(0));
    // The password stays on the server: the card is anyone's who knows the computer ID.
    card.SetMAIL(text(2));
    card.SetCARINO(q.value(3).toInt());
    card.SetCARIKOD(text(4));
    card.SetCARIADI(text(5));
    card.SetYETKILI(text(6));
    card.SetADRES1(text(7));
    card.SetADRES2(text(8));
    card.SetILCE(text(9));
    card.SetSEHIR(text(10));
    card.SetULKE(text(11));
    card.SetTEL1(text(12));
    card.SetTEL2(text(13));
    card.SetFAX1(text(14));
    card.SetFAX2(text(15));
    card.SetGSM(text(16));
    card.SetEMAIL(text(17));
    card.SetVERGIDAIRESI(text(18));
    card.SetVERGINO(text(19));
    card.SetOzelKod(text(20));
    card.SetAnaGrup(text(21));
    card.SetAltGrup(text(22));
    card.SetSATICIADI(text(23));
    card.SetSATICITELEFON(text(24));
    card.SetSATICIMAIL(text(25));
    const double borc = RoundCents(q.value(26).toDouble());
    const double alacak = RoundCents(q.value(27).toDouble());
    card.SetTLBORC(borc);
    card.SetTLALACAK(alacak);
    card.SetTLBAKIYE(RoundCents(borc - alacak)); // above 0: the dealer owes
    ctx.setRecordResult(&card);
}

// The mail arguments in declared order, with their column in mailler.
const char *const mailColumns[] = {"bilgisayarid", "baslik",  "firmaadi",     "adres1", "adres2",
                                   "ilce",         "sehir",   "telefon",      "fax",    "vd",
                                   "vn",           "yetkili", "kullaniciadi", "sifre",  "mail",
                                   "kargoambar",   "konu"};
// Stores a mail ('mesaj' with its text konu) or a request ('istek') and answers 1; one that
// says nothing (every text but the computer ID blank) is not stored and answers 0.
void storeMail(CallContext &ctx, const char *tur)
{
    const int count = int(ctx.method().params.size());
    // Their sizes were checked with every argument's (argumentlimits.h).
    QStringList values;
    bool saysSomething = false;
    for (int i = 0; i < count; ++i) {
        const QString value = ctx.text(i);
        values << (value.isNull() ? QStringLiteral("") : value); // the columns are NOT NULL
        saysSomething = saysSomething || (i > 0 && !value.trimmed().isEmpty());
    }
    if (!saysSomething) {
        ctx.setResult(qint64(0));
        return;
    }
    // A free message carries the sender's current password only because the client copies
    // the whole card into it; it is not kept. A request's password is the one wanted.
    if (qstrcmp(tur, "mesaj") == 0)
        values[13] = QStringLiteral("");
    QStringList columns{QStringLiteral("tarih"), QStringLiteral("tur")};
    for (int i = 0; i < count; ++i)
        columns << QString::fromLatin1(mailColumns[i]);

    QSqlDatabase db = ctx.db();
    WriteTransaction tx(db);
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("INSERT INTO mailler (%1) VALUES (?%2)")
            .arg(columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(count + 1)));
    q.addBindValue(toDayCount(QDateTime::currentDateTime()));
    q.addBindValue(QString::fromLatin1(tur));
    for (const QString &v : values)
        q.addBindValue(v);
    database::exec(q);
    const qint64 sirano = q.lastInsertId().toLongLong();
    tx.commit();
    // The fields (a wanted password among them) stay in the table, out of the log.
    qInfo().noquote() << QStringLiteral("mail %1 #%2 from %3 (%4): %5")
                             .arg(QString::fromLatin1(tur))
                             .arg(sirano)
                             .arg(logSafe(values[0], 40), logSafe(values[2], 40),
                                  logSafe(values[1], 80));
    ctx.setResult(qint64(1));
}

} // namespace

void registerMailMethods()
{
    auto &d = CallDispatcher::instance();
    d.add(MethodId::MobilCariBilgisiGetir, mobilCariBilgisiGetir);
    d.add(MethodId::MailGonserCari, [](CallContext &ctx) { storeMail(ctx, "istek"); });
    d.add(MethodId::MailGonserCariNormal, [](CallContext &ctx) { storeMail(ctx, "mesaj"); });
}
