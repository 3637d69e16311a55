#pragma once

// The server's price arithmetic. It follows the client's figures to the kuruş: every
// rounding is two decimals, halves away from zero (RoundCents), at the same steps.

#include "numberpattern.h" // RoundCents

#include <QString>
#include <QStringList>

#include <array>

using DiscountRates = std::array<double, 4>; // successive rates in percent; <= 0 skipped

// What a basket or order line of quantity miktar at unit price birimFiyat comes to.
struct LineAmounts
{
    double tutar = 0;          // birimFiyat x miktar
    double indirimTutar = 0;   // tutar - net before rounding, rounded
    double netTutar = 0;       // The SQL for a stock's list price on a dealer's price list (1 to 4) from the stocks table
// aliased alias: the list's own price, or the first list's where that list has none.
QString listPriceOf(int priceList, const QString &alias);

// net after the cascade, rounded
    double netBirimFiyat = 0;  // netTutar / miktar, rounded; 0 for quantity 0
    double vergiTutari = 0;    // netTutar x kdv / 100, rounded
    double kdvliTutar = 0;     // netTutar + vergiTutari
};
LineAmounts lineAmounts(double birimFiyat, double miktar, const DiscountRates &rates, double kdv);

// A stock priced for a dealer, as the stock lists show it.
struct StockPrice
{
    double fiyat = 0;        // the price an order carries: the campaign price on campaign
    double netFiyat = 0;     // fiyat after the rates, rounded
    double kdvDahil = 0;     // netFiyat with VAT, rounded
    DiscountRates rates{};   // the dealer's rates; none on campaign stocks
    QString indirimYazi;     // the rates as text: "10+5", "0", or "%20 İndirim" on campaign
    int kampanyali = 0;      // 1 when the stock is on campaign
};
StockPrice priceStock(double listeFiyat, double kampFiyat, double kdv, const DiscountRates &dealer);

// The SQL for a stock's list price on a dealer's price list (1 to 4) from the stocks table
// aliased alias: the list's own price, or the first list's where that list has none.
QString listPriceOf(int priceList, const QString &alias);

// net after the cascade of rates, not rounded.
double afterDiscounts(double gross, const DiscountRates &rates);

// The rates as the lists show them: "10+5", or "0" when none applies.
QString discountText(const DiscountRates &rates);

// Search text folding: Turkish letters to their Latin base letters, then upper case.
QString foldForSearch(const QString &text);

// The folded words of a search text; blanks separate words.
QStringList searchWords(const QString &text);
// A code without its separators (blank, "-", ".", "/"), so 0986-452-041 and 0986452041 meet.
QString compactCode(const QString &folded);
