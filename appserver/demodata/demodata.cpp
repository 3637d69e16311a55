/*
 * Builds the demo context from the options, defaulting today to the current date. It then fills
 * the database topic by topic, each step taking what earlier steps returned. Pictures need the
 * stocks; orders need stocks, accounts and shipping; statements need the orders' shipments.
 */
#include "demodata.h"

#include "accounts.h"
#include "notices.h"
#include "orders.h"
#include "pictures.h"
#include "reportorders.h"
#include "shipping.h"
#include "statement.h"
#include "stocks.h"

void fillDemoData(QSqlDatabase &db, const DemoOptions &options)
{
    DemoContext ctx;
    ctx.db = db;
    ctx.seed = options.seed;
    ctx.today = options.today.isValid() ? options.today : QDate::currentDate();

    const QList<DemoAccount> accounts = makeAccounts(ctx);
    const QList<DemoStock> stocks = makeStocks(ctx, options.stocks);
    makeProductPictures(ctx, stocks);
    const DemoShipping shipping = makeShipping(ctx);
    const QList<DemoShipment> shipments = makeOrders(ctx, stocks, accounts, shipping, options);
    makeStatements(ctx, stocks, accounts, shipments, options);
    makeNotices(ctx, options.announcements, options.bottomBannerBytes);
    makeReportOrders(ctx, options.reportOrders);
}
