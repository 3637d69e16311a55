// Salesman: customer search, order-status board, reports.

#include "calldispatcher.h"
#include "database.h"
#include "daycount.h"
#include "dealerchecks.h"
#include "documents.h"
#include "errors.h"
#include "invoicefigures.h"
#include "numberpattern.h"
#include "pricing.h"
#include "reports.h"
#include "sqlsupport.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

// Order states the board counts; list kinds 2..7 are states 1..6.
constexpr int firstBoardState = 1, lastBoardState = 6;

// The board and the reports are for representatives (types 1 and 2), whatever type the
// session copy claims: the type is read from kullanicilar.
User requireSalesman(QSqlDatabase db, int sirano)
{
    // Any musteriTipi other than 1 or 2 is refused with a message that names the user.
    const User user = requireUser(db, sirano);
    if (user.musteriTipi != 1 && user.musteriTipi != 2)
        throw RemoteError(
            QStringLiteral(
                "%1 kullanıcısı temsilci değil; cari seçimi ve raporlar temsilcilere açık")
                .arg(user.adi));
    return user;
}

User requireSalesmanSession(const CallContext &ctx, int position)
{
    // The session is looked up at the given argument position. The user behind its Sirano is then
    // checked again against the table.
    return requireSalesman(ctx.db(), requireSession(ctx, position)->Sirano());
}

// The whole day of the first date up to the end of the day of the second.
std::pair<double, double> dayRange(double tarih1, double tarih2)
{
    // NaN and infinite day counts are refused. floor drops the time and +1 makes the end
    // exclusive, so 45000.7 and 45002.2 give [45000, 45003), three whole days.
    if (!std::isfinite(tarih1) || !std::isfinite(tarih2))
        throw RemoteError(QStringLiteral("Geçersiz tarih"));
    return {std::floor(tarih1), std::floor(tarih2) + 1};
}

// The customer rows of the board: the card's fields, the balance as an amount with its side
// ("B" the customer owes, "A" is owed), the basket lines and the orders per state.
const QList<ColumnDef> &customerColumns()
{
    // customerTable appends cells in exactly this order: 38 columns, the last six being the order
    // counts per state.
    static const QList<ColumnDef> columns{
        intColumn("CARINO"),
        textColumn("CARIKOD", 25),
        textColumn("CARIADI", 200),
        textColumn("SATICISI"),
        floatColumn("TLBAKIYE"),
        textColumn("DURUM", 1),
        textColumn("OZELKOD"),
        textColumn("KOD1"),
        textColumn("KOD2"),
        textColumn("KOD3"),
        textColumn("KOD4"),
        textColumn("KOD5"),
        textColumn("TEL1", 30),
        textColumn("TEL2", 30),
        textColumn("ILCE", 50),
        textColumn("IL", 50),
        textColumn("GSM", 30),
        intColumn("SEPET"),
        textColumn("YETKILI"),
        textColumn("INDIRIM", 30),
        intColumn("VADE"),
        intColumn("VADEKONTROLGUN"),
        intColumn("VADEKONTROLAY"),
        textColumn("VERGIDAIRESI"),
        textColumn("VERGINO", 20),
        textColumn("ADRES1", 200),
        textColumn("ADRES2", 200),
        textColumn("ANAGRUP"),
        textColumn("ALTGRUP"),
        textColumn("FAX1", 30),
        textColumn("FAX2", 30),
        textColumn("EMAIL"),
        intColumn("ALINDI"),
        intColumn("ONAYLANDI"),
        intColumn("GORULDU"),
        intColumn("HAZIRLANDI"),
        intColumn("PARCALIHAZIRLANDI"),
        intColumn("SEVKEDILDI"),
    };
    return columns;
}

// Accounts chosen by where (on c = cariler) and, when given, by keep on their folded texts;
// ordered by code.
DataTable customerTable(QSqlDatabase db, const QString &where, const QVariantList &values,
                        const std::function<bool(const QString &)> &keep = {})
{
    // o.d5 is selected before o.d4 so that state 5 lands in HAZIRLANDI and state 4 in
    // PARCALIHAZIRLANDI. h.bakiye is debits minus credits. Accounts with no movements, basket
    // lines or orders get 0 through COALESCE. where is pasted into the SQL as text, and its
    // placeholders are bound from values.
    QSqlQuery q = database::query(
        db,
        QStringLiteral(
            "SELECT c.carino, c.carikod, c.cariadi, COALESCE(s.adi, ''), COALESCE(h.bakiye, 0),"
            "       c.ozelkod, c.kod1, c.kod2, c.kod3, c.kod4, c.kod5, c.tel1, c.tel2, c.ilce, "
            "c.il, c.gsm,"
            "       COALESCE(b.satir, 0), c.yetkili, c.ind1, c.ind2, c.ind3, c.ind4, c.vade,"
            "       c.vadekontrolgun, c.vadekontrolay, c.vergidairesi, c.vergino, c.adres1, "
            "c.adres2,"
            "       c.anagrup, c.altgrup, c.fax1, c.fax2, c.email,"
            "       COALESCE(o.d1, 0), COALESCE(o.d2, 0), COALESCE(o.d3, 0), COALESCE(o.d5, 0),"
            "       COALESCE(o.d4, 0), COALESCE(o.d6, 0)"
            "  FROM cariler c LEFT JOIN saticilar s ON s.saticino = c.saticino"
            "  LEFT JOIN (SELECT carino, SUM(borc) - SUM(alacak) AS bakiye FROM carihareketleri"
            "             GROUP BY carino) h ON h.carino = c.carino"
            "  LEFT JOIN (SELECT carino, COUNT(*) AS satir FROM sepet GROUP BY carino) b ON "
            "b.carino = c.carino"
            "  LEFT JOIN (SELECT carino,"
            "                    SUM(CASE WHEN durum = 1 THEN 1 ELSE 0 END) AS d1,"
            "                    SUM(CASE WHEN durum = 2 THEN 1 ELSE 0 END) AS d2,"
            "                    SUM(CASE WHEN durum = 3 THEN 1 ELSE 0 END) AS d3,"
            "                    SUM(CASE WHEN durum = 4 THEN 1 ELSE 0 END) AS d4,"
            "                    SUM(CASE WHEN durum = 5 THEN 1 ELSE 0 END) AS d5,"
            "                    SUM(CASE WHEN durum = 6 THEN 1 ELSE 0 END) AS d6"
            "               FROM siparisler GROUP BY carino) o ON o.carino = c.carino"
            " WHERE %1 ORDER BY c.carikod%2")
            .arg(where, database::byCodeOrder(db)),
        values);
    // Each row appends 4 + 1 + 1 + 13 + 1 + 18 cells, matching the 38 columns.
    DataTable t(customerColumns());
    while (q.next()) {
        // The filter runs on each row after it is read, so every account the WHERE passes is still
        // fetched from the database.
        if (keep) {
            // What a search looks in: code, name, salesman, special code, telephones, district,
            // city, mobile, contact, tax number, groups, e-mail.
            QStringList texts;
            for (const int c : {1, 2, 3, 5, 11, 12, 13, 14, 15, 17, 26, 29, 30, 33})
                texts << q.value(c).toString();
            if (!keep(foldForSearch(texts.join(u' '))))
                continue;
        }
        // The balance is rounded before its side is chosen, so a remainder under half a kuruş
        // shows as 0 with no side. 120.5 gives 120.5 "B", and -40 gives 40 "A".
        const double bakiye = RoundCents(q.value(4).toDouble());
        for (int c = 0; c <= 3; ++c)
            appendCell(t, q.value(c));
        t.appendDouble(std::fabs(bakiye));
        t.appendText(bakiye > 0 ? u"B" : bakiye < 0 ? u"A" : u"");
        // Query columns 5 to 17 fill OZELKOD through YETKILI, including the basket count at 16.
        for (int c = 5; c <= 17; ++c)
            appendCell(t, q.value(c));
        // The four ind columns become one INDIRIM text. Consecutive accounts with the same rates
        // reuse discountText's cached text.
        const DiscountRates rates{q.value(18).toDouble(), q.value(19).toDouble(),
                                  q.value(20).toDouble(), q.value(21).toDouble()};
        t.appendText(QStringView(discountText(rates)));
        // Query columns 22 to 39 fill VADE through SEVKEDILDI one to one.
        for (int c = 22; c <= 39; ++c)
            appendCell(t, q.value(c));
        t.endRow();
    }
    t.squeeze();
    return t;
}

// Every word of the text in the account's texts, as typed or, for codes and numbers, with
// their separators left out on both sides. A blank text lists every account.
void cariAra(CallContext &ctx)
{
    requireSalesmanSession(ctx, 0);
    // A text of only blanks gives no words and takes the unfiltered path.
    const QStringList words = searchWords(ctx.text(1));
    if (words.isEmpty()) {
        // "1 = 1" fills the WHERE slot with no condition.
        ctx.setResult(customerTable(ctx.db(), QStringLiteral("1 = 1"), {}));
        return;
    }
    ctx.setResult(customerTable(ctx.db(), QStringLiteral("1 = 1"), {}, [&words](const QString &folded) {
        // Each account's folded text is compacted once and shared by all the words.
        const QString compact = compactCode(folded);
        return std::all_of(words.cbegin(), words.cend(), [&](const QString &w) {
            const QString cw = compactCode(w);
            // "0986-452" compacts to "0986452", so it matches an account holding "0986452041". A
            // word made only of separators, such as "-", compacts to empty and must match as
            // typed, since an empty string would be contained in every text.
            return folded.contains(w) || (!cw.isEmpty() && compact.contains(cw));
        });
    }));
}

// Kind 1: accounts with basket lines; kinds 2..7: accounts with orders in state 1..6.
void cariSepetVer(CallContext &ctx)
{
    requireSalesmanSession(ctx, 0);
    // With n = 4, the list holds accounts with orders in state 3. Values below 1 or above 7 are
    // refused.
    const int n = ctx.integer(1);
    if (n == 1) {
        ctx.setResult(customerTable(
            ctx.db(), QStringLiteral("EXISTS (SELECT 1 FROM sepet WHERE carino = c.carino)"), {}));
        return;
    }
    if (n < firstBoardState + 1 || n > lastBoardState + 1)
        throw RemoteError(QStringLiteral("Geçersiz liste türü: %1 (1 ile 7 arası olmalı)").arg(n));
    ctx.setResult(customerTable(
        ctx.db(),
        QStringLiteral("EXISTS (SELECT 1 FROM siparisler WHERE carino = c.carino AND durum = ?)"),
        {n - 1}));
}

void sepetSayisi(CallContext &ctx)
{
    requireSalesmanSession(ctx, 0);
    QSqlQuery q =
        database::query(ctx.db(), QStringLiteral("SELECT COUNT(DISTINCT carino) FROM sepet"));
    ctx.setResult(qint64(q.next() ? q.value(0).toInt() : 0));
}

// Orders, not accounts, per state.
void tusSonuclariVer(CallContext &ctx)
{
    requireSalesmanSession(ctx, 0);
    // Only states 1 to 6 are counted. A state with no orders returns no row, so its setter is
    // never called.
    QSqlQuery q = database::query(ctx.db(),
                                  QStringLiteral("SELECT durum, COUNT(*) FROM siparisler"
                                                 " WHERE durum BETWEEN ? AND ? GROUP BY durum"),
                                  {firstBoardState, lastBoardState});
    TTusSonuclari r;
    while (q.next()) {
        const int count = q.value(1).toInt();
        // State 4 goes to the partly-prepared count and state 5 to the prepared count, the same
        // pairing as the board's columns.
        switch (q.value(0).toInt()) {
        case 1:
            r.SetAlindi(count);
            break;
        case 2:
            r.SetOnaylandi(count);
            break;
        case 3:
            r.SetGoruldu(count);
            break;
        case 4:
            r.SetParcaliHazirlandi(count);
            break;
        case 5:
            r.SetHazirlandi(count);
            break;
        case 6:
            r.SetSevkEdildi(count);
            break;
        }
    }
    ctx.setRecordResult(&r);
}

// Report 6: the customer summary as of the first date, or with account 0 the receivables of
// every account. Report 7: the account's purchase and sales table between the two dates.
// bolum repeats the report number and is not needed.
void raporGetir(CallContext &ctx)
{
    // Arguments are read by position. Position 1 (bolum) is skipped, and position 7 receives the
    // PDF size.
    const int raporno = ctx.integer(0);
    const int idno = ctx.integer(2);
    const int carino = ctx.integer(3);
    const QString saticiadi = ctx.text(4);
    const auto [from, until] = dayRange(ctx.number(5), ctx.number(6));
    QSqlDatabase db = ctx.db();
    // The representative is checked through the user number at position 2, not through
    // requireSession.
    requireSalesman(db, idno);
    // until is exclusive, so the last day is until - 1. Dates 45000.7 and 45002.2 give the dates
    // of days 45000 and 45002.
    const QDate first = fromDayCount(from).date();
    const QDate last = fromDayCount(until - 1).date();
    QByteArray pdf;
    switch (raporno) {
    case 6:
        // For report 6, account 0 means every account, so only a nonzero account is checked.
        // Report 7 always checks its account.
        if (carino != 0)
            requireAccount(db, carino);
        pdf = renderCustomerReportPdf(db, carino, first);
        break;
    case 7:
        requireAccount(db, carino);
        pdf = renderSalesTablePdf(db, carino, first, last, saticiadi);
        break;
    default:
        throw RemoteError(QStringLiteral("Rapor bulunamadı: %1 (6 ya da 7 olmalı)").arg(raporno));
    }
    ctx.setOut(7, qint64(pdf.size()));
    ctx.setResult(pdf);
}

// Orders taken on the days from the first to the second date, both included, with the
// salesman of their account; the window groups them by SATICIADI.
void raporAlinanSiparisler(CallContext &ctx)
{
    requireSalesmanSession(ctx, 0);
    const auto [from, until] = dayRange(ctx.number(1), ctx.number(2));
    QSqlQuery q(ctx.db());
    // %1 turns o.tarih into its day for TARIH. Salesman names sort with the same suffix as account
    // codes and nulls first, so orders of accounts without a salesman come first.
    q.prepare(QStringLiteral(
        "SELECT COALESCE(sa.adi, ''), o.idno, o.carino, %1, o.kur, o.kurtl,"
        "       o.verenidno, COALESCE(kt.adi, ''), COALESCE(t.adi, ''), o.veren, c.carikod, "
        "c.cariadi,"
        "       COALESCE(d.adi, ''), COALESCE(kf.adi, ''), o.vergi, o.nettutar, o.tutar"
        "  FROM siparisler o JOIN cariler c ON c.carino = o.carino"
        "  LEFT JOIN saticilar sa ON sa.saticino = c.saticino"
        "  LEFT JOIN kargotipleri kt ON kt.sirano = o.kargoid"
        "  LEFT JOIN teslimtipleri t ON t.sirano = o.teslimid"
        "  LEFT JOIN kargofirmalari kf ON kf.sirano = o.kargofirmaid"
        "  LEFT JOIN siparisdurumlari d ON d.durum = o.durum"
        " WHERE o.tarih >= ? AND o.tarih < ?"
        " ORDER BY sa.adi%2 NULLS FIRST, o.tarih, o.idno")
                  .arg(database::dayOf(ctx.db(), QStringLiteral("o.tarih")), database::byCodeOrder(ctx.db())));
    // The half-open window [from, until) takes in every moment of the second date.
    q.addBindValue(from);
    q.addBindValue(until);
    ctx.setResult(tableFromQuery(
        q, {textColumn("SATICIADI", 50), floatColumn("IDNO"), intColumn("CARINO"),
            dateColumn("TARIH"), textColumn("KUR", 5), floatColumn("KURTL"), intColumn("VERENIDNO"),
            textColumn("KARGO", 50), textColumn("TESLIM", 50), textColumn("VEREN", 50),
            textColumn("CARIKOD", 25), textColumn("CARIADI", 100), textColumn("DURUM", 100),
            textColumn("KARGOADI", 50), floatColumn("VERGI"), floatColumn("NETTUTAR"),
            floatColumn("TUTAR")}));
}

// What was invoiced per stock on the days from the first to the second date, returns taken
// off; most sold first. TUTAR is before discounts, as in the order tables.
void raporEnCokSatilanStoklar(CallContext &ctx)
{
    requireSalesmanSession(ctx, 0);
    const auto [from, until] = dayRange(ctx.number(1), ctx.number(2));
    // The last column is a boolean that marks return invoices, whose lines are subtracted.
    QSqlQuery q = database::query(
        ctx.db(),
        QStringLiteral("SELECT l.stokno, s.barkod, s.kod, s.adi, s.departman, l.miktar, "
                       "l.birimfiyat, l.ind1, l.ind2,"
                       "       l.masraf, l.kdv, f.turu = 'İade Faturası'"
                       "  FROM faturasatirlari l JOIN faturalar f ON f.idno = l.idno JOIN "
                       "stoklar s ON s.stokno = l.stokno"
                       " WHERE f.tarih >= ? AND f.tarih < ? ORDER BY f.tarih, l.sirano"),
        {from, until});
    struct Sold
    {
        QString barkod, kod, adi, departman;
        double miktar = 0, net = 0, vergi = 0, tutar = 0;
    };
    std::map<int, Sold> byStock;
    while (q.next()) {
        // The map is keyed by stokno, so rows come out in stock-number order before sorting. A
        // stock's texts are copied from its first line.
        Sold &s = byStock[q.value(0).toInt()];
        if (s.kod.isEmpty()) {
            s.barkod = q.value(1).toString();
            s.kod = q.value(2).toString();
            s.adi = q.value(3).toString();
            s.departman = q.value(4).toString();
        }
        // A stock sold 10 and returned 3 ends with quantity 7. Net, tax and amount are rounded
        // after each signed addition, but the quantity is not.
        const double sign = q.value(11).toBool() ? -1 : 1;
        const double miktar = q.value(5).toDouble();
        const InvoiceLineFigures f = invoiceLineFigures(
            q.value(6).toDouble(), miktar, q.value(7).toDouble(), q.value(8).toDouble(),
            q.value(9).toDouble(), q.value(10).toDouble());
        s.miktar += sign * miktar;
        s.net = RoundCents(s.net + sign * f.netTutar);
        s.vergi = RoundCents(s.vergi + sign * f.vergi);
        s.tutar = RoundCents(s.tutar + sign * f.tutar);
    }
    // The pointers point into byStock, which lives until the table is built.
    std::vector<const Sold *> rows;
    for (const auto &[stokno, s] : byStock)
        rows.push_back(&s);
    // Higher quantity comes first, with ties broken by higher net. stable_sort keeps stock-number
    // order for full ties. Stocks whose returns outweigh their sales get a negative quantity and
    // sort last.
    std::stable_sort(rows.begin(), rows.end(), [](const Sold *a, const Sold *b) {
        if (a->miktar != b->miktar)
            return a->miktar > b->miktar;
        return a->net > b->net;
    });
    DataTable t({textColumn("BARKOD", 50), textColumn("KOD", 50), textColumn("ADI", 100),
                 textColumn("DEPARTMAN", 50), floatColumn("MIKTAR"), floatColumn("NETTUTAR"),
                 floatColumn("TLVERGI"), floatColumn("TUTAR")});
    for (const Sold *s : rows) {
        t.appendText(QStringView(s->barkod));
        t.appendText(QStringView(s->kod));
        t.appendText(QStringView(s->adi));
        t.appendText(QStringView(s->departman));
        t.appendDouble(s->miktar);
        t.appendDouble(s->net);
        t.appendDouble(s->vergi);
        t.appendDouble(s->tutar);
        t.endRow();
    }
    t.squeeze();
    ctx.setResult(std::move(t));
}

} // namespace

void registerSalesmanMethods()
{
    // Binds each of the seven method ids to its handler on the dispatcher singleton.
    auto &d = CallDispatcher::instance();
    d.add(MethodId::CariAra, cariAra);
    d.add(MethodId::CariSepetVer, cariSepetVer);
    d.add(MethodId::SepetSayisi, sepetSayisi);
    d.add(MethodId::TusSonuclariVer, tusSonuclariVer);
    d.add(MethodId::RaporGetir, raporGetir);
    d.add(MethodId::RaporAlinanSiparisler, raporAlinanSiparisler);
    d.add(MethodId::RaporEnCokSatilanStoklar, raporEnCokSatilanStoklar);
}
