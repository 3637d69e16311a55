// Orders: the choices of delivery and cargo, saving the ticked basket lines as an order,
// the order history and details, and the outstanding balances.

#include "calldispatcher.h"
#include "database.h"
#include "daycount.h"
#include "dealerchecks.h"
#include "errors.h"
#include "linetables.h"
#include "ordertotals.h"
#include "numberpattern.h"
#include "pricing.h"
#include "sqlsupport.h"

#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The order states used here: a new order is written as 1, and 8 keeps cancelled orders out of the
// balances and out of balance changes.
constexpr int durumAlindi = 1;
constexpr int durumIptal = 8;

// True when the query returns at least one row; used for every existence check in this file.
bool exists(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    return database::query(db, sql, values).next();
}

// Delivery types, cargo types: the id, then the name.
void idNameList(CallContext &ctx, const char *table)
{
    QSqlQuery q(ctx.db());
    // The table name goes into the SQL text, since names cannot be bound; the only callers pass
    // the fixed names teslimtipleri and kargotipleri.
    q.prepare(QStringLiteral("SELECT sirano, adi FROM %1 ORDER BY sirano").arg(QLatin1StringView(table)));
    ctx.setResult(tableFromQuery(q, {intColumn("SIRANO"), textColumn("ADI")}));
}

void kargolarVer(CallContext &ctx)
{
    QSqlQuery q(ctx.db());
    q.prepare(QStringLiteral("SELECT adi, sirano, uyari, kargotipi FROM kargofirmalari"
                             " WHERE kargotipi = ? ORDER BY sirano"));
    // Argument 0 is the cargo type; only firms of that type are listed, in sirano order.
    q.addBindValue(ctx.integer(0));
    ctx.setResult(tableFromQuery(q, {textColumn("ADI"), intColumn("SIRANO"), textColumn("UYARI", 500),
                                     intColumn("KARGOTIPI")}));
}

// The ticked lines of the account become one order: the lines move from the basket to
// the order, the stocks' quantities on customer orders grow, all in one transaction.
// Nothing ticked, or a delivery type, cargo type or firm that does not fit: false, and
// nothing changes.
void siparisKaydet(CallContext &ctx)
{
    // Argument 0 is the session; the account in argument 1 and the ordering user in argument 5
    // must be the session's own, or the call throws before any database work.
    const auto session = requireSession(ctx, 0);
    const int carino = ctx.integer(1);
    const int teslim = ctx.integer(2);
    const int kargo = ctx.integer(3);
    const QString aciklama = ctx.text(4);
    const int verenid = ctx.integer(5);
    const int firma = ctx.integer(6);
    requireSameAccount(*session, carino);
    requireSameUser(*session, verenid);

    QSqlDatabase db = ctx.db();
    WriteTransaction tx(db);
    // The account is locked before the checks and before every write below; the early return that
    // follows comes before any write.
    tx.lockAccount(carino);
    const Account account = requireAccount(db, carino);
    const User user = requireUser(db, verenid);
    // The firm must belong to the chosen cargo type: firm 5 with kargotipi 2 fits only when kargo
    // is 2.
    const bool choicesFit =
        exists(db, QStringLiteral("SELECT 1 FROM teslimtipleri WHERE sirano = ?"), {teslim}) &&
        exists(db, QStringLiteral("SELECT 1 FROM kargotipleri WHERE sirano = ?"), {kargo}) &&
        exists(db, QStringLiteral("SELECT 1 FROM kargofirmalari WHERE sirano = ? AND kargotipi = ?"),
               {firma, kargo});
    // Only ticked basket lines (sec = 1) are saved, so an account with nothing ticked gets false,
    // the same answer as a choice that does not fit.
    if (!choicesFit || !exists(db, QStringLiteral("SELECT 1 FROM sepet WHERE carino = ? AND sec = 1"), {carino})) {
        ctx.setResult(false);
        return;
    }

    // The stocks of the ticked lines are locked before their alinansiparis is raised below.
    tx.lockStocks(QStringLiteral("SELECT stokno FROM sepet WHERE carino = ? AND sec = 1"), {carino});
    const QDateTime now = QDateTime::currentDateTime();
    QSqlQuery order(db);
    // The currency comes from the account and kurtl is written as 1; the order's totals are not
    // written here but by recomputeOrderTotals once the lines exist.
    order.prepare(QStringLiteral(
        "INSERT INTO siparisler (carino, tarih, saat, teslimid, kargoid, kargofirmaid, durum,"
        "                        verenidno, veren, sizinmesaj, kur, kurtl)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"));
    order.addBindValue(carino);
    // tarih is stored as a day count and saat as HH:mm:ss text, both taken from the one moment in
    // now.
    order.addBindValue(toDayCount(now));
    order.addBindValue(now.time().toString(QStringLiteral("HH:mm:ss")));
    order.addBindValue(teslim);
    order.addBindValue(kargo);
    order.addBindValue(firma);
    order.addBindValue(durumAlindi);
    order.addBindValue(user.sirano);
    order.addBindValue(user.adi);
    order.addBindValue(aciklama);
    order.addBindValue(account.kur);
    database::exec(order);
    // The new order number ties together the line copy, the stock update, the totals and the
    // export queue below.
    const int idno = order.lastInsertId().toInt();

    QSqlQuery lines(db);
    // One INSERT ... SELECT copies every ticked line in basket order; the basket line's sirano
    // becomes sepetsirano, and birimfiyat fills both birimfiyat and ilkfiyat, so a line's first
    // price is the price it was ordered at.
    lines.prepare(QStringLiteral(
        "INSERT INTO siparissatirlari (idno, sepetsirano, stokno, barkod, stokadi, miktar, kdv,"
        "       birimfiyat, ilkfiyat, ind1, ind2, ind3, ind4, k, tutar, indirimtutar, nettutar,"
        "       netbirimfiyat, vergitutari, kdvlitutar, verenidno, veren, tarih, saat)"
        " SELECT ?, sirano, stokno, barkod, stokadi, miktar, kdv, birimfiyat, birimfiyat, ind1,"
        "        ind2, ind3, ind4, k, tutar, indirimtutar, nettutar, netbirimfiyat, vergitutari,"
        "        kdvlitutar, verenidno, veren, tarih, saat"
        "   FROM sepet WHERE carino = ? AND sec = 1 ORDER BY sirano"));
    lines.addBindValue(idno);
    lines.addBindValue(carino);
    database::exec(lines);

    QSqlQuery stocks(db);
    // Each stock on the order grows by the sum of its lines: two lines of stock 7 with 3 and 2 add
    // 5 to its alinansiparis. It reads siparissatirlari, so it must run after the lines are
    // inserted.
    stocks.prepare(QStringLiteral(
        "UPDATE stoklar SET alinansiparis = alinansiparis +"
        "       (SELECT SUM(miktar) FROM siparissatirlari l WHERE l.idno = ? AND l.stokno = stoklar.stokno)"
        " WHERE stokno IN (SELECT stokno FROM siparissatirlari WHERE idno = ?)"));
    stocks.addBindValue(idno);
    stocks.addBindValue(idno);
    database::exec(stocks);

    QSqlQuery basket(db);
    // The ticked lines are deleted only after the copy above has read them.
    basket.prepare(QStringLiteral("DELETE FROM sepet WHERE carino = ? AND sec = 1"));
    basket.addBindValue(carino);
    database::exec(basket);

    // The order's totals are computed from the lines just written, inside the same transaction.
    recomputeOrderTotals(db, idno);
    // On its way to the ERP (export-orders), in the same transaction as the order itself.
    database::query(db, QStringLiteral("INSERT INTO siparisgiden (idno) VALUES (?)"), {idno});
    tx.commit();
    ctx.setResult(true);
}

void oncekiSiparisler(CallContext &ctx)
{
    const int carino = ctx.integer(0);
    // An unknown account throws here, before the history query runs.
    requireAccount(ctx.db(), carino);
    QSqlQuery q(ctx.db());
    q.prepare(QStringLiteral(
        "SELECT o.carino, o.idno, o.tarih, o.kur, o.kurtl, o.verenidno, kt.adi, t.adi, o.veren,"
        "       c.carikod, c.cariadi, o.vergi, o.nettutar, o.tutar, d.adi, kf.adi, o.sizinmesaj,"
        "       o.bizimmesaj, o.indirimtutar, o.saat, o.durum"
        "  FROM siparisler o JOIN cariler c ON c.carino = o.carino"
        "  LEFT JOIN kargotipleri kt ON kt.sirano = o.kargoid"
        "  LEFT JOIN teslimtipleri t ON t.sirano = o.teslimid"
        "  LEFT JOIN kargofirmalari kf ON kf.sirano = o.kargofirmaid"
        "  LEFT JOIN siparisdurumlari d ON d.durum = o.durum"
        " WHERE o.carino = ? ORDER BY o.tarih DESC, o.idno DESC"));
    q.addBindValue(carino);
    // The columns follow the select list one for one: KARGO is the cargo type's name, KARGOADI the
    // firm's, DURUM the state's name and DURUMNO its number. The left joins keep an order whose
    // type, firm or state has no row, with that name empty; newest orders come first, and idno
    // orders those of one day.
    ctx.setResult(tableFromQuery(
        q, {intColumn("CARINO"), intColumn("IDNO"), dateTimeColumn("TARIH"), textColumn("KUR", 10),
            floatColumn("KURTL"), intColumn("VERENIDNO"), textColumn("KARGO"), textColumn("TESLIM"),
            textColumn("VEREN"), textColumn("CARIKOD"), textColumn("CARIADI", 200), floatColumn("VERGI"),
            floatColumn("NETTUTAR"), floatColumn("TUTAR"), textColumn("DURUM"), textColumn("KARGOADI"),
            {QStringLiteral("VERENINNOTU"), FieldType::Memo, 0}, {QStringLiteral("ALANNOTU"), FieldType::Memo, 0},
            floatColumn("INDIRIMTUTAR"), textColumn("SAAT", 10), intColumn("DURUMNO")}));
}

void requireOrder(QSqlDatabase db, int carino, int idno)
{
    // An order number that exists but belongs to another account throws just like an unknown one.
    if (!exists(db, QStringLiteral("SELECT 1 FROM siparisler WHERE idno = ? AND carino = ?"), {idno, carino}))
        throw RemoteError(QStringLiteral("Sipariş bulunamadı: %1").arg(idno));
}

void siparisAyrintisi2(CallContext &ctx)
{
    const int carino = ctx.integer(0);
    const int idno = ctx.integer(1);
    requireOrder(ctx.db(), carino, idno);
    // Whole gives the figures of the ordered quantity, lines in line-number order.
    ctx.setResult(orderLineTable(ctx.db(), QStringLiteral("l.idno = ?"), {idno}, QStringLiteral("l.sirano"),
                                 OrderLines::Whole));
}

// carino 0 reads the footer of any account's order; an unknown order has no footer (null).
void siparisAytintisiDip(CallContext &ctx)
{
    const int carino = ctx.integer(0);
    const int idno = ctx.integer(1);
    QSqlQuery q(ctx.db());
    q.prepare(QStringLiteral(
        "SELECT d.adi, t.adi, kt.adi, kf.adi, o.veren, o.sizinmesaj, o.bizimmesaj, o.saticinotu"
        "  FROM siparisler o"
        "  LEFT JOIN siparisdurumlari d ON d.durum = o.durum"
        "  LEFT JOIN teslimtipleri t ON t.sirano = o.teslimid"
        "  LEFT JOIN kargotipleri kt ON kt.sirano = o.kargoid"
        "  LEFT JOIN kargofirmalari kf ON kf.sirano = o.kargofirmaid"
        " WHERE o.idno = ? AND (? = 0 OR o.carino = ?)"));
    // carino is bound twice: once for the zero test, once for the account match.
    q.addBindValue(idno);
    q.addBindValue(carino);
    q.addBindValue(carino);
    database::exec(q);
    if (!q.next()) {
        ctx.setRecordResult<TSiparisDipAyrinti>(nullptr);
        return;
    }
    TSiparisDipAyrinti dip;
    dip.SetDurumu(q.value(0).toString());
    dip.SetTeslimCinsi(q.value(1).toString());
    dip.SetKargoCinsi(q.value(2).toString());
    dip.SetKargo(q.value(3).toString());
    dip.SetVeren(q.value(4).toString());
    dip.SetSizinMesaj(q.value(5).toString());
    dip.SetBizimMesaj(q.value(6).toString());
    dip.SetSaticiNotu(q.value(7).toString());
    ctx.setRecordResult(&dip);
}

void tumSiparislerVer(CallContext &ctx)
{
    const int carino = ctx.integer(0);
    const int stokno = ctx.integer(1);
    requireAccount(ctx.db(), carino);
    // stokno 0 means every stock; a nonzero stokno must exist, or the call throws instead of
    // answering an empty list.
    if (stokno != 0 && !exists(ctx.db(), QStringLiteral("SELECT 1 FROM stoklar WHERE stokno = ?"), {stokno}))
        throw RemoteError(QStringLiteral("Stok bulunamadı: %1").arg(stokno));
    // stokno is bound twice, for the zero test and the match; the newest orders come first.
    ctx.setResult(orderLineTable(ctx.db(), QStringLiteral("o.carino = ? AND (? = 0 OR l.stokno = ?)"),
                                 {carino, stokno, stokno}, QStringLiteral("o.tarih DESC, l.idno DESC, l.sirano"),
                                 OrderLines::Whole));
}

// A balance is what an order line still has to deliver, on an order that was not cancelled.
void bakiyelerVer2(CallContext &ctx)
{
    const int carino = ctx.integer(0);
    requireAccount(ctx.db(), carino);
    // durumIptal is written into the text as a number, so only carino is bound; Outstanding gives
    // the figures of the quantity still to deliver, oldest order first.
    ctx.setResult(orderLineTable(ctx.db(),
                                 QStringLiteral("o.carino = ? AND o.durum <> %1 AND l.miktar > l.teslimedilen")
                                     .arg(durumIptal),
                                 {carino}, QStringLiteral("o.tarih, l.idno, l.sirano"), OrderLines::Outstanding));
}

// An order line as read before a balance change; rewriteLine compares the new figures against
// these.
struct BalanceLine
{
    int stokharNo = 0, idno = 0, stokno = 0;
    double miktar = 0, teslimedilen = 0, birimfiyat = 0, kdv = 0;
    DiscountRates rates{};
};

// The arguments every balance command shares: the session copy, stock, basket line and
// order line. Only users of type 2 change balances; the line must belong to the session's
// account and still be open. stokno and sepetsirano 0 mean "not given".
BalanceLine requireBalanceLine(const CallContext &ctx, const TSonucBilgisi &session)
{
    QSqlDatabase db = ctx.db();
    // The session's user, not the account, decides whether balances may change.
    const User user = requireUser(db, session.Sirano());
    if (user.musteriTipi != 2)
        throw RemoteError(QStringLiteral("%1 kullanıcısının bakiye değiştirme yetkisi yok").arg(user.adi));
    const int stokno = ctx.integer(1);
    const int sepetSirano = ctx.integer(2);
    const int stokharNo = ctx.integer(3);

    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "SELECT l.idno, l.stokno, l.sepetsirano, l.miktar, l.teslimedilen, l.birimfiyat, l.kdv,"
        "       l.ind1, l.ind2, l.ind3, l.ind4, o.durum"
        "  FROM siparissatirlari l JOIN siparisler o ON o.idno = l.idno"
        " WHERE l.sirano = ? AND o.carino = ?"));
    // The line is looked up by its number together with the session's account, so a line of
    // another account is reported as not found.
    q.addBindValue(stokharNo);
    q.addBindValue(session.CARINO());
    database::exec(q);
    if (!q.next())
        throw RemoteError(QStringLiteral("Sipariş satırı bulunamadı: %1").arg(stokharNo));
    BalanceLine b;
    b.stokharNo = stokharNo;
    b.idno = q.value(0).toInt();
    b.stokno = q.value(1).toInt();
    b.miktar = q.value(3).toDouble();
    b.teslimedilen = q.value(4).toDouble();
    b.birimfiyat = q.value(5).toDouble();
    b.kdv = q.value(6).toDouble();
    for (int i = 0; i < 4; ++i)
        b.rates[size_t(i)] = q.value(7 + i).toDouble();
    // The stock and basket line sent are checked against the line only when they are nonzero.
    if ((stokno != 0 && stokno != b.stokno) || (sepetSirano != 0 && sepetSirano != q.value(2).toInt()))
        throw RemoteError(QStringLiteral("Sipariş satırı %1 gönderilen stok ya da sepet satırıyla uyuşmuyor")
                              .arg(stokharNo));
    // Open means not cancelled and miktar above teslimedilen: 10 ordered with 10 delivered has no
    // balance.
    if (q.value(11).toInt() == durumIptal || b.miktar <= b.teslimedilen)
        throw RemoteError(QStringLiteral("Sipariş satırı %1 için açık bakiye yok").arg(stokharNo));
    return b;
}

// Writes the line's new quantity, price and rates with their amounts, and keeps the stock's
// quantity on customer orders and the order's totals in step.
void rewriteLine(QSqlDatabase db, const BalanceLine &old, double miktar, double birimfiyat,
                 const DiscountRates &rates)
{
    // A new quantity of 0 or less removes the line instead of updating it.
    if (miktar <= 0) {
        QSqlQuery del(db);
        del.prepare(QStringLiteral("DELETE FROM siparissatirlari WHERE sirano = ?"));
        del.addBindValue(old.stokharNo);
        database::exec(del);
    } else {
        // The amounts are recomputed from the new price, quantity and rates with the line's own
        // kdv, which never changes here.
        const LineAmounts a = lineAmounts(birimfiyat, miktar, rates, old.kdv);
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "UPDATE siparissatirlari SET miktar = ?, birimfiyat = ?, ind1 = ?, ind2 = ?, ind3 = ?,"
            "       ind4 = ?, tutar = ?, indirimtutar = ?, nettutar = ?, netbirimfiyat = ?,"
            "       vergitutari = ?, kdvlitutar = ?"
            " WHERE sirano = ?"));
        q.addBindValue(miktar);
        q.addBindValue(birimfiyat);
        for (const double r : rates)
            q.addBindValue(r);
        q.addBindValue(a.tutar);
        q.addBindValue(a.indirimTutar);
        q.addBindValue(a.netTutar);
        q.addBindValue(a.netBirimFiyat);
        q.addBindValue(a.vergiTutari);
        q.addBindValue(a.kdvliTutar);
        q.addBindValue(old.stokharNo);
        database::exec(q);
    }
    // The change in quantity still to deliver, which comes to miktar minus old.miktar: 10 ordered,
    // 4 delivered, new 6 gives (6-4)-(10-4) = -4, so alinansiparis drops by 4.
    const double change = (miktar - old.teslimedilen) - (old.miktar - old.teslimedilen);
    if (change != 0) {
        QSqlQuery stock(db);
        // Never below nothing (written without the two dialects' own max/greatest).
        stock.prepare(QStringLiteral("UPDATE stoklar SET alinansiparis = CASE WHEN alinansiparis + ? > 0"
                                     " THEN alinansiparis + ? ELSE 0 END WHERE stokno = ?"));
        // change is bound twice, for the test and for the new value.
        stock.addBindValue(change);
        stock.addBindValue(change);
        stock.addBindValue(old.stokno);
        database::exec(stock);
    }
    // The order's totals are recomputed after every rewrite, a deleted line included.
    recomputeOrderTotals(db, old.idno);
}

// Deleting a balance takes back what is still to deliver: the line keeps the delivered
// quantity, and goes when nothing was delivered.
void bakiyeDuzenle(CallContext &ctx)
{
    const auto session = requireSession(ctx, 0);
    QSqlDatabase db = ctx.db();
    WriteTransaction tx(db);
    tx.lockAccount(session->CARINO());
    const BalanceLine b = requireBalanceLine(ctx, *session);
    // The new quantity is what was delivered: 10 ordered with 4 delivered becomes 4 and the
    // stock's alinansiparis drops by 6; with nothing delivered the quantity is 0 and the line is
    // deleted.
    rewriteLine(db, b, b.teslimedilen, b.birimfiyat, b.rates);
    tx.commit();
    ctx.setResult(qint64(1));
}

// Bakiye is the new quantity still to deliver; the client sends it as Adet too.
void bakiyeDegistir(CallContext &ctx)
{
    const auto session = requireSession(ctx, 0);
    requireQuantity(ctx.number(4));
    const double bakiye = requireQuantity(ctx.number(5));
    QSqlDatabase db = ctx.db();
    WriteTransaction tx(db);
    tx.lockAccount(session->CARINO());
    const BalanceLine b = requireBalanceLine(ctx, *session);
    rewriteLine(db, b, b.teslimedilen + bakiye, b.birimfiyat, b.rates);
    tx.commit();
    ctx.setResult(qint64(1));
}

// The new unit price and a single discount rate replace the line's price and rates, as the
// price dialog computes its net price from one rate.
void bakiyeFiyatDegistir(CallContext &ctx)
{
    const auto session = requireSession(ctx, 0);
    const double fiyat = requirePrice(ctx.number(7));
    // Argument 7 is the new price and argument 8 the one rate; the other three rates are 0.
    const DiscountRates rates = requireRates(ctx.number(8), 0, 0, 0);
    QSqlDatabase db = ctx.db();
    WriteTransaction tx(db);
    tx.lockAccount(session->CARINO());
    const BalanceLine b = requireBalanceLine(ctx, *session);
    // The quantity is kept, so change in rewriteLine is 0 and the stock is not touched; only the
    // price, the rates and the amounts change.
    rewriteLine(db, b, b.miktar, fiyat, rates);
    tx.commit();
    ctx.setResult(qint64(1));
}

} // namespace

void registerOrderMethods()
{
    // Each method id is bound to its handler; the delivery and cargo type lists share idNameList
    // and differ only in the table.
    auto &d = CallDispatcher::instance();
    d.add(MethodId::TeslimVer, [](CallContext &ctx) { idNameList(ctx, "teslimtipleri"); });
    d.add(MethodId::KargoVer, [](CallContext &ctx) { idNameList(ctx, "kargotipleri"); });
    d.add(MethodId::KargolarVer, kargolarVer);
    d.add(MethodId::SiparisKaydet, siparisKaydet);
    d.add(MethodId::OncekiSiparisler, oncekiSiparisler);
    d.add(MethodId::SiparisAyrintisi2, siparisAyrintisi2);
    d.add(MethodId::SiparisAytintisiDip, siparisAytintisiDip);
    d.add(MethodId::TumSiparislerVer, tumSiparislerVer);
    d.add(MethodId::BakiyelerVer2, bakiyelerVer2);
    d.add(MethodId::BakiyeDuzenle, bakiyeDuzenle);
    d.add(MethodId::BakiyeDegistir, bakiyeDegistir);
    d.add(MethodId::BakiyeFiyatDegistir, bakiyeFiyatDegistir);
}
