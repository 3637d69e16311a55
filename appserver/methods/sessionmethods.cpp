// Session and diagnostics: the login lookup by computer ID, echo.

#include "attemptthrottle.h"
#include "calldispatcher.h"
#include "database.h"
#include "records.h"
#include "sessionrecord.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

void buyukGetir(CallContext &ctx)
{
    const QString computerId = ctx.text(0);
    std::optional<RegisteredLogin> found;
    throttledLookup(computerId, ctx.peerAddress(), [&] {
        found = registeredLogin(ctx.db(), computerId, ctx.config().clientVersion, ctx.peerAddress());
        return found.has_value();
    });
    TSonucBilgisi unknown;
    if (!found) {
        unknown.SetBILGISAYARID(computerId);
        unknown.SetVersion(ctx.config().clientVersion);
        unknown.SetDisip(ctx.peerAddress());
    }
    // Before the login it tells what the login form needs; the password stays here.
    ctx.setRecordResult(found ? &found->session : &unknown);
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
