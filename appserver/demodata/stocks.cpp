/*
 * Generates the demo parts catalogue: each stock row draws a part kind, a brand from that part's
 * own brand list, zero to three fitting vehicles, codes, a barcode, prices, a state with matching
 * quantities and a search text, then writes the row to stoklar. Everything comes from one
 * DemoRandom seeded with the context seed and the "stocks" topic, so the same seed yields the same
 * catalogue as long as the draws keep their order. Per-brand barcode counters live only inside
 * makeStocks. The returned DemoStock list carries the fields other generators reuse, in stokno
 * order.
 */
#include "stocks.h"

#include "searchindex.h"

#include "demorandom.h"
#include "demowords.h"

#include <QHash>

namespace {

// '#' a digit, '@' a capital letter, anything else as written.
QString fillPattern(DemoRandom &rng, const char *pattern)
{
    // I, O and Q are absent from this alphabet; sizeof minus one keeps the terminating null out of
    // the draw. A pattern "@@-###" might become "KT-407".
    static const char letters[] = "ABCDEFGHJKLMNPRSTUVWXYZ";
    QString out = QString::fromUtf8(pattern);
    for (QChar &c : out) {
        if (c == u'#')
            c = QChar(u'0' + rng.below(10));
        else if (c == u'@')
            c = QChar::fromLatin1(letters[rng.below(int(sizeof letters) - 1)]);
    }
    return out;
}

// Codes as people type them: without blanks, dots, dashes and slashes.
QString compact(const QString &code)
{
    // For example "0 986-452/041" becomes "0986452041". Other characters, letters and digits
    // included, pass through unchanged.
    QString out;
    for (const QChar c : code)
        if (c != u' ' && c != u'.' && c != u'-' && c != u'/')
            out += c;
    return out;
}

// Part brand lists are stored as one '|'-separated string.
QStringList split(const char *list)
{
    return QString::fromUtf8(list).split(u'|');
}

struct StateShare
{
    // Only the values listed in stateShares are produced; -1 is written to the database as a typed
    // NULL, not as -1.
    int durum; // -1: unknown (NULL)
    // Whole percent out of 100; the shares in stateShares add up to exactly 100.
    int percent;
};
// Most parts are on the shelf; the rest spread over the other states.
const StateShare stateShares[] = {{1, 55}, {6, 10}, {0, 12}, {3, 8},
                                  {2, 5},  {4, 4},  {5, 4},  {-1, 2}};

int pickState(DemoRandom &rng)
{
    // Walks the cumulative shares: roll 70 passes 55 (leaving 15), then 10 (leaving 5), and 5 < 12
    // picks state 0.
    int roll = rng.below(100);
    for (const StateShare &s : stateShares) {
        if (roll < s.percent)
            return s.durum;
        roll -= s.percent;
    }
    // Reached only if the shares summed to less than 100.
    return 1;
}

const char *const premiumBrands[] = {"BOSCH",     "BREMBO",  "SACHS", "LUK",   "MANN", "BILSTEIN",
                                     "LEMFÖRDER", "CASTROL", "MOTUL", "HELLA", "SKF",  "GATES"};

// Exact, case-sensitive comparison against the UTF-8 names in premiumBrands.
bool isPremium(const QString &brand)
{
    for (const char *b : premiumBrands)
        if (brand == QString::fromUtf8(b))
            return true;
    return false;
}

// A price as a price list writes it: whole lira, or ending in ,50 or ,90.
double listPrice(DemoRandom &rng, const PartKind &part, bool premium)
{
    // A uniform point in the part's price range, e.g. 100 to 200 with unit 0.5 gives 150.
    const double base = part.minPrice + rng.unit() * (part.maxPrice - part.minPrice);
    // Premium brands are priced 0 to 20% above the base, the others 0 to 20% below, e.g. 150 × 0.9
    // = 135.
    const double factor = premium ? 1.0 + rng.unit() * 0.2 : 0.8 + rng.unit() * 0.2;
    const double lira = std::floor(base * factor);
    // 0.9 takes two of the four entries, so it is drawn more often than whole lira or ,50; 135
    // plus 0.5 gives 135.5.
    static const double endings[] = {0.0, 0.5, 0.9, 0.9};
    return lira + rng.pick(endings);
}

// The order of the tests matters: a battery sub-group is sorted into AKÜ before the ELEKTRİK test
// could claim it, and MADENİ YAĞ is kept as its own department name.
QString departmentOf(const PartKind &part)
{
    const QString group = QString::fromUtf8(part.anagrup);
    if (group == u"MADENİ YAĞ")
        return group;
    if (QString::fromUtf8(part.altgrup) == u"AKÜ")
        return QStringLiteral("AKÜ");
    if (group == u"ELEKTRİK" || group == u"AYDINLATMA")
        return QStringLiteral("ELEKTRİK");
    return QStringLiteral("YEDEK PARÇA");
}

// The barcode's company part: the brand's country prefix padded to seven digits.
QString companyPrefix(const Brand &brand, int index)
{
    // When the country code already has seven or more characters nothing is appended.
    QString prefix = QString::fromLatin1(brand.country);
    // Seeded only from the brand index, not from the DemoRandom stream, so a brand gets the same
    // padding digits whatever the seed.
    quint32 h = 2166136261u + quint32(index) * 16777619u;
    while (prefix.size() < 7) {
        h = h * 1103515245u + 12345u;
        prefix += QChar(u'0' + int((h >> 16) % 10));
    }
    return prefix;
}

} // namespace

// Expects at least twelve digit characters. Weights alternate 1, 3, 1, … from the first digit; for
// "000000000001" the sum is 3 and the check digit is 7; a sum that is a multiple of ten gives 0
// through the outer % 10.
int ean13CheckDigit(const QString &twelveDigits)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelveDigits[i].unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10;
}

QList<DemoStock> makeStocks(const DemoContext &ctx, int count)
{
    DemoRandom rng(ctx.seed, "stocks");
    const auto parts = demowords::parts();
    const auto vehicles = demowords::vehicles();
    const auto brandTable = demowords::brands();

    // A brand name missing from this table falls back to index 0 through QHash::value.
    QHash<QString, int> brandIndex;
    for (int i = 0; i < int(brandTable.size()); ++i)
        brandIndex.insert(QString::fromUtf8(brandTable[i].name), i);
    QList<QStringList> partBrands;
    for (const PartKind &p : parts)
        partBrands << split(p.brands);
    // operator[] inserts 0 on first use, which is why 0 is taken to mean "not started yet".
    QHash<int, int> nextItem; // per brand: the next barcode item number

    RowWriter writer(ctx.db, QStringLiteral("stoklar"),
                     {"stokno",      "kod",        "barkod",        "barkodno",
                      "adi",         "digeradi",   "marka",         "model",
                      "departman",   "anagrup",    "altgrup",       "ozelkod",
                      "ureticikodu", "oemno",      "oem1",          "oem2",
                      "oem3",        "oem4",       "finishkod",     "dpkod",
                      "pkod",        "birim",      "renk",          "beden",
                      "kdv",         "listefiyat", "kampfiyat",     "yeni",
                      "durum",       "kalan",      "alinansiparis", "verilensiparis",
                      "arama"});

    QList<DemoStock> stocks;
    stocks.reserve(count);
    for (int stokno = 1; stokno <= count; ++stokno) {
        DemoStock s;
        s.stokno = stokno;
        s.part = rng.below(int(parts.size()));
        const PartKind &part = parts[s.part];
        s.marka = rng.pick(partBrands[s.part]);
        const int bi = brandIndex.value(s.marka);
        const Brand &brand = brandTable[bi];

        // Vehicles: one to three, usually of one maker.
        QList<const Vehicle *> fits;
        // Parts without perVehicle get no vehicles, an empty model, no appended name, no OEM
        // numbers and no finish code unless the 15% draw hits.
        if (part.perVehicle) {
            fits << &rng.pick(vehicles);
            const int more = rng.below(3);
            for (int i = 0; i < more; ++i) {
                const Vehicle *v = &rng.pick(vehicles);
                // Up to eight redraws look for the first vehicle's maker; if none is found the
                // last draw is kept regardless.
                if (rng.chance(0.7)) // same maker as the first
                    for (int tries = 0; tries < 8 && qstrcmp(v->make, fits[0]->make) != 0; ++tries)
                        v = &rng.pick(vehicles);
                // A duplicate draw is dropped, so there are one to three distinct vehicles.
                if (!fits.contains(v))
                    fits << v;
            }
        }
        QStringList models;
        bool ford = false;
        for (const Vehicle *v : fits) {
            models << QStringLiteral("%1 %2 %3 %4")
                          .arg(QString::fromUtf8(v->make), QString::fromUtf8(v->model),
                               QString::fromUtf8(v->engine), QString::fromUtf8(v->years));
            // Any FORD fitment later forces a finishkod.
            ford = ford || qstrcmp(v->make, "FORD") == 0;
        }
        s.model = models.join(QStringLiteral(" / "));
        s.adi = QString::fromUtf8(part.adi);
        if (!fits.isEmpty() && rng.chance(0.75))
            s.adi += QStringLiteral(" %1 %2").arg(QString::fromUtf8(fits[0]->model),
                                                  QString::fromUtf8(fits[0]->engine));

        const QString ureticikodu = fillPattern(rng, brand.codePattern);
        // The search-folded brand without blanks, cut to three characters, a dot, then the
        // manufacturer code compacted.
        s.kod = foldForSearch(s.marka).remove(u' ').left(3) + u'.' + compact(ureticikodu);

        int &item = nextItem[bi];
        // Each brand's item numbers start at a random point between 1 and 50000 and count up from
        // there.
        if (item == 0)
            item = 1 + rng.below(50000);
        // Seven prefix characters plus a zero-padded five-digit item make the twelve digits; the
        // modulo wraps an item past 99999 back to 00000, e.g. item 123 gives "00123".
        const QString twelve = companyPrefix(brand, bi) +
                               QStringLiteral("%1").arg(item++ % 100000, 5, 10, QChar(u'0'));
        s.barkod = twelve + QChar(u'0' + ean13CheckDigit(twelve));

        QStringList oems;
        if (!fits.isEmpty()) {
            // One to four OEM numbers, with four entries out of ten giving 1 or 2 and fewer giving
            // 3 or 4.
            static const int oemCounts[] = {1, 1, 1, 2, 2, 2, 3, 3, 4, 4};
            const int n = rng.pick(oemCounts);
            for (int i = 0; i < n; ++i)
                oems << fillPattern(rng, fits[i % fits.size()]->oemPattern);
        }
        // Pads to exactly four entries so oems[0] to oems[3] below never index past the end.
        while (oems.size() < 4)
            oems << QString();
        s.oemno = oems[0];
        if (ford || rng.chance(0.15))
            s.finishkod = QStringLiteral("%1").arg(1000000 + rng.below(9000000));

        s.birim = QString::fromUtf8(part.birim);
        const int vatRoll = rng.below(100);
        // Out of a roll of 0 to 99, 88 values give 20, eight give 10 and four give 1.
        s.kdv = vatRoll < 88 ? 20 : vatRoll < 96 ? 10 : 1;
        s.listefiyat = listPrice(rng, part, isPremium(s.marka));
        if (rng.chance(0.08)) {
            static const int cuts[] = {10, 15, 20, 25, 30};
            // A campaign price for 8% of stocks, e.g. 135.50 less 20% is 108.40; otherwise
            // kampfiyat keeps its default.
            s.kampfiyat = RoundCents(s.listefiyat * (100 - rng.pick(cuts)) / 100);
        }
        s.yeni = rng.chance(0.06);
        s.durum = pickState(rng);

        double kalan = 0, verilen = 0;
        // The on-hand quantity and the verilen quantity follow the state; states 0 and 4 keep both
        // at zero.
        switch (s.durum) {
        case 1:
            kalan = rng.between(10, 400);
            break;
        case 6:
            kalan = rng.between(1, 5);
            break;
        case 2:
            kalan = rng.between(0, 3);
            break;
        case 3:
            verilen = rng.between(20, 300);
            break;
        case 5:
            verilen = rng.between(10, 100);
            break;
        case -1:
            kalan = rng.between(0, 20);
            break;
        default:
            break;
        }
        // Only state 1 can have both an on-hand quantity and a verilen quantity.
        if (s.durum == 1 && rng.chance(0.2))
            verilen = rng.between(10, 200);

        // Brands whose country is "869" are always YERLİ; for the others, each later chance is
        // drawn only when the earlier one failed, giving 20% OE, 28% OES and 52% MUADİL.
        const QString ozelkod = qstrcmp(brand.country, "869") == 0 ? QStringLiteral("YERLİ")
                                : rng.chance(0.2)                  ? QStringLiteral("OE")
                                : rng.chance(0.35)                 ? QStringLiteral("OES")
                                                                   : QStringLiteral("MUADİL");
        // A letter A to F and two zero-padded numbers, e.g. "C-07-11".
        const QString dpkod = QStringLiteral("%1-%2-%3")
                                  .arg(QChar(u'A' + rng.below(6)))
                                  .arg(rng.between(1, 40), 2, 10, QChar(u'0'))
                                  .arg(rng.between(1, 12), 2, 10, QChar(u'0'));
        const QString pkod = QStringLiteral("P%1").arg(rng.between(1, 5));
        QString renk, beden;
        if (QString::fromUtf8(part.altgrup) == u"STOP")
            renk = rng.chance(0.5) ? QStringLiteral("KIRMIZI-BEYAZ") : QStringLiteral("FÜME");
        // The last word of the name with "MM" spaced out, e.g. "550MM" becomes "550 MM".
        if (part.drawing == Drawing::Wiper)
            beden = s.adi.section(u' ', -1).replace(QStringLiteral("MM"), QStringLiteral(" MM"));

        QStringList searchable{s.kod,
                               s.barkod,
                               s.adi,
                               QString::fromUtf8(part.digeradi),
                               s.marka,
                               s.model,
                               ureticikodu,
                               s.finishkod,
                               ozelkod,
                               QString::fromUtf8(part.anagrup),
                               QString::fromUtf8(part.altgrup)};
        // The manufacturer code and each non-empty OEM number are passed as codes as well as text;
        // blank OEM slots are left out of both lists.
        QStringList codes{ureticikodu};
        for (const QString &o : oems)
            if (!o.isEmpty()) {
                searchable << o;
                codes << o;
            }
        const QString arama = searchindex::searchText(searchable, codes);

        // Values must follow the column order given to the RowWriter: barkodno repeats stokno and
        // alinansiparis is always 0.
        writer.add({stokno,
                    s.kod,
                    s.barkod,
                    stokno,
                    s.adi,
                    QString::fromUtf8(part.digeradi),
                    s.marka,
                    s.model,
                    departmentOf(part),
                    QString::fromUtf8(part.anagrup),
                    QString::fromUtf8(part.altgrup),
                    ozelkod,
                    ureticikodu,
                    s.oemno,
                    oems[0],
                    oems[1],
                    oems[2],
                    oems[3],
                    s.finishkod,
                    dpkod,
                    pkod,
                    s.birim,
                    renk,
                    beden,
                    s.kdv,
                    s.listefiyat,
                    s.kampfiyat,
                    s.yeni ? 1 : 0,
                    s.durum < 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(s.durum),
                    kalan,
                    0.0,
                    verilen,
                    arama});
        stocks << s;
    }
    return stocks;
}
