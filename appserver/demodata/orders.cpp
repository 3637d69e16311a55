/*
 * Fills the demo database with dealer orders, their lines and footers, some waiting baskets, and
 * the quantity that open orders hold for each stock, and returns what went out of each order for
 * the statement to invoice. Orders are first planned in memory (account, state, time, and for the
 * board account a line count), then sorted by time and written, so row ids grow with order time.
 * The id of each written order row ties that order's lines and shipment to it. Every random choice
 * comes from one DemoRandom, so adding or moving a draw changes what later draws yield.
 */
#include "orders.h"

#include "database.h"
#include "demorandom.h"

#include <algorithm>
#include <tuple>

namespace {

// How long ago an order of each state was placed, in days (index = state - 1).
const int minAge[] = {0, 0, 1, 2, 2, 3, 6, 2};
// Read together with minAge by the same index: a state 6 order is placed 3 to 25 days before
// today, a state 7 order 6 to 150.
const int maxAge[] = {1, 2, 4, 7, 7, 25, 150, 150};

// Draws a state from 1 to 8, each with the chance set by its weight: the roll walks down the
// table, losing each weight it passes. A roll of 30 passes 9, 9 and 9 (3 left), then 3 < 8 gives
// state 4.
int randomState(DemoRandom &rng)
{
    static const int weights[] = {9, 9, 9, 8, 8, 15, 35, 7}; // sums to 100
    int roll = rng.below(100);
    for (int i = 0; i < 8; ++i) {
        if (roll < weights[i])
            return i + 1;
        roll -= weights[i];
    }
    // Reached only if the roll is not below the weights' total; state 7 is then the fallback.
    return 7;
}

// Notes a dealer may leave on an order; the empty entries let a share of orders carry no note.
const char *const dealerNotes[] = {"",
                                   "",
                                   "",
                                   "Acil lazım, öğleden önce gönderebilirseniz sevinirim.",
                                   "Eksik ürünleri bakiyeye alınız.",
                                   "Faturayı şube adına kesiniz.",
                                   "Orijinal kutusunda gönderilsin.",
                                   "Müşteri aracı serviste bekliyor, lütfen bugün çıkın.",
                                   "Kargo yerine servis aracıyla gönderebilir misiniz?"};

// Notes a salesman may add; only about 12 orders in 100 draw one.
const char *const salesmanNotes[] = {"Müşteri vadesi geçmiş bakiyesini bu hafta kapatacak.",
                                     "Fiyat farkı bir sonraki siparişte düşülecek.",
                                     "Ödeme çek ile yapılacak.",
                                     "Müşteriyle telefonda teyit edildi."};

// The distributor's message for an order of the given state; state 1 and any unknown state get
// none. Only state 6 uses firm, naming the cargo firm with a tracking number drawn from 1000000000
// upward.
QString ourNote(DemoRandom &rng, int state, const QString &firm)
{
    switch (state) {
    case 2:
        return QStringLiteral("Siparişiniz onaylandı.");
    case 3:
        return QStringLiteral("Siparişiniz depoya iletildi.");
    case 4:
        return QStringLiteral("Eksik ürünler bakiyeye alındı, gelince gönderilecek.");
    case 5:
        return QStringLiteral("Siparişiniz hazırlandı, bugün yola çıkacak.");
    case 6:
        return QStringLiteral("%1 ile gönderildi. Takip no: %2")
            .arg(firm)
            .arg(qint64(1000000000) + rng.below(1000000000));
    case 7:
        // Delivered orders carry a message only half the time.
        return rng.chance(0.5) ? QStringLiteral("Teslim edildi.") : QString();
    case 8:
        return rng.chance(0.5) ? QStringLiteral("Müşteri isteğiyle iptal edildi.")
                               : QStringLiteral("Stok yetersizliği nedeniyle iptal edildi.");
    default:
        return {};
    }
}

// One order decided before anything is written: who orders, its state, when, and for board orders
// how many lines.
struct PlannedOrder
{
    // Points into the accounts list passed to makeOrders, which outlives the plan.
    const DemoAccount *account;
    // 1 to 8; also indexes minAge and maxAge as state - 1.
    int state;
    QDate date;
    int hour, minute, second;
    int lines = 0;        // 0: as many as a dealer usually orders
    bool balance = false; // every line still waits for goods
};

// What has gone out of a line of the order.
double delivered(DemoRandom &rng, const PlannedOrder &o, double miktar)
{
    // part() draws a quantity short of the whole line, e.g. 1 to 4 of 5; each use below first
    // checks miktar > 1, since 1 to 0 would be no range.
    const auto part = [&] { return double(rng.between(1, int(miktar) - 1)); };
    if (o.balance) // partly prepared: part of some lines, never all of one
        return o.state == 4 && miktar > 1 && rng.chance(0.5) ? part() : 0.0;
    switch (o.state) {
    case 4: {
        const int roll = rng.below(10);
        return roll < 4 ? miktar : roll < 7 && miktar > 1 ? part() : 0.0;
    }
    case 6:
    case 7: {
        const int roll = rng.below(20);
        return roll < 17 ? miktar : roll < 19 && miktar > 1 ? part() : 0.0;
    }
    default:
        return 0;
    }
}

// When an order of its state was placed.
void placeInTime(DemoRandom &rng, PlannedOrder &o, QDate today)
{
    // The age range follows the state, so delivered and cancelled orders reach furthest back; the
    // hour falls from 8 into 18.
    o.date = today.addDays(-rng.between(minAge[o.state - 1], maxAge[o.state - 1]));
    o.hour = rng.between(8, 18);
    o.minute = rng.below(60);
    o.second = rng.below(60);
}

// The account that holds the board balances: the first dealer of TEMSILCI's salesman (1)
// that no demo login orders for, so the logins' own data stays as it is.
const DemoAccount *boardAccount(const QList<DemoAccount> &accounts)
{
    // Without such an account the result is nullptr, and no board orders are planned.
    for (const DemoAccount &a : accounts)
        if (a.saticino == 1 && !a.showcase)
            return &a;
    return nullptr;
}

} // namespace

QList<DemoShipment> makeOrders(const DemoContext &ctx, const QList<DemoStock> &stocks,
                               const QList<DemoAccount> &accounts, const DemoShipping &shipping,
                               const DemoOptions &options)
{
    // Every draw in this function, baskets included, comes from this one generator, keyed by the
    // seed and the tag "orders".
    DemoRandom rng(ctx.seed, "orders");
    // With no stocks nothing is written: no orders, no baskets and no update of alinansiparis. It
    // also keeps the distinct-stock loops below from spinning on an empty list.
    if (stocks.isEmpty())
        return {};

    // Plan every order first, then write them oldest first so order numbers follow time.
    QList<PlannedOrder> plan;
    // Board orders are made only when the options ask for board balances.
    const DemoAccount *board = options.boardBalances > 0 ? boardAccount(accounts) : nullptr;
    for (const DemoAccount &a : accounts) {
        if (&a == board)
            continue; // its balance orders alone, so that it holds exactly that many lines
        // Account 1001 takes its count from the options, showcase accounts get 10, any other
        // account 1 to 12; the 1001 test comes first.
        const int count = a.carino == 1001 ? options.dealerOrders
                          : a.showcase     ? 10
                                           : rng.between(1, 12);
        for (int i = 0; i < count; ++i) {
            PlannedOrder o{&a, 0, {}, 0, 0, 0};
            // A showcase account's first eight orders take states 1 to 8 in turn, its last two a
            // random state.
            o.state = a.showcase && i < 8 ? i + 1 : randomState(rng); // one of each state to show
            placeInTime(rng, o, ctx.today);
            plan << o;
        }
    }
    // The board account's orders: 10 to 40 lines each, every open state once before the
    // rest are drawn.
    for (int left = board ? options.boardBalances : 0, k = 0; left > 0; ++k) {
        const int size =
            qMin(int(stocks.size()), left <= 40 ? left : rng.between(10, qMin(40, left - 10)));
        // The first five board orders take states 1 to 5, later ones a random state 1 to 5, so no
        // board order is in state 6, 7 or 8.
        PlannedOrder o{board, k < 5 ? k + 1 : rng.between(1, 5), {}, 0, 0, 0, size, true};
        placeInTime(rng, o, ctx.today);
        plan << o;
        left -= size;
    }
    // Ordered by date, then hour, minute and second; stable, so orders placed at the same moment
    // keep their plan order.
    std::stable_sort(plan.begin(), plan.end(), [](const PlannedOrder &x, const PlannedOrder &y) {
        return std::tie(x.date, x.hour, x.minute, x.second) <
               std::tie(y.date, y.hour, y.minute, y.second);
    });

    // Column order must match the values passed to add below; the same holds for lineRows and
    // basketRows.
    RowWriter orderRows(ctx.db, QStringLiteral("siparisler"),
                        {"carino", "tarih", "saat", "teslimid", "kargoid", "kargofirmaid", "durum",
                         "verenidno", "veren", "sizinmesaj", "bizimmesaj", "saticinotu", "tutar",
                         "indirimtutar", "nettutar", "vergi"});
    RowWriter lineRows(ctx.db, QStringLiteral("siparissatirlari"),
                       {"idno",         "stokno",   "barkod",        "stokadi",     "miktar",
                        "teslimedilen", "kdv",      "birimfiyat",    "ilkfiyat",    "ind1",
                        "ind2",         "ind3",     "ind4",          "k",           "tutar",
                        "indirimtutar", "nettutar", "netbirimfiyat", "vergitutari", "kdvlitutar",
                        "verenidno",    "veren",    "tarih",         "saat"});

    QList<DemoShipment> shipments;
    for (const PlannedOrder &o : plan) {
        const DemoAccount &a = *o.account;
        // Whole days between the order and today, passed to demoPrice.
        const int age = int(o.date.daysTo(ctx.today));
        static const int deliveryWeights[] = {2, 2, 2, 2, 2, 2, 1, 1, 3, 4}; // mostly by cargo
        // A drawn index outside deliveryTypes falls back to delivery type 1.
        const int teslim = shipping.deliveryTypes.value(rng.pick(deliveryWeights) - 1, 1);
        // Delivery type 4 uses cargo type 3; any other goes by type 1 three times in four, else
        // type 2. The firm is then drawn among the shipping firms of that cargo type.
        const int kargo = teslim == 4 ? 3 : rng.chance(0.75) ? 1 : 2;
        QList<DemoShipping::Firm> firmsOfType;
        for (const auto &f : shipping.firms)
            if (f.cargoType == kargo)
                firmsOfType << f;
        const DemoShipping::Firm firm = rng.pick(firmsOfType);
        // About one in five orders of account 1001 are entered by the salesman, user 2 named
        // TEMSILCI, instead of the account's own user.
        const bool bySalesman = a.carino == 1001 && rng.chance(0.2);
        const int user = bySalesman ? 2 : a.user;
        const QString userName = bySalesman ? QStringLiteral("TEMSILCI") : a.userName;
        const double tarih = demoDay(o.date, o.hour, o.minute, o.second);
        const QString saat = demoTime(o.hour, o.minute, o.second);

        // The lines: distinct stocks, best sellers more often.
        const int lineCount =
            o.lines > 0 ? o.lines : qMin(int(stocks.size()), 1 + rng.skewed(12, 1.6));
        QList<int> picked;
        // Redraws any index already taken, so each stock appears once in an order.
        while (picked.size() < lineCount) {
            const int i = rng.skewed(int(stocks.size()), 1.8);
            if (!picked.contains(i))
                picked << i;
        }
        // A long order has more than one VAT rate in its footer.
        if (o.balance && picked.size() > 1) {
            const double vat = stocks[picked.first()].kdv;
            if (std::all_of(picked.cbegin(), picked.cend(),
                            [&](int i) { return stocks[i].kdv == vat; })) {
                QList<int> others;
                for (int i = 0; i < int(stocks.size()); ++i)
                    if (stocks[i].kdv != vat)
                        others << i;
                if (!others.isEmpty())
                    picked.last() = rng.pick(others);
            }
        }
        // miktar is the quantity ordered, teslim the quantity delivered, ilkfiyat the price before
        // any salesman cut.
        struct Line
        {
            const DemoStock *stock;
            StockPrice price;
            double miktar, teslim, ilkfiyat;
            LineAmounts amounts;
        };
        QList<Line> lines;
        // Footer totals; each running sum is rounded to cents after every line.
        double tutar = 0, indirim = 0, net = 0, vergi = 0;
        for (const int i : picked) {
            Line l{&stocks[i], demoPrice(stocks[i], a, age), demoQuantity(rng, stocks[i]), 0, 0,
                   {}};
            l.ilkfiyat = l.price.fiyat;
            // Now and then a salesman has lowered the price of a line still to come.
            if (o.state >= 2 && o.state <= 5 && rng.chance(0.04))
                l.price.fiyat = RoundCents(l.price.fiyat * 0.95);
            l.teslim = delivered(rng, o, l.miktar);
            // Amounts use the ordered quantity and the possibly lowered price, so what is
            // delivered never changes the footer.
            l.amounts = lineAmounts(l.price.fiyat, l.miktar, l.price.rates, l.stock->kdv);
            tutar = RoundCents(tutar + l.amounts.tutar);
            indirim = RoundCents(indirim + l.amounts.indirimTutar);
            net = RoundCents(net + l.amounts.netTutar);
            vergi = RoundCents(vergi + l.amounts.vergiTutari);
            lines << l;
        }
        // A partly prepared order has something out and something still to come.
        if (o.state == 4 && !o.balance) {
            lines.first().teslim =
                lines.first().miktar > 1 ? lines.first().miktar - 1 : lines.first().miktar;
            if (lines.size() > 1)
                lines.last().teslim = 0;
        }

        const QString ourText = ourNote(rng, o.state, firm.adi);
        const QString theirText = QString::fromUtf8(rng.pick(dealerNotes));
        const QString salesmanText =
            rng.chance(0.12) ? QString::fromUtf8(rng.pick(salesmanNotes)) : QString();
        orderRows.add({a.carino, tarih, saat, teslim, kargo, firm.sirano, o.state, user, userName,
                       theirText, ourText, salesmanText, tutar, indirim, net, vergi});
        // The new order row's id, written into each of its lines and its shipment.
        const int idno = int(orderRows.lastId());

        DemoShipment shipment;
        shipment.siparisidno = idno;
        shipment.carino = a.carino;
        // Goods leave 1 or 2 days after the order, but never after today.
        shipment.date = qMin(ctx.today, o.date.addDays(rng.between(1, 2)));
        for (const Line &l : lines) {
            const DemoStock &s = *l.stock;
            lineRows.add({idno,
                          s.stokno,
                          s.barkod,
                          s.adi,
                          l.miktar,
                          l.teslim,
                          s.kdv,
                          l.price.fiyat,
                          l.ilkfiyat,
                          l.price.rates[0],
                          l.price.rates[1],
                          l.price.rates[2],
                          l.price.rates[3],
                          l.price.kampanyali,
                          l.amounts.tutar,
                          l.amounts.indirimTutar,
                          l.amounts.netTutar,
                          l.amounts.netBirimFiyat,
                          l.amounts.vergiTutari,
                          l.amounts.kdvliTutar,
                          user,
                          userName,
                          tarih,
                          saat});
            // Only lines with something delivered enter the shipment, with the delivered quantity
            // and the line's final price and rates.
            if (l.teslim > 0)
                shipment.lines << DemoShipment::Line{s.stokno, l.teslim, l.price.fiyat,
                                                     l.price.rates, s.kdv};
        }
        // Orders with nothing out, such as those in states 1 to 3, 5 and 8, give no shipment.
        if (!shipment.lines.isEmpty())
            shipments << shipment;
    }

    // Baskets waiting to be sent, for the customer board; the demo logins' own accounts
    // start with an empty basket.
    RowWriter basketRows(ctx.db, QStringLiteral("sepet"),
                         {"carino",        "stokno",      "barkod",     "stokadi",      "miktar",
                          "kdv",           "birimfiyat",  "ind1",       "ind2",         "ind3",
                          "ind4",          "k",           "tutar",      "indirimtutar", "nettutar",
                          "netbirimfiyat", "vergitutari", "kdvlitutar", "sec",          "verenidno",
                          "veren",         "tarih",       "saat"});
    // Showcase accounts are skipped, and of the rest about one in four gets a basket of 1 to 6
    // distinct stocks.
    for (const DemoAccount &a : accounts) {
        if (a.showcase || !rng.chance(0.25))
            continue;
        const int count = qMin(int(stocks.size()), rng.between(1, 6));
        QList<int> picked;
        while (picked.size() < count) {
            const int i = rng.skewed(int(stocks.size()), 1.8);
            if (!picked.contains(i))
                picked << i;
        }
        // Basket lines are dated today or up to 2 days back, each at its own time from 8 into 18.
        const QDate day = ctx.today.addDays(-rng.between(0, 2));
        for (const int i : picked) {
            const DemoStock &s = stocks[i];
            // Basket prices come from priceStock with the account's rates, not from demoPrice, so
            // no order age plays a part.
            const StockPrice p = priceStock(s.listefiyat, s.kampfiyat, s.kdv, a.rates);
            const double miktar = demoQuantity(rng, s);
            const LineAmounts la = lineAmounts(p.fiyat, miktar, p.rates, s.kdv);
            const int h = rng.between(8, 18), m = rng.below(60), sec = rng.below(60);
            basketRows.add({a.carino,
                            s.stokno,
                            s.barkod,
                            s.adi,
                            miktar,
                            s.kdv,
                            p.fiyat,
                            p.rates[0],
                            p.rates[1],
                            p.rates[2],
                            p.rates[3],
                            p.kampanyali,
                            la.tutar,
                            la.indirimTutar,
                            la.netTutar,
                            la.netBirimFiyat,
                            la.vergiTutari,
                            la.kdvliTutar,
                            rng.chance(0.5) ? 1 : 0,
                            a.user,
                            a.userName,
                            demoDay(day, h, m, sec),
                            demoTime(h, m, sec)});
        }
    }

    // Recomputes alinansiparis for every stock from every row of siparissatirlari, not only those
    // written here: ordered minus delivered over all orders not cancelled (durum 8), 0 where there
    // are none. A line of 10 with 4 delivered holds 6.
    database::exec(
        ctx.db,
        QStringLiteral(
            "UPDATE stoklar SET alinansiparis = (SELECT COALESCE(SUM(l.miktar - l.teslimedilen), 0)"
            "  FROM siparissatirlari l JOIN siparisler o ON o.idno = l.idno"
            " WHERE l.stokno = stoklar.stokno AND o.durum <> 8)"));
    return shipments;
}
