// Catalogue: stock search, new and campaign lists, each priced for the dealer.

#include "calldispatcher.h"
#include "database.h"
#include "dealerchecks.h"
#include "numberpattern.h"
#include "pricing.h"
#include "searchindex.h"
#include "sqlsupport.h"

#include <QSqlQuery>

namespace {

// The stock rows of the three lists; one column set, so a row opens the same stock detail
// whichever list it came from.
const QList<ColumnDef> &stockColumns()
{
    static const QList<ColumnDef> columns{
        intColumn("DURUM"),        textColumn("OEM1"),          textColumn("OEM2"),
        textColumn("OEM3"),        textColumn("BARKOD"),        textColumn("ADI", 200),
        textColumn("OEM4"),        intColumn("STOK_STOKNO"),    textColumn("URETICIKODU"),
        intColumn("BARKOD_BARKODNO"), textColumn("DIGERADI", 200), textColumn("DPKOD"),
        textColumn("OEMNO"),       textColumn("BIRIM", 20),     textColumn("OZELKOD"),
        textColumn("MARKA"),       floatColumn("FIYAT"),        textColumn("MODEL", 200),
        textColumn("ANAGRUP"),     floatColumn("KALAN"),        textColumn("PKOD"),
        floatColumn("KDV"),        floatColumn("ALINANSIPARIS"), floatColumn("VERILENSIPARIS"),
        floatColumn("LISTEFIYAT1"), floatColumn("KAMPFIYAT"),   floatColumn("ESKIFIYAT"),
        intColumn("RESIM"),        intColumn("Y"),              intColumn("K"),
        textColumn("INDIRIMYAZI"), floatColumn("INDIRIM"),      textColumn("FINISHKOD"),
        floatColumn("NETFIYAT"),   floatColumn("KDVDAHIL"),     floatColumn("IND1"),
        floatColumn("IND2"),       floatColumn("IND3"),         floatColumn("IND4"),
    };
    return columns;
}

// Stocks chosen by where (on s = stoklar) with its bound values, priced for account.
DataTable stockTable(QSqlDatabase db, const Account &account, const QString &where,
                     const QVariantList &values)
{
    QSqlQuery q = database::query(
        db,
        QStringLiteral(
            "SELECT s.durum, s.oem1, s.oem2, s.oem3, s.barkod, s.adi, s.oem4, s.stokno,"
            "       s.ureticikodu, s.barkodno, s.digeradi, s.dpkod, s.oemno, s.birim, s.ozelkod,"
            "       s.marka, s.model, s.anagrup, s.kalan, s.pkod, s.kdv, s.alinansiparis,"
            "       s.verilensiparis, s.listefiyat, s.kampfiyat, s.yeni, s.finishkod,"
            "       EXISTS (SELECT 1 FROM stokresimleri p WHERE p.stokno = s.stokno)"
            "  FROM stoklar s WHERE %1"
            " ORDER BY s.kalan DESC, s.adi, s.stokno")
            .arg(where),
        values);

    DataTable t(stockColumns());
    while (q.next()) {
        const double listeFiyat = q.value(23).toDouble();
        const double kampFiyat = q.value(24).toDouble();
        const double kdv = q.value(20).toDouble();
        const StockPrice p = priceStock(listeFiyat, kampFiyat, kdv, account.rates);
        const double indirim =
            listeFiyat > 0 ? RoundCents((listeFiyat - p.netFiyat) * 100 / listeFiyat) : 0;
        for (int c = 0; c <= 15; ++c) // DURUM .. MARKA, as selected
            appendCell(t, q.value(c));
        t.appendDouble(p.fiyat);
        appendCell(t, q.value(16)); // MODEL
        appendCell(t, q.value(17)); // ANAGRUP
        appendCell(t, q.value(18)); // KALAN
        appendCell(t, q.value(19)); // PKOD
        t.appendDouble(kdv);
        appendCell(t, q.value(21)); // ALINANSIPARIS
        appendCell(t, q.value(22)); // VERILENSIPARIS
        t.appendDouble(listeFiyat);
        t.appendDouble(p.kampanyali ? kampFiyat : 0);
        t.appendDouble(listeFiyat); // ESKIFIYAT: the price before any campaign
        t.appendInt(q.value(27).toInt());
        t.appendInt(q.value(25).toInt() ? 1 : 0);
        t.appendInt(p.kampanyali);
        t.appendText(QStringView(p.indirimYazi));
        t.appendDouble(indirim);
        appendCell(t, q.value(26)); // FINISHKOD
        t.appendDouble(p.netFiyat);
        t.appendDouble(p.kdvDahil);
        for (const double r : p.rates)
            t.appendDouble(r);
        t.endRow();
    }
    t.squeeze();
    return t;
}

Account sessionAccount(const CallContext &ctx, int position)
{
    const auto session = requireSession(ctx, position);
    return requireAccount(ctx.db(), session->CARINO());
}

void trelvanStokAraGetir(CallContext &ctx)
{
    const Account account = sessionAccount(ctx, 1);
    // Every word must occur, as typed or with the separators of a code left out.
    QStringList conditions;
    QVariantList values;
    for (const QString &word : searchWords(ctx.text(0))) {
        const QString compact = compactCode(word);
        // The index narrows the stocks to look at; the word is still checked on each.
        if (const QString match = searchindex::matchOf(word, compact); !match.isEmpty()) {
            conditions << QStringLiteral("s.stokno IN (SELECT rowid FROM stoklar_ara WHERE stoklar_ara MATCH ?)");
            values << match;
        }
        if (compact.isEmpty()) {
            conditions << QStringLiteral("instr(s.arama, ?) > 0");
            values << word;
            continue;
        }
        conditions << QStringLiteral(
            "(instr(s.arama, ?) > 0 OR instr(replace(replace(replace(replace(s.arama, ' ', ''),"
            " '-', ''), '.', ''), '/', ''), ?) > 0)");
        values << word << compact;
    }
    if (conditions.isEmpty()) // a blank text finds nothing rather than the whole catalogue
        conditions << QStringLiteral("0");
    ctx.setResult(stockTable(ctx.db(), account, conditions.join(QStringLiteral(" AND ")), values));
}

void yenilerVer2(CallContext &ctx)
{
    const Account account = requireAccount(ctx.db(), ctx.integer(0));
    ctx.setResult(stockTable(ctx.db(), account, QStringLiteral("s.yeni <> 0"), {}));
}

// The campaign list is the same for every user type; which columns a type sees is the
// client's concern.
void kampanyaliVer2(CallContext &ctx)
{
    const Account account = requireAccount(ctx.db(), ctx.integer(0));
    ctx.setResult(stockTable(ctx.db(), account, QStringLiteral("s.kampfiyat > 0"), {}));
}

} // namespace

void registerCatalogMethods()
{
    auto &d = CallDispatcher::instance();
    d.add(MethodId::TrelvanStokAraGetir, trelvanStokAraGetir);
    d.add(MethodId::YenilerVer2, yenilerVer2);
    d.add(MethodId::KampanyaliVer2, kampanyaliVer2);
}
