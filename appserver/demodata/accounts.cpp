/*
 * Generates the demo's salesmen, dealer accounts and demo logins and writes them through the
 * caller's database. All random choices come from one DemoRandom stream named "accounts", so the
 * same seed repeats every row. makeAccounts writes the six salesmen first, then one dealer row per
 * account (three fixed, the rest random), then runs the fixed login inserts, and last assigns each
 * account the login that puts in its orders. demoPassword reads the passwords back out of the same
 * insert texts, so the two stay in step.
 */
#include "accounts.h"

#include "demorandom.h"
#include "demowords.h"
#include "errors.h"

#include <QLocale>
#include <QRegularExpression>

#include <QSet>

namespace {

// Accounts run from 1001 to 1120: the first three come from fixedDealers and the other 117 are
// random.
constexpr int dealerCount = 120;

// saticino must equal the entry's position plus one, because dealer rows find their region with
// salesmen[saticino - 1] and perSalesman is indexed by saticino.
struct Salesman
{
    int saticino;
    const char *adi;
    const char *telefon;
    const char *bolge;
    const char *cities; // '|'-separated il names the salesman covers
};

// The first two are the representatives of the demo logins TEMSILCI and BOLGE.
const Salesman salesmen[] = {
    {1, "Mehmet Yıldız", "0212 555 10 20", "İstanbul", "İSTANBUL"},
    {2, "Ayşe Kaya", "0232 555 30 40", "Ege", "İZMİR|MANİSA|DENİZLİ"},
    {3, "Hakan Öztürk", "0312 555 50 60", "İç Anadolu", "ANKARA|KONYA|KAYSERİ|ESKİŞEHİR"},
    {4, "Serkan Doğan", "0224 555 70 80", "Marmara", "BURSA|KOCAELİ|SAKARYA"},
    {5, "Fatma Çelik", "0242 555 20 30", "Akdeniz", "ANTALYA|ADANA|MERSİN|GAZİANTEP"},
    {6, "Oğuz Aksoy", "0362 555 40 50", "Karadeniz ve Doğu", "SAMSUN|TRABZON|ERZURUM|DİYARBAKIR"},
};

// The accounts of the demo logins keep their numbers, codes and names.
struct FixedDealer
{
    int carino;
    const char *cariadi;
    int saticino;
    int city; // index into demowords::cities()
    // Four rates, written in order as ind1 to ind4.
    DiscountRates rates;
    int vade;
};
// Entries must stay in account order, because the loop gives the i-th entry the number 1001 + i.
// City indexes 0, 1 and 3 select İSTANBUL (0212), İSTANBUL (0216) and İZMİR in demowords' city
// table.
const FixedDealer fixedDealers[] = {
    {1001, "Güneş Oto Yedek Parça Ltd. Şti.", 1, 0, {15, 5, 2, 0}, 60},
    {1002, "Çağlar Otomotiv San. Tic. A.Ş.", 1, 1, {10, 5, 3, 2}, 45},
    {1003, "Özdemir Oto Elektrik", 2, 3, {5, 0, 0, 0}, 30},
};

// The six demo logins exactly as the README lists them.
const char *const users[] = {
    "INSERT INTO kullanicilar VALUES (1, 'BAYI', 'BAYI123', 1, 0, 1001, 1, "
    "'siparis@gunesoto.com.tr')",
    "INSERT INTO kullanicilar VALUES (2, 'TEMSILCI', 'TEMSILCI1', 1, 1, 1001, 1, "
    "'mehmet.yildiz@trelvan.com.tr')",
    "INSERT INTO kullanicilar VALUES (3, 'BOLGE', 'BOLGE123', 1, 2, 1001, 2, "
    "'ayse.kaya@trelvan.com.tr')",
    "INSERT INTO kullanicilar VALUES (4, 'BAYI3', 'BAYI3123', 1, 3, 1002, 1, "
    "'info@caglarotomotiv.com.tr')",
    "INSERT INTO kullanicilar VALUES (5, 'BAYI4', 'BAYI4123', 1, 4, 1003, 2, "
    "'ozdemir@ozdemiroto.com.tr')",
    "INSERT INTO kullanicilar VALUES (6, 'PASIF', 'PASIF123', 0, 0, 1002, 1, '')",
};

// Lowers foldForSearch's result and drops spaces and dots. It builds the local part of mail
// addresses from names.
QString asciiLower(const QString &text)
{
    return foldForSearch(text).toLower().remove(u' ').remove(u'.');
}

// Draws 200–699, then 10–99 twice, all bounds inclusive. With "0212" and draws 345, 67 and 89, the
// result is "0212 345 67 89".
QString phone(DemoRandom &rng, const char *areaCode)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QString::fromLatin1(areaCode))
        .arg(rng.between(200, 699))
        .arg(rng.between(10, 99))
        .arg(rng.between(10, 99));
}

// Draws an operator prefix first, then the rest of the number as for a landline, all from the
// caller's stream.
QString mobile(DemoRandom &rng)
{
    static const char *const operators[] = {"0532", "0533", "0535", "0542", "0544", "0505", "0555"};
    return phone(rng, rng.pick(operators));
}

// Returns the first salesman whose '|' list contains il exactly, compared case-sensitively. For
// example, "MANİSA" gives 2. Every il in the city table appears in one list, so the fallback 1
// serves only names outside that table.
int salesmanOf(const QString &il)
{
    for (const Salesman &s : salesmen)
        if (QString::fromUtf8(s.cities).split(u'|').contains(il))
            return s.saticino;
    return 1;
}

// Repeated entries weight the draw. In the first rate, 10 and 15 each come up with probability
// 2/8. In the second, 0 comes up with 2/7; in the third, with 4/6.
DiscountRates randomRates(DemoRandom &rng)
{
    static const int first[] = {0, 5, 10, 10, 15, 15, 20, 25};
    static const int second[] = {0, 0, 2, 3, 5, 5, 10};
    static const int third[] = {0, 0, 0, 0, 2, 3};
    DiscountRates r{double(rng.pick(first)), double(rng.pick(second)), double(rng.pick(third)), 0};
    // The fourth rate is non-zero only when the third is. The chance is drawn only in that case,
    // so otherwise the stream advances by one draw fewer.
    if (r[2] > 0 && rng.chance(0.3))
        r[3] = rng.between(1, 2);
    return r;
}

} // namespace

QList<DemoAccount> makeAccounts(const DemoContext &ctx)
{
    // Every draw below is taken in a fixed order, so adding, removing or reordering one draw
    // shifts all later accounts for the same seed. The topic keeps the other demo streams
    // unaffected.
    DemoRandom rng(ctx.seed, "accounts");
    const auto cities = demowords::cities();

    // These column names must match, one for one and in order, the values each add passes.
    RowWriter salesmanRows(ctx.db, QStringLiteral("saticilar"),
                           {"saticino", "kod", "adi", "telefon", "mail", "bolge"});
    for (const Salesman &s : salesmen) {
        const QString name = QString::fromUtf8(s.adi);
        salesmanRows.add({s.saticino, QString::number(s.saticino), name, QString::fromUtf8(s.telefon),
                          asciiLower(name.section(u' ', 0, 0)) + u'.' +
                              asciiLower(name.section(u' ', 1)) + QStringLiteral("@trelvan.com.tr"),
                          QString::fromUtf8(s.bolge)});
    }

    RowWriter dealerRows(ctx.db, QStringLiteral("cariler"),
                         {"carino", "carikod", "cariadi",      "saticino",      "ozelkod", "kod1",
                          "kod2",   "kod3",    "anagrup",      "altgrup",       "yetkili", "adres1",
                          "adres2", "ilce",    "il",           "tel1",          "tel2",    "fax1",
                          "gsm",    "email",   "vergidairesi", "vergino",       "ind1",    "ind2",
                          "ind3",   "ind4",    "vade",         "vadekontrolgun"});

    QList<DemoAccount> accounts;
    QSet<QString> names;
    // Counts dealers per salesman, indexed by saticino 1 to 6; index 0 stays unused.
    int perSalesman[7] = {};
    for (int i = 0; i < dealerCount; ++i) {
        DemoAccount a;
        a.carino = 1001 + i;
        int cityIndex;
        // The fixed dealers keep their hand-set name, salesman, rates and term. They still draw
        // contact, address and phones below, so those fields change with the seed.
        if (i < int(std::size(fixedDealers))) {
            const FixedDealer &f = fixedDealers[i];
            a.cariadi = QString::fromUtf8(f.cariadi);
            a.saticino = f.saticino;
            a.rates = f.rates;
            a.vade = f.vade;
            a.showcase = true;
            cityIndex = f.city;
        } else {
            // Redraws until word plus kind is new. The lists give 44 × 10 = 440 distinct names,
            // none equal to a fixed dealer's, so the random dealers must stay at most 440 or this
            // loop never ends.
            do {
                a.cariadi = QString::fromUtf8(rng.pick(demowords::firmWords())) + u' ' +
                            QString::fromUtf8(rng.pick(demowords::firmKinds()));
            } while (names.contains(a.cariadi));
            // Each city row is equally likely. İSTANBUL has two rows, so it comes up twice as
            // often as any other il.
            cityIndex = rng.below(int(cities.size()));
            a.saticino = salesmanOf(QString::fromUtf8(cities[cityIndex].il));
            a.rates = randomRates(rng);
            static const int terms[] = {30, 30, 45, 60, 60, 90};
            a.vade = rng.pick(terms);
        }
        names.insert(a.cariadi);
        // The salesman number takes two digits and the running count three, both zero-padded.
        // Accounts 1001 and 1002 of salesman 1 get 120.01.001 and 120.01.002; account 1003 of
        // salesman 2 gets 120.02.001.
        a.carikod = QStringLiteral("120.%1.%2")
                        .arg(a.saticino, 2, 10, QChar(u'0'))
                        .arg(++perSalesman[a.saticino], 3, 10, QChar(u'0'));
        a.yetkili = QString::fromUtf8(rng.pick(demowords::firstNames())) + u' ' +
                    QString::fromUtf8(rng.pick(demowords::surnames()));

        const City &city = cities[cityIndex];
        // The district is drawn from the chosen city row's own list, so it always lies in that il.
        const QString district = rng.pick(QString::fromUtf8(city.districts).split(u'|'));
        const QString street = QString::fromUtf8(rng.pick(demowords::streets()));
        const QString adres1 = QStringLiteral("%1 No: %2").arg(street).arg(rng.between(1, 180));
        // About 40 percent of addresses get a block and floor; the rest leave adres2 as a null
        // string.
        const QString adres2 =
            rng.chance(0.4)
                ? QStringLiteral("%1. Blok Kat: %2").arg(rng.between(1, 12)).arg(rng.between(0, 3))
                : QString();
        // The first word of the firm name, lowered, feeds the info mail address.
        const QString word = asciiLower(a.cariadi.section(u' ', 0, 0));
        static const char *const classes[] = {"A", "B", "B", "C"};
        static const char *const kinds[] = {"BAYİ", "BAYİ", "SERVİS", "YEDEK PARÇACI"};
        static const char *const tiers[] = {"ALTIN", "GÜMÜŞ", "GÜMÜŞ", "BRONZ"};
        const QString vergidairesi = district.left(1) +
                                     QLocale(QLocale::Turkish).toLower(district.mid(1)) +
                                     QStringLiteral(" V.D.");
        // A braced list is evaluated left to right, so the draws inside happen in column order.
        // The optional phones call phone only when their chance succeeds. kod2 is the salesman's
        // region in capitals. vergino lies between 1000000000 and 9999999999, so it always has ten
        // digits.
        dealerRows.add({a.carino,
                        a.carikod,
                        a.cariadi,
                        a.saticino,
                        QString::fromUtf8(rng.pick(classes)),
                        QString::fromUtf8(rng.pick(kinds)),
                        QString::fromUtf8(salesmen[a.saticino - 1].bolge).toUpper(),
                        QString(),
                        QStringLiteral("BAYİ"),
                        QString::fromUtf8(rng.pick(tiers)),
                        a.yetkili,
                        adres1,
                        adres2,
                        district,
                        QString::fromUtf8(city.il),
                        phone(rng, city.areaCode),
                        rng.chance(0.5) ? phone(rng, city.areaCode) : QString(),
                        rng.chance(0.6) ? phone(rng, city.areaCode) : QString(),
                        mobile(rng),
                        QStringLiteral("info@%1oto.com.tr").arg(word),
                        vergidairesi,
                        QStringLiteral("%1").arg(1000000000ll + qint64(rng.below(900000000)) * 10 +
                                                 rng.below(10)),
                        a.rates[0],
                        a.rates[1],
                        a.rates[2],
                        a.rates[3],
                        a.vade,
                        rng.chance(0.5) ? 7 : 0});
        // The list grows in account-number order.
        accounts << a;
    }

    // Each fixed insert runs as its own query; any failure aborts the fill with RemoteError.
    for (const char *sql : users) {
        QSqlQuery q(ctx.db);
        if (!q.exec(QString::fromUtf8(sql)))
            throw RemoteError(QStringLiteral("Demo data: cannot write the demo logins"));
    }
    // Written plain here, hashed with every other plain password when the database is ready.
    // Who puts the orders in: the dealer's own login where there is one, else the representative.
    for (DemoAccount &a : accounts) {
        // These numbers match the first values of the inserts: 1001 goes to BAYI (1), 1002 to
        // BAYI3 (4) and 1003 to BAYI4 (5).
        switch (a.carino) {
        case 1001:
            a.user = 1;
            a.userName = QStringLiteral("BAYI");
            break;
        case 1002:
            a.user = 4;
            a.userName = QStringLiteral("BAYI3");
            break;
        case 1003:
            a.user = 5;
            a.userName = QStringLiteral("BAYI4");
            break;
        default:
            // Random dealers of salesman 1 go to TEMSILCI (2); those of every other salesman, 2 to
            // 6, go to BOLGE (3).
            a.user = a.saticino == 1 ? 2 : 3;
            a.userName = a.saticino == 1 ? QStringLiteral("TEMSILCI") : QStringLiteral("BOLGE");
        }
    }
    return accounts;
}

// Returns the second quoted value of the first insert whose first quoted value equals userName
// exactly. The comparison is case-sensitive, and a name with no insert gives an empty string.
QString demoPassword(const QString &userName)
{
    // Read back from the inserts above, so that the two cannot disagree.
    static const QRegularExpression row(QStringLiteral("VALUES \\(\\d+, '([A-Z0-9]+)', '([A-Z0-9]+)'"));
    for (const char *sql : users) {
        const QRegularExpressionMatch m = row.match(QString::fromUtf8(sql));
        if (m.hasMatch() && m.captured(1) == userName)
            return m.captured(2);
    }
    return {};
}
