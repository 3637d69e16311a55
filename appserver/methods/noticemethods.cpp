// Notices: ticker, banners, opening screens, counters, overdue warning.

#include "calldispatcher.h"
#include "database.h"
#include "dealerchecks.h"
#include "noticereader.h"
#include "overdue.h"
#include "sqlsupport.h"

#include <QSqlQuery>

namespace {

void bannerStream(CallContext &ctx, const QString &konum)
{
    const QByteArray picture = bannerPicture(ctx.db(), konum);
    ctx.setOut(0, qint64(picture.size()));
    ctx.setResult(picture);
}

void acilisEkranlarVer2(CallContext &ctx)
{
    TAcilisEkranlariki screens;
    screens.SetEkranlar(noticeScreens(ctx.db(), ScreenKind::Announcement));
    ctx.setRecordResult(&screens);
}

// An index outside the published ads answers null, which the client treats as a failed call.
void acilisReklamVer(CallContext &ctx)
{
    const auto screen = noticeScreen(ctx.db(), ScreenKind::OpeningAd, ctx.integer(0));
    ctx.setRecordResult(screen.get());
}

int countOf(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = database::query(db, sql, values);
    return q.next() ? q.value(0).toInt() : 0;
}

// One row read by position: basket lines, new stocks, campaign stocks, announcements and
// open balance lines of the session's account. Each count is what the matching list shows.
void balonGetir(CallContext &ctx)
{
    const auto session = requireSession(ctx, 0);
    QSqlDatabase db = ctx.db();
    const int carino = requireAccount(db, session->CARINO()).carino;
    DataTable row({intColumn("SEPET"), intColumn("YENI"), intColumn("KAMPANYA"),
                   intColumn("DUYURU"), floatColumn("BAKIYE")});
    row.appendInt(
        countOf(db, QStringLiteral("SELECT COUNT(*) FROM sepet WHERE carino = ?"), {carino}));
    row.appendInt(countOf(db, QStringLiteral("SELECT COUNT(*) FROM stoklar WHERE yeni <> 0 AND aktif = 1")));
    row.appendInt(countOf(db, QStringLiteral("SELECT COUNT(*) FROM stoklar WHERE kampfiyat > 0 AND aktif = 1")));
    row.appendInt(noticeScreenCount(db, ScreenKind::Announcement));
    // As BakiyelerVer2 lists them: still to deliver, on orders not cancelled (state 8).
    row.appendDouble(countOf(db,
                             QStringLiteral("SELECT COUNT(*) FROM siparissatirlari l"
                                            "  JOIN siparisler o ON o.idno = l.idno"
                                            " WHERE o.carino = ? AND o.durum <> 8"
                                            "   AND l.miktar > l.teslimedilen"),
                             {carino}));
    row.endRow();
    ctx.setResult(std::move(row));
}

void cariVadeGunGecmismiBul(CallContext &ctx)
{
    ctx.setResult(overdueWarning(overdueDebt(ctx.db(), ctx.integer(0), QDate::currentDate())));
}

} // namespace

void registerNoticeMethods()
{
    auto &d = CallDispatcher::instance();
    d.add(MethodId::KayanYaziGetir, [](CallContext &ctx) { ctx.setResult(tickerText(ctx.db())); });
    d.add(MethodId::BannerResimVer2,
          [](CallContext &ctx) { bannerStream(ctx, QStringLiteral("ust")); });
    d.add(MethodId::BannerResimVer3,
          [](CallContext &ctx) { bannerStream(ctx, QStringLiteral("alt")); });
    d.add(MethodId::AcilisReklamAdet, [](CallContext &ctx) {
        ctx.setResult(qint64(noticeScreenCount(ctx.db(), ScreenKind::OpeningAd)));
    });
    d.add(MethodId::AcilisREklamVer, acilisReklamVer);
    d.add(MethodId::AcilisEkranlarVer2, acilisEkranlarVer2);
    d.add(MethodId::BalonGetir, balonGetir);
    d.add(MethodId::CariVadeGunGecmismiBul, cariVadeGunGecmismiBul);
}
