/*
 * Implements the server's price arithmetic and search-text helpers. afterDiscounts applies the
 * rates as a cascade, and lineAmounts and priceStock build their rounded figures on top of it.
 * discountText caches its text for the last rate set on each thread. listPriceOf returns SQL text
 * rather than a number. The folding functions turn typed text and account texts into comparable
 * upper-case forms.
 */
#include "pricing.h"

#include <limits>

#include "numberpattern.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <utility>

double afterDiscounts(double gross, const DiscountRates &rates)
{
    // Each rate is taken off what the previous ones left: 100 with {10, 5} gives 90, then 85.5.
    double net = gross;
    for (const double r : rates)
        if (r > 0)
            net -= net * r / 100;
    return net;
}

namespace {

QString madeDiscountText(const DiscountRates &rates)
{
    QStringList parts;
    for (const double r : rates)
        if (r > 0)
            parts << QString::number(r, 'g', 15);
    // The 'g' format with 15 digits prints 10 as "10" and 12.5 as "12.5", so {10, 5, 0, 0} gives
    // "10+5".
    return parts.isEmpty() ? QStringLiteral("0") : parts.join(u'+');
}

} // namespace

QString discountText(const DiscountRates &rates)
{
    // A list prices thousands of stocks for one dealer: his text is made once.
    // NaN rates equal nothing, so the first call always makes its text.
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    thread_local std::pair<DiscountRates, QString> last{{none, none, none, none}, QString()};
    if (last.first == rates)
        return last.second;
    last = {rates, madeDiscountText(rates)};
    return last.second;
}

LineAmounts lineAmounts(double birimFiyat, double miktar, const DiscountRates &rates, double kdv)
{
    LineAmounts a;
    // With unit price 12.5, quantity 3, rates {10} and kdv 20, the results are tutar 37.5, net
    // 33.75, discount 3.75, unit net 11.25, tax 6.75 and total 40.5. Tax is taken from the rounded
    // net.
    const double gross = birimFiyat * miktar;
    const double net = afterDiscounts(gross, rates);
    a.tutar = RoundCents(gross);
    a.indirimTutar = RoundCents(gross - net);
    a.netTutar = RoundCents(net);
    a.netBirimFiyat = miktar != 0 ? RoundCents(a.netTutar / miktar) : 0;
    a.vergiTutari = RoundCents(a.netTutar * kdv / 100);
    a.kdvliTutar = RoundCents(a.netTutar + a.vergiTutari);
    return a;
}

QString listPriceOf(int priceList, const QString &alias)
{
    // List 1, or any number outside 2 to 4, falls back to the base column.
    if (priceList < 2 || priceList > 4)
        return alias + QStringLiteral(".listefiyat");
    // With list 3 and alias "s", the result is COALESCE(NULLIF(s.listefiyat3, 0), s.listefiyat).
    return QStringLiteral("COALESCE(NULLIF(%1.listefiyat%2, 0), %1.listefiyat)").arg(alias).arg(priceList);
}

StockPrice priceStock(double listeFiyat, double kampFiyat, double kdv, const DiscountRates &dealer)
{
    StockPrice p;
    p.kampanyali = kampFiyat > 0 ? 1 : 0;
    if (p.kampanyali) {
        // A campaign price is already the dealer's price: no further discounts.
        p.fiyat = kampFiyat;
        // With list price 200 and campaign price 150, the percent is 25, giving "%25 İndirim".
        // Without a list price it is 0.
        const double percent = listeFiyat > 0 ? std::round((1 - kampFiyat / listeFiyat) * 100) : 0;
        p.indirimYazi = QStringLiteral("%%1 İndirim").arg(percent);
    } else {
        p.fiyat = listeFiyat;
        p.rates = dealer;
        p.indirimYazi = discountText(dealer);
    }
    // On campaign, rates stays all zero, so afterDiscounts returns fiyat unchanged.
    p.netFiyat = RoundCents(afterDiscounts(p.fiyat, p.rates));
    p.kdvDahil = RoundCents(p.netFiyat * (1 + kdv / 100));
    return p;
}

QString foldForSearch(const QString &text)
{
    static const QString from = QStringLiteral("ğüşöçıİĞÜŞÖÇâîû");
    static const QString to = QStringLiteral("gusociIGUSOCaiu");
    QString out = text;
    for (QChar &c : out) {
        const qsizetype i = from.indexOf(c);
        if (i >= 0)
            c = to[i];
    }
    return out.toUpper();
}

QStringList searchWords(const QString &text)
{
    // Runs of whitespace split words, and empty pieces are dropped.
    return foldForSearch(text).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QString compactCode(const QString &folded)
{
    QString out;
    out.reserve(folded.size());
    for (const QChar c : folded)
        if (c != u' ' && c != u'-' && c != u'.' && c != u'/')
            out += c;
    return out;
}
