#include "statement.h"

#include "demowords.h"

#include <QLocale>

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

constexpr int periodDays = 180; // the statements open with a carry-over this long ago

struct InvoiceLine
{
    int stokno;
    double miktar, birimfiyat, ind1, ind2, kdv;
    QString aciklama;
};

struct Entry
{
    QString cins, evrakno;
    QDate vade;
    double tutar;
    QString aciklama, ref;
};

struct Card
{
    QString kartsahibi, kartno, banka, onaykodu;
    int taksit;
};

enum class Kind { Devir, Sale, Return, Collection, Payment };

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

    QDate due() const { return kind == Kind::Sale ? date.addDays(account->vade) : date; }
};

double invoiceTotal(const QList<InvoiceLine> &lines)
{
    double matrah = 0, vergi = 0;
    for (const InvoiceLine &l : lines) {
        const LineAmounts la = lineAmounts(l.birimfiyat, l.miktar, {l.ind1, l.ind2, 0, 0}, l.kdv);
        matrah = RoundCents(matrah + la.netTutar);
        vergi = RoundCents(vergi + la.vergiTutari);
    }
    return RoundCents(matrah + vergi);
}

// An invoice line's second rate: the dealer's later rates folded into one, as an invoice
// has two rate columns where an order has four.
double foldedRate(const DiscountRates &rates)
{
    return RoundCents((1 - afterDiscounts(1, rates)) * 100);
}

InvoiceLine invoiceLine(int stokno, double miktar, double price, const DiscountRates &rates,
                        double kdv)
{
    return {stokno, miktar, price, rates[0], foldedRate({0, rates[1], rates[2], rates[3]}),
            kdv,    {}};
}

int clock(DemoRandom &rng, int fromHour, int toHour)
{
    return rng.between(fromHour * 3600, toHour * 3600 - 1);
}

const char *const returnReasons[] = {"Hasarlı ürün iadesi", "Yanlış ürün gönderimi", "Araca uymadı",
                                     "Müşteri vazgeçti"};

// The entries of one collection, adding up to amount exactly (cash rounds down to 100).
QList<Entry> collectionEntries(DemoRandom &rng, const DemoAccount &a, QDate day, double &amount,
                               std::optional<Card> &card)
{
    const auto banks = demowords::banks();
    const Bank &bank = rng.pick(banks);
    QList<Entry> entries;
    const int roll = rng.below(100);
    if (roll < 30 && amount <= 150000) { // card through the virtual POS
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
        card = c;
    } else if (roll < 55) {
        entries << Entry{
            QStringLiteral("Havale"),
            QString(),
            day,
            amount,
            QStringLiteral("EFT - %1").arg(QString::fromUtf8(bank.name)),
            QStringLiteral("%1").arg(qint64(rng.below(1000000000)) * 10 + rng.below(10), 10, 10,
                                     QChar(u'0'))};
    } else if (roll < 75 || amount < 2000) {
        amount = std::floor(amount / 100) * 100;
        entries << Entry{QStringLiteral("Nakit"), QString(), day, amount,
                         QStringLiteral("Kasa"),  QString()};
    } else {
        const bool note = roll >= 95;
        const int parts = note ? 1 : rng.between(1, 3);
        double left = amount;
        for (int i = 0; i < parts; ++i) {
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
            const int count = qMin(int(stocks.size()), rng.between(2, 6));
            QList<int> used;
            while (m.lines.size() < count) {
                const int si = rng.skewed(int(stocks.size()), 1.8);
                if (used.contains(si))
                    continue;
                used << si;
                const DemoStock &s = stocks[si];
                const StockPrice p = demoPrice(s, a, age);
                m.lines << invoiceLine(s.stokno, demoQuantity(rng, s), p.fiyat, p.rates, s.kdv);
            }
            moves << m;
        }
    }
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
    const qsizetype sales = moves.size();
    for (qsizetype i = 0; i < sales; ++i) {
        const Movement sale = moves[i];
        if (sale.kind != Kind::Sale || !(rng.chance(0.06) || (a.carino == 1001 && !returned)))
            continue;
        const QDate day = sale.date.addDays(rng.between(3, 15));
        if (day > ctx.today)
            continue;
        InvoiceLine line = rng.pick(sale.lines);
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
    for (Movement &m : moves)
        if (m.kind == Kind::Sale || m.kind == Kind::Return)
            m.amount = m.kind == Kind::Sale ? invoiceTotal(m.lines) : -invoiceTotal(m.lines);

    // A refund of an overpayment now and then.
    if (a.carino == 1001 || rng.chance(0.1)) {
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

    std::stable_sort(moves.begin(), moves.end(), [](const Movement &x, const Movement &y) {
        return std::tie(x.date, x.seconds) < std::tie(y.date, y.seconds);
    });

    // Collections: a good payer settles what is due every few weeks, a late one less often
    // and only part of it.
    const bool late = a.carino == 1001 || rng.chance(0.2);
    const int minStep = late ? 35 : 20, maxStep = late ? 60 : 40;
    const double minShare = late ? 0.4 : 0.7, maxShare = late ? 0.8 : 1.0;
    double collected = 0;
    QList<Movement> collections;
    int cardsFor1001 = 0;
    for (QDate day = start.addDays(rng.between(10, 30)); day <= ctx.today;
         day = day.addDays(rng.between(minStep, maxStep))) {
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
            const double wanted = qMin(RoundCents(due * 0.5), 45000.0);
            while (!c.card) {
                amount = wanted;
                c.entries = collectionEntries(rng, a, day, amount, c.card);
            }
        }
        if (c.card)
            ++cardsFor1001;
        if (amount <= 0)
            continue;
        c.amount = -amount;
        c.aciklama = collectionNote(c.entries, bool(c.card));
        collected += amount;
        collections << c;
    }
    moves << collections;
    return moves;
}

} // namespace

void makeStatements(const DemoContext &ctx, const QList<DemoStock> &stocks,
                    const QList<DemoAccount> &accounts, const QList<DemoShipment> &shipments)
{
    DemoRandom rng(ctx.seed, "statement");
    QList<Movement> all;
    for (const DemoAccount &a : accounts)
        all << accountMovements(ctx, rng, a, stocks, shipments);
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

    int invoiceId = 0, waybill = 0, receiptId = 0, paymentNo = 0, collectionNo = 0, cardNo = 0;
    for (const Movement &m : all) {
        const DemoAccount &a = *m.account;
        const int h = m.seconds / 3600, mi = m.seconds / 60 % 60, s = m.seconds % 60;
        const double tarih = demoDay(m.date, h, mi, s);
        const QString saat = demoTime(h, mi, s);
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
            const QString evrakno = QStringLiteral("%1%2%3")
                                        .arg(sale ? QStringLiteral("TRV") : QStringLiteral("TRI"))
                                        .arg(m.date.year())
                                        .arg(++invoiceId, 9, 10, QChar(u'0'));
            const QString irsaliye = sale ? QStringLiteral("IRS%1%2")
                                                .arg(m.date.year())
                                                .arg(++waybill, 6, 10, QChar(u'0'))
                                          : QString();
            invoices.add({invoiceId, a.carino, evrakno, turu, tarih, saat, sale ? a.vade : 0,
                          irsaliye, sale ? demoDay(m.date) : 0.0, m.siparisidno, a.saticino});
            for (const InvoiceLine &l : m.lines)
                invoiceLines.add({invoiceId, l.stokno, l.miktar, l.birimfiyat, l.ind1, l.ind2, 0.0,
                                  l.kdv, l.aciklama});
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
            QDate lastDue = m.date;
            for (const Entry &e : m.entries) {
                receiptLines.add(
                    {receiptId, e.cins, e.evrakno, demoDay(e.vade), e.tutar, e.aciklama, e.ref});
                lastDue = qMax(lastDue, e.vade);
            }
            if (m.card)
                cardPayments.add({++cardNo, receiptId, m.card->kartsahibi, m.card->kartno,
                                  m.card->banka, m.card->taksit, alacak, m.card->onaykodu, tarih});
            statement.add({a.carino, tarih, demoDay(lastDue), turu, evrakno, borc, alacak,
                           receiptId, m.aciklama});
            break;
        }
        }
    }
}
