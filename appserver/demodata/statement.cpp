/*
 * Builds each account's statement history (carry-over, sale and return invoices, overpayment
 * refunds and collections) as Movement values, then writes them to the invoice, receipt,
 * card-payment and statement tables. accountMovements draws about half a year per account from one
 * shared seeded stream. When the options ask for it, grownMovements replaces account 1001's
 * history with an exact number of movements. makeStatements sorts all movements by date and time
 * before numbering them, so document numbers rise with time across accounts. The sign of a
 * movement's amount picks the debit or the credit column.
 */
#include "statement.h"

#include "demowords.h"
#include "slipscan.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace {

constexpr int periodDays = 180; // the statements open with a carry-over this long ago

// ind1 and ind2 are discount percentages and kdv is the tax percentage, as invoiceTotal applies
// them.
struct InvoiceLine
{
    int stokno;
    double miktar, birimfiyat, ind1, ind2, kdv;
    QString aciklama;
};

// One line of a receipt: cins is the kind of payment, vade its due date, and ref a transfer or
// approval reference.
struct Entry
{
    QString cins, evrakno;
    QDate vade;
    double tutar;
    QString aciklama, ref;
};

// The card details of a virtual POS collection, written to sanalposodemeleri with the collection's
// credit amount.
struct Card
{
    QString kartsahibi, kartno, banka, onaykodu;
    int taksit;
};

enum class Kind { Devir, Sale, Return, Collection, Payment };

// lines belong to sales and returns; entries and card belong to collections and payments.
// siparisidno is non-zero only for invoices of shipments, and grownMovements leaves those as they
// are.
struct Movement
{
    Kind kind;
    const DemoAccount *account;
    QDate date;
    int seconds = 0;   // time of day
    double amount = 0; // positive: the account's debit, negative: its credit
    QList<InvoiceLine> lines;
    int siparisidno = 0;
    QList<Entry> entries;
    std::optional<Card> card;
    QString aciklama;

    // Only a sale falls due later, after the account's vade days. Everything else is due on its
    // own date, and the collection loops rely on this to find what is owed.
    QDate due() const { return kind == Kind::Sale ? date.addDays(account->vade) : date; }
};

double invoiceTotal(const QList<InvoiceLine> &lines)
{
    // Net and tax are summed apart, with rounding after each line, and then added together. With
    // no discounts, a line of 2 x 100 at kdv 20 adds 200 to matrah and 40 to vergi, for a total of
    // 240.
    double matrah = 0, vergi = 0;
    for (const InvoiceLine &l : lines) {
        // netTutar and vergiTutari as lineAmounts figures them; the other four would only
        // cost time on a grown statement's hundred thousand lines.
        const double net =
            RoundCents(afterDiscounts(l.birimfiyat * l.miktar, {l.ind1, l.ind2, 0, 0}));
        matrah = RoundCents(matrah + net);
        vergi = RoundCents(vergi + RoundCents(net * l.kdv / 100));
    }
    return RoundCents(matrah + vergi);
}

// An invoice line's second rate: the dealer's later rates folded into one, as an invoice
// has two rate columns where an order has four.
double foldedRate(const DiscountRates &rates)
{
    // afterDiscounts(1, rates) is what is left of one unit after all the rates, so the result is
    // the percent taken off. If the rates leave 0.855, the folded rate is 14.5.
    return RoundCents((1 - afterDiscounts(1, rates)) * 100);
}

InvoiceLine invoiceLine(int stokno, double miktar, double price, const DiscountRates &rates,
                        double kdv)
{
    // ind1 keeps the first rate. The other three are folded into ind2, with the first slot set to
    // zero so it is not counted twice.
    return {stokno, miktar, price, rates[0], foldedRate({0, rates[1], rates[2], rates[3]}),
            kdv,    {}};
}

int clock(DemoRandom &rng, int fromHour, int toHour)
{
    // The result is seconds into the day, from fromHour up to one second before toHour; clock(rng,
    // 17, 19) gives 61200 to 68399.
    return rng.between(fromHour * 3600, toHour * 3600 - 1);
}

const char *const returnReasons[] = {"Hasarlı ürün iadesi", "Yanlış ürün gönderimi", "Araca uymadı",
                                     "Müşteri vazgeçti"};

// The entries of one collection, adding up to amount exactly (cash rounds down to 100).
QList<Entry> collectionEntries(DemoRandom &rng, const DemoAccount &a, QDate day, double &amount,
                               std::optional<Card> &card)
{
    // bank is a reference taken through pick, so banks is kept in a local for as long as bank is
    // used.
    const auto banks = demowords::banks();
    const Bank &bank = rng.pick(banks);
    QList<Entry> entries;
    // Below 30 pays by card, but only up to 150000; a card roll above that goes to transfer. Below
    // 55 is a transfer and below 75 is cash. The rest is cheques, or a note from 95 up. Any amount
    // under 2000 that is not paid by card or transfer goes to cash.
    const int roll = rng.below(100);
    if (roll < 30 && amount <= 150000) { // card through the virtual POS
        // Single payment is listed three times in six, so half the cards are paid in one go.
        static const int instalments[] = {1, 1, 1, 2, 3, 6};
        Card c;
        c.kartsahibi = QLocale(QLocale::Turkish).toUpper(a.yetkili);
        c.kartno = QStringLiteral("%1 **** **** %2")
                       .arg(QString::fromLatin1(bank.cardPrefix))
                       .arg(rng.below(10000), 4, 10, QChar(u'0'));
        c.banka = QString::fromUtf8(bank.name);
        c.taksit = rng.pick(instalments);
        c.onaykodu = QStringLiteral("%1").arg(rng.below(1000000), 6, 10, QChar(u'0'));
        entries << Entry{QStringLiteral("Kredi Kartı"),
                         QString(),
                         day,
                         amount,
                         QStringLiteral("Sanal POS - %1, %2")
                             .arg(c.banka, c.taksit == 1
                                               ? QStringLiteral("tek çekim")
                                               : QStringLiteral("%1 taksit").arg(c.taksit)),
                         c.onaykodu};
        // card is set only in this branch, and that is how callers recognise a card collection.
        card = c;
    } else if (roll < 55) {
        // The reference has ten digits: up to nine drawn digits times ten, plus one more digit,
        // padded with zeros.
        entries << Entry{
            QStringLiteral("Havale"),
            QString(),
            day,
            amount,
            QStringLiteral("EFT - %1").arg(QString::fromUtf8(bank.name)),
            QStringLiteral("%1").arg(qint64(rng.below(1000000000)) * 10 + rng.below(10), 10, 10,
                                     QChar(u'0'))};
    } else if (roll < 75 || amount < 2000) {
        // Cash is rounded down to whole hundreds, and amount is changed through the reference so
        // the caller records the smaller sum. 1234.56 becomes 1200, and anything under 100 becomes
        // 0.
        amount = std::floor(amount / 100) * 100;
        entries << Entry{QStringLiteral("Nakit"), QString(), day, amount,
                         QStringLiteral("Kasa"),  QString()};
    } else {
        // A note is a single piece due in 60 days; each cheque gets its own term of 30 to 90 days.
        const bool note = roll >= 95;
        const int parts = note ? 1 : rng.between(1, 3);
        double left = amount;
        for (int i = 0; i < parts; ++i) {
            // Every piece but the last is an equal share rounded down to thousands, and the last
            // piece takes the rest. 10500 in three pieces gives 3000, 3000 and 4500, so the pieces
            // add up to amount exactly.
            const double piece = i + 1 == parts ? left : std::floor(amount / parts / 1000) * 1000;
            left = RoundCents(left - piece);
            static const int terms[] = {30, 45, 60, 90};
            if (note)
                entries << Entry{QStringLiteral("Senet"),
                                 QStringLiteral("SNT-%1").arg(rng.between(1000, 9999)),
                                 day.addDays(60),
                                 piece,
                                 QStringLiteral("Müşteri senedi"),
                                 QString()};
            else
                entries << Entry{QStringLiteral("Çek"),
                                 QStringLiteral("%1").arg(rng.below(10000000), 7, 10, QChar(u'0')),
                                 day.addDays(rng.pick(terms)),
                                 piece,
                                 QStringLiteral("%1 çeki").arg(QString::fromUtf8(bank.name)),
                                 QString()};
        }
    }
    return entries;
}

QString collectionNote(const QList<Entry> &entries, bool card)
{
    if (card)
        return QStringLiteral("Sanal POS tahsilatı");
    // The note follows the first entry's kind. Every branch of collectionEntries adds at least one
    // entry, so first() has an entry to read.
    const QString cins = entries.first().cins;
    if (cins == u"Çek")
        return QStringLiteral("Çek tahsilatı (%1 adet)").arg(entries.size());
    if (cins == u"Senet")
        return QStringLiteral("Senet tahsilatı");
    return cins == u"Nakit" ? QStringLiteral("Nakit tahsilat") : QStringLiteral("Havale / EFT");
}

// One account's movements: carry-over, invoices, returns, payments and the collections
// that pay for them, the due part more or less on time.
QList<Movement> accountMovements(const DemoContext &ctx, DemoRandom &rng, const DemoAccount &a,
                                 const QList<DemoStock> &stocks,
                                 const QList<DemoShipment> &shipments)
{
    const QDate start = ctx.today.addDays(-periodDays);
    QList<Movement> moves;

    // Drawn for every account, so the stream moves on the same way for each. Account 1001 always
    // gets a fixed debit; other accounts get a debit 70% of the time, a credit 15% of the time,
    // and otherwise no carry-over.
    const int devirRoll = rng.below(100);
    if (a.carino == 1001)
        moves << Movement{Kind::Devir, &a, start, 0,  38450.75,
                          {},          0,  {},    {}, QStringLiteral("Önceki dönemden devir")};
    else if (devirRoll < 70)
        moves << Movement{Kind::Devir, &a, start, 0,  RoundCents(5000 + rng.unit() * 75000),
                          {},          0,  {},    {}, QStringLiteral("Önceki dönemden devir")};
    else if (devirRoll < 85)
        moves << Movement{
            Kind::Devir, &a, start, 0,  -RoundCents(1000 + rng.unit() * 9000),
            {},          0,  {},    {}, QStringLiteral("Önceki dönemden devir (alacak)")};

    // Invoices of the months before the first order in the system.
    if (!stocks.isEmpty()) {
        // One to four older invoices, dated in days 1 to periodDays - 150 of the period, with
        // evening times.
        const int older = rng.between(1, 4);
        for (int i = 0; i < older; ++i) {
            Movement m{Kind::Sale,
                       &a,
                       start.addDays(rng.between(1, periodDays - 150)),
                       clock(rng, 17, 19),
                       0,
                       {},
                       0,
                       {},
                       {},
                       {}};
            const int age = int(m.date.daysTo(ctx.today));
            // Capped at the stock count, so the loop of distinct picks never asks for more stocks
            // than exist.
            const int count = qMin(int(stocks.size()), rng.between(2, 6));
            QList<int> used;
            while (m.lines.size() < count) {
                // used keeps each stock to one line; a repeated index is simply drawn again.
                const int si = rng.skewed(int(stocks.size()), 1.8);
                if (used.contains(si))
                    continue;
                used << si;
                const DemoStock &s = stocks[si];
                // The price is taken as it stood age days ago.
                const StockPrice p = demoPrice(s, a, age);
                m.lines << invoiceLine(s.stokno, demoQuantity(rng, s), p.fiyat, p.rates, s.kdv);
            }
            moves << m;
        }
    }
    // Each shipment of this account becomes a sale invoice on the shipment date, with the shipped
    // lines, prices and rates.
    for (const DemoShipment &sh : shipments) {
        if (sh.carino != a.carino)
            continue;
        Movement m{Kind::Sale, &a, sh.date, clock(rng, 17, 19), 0, {}, 0, {}, {}, {}};
        m.siparisidno = sh.siparisidno;
        m.aciklama = QStringLiteral("Sipariş No: %1").arg(sh.siparisidno);
        for (const DemoShipment::Line &l : sh.lines)
            m.lines << invoiceLine(l.stokno, l.miktar, l.birimfiyat, l.rates, l.kdv);
        moves << m;
    }

    // Returns of a part of some invoices.
    bool returned = false;
    // sales fixes the count before returns are appended, so a return is never taken as the source
    // of another return.
    const qsizetype sales = moves.size();
    for (qsizetype i = 0; i < sales; ++i) {
        // A copy, because appending to moves below may reallocate the list.
        const Movement sale = moves[i];
        // About 6% of sales get a return. Account 1001 also tries every sale until one of its
        // returns lands on or before today.
        if (sale.kind != Kind::Sale || !(rng.chance(0.06) || (a.carino == 1001 && !returned)))
            continue;
        const QDate day = sale.date.addDays(rng.between(3, 15));
        // A return that would fall after today is dropped, and returned stays unchanged.
        if (day > ctx.today)
            continue;
        InvoiceLine line = rng.pick(sale.lines);
        // The return takes back one unit of one line, at the sale's price and rates.
        line.miktar = 1;
        line.aciklama = QString::fromUtf8(rng.pick(returnReasons));
        moves << Movement{Kind::Return,
                          &a,
                          day,
                          clock(rng, 10, 17),
                          0,
                          {line},
                          0,
                          {},
                          {},
                          QStringLiteral("İade: %1").arg(line.aciklama)};
        returned = true;
    }
    // Amounts are set only now, after the returns exist: sales as debits, returns as credits.
    for (Movement &m : moves)
        if (m.kind == Kind::Sale || m.kind == Kind::Return)
            m.amount = m.kind == Kind::Sale ? invoiceTotal(m.lines) : -invoiceTotal(m.lines);

    // A refund of an overpayment now and then.
    if (a.carino == 1001 || rng.chance(0.1)) {
        // A refund of 500 to 3000 is paid to the account and recorded as a debit. Account 1001
        // always gets one.
        const QDate day = ctx.today.addDays(-rng.between(5, 90));
        const double amount = RoundCents(500 + rng.unit() * 2500);
        moves << Movement{
            Kind::Payment,
            &a,
            day,
            clock(rng, 10, 16),
            amount,
            {},
            0,
            {Entry{QStringLiteral("Havale"), QString(), day, amount,
                   QStringLiteral("Fazla ödeme iadesi"),
                   QStringLiteral("%1").arg(rng.below(1000000000), 10, 10, QChar(u'0'))}},
            {},
            QStringLiteral("Fazla ödeme iadesi")};
    }

    // Stable, so movements with equal date and time keep the order in which they were drawn.
    std::stable_sort(moves.begin(), moves.end(), [](const Movement &x, const Movement &y) {
        return std::tie(x.date, x.seconds) < std::tie(y.date, y.seconds);
    });

    // Collections: a good payer settles what is due every few weeks, a late one less often
    // and only part of it.
    const bool late = a.carino == 1001 || rng.chance(0.2);
    // Late payers come every 35 to 60 days and pay 40 to 80% of what is due; others come every 20
    // to 40 days and pay 70 to 100%.
    const int minStep = late ? 35 : 20, maxStep = late ? 60 : 40;
    const double minShare = late ? 0.4 : 0.7, maxShare = late ? 0.8 : 1.0;
    double collected = 0;
    QList<Movement> collections;
    int cardsFor1001 = 0;
    for (QDate day = start.addDays(rng.between(10, 30)); day <= ctx.today;
         day = day.addDays(rng.between(minStep, maxStep))) {
        // Starts from minus everything collected so far, then adds each movement up to this day
        // that is a credit or has reached its due date. A 10000 sale made on day 5 with vade 30
        // counts from day 35 on.
        double due = -collected;
        for (const Movement &m : moves)
            if (m.date <= day && (m.amount < 0 || m.due() <= day))
                due += m.amount;
        if (due < 300)
            continue;
        double amount = RoundCents(due * (minShare + rng.unit() * (maxShare - minShare)));
        Movement c{Kind::Collection, &a, day, clock(rng, 9, 18), 0, {}, 0, {}, {}, {}};
        c.entries = collectionEntries(rng, a, day, amount, c.card);
        // The showcase account shows a few receipts.
        if (a.carino == 1001 && !c.card && cardsFor1001 < 2) {
            // Half of what is due, at most 45000, stays under the 150000 card limit. So the loop
            // ends as soon as a roll under 30 comes up.
            const double wanted = qMin(RoundCents(due * 0.5), 45000.0);
            while (!c.card) {
                amount = wanted;
                c.entries = collectionEntries(rng, a, day, amount, c.card);
            }
        }
        // The counter grows for any account, but only account 1001's checks read it.
        if (c.card)
            ++cardsFor1001;
        // Cash rounding can bring amount to zero, and such a collection is dropped.
        if (amount <= 0)
            continue;
        c.amount = -amount;
        c.aciklama = collectionNote(c.entries, bool(c.card));
        // collected lowers what later days see as due.
        collected += amount;
        collections << c;
    }
    // Collections go after the sorted movements; makeStatements sorts everything into time order.
    moves << collections;
    return moves;
}

// An account's prices of the stocks as demoPrice gives them, with priceStock called once per
// stock and campaign rather than for every line of tens of thousands of invoices; further
// back than the usual half year prices keep falling about 3% a month, compounded so that
// they stay above zero.
class PriceBook
{
public:
    // m_prices has two cache slots per stock: the normal price at si * 2 and the campaign price at
    // si * 2 + 1. m_folded is worked out once, since the account's later rates are the same for
    // every line. The account and stock list are held by reference and must outlive the book.
    PriceBook(const DemoAccount &a, const QList<DemoStock> &stocks)
        : m_account(a), m_stocks(stocks), m_prices(stocks.size() * 2),
          m_folded(foldedRate({0, a.rates[1], a.rates[2], a.rates[3]}))
    {
    }

    // An invoice line of stock si sold age days ago.
    InvoiceLine line(int si, double miktar, int age)
    {
        const DemoStock &s = m_stocks[si];
        // A campaign price applies only to stocks with a kampfiyat, and only for sales within the
        // last 30 days.
        const bool campaign = s.kampfiyat > 0 && age <= 30;
        std::optional<StockPrice> &day = m_prices[si * 2 + (campaign ? 1 : 0)];
        if (!day)
            day = priceStock(s.listefiyat, campaign ? s.kampfiyat : 0, s.kdv, m_account.rates);
        // agedPrice goes back at most periodDays. Beyond that, each further 30 days multiplies the
        // price by 0.97: 240 days back gives 0.97^2 = 0.9409 of the 180-day price.
        StockPrice p = agedPrice(*day, qMin(age, periodDays));
        if (age > periodDays)
            p.fiyat = RoundCents(p.fiyat * std::pow(0.97, (age - periodDays) / 30.0));
        // A campaign price carries no rates, so nothing to fold.
        return {s.stokno, miktar, p.fiyat, p.rates[0], campaign ? 0.0 : m_folded, s.kdv, {}};
    }

private:
    const DemoAccount &m_account;
    const QList<DemoStock> &m_stocks;
    QList<std::optional<StockPrice>> m_prices;
    double m_folded;
};

// A counter sale of one to six stocks.
Movement counterSale(const DemoContext &ctx, DemoRandom &rng, PriceBook &prices,
                     const DemoAccount &a, const QList<DemoStock> &stocks, QDate day, int seconds)
{
    Movement m{Kind::Sale, &a, day, seconds, 0, {}, 0, {}, {}, {}};
    // age is counted back from today, so the price book gives the price of the sale's day.
    const int age = int(day.daysTo(ctx.today));
    // One to six distinct stocks, capped at the number of stocks.
    const int count = qMin(int(stocks.size()), rng.between(1, 6));
    QList<int> used;
    while (m.lines.size() < count) {
        const int si = rng.skewed(int(stocks.size()), 1.8);
        if (used.contains(si))
            continue;
        used << si;
        m.lines << prices.line(si, demoQuantity(rng, stocks[si]), age);
    }
    m.amount = invoiceTotal(m.lines);
    return m;
}

// BAYI's statement grown to exactly count movements for the benchmarks: the carry-over,
// the invoices of its orders, and then, day by day at about a dozen a day (over the usual
// half year at least), counter sales, returns of a line of a recent sale, now and then a
// refund, and collections of part of what is due, the first two by card. Drawn from a
// stream of its own, in time order, so that each collection sees what was due before it.
QList<Movement> grownMovements(const DemoContext &ctx, const DemoAccount &a,
                               const QList<DemoStock> &stocks, const QList<DemoShipment> &shipments,
                               int count)
{
    // The stream's name keeps these draws apart from the shared statement stream.
    DemoRandom rng(ctx.seed, "statement-grown");
    PriceBook prices(a, stocks);
    // At least periodDays, and longer when count needs it at about twelve a day: count 5000 gives
    // 5011 / 12 = 417 days.
    const int days = qMax(periodDays, (count + 11) / 12);
    const QDate start = ctx.today.addDays(-days);
    QList<Movement> moves;
    moves.reserve(count);
    moves << Movement{Kind::Devir, &a, start, 0,  38450.75,
                      {},          0,  {},    {}, QStringLiteral("Önceki dönemden devir")};

    // At most count - 1 shipments are kept, which leaves one place for the carry-over. They are
    // chosen in list order and sorted by date afterwards.
    QList<const DemoShipment *> own;
    for (const DemoShipment &sh : shipments)
        if (sh.carino == a.carino && own.size() < count - 1)
            own << &sh;
    std::stable_sort(own.begin(), own.end(), [](const DemoShipment *x, const DemoShipment *y) {
        return x->date < y->date;
    });
    // The number of movements still to draw so that the total comes to count exactly.
    const qint64 drawn = count - 1 - own.size();

    // What is due so far: every credit at once, a sale when its term has run out (the terms
    // are all the same, so sales fall due in the order they were made).
    double due = 38450.75;
    // Sales with their due date and amount, in the order they were made. firstNotDue marks the
    // first one not yet added to due.
    QList<std::pair<QDate, double>> notYetDue;
    qsizetype firstNotDue = 0;
    int cards = 0;
    qsizetype nextShipment = 0;
    for (int d = 1; d <= days; ++d) {
        const QDate day = start.addDays(d);
        QList<Movement> today;
        for (; nextShipment < own.size() && own[nextShipment]->date <= day; ++nextShipment) {
            const DemoShipment &sh = *own[nextShipment];
            Movement m{Kind::Sale, &a, day, clock(rng, 17, 19), 0, {}, 0, {}, {}, {}};
            m.siparisidno = sh.siparisidno;
            m.aciklama = QStringLiteral("Sipariş No: %1").arg(sh.siparisidno);
            for (const DemoShipment::Line &l : sh.lines)
                m.lines << invoiceLine(l.stokno, l.miktar, l.birimfiyat, l.rates, l.kdv);
            m.amount = invoiceTotal(m.lines);
            today << m;
        }
        // This day's share of the drawn movements; the kind is settled in time order below.
        const qint64 share = drawn * d / days - drawn * (d - 1) / days;
        for (qint64 i = 0; i < share; ++i) {
            const int roll = rng.below(100);
            // Before the checks below, about 24% become collections, 4% returns, 1% refunds and
            // 71% sales.
            const Kind kind = roll < 24   ? Kind::Collection
                              : roll < 28 ? Kind::Return
                              : roll < 29 ? Kind::Payment
                                          : Kind::Sale;
            Movement m{kind, &a, day, clock(rng, 9, 18), 0, {}, 0, {}, {}, {}};
            today << m;
        }
        // Shipment invoices and drawn movements of the day are put in time order; equal seconds
        // keep their order.
        std::stable_sort(today.begin(), today.end(), [](const Movement &x, const Movement &y) {
            return x.seconds < y.seconds;
        });

        // Sales whose term has ended by this day are added to due in order; this works because
        // every term has the same length.
        for (; firstNotDue < notYetDue.size() && notYetDue[firstNotDue].first <= day; ++firstNotDue)
            due = RoundCents(due + notYetDue[firstNotDue].second);
        for (Movement &m : today) {
            // Shipment invoices are already complete; only drawn movements are filled in here.
            if (m.siparisidno == 0) {
                // A collection wants something due, a return a sale of the last two weeks.
                const Movement *recent = nullptr;
                // Looks back from the newest movement while dates stay within 14 days. Index 0 is
                // the carry-over and is not looked at.
                for (qsizetype i = moves.size() - 1; i > 0 && moves[i].date >= day.addDays(-14);
                     --i)
                    if (moves[i].kind == Kind::Sale) {
                        recent = &moves[i];
                        break;
                    }
                // A collection with under 300 due, or a return with no recent sale, becomes a
                // counter sale. With no stocks to sell, a sale becomes a refund.
                if ((m.kind == Kind::Collection && due < 300) ||
                    (m.kind == Kind::Return && !recent))
                    m.kind = Kind::Sale;
                if (m.kind == Kind::Sale && stocks.isEmpty())
                    m.kind = Kind::Payment;

                switch (m.kind) {
                case Kind::Sale:
                    // counterSale builds a new Movement; only the drawn time of day is kept.
                    m = counterSale(ctx, rng, prices, a, stocks, day, m.seconds);
                    break;
                case Kind::Return: {
                    // recent is set here, because a return without a recent sale was turned into a
                    // sale above.
                    InvoiceLine line = rng.pick(recent->lines);
                    line.miktar = 1;
                    line.aciklama = QString::fromUtf8(rng.pick(returnReasons));
                    m.lines = {line};
                    m.amount = -invoiceTotal(m.lines);
                    m.aciklama = QStringLiteral("İade: %1").arg(line.aciklama);
                    break;
                }
                case Kind::Payment: {
                    m.amount = RoundCents(500 + rng.unit() * 2500);
                    m.entries = {Entry{
                        QStringLiteral("Havale"), QString(), day, m.amount,
                        QStringLiteral("Fazla ödeme iadesi"),
                        QStringLiteral("%1").arg(rng.below(1000000000), 10, 10, QChar(u'0'))}};
                    m.aciklama = QStringLiteral("Fazla ödeme iadesi");
                    break;
                }
                case Kind::Collection: {
                    // Takes 40 to 90% of what is due.
                    double amount = RoundCents(due * (0.4 + rng.unit() * 0.5));
                    m.entries = collectionEntries(rng, a, day, amount, m.card);
                    // Until there are two card receipts, a draw that is not a card is redone at
                    // half of what is due, at most 45000.
                    while (!m.card && cards < 2) {
                        amount = qMin(RoundCents(due * 0.5), 45000.0);
                        m.entries = collectionEntries(rng, a, day, amount, m.card);
                    }
                    if (m.card)
                        ++cards;
                    m.amount = -amount; // 100 at least, as 300 or more was due
                    m.aciklama = collectionNote(m.entries, bool(m.card));
                    break;
                }
                case Kind::Devir:
                    break;
                }
            }
            // A sale waits in notYetDue until its term ends; every other movement changes due at
            // once.
            if (m.kind == Kind::Sale)
                notYetDue << std::pair{m.due(), m.amount};
            else
                due = RoundCents(due + m.amount);
            moves << m;
        }
    }
    return moves;
}

} // namespace

void makeStatements(const DemoContext &ctx, const QList<DemoStock> &stocks,
                    const QList<DemoAccount> &accounts, const QList<DemoShipment> &shipments,
                    const DemoOptions &options)
{
    // One stream is shared by all accounts in order, so each account's draws depend on the
    // accounts before it.
    DemoRandom rng(ctx.seed, "statement");
    QList<Movement> all;
    for (const DemoAccount &a : accounts) {
        // Drawn even when grown, so that the other accounts keep their statements.
        QList<Movement> own = accountMovements(ctx, rng, a, stocks, shipments);
        // Account 1001's list is replaced by the grown one only when statementMovements is
        // positive.
        if (a.carino == 1001 && options.statementMovements > 0)
            own = grownMovements(ctx, a, stocks, shipments, options.statementMovements);
        all << own;
    }
    // Document numbers follow time across all accounts.
    std::stable_sort(all.begin(), all.end(), [](const Movement &x, const Movement &y) {
        return std::tie(x.date, x.seconds) < std::tie(y.date, y.seconds);
    });

    RowWriter invoices(ctx.db, QStringLiteral("faturalar"),
                       {"idno", "carino", "evrakno", "turu", "tarih", "saat", "vadegun",
                        "irsaliyeno", "irsaliyetarihi", "siparisidno", "saticino"});
    RowWriter invoiceLines(
        ctx.db, QStringLiteral("faturasatirlari"),
        {"idno", "stokno", "miktar", "birimfiyat", "ind1", "ind2", "masraf", "kdv", "aciklama"});
    RowWriter receipts(ctx.db, QStringLiteral("tahsilatlar"),
                       {"idno", "carino", "turu", "evrakno", "tarih", "saat"});
    RowWriter receiptLines(ctx.db, QStringLiteral("tahsilatsatirlari"),
                           {"idno", "cins", "evrakno", "vade", "tutar", "aciklama", "ref"});
    RowWriter cardPayments(ctx.db, QStringLiteral("sanalposodemeleri"),
                           {"sirano", "tahsilat", "kartsahibi", "kartno", "banka", "taksit",
                            "tutar", "onaykodu", "tarih"});
    RowWriter statement(
        ctx.db, QStringLiteral("carihareketleri"),
        {"carino", "tarih", "vade", "turadi", "evrak", "borc", "alacak", "idno", "aciklama"});

    // invoiceId is shared by sales and returns, and receiptId by collections and refunds. Each
    // other counter numbers one kind of document.
    int invoiceId = 0, waybill = 0, receiptId = 0, paymentNo = 0, collectionNo = 0, cardNo = 0;
    int newestCardOf1001 = 0;
    for (const Movement &m : all) {
        const DemoAccount &a = *m.account;
        // Seconds of the day split into hours, minutes and seconds: 61530 gives 17, 5 and 30.
        const int h = m.seconds / 3600, mi = m.seconds / 60 % 60, s = m.seconds % 60;
        const double tarih = demoDay(m.date, h, mi, s);
        const QString saat = demoTime(h, mi, s);
        // A positive amount goes to borc and a negative one to alacak; the other column is 0.
        const double borc = m.amount > 0 ? m.amount : 0;
        const double alacak = m.amount < 0 ? -m.amount : 0;
        switch (m.kind) {
        case Kind::Devir:
            statement.add({a.carino, tarih, tarih, QStringLiteral("Devir"), QStringLiteral("DEVİR"),
                           borc, alacak, 0, m.aciklama});
            break;
        case Kind::Sale:
        case Kind::Return: {
            const bool sale = m.kind == Kind::Sale;
            const QString turu =
                sale ? QStringLiteral("Satış Faturası") : QStringLiteral("İade Faturası");
            // The prefix, then the year of the invoice date, then the id padded to nine digits.
            const QString evrakno = QStringLiteral("%1%2%3")
                                        .arg(sale ? QStringLiteral("TRV") : QStringLiteral("TRI"))
                                        .arg(m.date.year())
                                        .arg(++invoiceId, 9, 10, QChar(u'0'));
            // Only sales get a waybill, with numbers counted apart from the invoices.
            const QString irsaliye = sale ? QStringLiteral("IRS%1%2")
                                                .arg(m.date.year())
                                                .arg(++waybill, 6, 10, QChar(u'0'))
                                          : QString();
            // A return has no term and a waybill date of 0.
            invoices.add({invoiceId, a.carino, evrakno, turu, tarih, saat, sale ? a.vade : 0,
                          irsaliye, sale ? demoDay(m.date) : 0.0, m.siparisidno, a.saticino});
            for (const InvoiceLine &l : m.lines)
                invoiceLines.add({invoiceId, l.stokno, l.miktar, l.birimfiyat, l.ind1, l.ind2, 0.0,
                                  l.kdv, l.aciklama});
            // The statement's vade comes from Movement::due, so a sale shows its end of term.
            statement.add({a.carino, tarih, demoDay(m.due()), turu, evrakno, borc, alacak,
                           invoiceId, m.aciklama});
            break;
        }
        case Kind::Collection:
        case Kind::Payment: {
            const bool collection = m.kind == Kind::Collection;
            const QString turu = collection ? QStringLiteral("Tahsilat") : QStringLiteral("Tediye");
            const QString evrakno =
                collection ? QStringLiteral("TAH%1").arg(++collectionNo, 6, 10, QChar(u'0'))
                           : QStringLiteral("TED%1").arg(++paymentNo, 6, 10, QChar(u'0'));
            receipts.add({++receiptId, a.carino, turu, evrakno, tarih, saat});
            // The statement's vade is the latest entry due date, such as a cheque 90 days out, and
            // otherwise the movement's own date.
            QDate lastDue = m.date;
            for (const Entry &e : m.entries) {
                receiptLines.add(
                    {receiptId, e.cins, e.evrakno, demoDay(e.vade), e.tutar, e.aciklama, e.ref});
                lastDue = qMax(lastDue, e.vade);
            }
            // The card row records the collection's credit amount. Movements run in time order
            // here, so the last card number kept for account 1001 is its newest.
            if (m.card) {
                cardPayments.add({++cardNo, receiptId, m.card->kartsahibi, m.card->kartno,
                                  m.card->banka, m.card->taksit, alacak, m.card->onaykodu, tarih});
                if (a.carino == 1001)
                    newestCardOf1001 = cardNo;
            }
            statement.add({a.carino, tarih, demoDay(lastDue), turu, evrakno, borc, alacak,
                           receiptId, m.aciklama});
            break;
        }
        }
    }

    // The newest receipt of BAYI carries a scan of its slip, as big as asked for.
    if (options.largeReceiptMb > 0 && newestCardOf1001 > 0) {
        // The size in megabytes is shifted left by 20 to give bytes: 5 becomes 5242880.
        RowWriter settings(ctx.db, QStringLiteral("ayarlar"), {"anahtar", "deger"});
        settings.add(
            {slipScanKey, slipScanSetting(newestCardOf1001,
                                          slipScanSize(qint64(options.largeReceiptMb) << 20))});
    }
}
