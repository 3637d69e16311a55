/*
 * Writes a benchmark world of salesmen, dealer accounts and order headers from a seeded stream of
 * its own, so one seed always gives the same rows. Forty salesmen are written first, each with one
 * dealer account numbered from firstAccount. Each order then picks one of those accounts at
 * random, so orders only refer to accounts written here.
 */
#include "reportorders.h"

#include "demorandom.h"
#include "numberpattern.h"

namespace {
constexpr int salesmen = 40;
constexpr int firstSalesman = 101; // after the demo's own
constexpr int firstAccount = 90001;
} // namespace

void makeReportOrders(const DemoContext &ctx, int orders)
{
    // A count of zero or less writes nothing, not even the salesmen and accounts.
    if (orders <= 0)
        return;
    DemoRandom rng(ctx.seed, "report-orders");
    RowWriter salesmanRows(ctx.db, QStringLiteral("saticilar"), {"saticino", "kod", "adi", "bolge"});
    RowWriter accountRows(ctx.db, QStringLiteral("cariler"), {"carino", "carikod", "cariadi", "saticino"});
    for (int s = 0; s < salesmen; ++s) {
        salesmanRows.add({firstSalesman + s, QString::number(firstSalesman + s), QStringLiteral("Rapor Satıcısı %1").arg(s + 1, 2, 10, QChar(u'0')),
                          QStringLiteral("Rapor")});
        accountRows.add({firstAccount + s, QStringLiteral("R-%1").arg(s + 1, 4, 10, QChar(u'0')),
                         QStringLiteral("Rapor Bayisi %1").arg(s + 1), firstSalesman + s});
    }
    RowWriter orderRows(ctx.db, QStringLiteral("siparisler"),
                        {"carino", "tarih", "saat", "durum", "verenidno", "veren", "tutar", "nettutar", "vergi"});
    for (int i = 0; i < orders; ++i) {
        const QDate date = ctx.today.addDays(-rng.between(0, 29));
        const int hour = rng.between(8, 18), minute = rng.below(60);
        // Net is drawn in tenths: 100 to 250000 over 10 gives 10.0 to 25000.0. VAT is a flat 20%,
        // so a net of 1234.5 gives vat 246.9 and tutar 1481.4.
        const double net = RoundCents(rng.between(100, 250000) / 10.0);
        const double vat = RoundCents(net * 0.2);
        orderRows.add({firstAccount + rng.below(salesmen), demoDay(date, hour, minute), demoTime(hour, minute, 0),
                       rng.between(1, 8), 2, QStringLiteral("TEMSILCI"), RoundCents(net + vat), net, vat});
    }
}
