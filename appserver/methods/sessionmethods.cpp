// Session and diagnostics: the login lookup by computer ID, echo.

#include "attemptthrottle.h"
#include "calldispatcher.h"
#include "database.h"
#include "records.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

void buyukGetir(CallContext &ctx)
{
    const QString computerId = ctx.text(0);
    TSonucBilgisi session;
    session.SetBILGISAYARID(computerId);
    session.SetVersion(ctx.config().clientVersion);
    session.SetDisip(ctx.peerAddress());

    QSqlQuery q(ctx.db());
    q.prepare(QStringLiteral(
        "SELECT k.sirano, k.adi, k.sifre, k.aktif, k.musteritipi, k.mail,"
        "       c.carino, c.carikod, c.cariadi,"
        "       s.saticino, s.adi, s.telefon, s.mail"
        "  FROM bilgisayarlar b JOIN kullanicilar k ON k.sirano = b.kullanici"
        "  LEFT JOIN cariler c ON c.carino = k.carino"
        "  LEFT JOIN saticilar s ON s.saticino = COALESCE(c.saticino, k.saticino)"
        " WHERE b.bilgisayarid = ?"));
    q.addBindValue(computerId);
    if (throttledLookup(computerId, ctx.peerAddress(), [&q] {
            database::exec(q);
            return q.next();
        })) {
        session.SetVarmi(true);
        session.SetSirano(q.value(0).toInt());
        session.SetADI(q.value(1).toString());
        session.SetSIFRE(q.value(2).toString());
        session.SetAKTIF(q.value(3).toInt());
        session.SetMusteriTipi(q.value(4).toInt());
        session.SetKullanicimail(q.value(5).toString());
        session.SetCARINO(q.value(6).toInt());
        session.Setcarikod(q.value(7).toString());
        session.SetCariAdi(q.value(8).toString());
        session.SetSaticiNo(q.value(9).toInt());
        session.SetSaticiAdi(q.value(10).toString());
        session.SetSaticiTelefon(q.value(11).toString());
        session.SetSaticiMail(q.value(12).toString());
    }
    ctx.setRecordResult(&session);
}

} // namespace

void registerSessionMethods()
{
    auto &d = CallDispatcher::instance();
    d.add(MethodId::BuyukGetir, buyukGetir);
    d.add(MethodId::EchoString, [](CallContext &ctx) { ctx.setResult(ctx.text(0)); });
    d.add(MethodId::ReverseString, [](CallContext &ctx) {
        // By code point, so that letters outside the basic plane stay whole.
        QList<uint> points = ctx.text(0).toUcs4();
        std::reverse(points.begin(), points.end());
        ctx.setResult(QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()),
                                        points.size()));
    });
}

void registerAllMethods()
{
    registerSessionMethods();
    registerCatalogMethods();
    registerBasketMethods();
    registerOrderMethods();
    registerStatementMethods();
    registerSalesmanMethods();
    registerNoticeMethods();
    registerMailMethods();
    registerLegacyMethods();
}
