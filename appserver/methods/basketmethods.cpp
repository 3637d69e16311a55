// Basket: lines, selection, deletion. Every change runs in one write transaction and
// answers 1; a refused change throws and leaves the basket as it was.

#include "calldispatcher.h"
#include "database.h"
#include "daycount.h"
#include "dealerchecks.h"
#include "errors.h"
#include "linetables.h"
#include "pricing.h"
#include "sqlsupport.h"

#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

struct Stock
{
    int stokno = 0;
    QString barkod, adi;
    double listeFiyat = 0, kampFiyat = 0, kdv = 0;
};

// The stock priced on the account's price list.
Stock requireStock(QSqlDatabase db, int stokno, const Account &account)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT s.barkod, s.adi, %1, s.kampfiyat, s.kdv, s.aktif, s.kod FROM stoklar s"
                             " WHERE s.stokno = ?")
                  .arg(listPriceOf(account.priceList, QStringLiteral("s"))));
    q.addBindValue(stokno);
    database::exec(q);
    if (!q.next())
        throw RemoteError(QStringLiteral("Stok bulunamadı: %1").arg(stokno));
    // The distributor's catalogue no longer lists it: no new or changed lines of it.
    if (q.value(5).toInt() != 1)
        throw RemoteError(QStringLiteral("Bu ürün artık satılmıyor: %1").arg(q.value(6).toString()));
    return {stokno, q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(),
            q.value(3).toDouble(), q.value(4).toDouble()};
}

// The values SepetEkle2 and SepetGuncelle2 share, checked before anything is written.
struct LineInput
{
    std::unique_ptr<TSonucBilgisi> session;
    int carino = 0, verenid = 0;
    double miktar = 0, kdv = 0, fiyat = 0;
    DiscountRates rates{};
};

LineInput readLineInput(const CallContext &ctx)
{
    LineInput in;
    in.session = requireSession(ctx, 0);
    in.carino = ctx.integer(1);
    requireSameAccount(*in.session, in.carino);
    in.miktar = requireQuantity(ctx.number(5));
    in.kdv = requireVat(ctx.number(6));
    in.fiyat = requirePrice(ctx.number(7));
    in.rates = requireRates(ctx.number(8), ctx.number(11), ctx.number(12), ctx.number(13));
    in.verenid = ctx.integer(9);
    requireSameUser(*in.session, in.verenid);
    return in;
}

// The figures a line already carries (a salesman may have set them for the dealer).
struct LineFigures
{
    double fiyat = 0;
    DiscountRates rates{};
    double kdv = 0, miktar = 0;
};

constexpr double tolerance = 1e-6; // the client sends back the figures it was given

bool noBetterThan(const LineInput &in, double fiyat, const DiscountRates &rates)
{
    if (in.fiyat < fiyat - tolerance)
        return false;
    for (size_t i = 0; i < in.rates.size(); ++i)
        if (std::max(in.rates[i], 0.0) > std::max(rates[i], 0.0) + tolerance)
            return false;
    return true;
}

bool sameFigures(const LineInput &in, const LineFigures &line)
{
    return std::abs(in.fiyat - line.fiyat) <= tolerance &&
           std::equal(in.rates.begin(), in.rates.end(), line.rates.begin(),
                      [](double a, double b) { return std::abs(std::max(a, 0.0) - std::max(b, 0.0)) <= tolerance; }) &&
           std::abs(in.kdv - line.kdv) <= tolerance;
}

// A dealer orders at the price the catalogue gives him (list price and his rates, or the
// campaign price) or a less favourable one, at the stock's VAT rate (the client sends it
// as a whole number). A line that carries figures of its own (a salesman's price) keeps
// them while the dealer only lowers its quantity. A salesman sets his own price.
void requireDealerPrice(const User &user, const Account &account, const Stock &stock,
                        const LineInput &in, const std::optional<LineFigures> &current = {})
{
    if (user.musteriTipi == 1 || user.musteriTipi == 2)
        return;
    const StockPrice p = priceStock(stock.listeFiyat, stock.kampFiyat, stock.kdv, account.rates);
    if (noBetterThan(in, p.fiyat, p.rates) && std::abs(in.kdv - stock.kdv) < 1)
        return;
    if (current && sameFigures(in, *current) && in.miktar <= current->miktar + tolerance)
        return;
    throw RemoteError(
        QStringLiteral("%1: bayi fiyatından düşük fiyat, daha yüksek iskonto ya da başka KDV "
                       "verilemez (fiyat %2, iskonto %3, KDV %4)")
            .arg(stock.adi)
            .arg(p.fiyat, 0, 'f', 2)
            .arg(p.indirimYazi)
            .arg(stock.kdv));
}

void bindAmounts(QSqlQuery &q, const LineInput &in)
{
    const LineAmounts a = lineAmounts(in.fiyat, in.miktar, in.rates, in.kdv);
    q.addBindValue(in.miktar);
    q.addBindValue(in.kdv);
    q.addBindValue(in.fiyat);
    for (const double r : in.rates)
        q.addBindValue(r);
    q.addBindValue(a.tutar);
    q.addBindValue(a.indirimTutar);
    q.addBindValue(a.netTutar);
    q.addBindValue(a.netBirimFiyat);
    q.addBindValue(a.vergiTutari);
    q.addBindValue(a.kdvliTutar);
}

// The barcode and name of a new line are the catalogue's own; the texts the client sends
// are what its list showed and may be stale.
void sepetEkle2(CallContext &ctx)
{
    const LineInput in = readLineInput(ctx);
    const int stokno = ctx.integer(2);
    const int k = ctx.integer(10) > 0 ? 1 : 0;
    QSqlDatabase db = ctx.db();
    WriteTransaction tx(db);
    tx.lockAccount(in.carino);
    const Account account = requireAccount(db, in.carino);
    const User user = requireUser(db, in.verenid);
    const Stock stock = requireStock(db, stokno, account);
    requireDealerPrice(user, account, stock, in);
    const QDateTime now = QDateTime::currentDateTime();

    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "INSERT INTO sepet (carino, stokno, barkod, stokadi, miktar, kdv, birimfiyat,"
        "                   ind1, ind2, ind3, ind4, tutar, indirimtutar, nettutar, netbirimfiyat,"
        "                   vergitutari, kdvlitutar, k, sec, verenidno, veren, tarih, saat)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)"));
    q.addBindValue(in.carino);
    q.addBindValue(stokno);
    q.addBindValue(stock.barkod);
    q.addBindValue(stock.adi);
    bindAmounts(q, in);
    q.addBindValue(k);
    q.addBindValue(user.sirano);
    q.addBindValue(user.adi);
    q.addBindValue(toDayCount(now));
    q.addBindValue(now.time().toString(QStringLiteral("HH:mm:ss")));
    database::exec(q);
    tx.commit();
    ctx.setResult(qint64(1));
}

// Changes quantity, VAT rate, unit price and rates of a line of the session's account; the
// line keeps its stock, its date and its selection. stokno 0 means "the line's own stock".
void sepetGuncelle2(CallContext &ctx)
{
    const LineInput in = readLineInput(ctx);
    const int stokno = ctx.integer(2);
    const int sepetSirano = ctx.integer(10);
    QSqlDatabase db = ctx.db();
    WriteTransaction tx(db);
    tx.lockAccount(in.carino);
    const Account account = requireAccount(db, in.carino);
    const User user = requireUser(db, in.verenid);

    QSqlQuery line(db);
    line.prepare(QStringLiteral("SELECT stokno, birimfiyat, ind1, ind2, ind3, ind4, kdv, miktar"
                                " FROM sepet WHERE sirano = ? AND carino = ?"));
    line.addBindValue(sepetSirano);
    line.addBindValue(in.carino);
    database::exec(line);
    if (!line.next())
        throw RemoteError(QStringLiteral("Sepet satırı bulunamadı: %1").arg(sepetSirano));
    if (stokno != 0 && stokno != line.value(0).toInt())
        throw RemoteError(QStringLiteral("Sepet satırı %1 stok %2 için değil").arg(sepetSirano).arg(stokno));
    LineFigures current{line.value(1).toDouble(), {}, line.value(6).toDouble(), line.value(7).toDouble()};
    for (int i = 0; i < 4; ++i)
        current.rates[size_t(i)] = line.value(2 + i).toDouble();
    const int lineStock = line.value(0).toInt();
    line.finish();
    requireDealerPrice(user, account, requireStock(db, lineStock, account), in, current);

    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "UPDATE sepet SET miktar = ?, kdv = ?, birimfiyat = ?, ind1 = ?, ind2 = ?, ind3 = ?, ind4 = ?,"
        "       tutar = ?, indirimtutar = ?, nettutar = ?, netbirimfiyat = ?, vergitutari = ?,"
        "       kdvlitutar = ?, verenidno = ?, veren = ?"
        " WHERE sirano = ?"));
    bindAmounts(q, in);
    q.addBindValue(user.sirano);
    q.addBindValue(user.adi);
    q.addBindValue(sepetSirano);
    database::exec(q);
    tx.commit();
    ctx.setResult(qint64(1));
}

void sepetVer2(CallContext &ctx)
{
    const int carino = ctx.integer(0);
    requireAccount(ctx.db(), carino);
    ctx.setResult(basketTable(ctx.db(), carino));
}

void sepetSecimGuncelle(CallContext &ctx)
{
    const int sirano = ctx.integer(0);
    const int secim = ctx.integer(1);
    if (secim != 0 && secim != 1)
        throw RemoteError(QStringLiteral("Geçersiz seçim: %1 (0 ya da 1 olmalı)").arg(secim));
    QSqlDatabase db = ctx.db();
    WriteTransaction tx(db);
    // A tick decides what an order being sent takes: it waits for the account's sends.
    QSqlQuery account = database::query(db, QStringLiteral("SELECT carino FROM sepet WHERE sirano = ?"), {sirano});
    if (!account.next())
        throw RemoteError(QStringLiteral("Sepet satırı bulunamadı: %1").arg(sirano));
    tx.lockAccount(account.value(0).toInt());
    account.finish();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE sepet SET sec = ? WHERE sirano = ?"));
    q.addBindValue(secim);
    q.addBindValue(sirano);
    database::exec(q);
    if (q.numRowsAffected() != 1)
        throw RemoteError(QStringLiteral("Sepet satırı bulunamadı: %1").arg(sirano));
    tx.commit();
}

// aciklamam names the line for the log ("barcode-name"); the line itself is the key.
void sepetSatirSil(CallContext &ctx)
{
    const auto session = requireSession(ctx, 0);
    const int satirno = ctx.integer(1);
    QSqlDatabase db = ctx.db();
    WriteTransaction tx(db);
    tx.lockAccount(session->CARINO());
    requireAccount(db, session->CARINO());
    const User user = requireUser(db, session->Sirano());
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM sepet WHERE sirano = ? AND carino = ?"));
    q.addBindValue(satirno);
    q.addBindValue(session->CARINO());
    database::exec(q);
    if (q.numRowsAffected() != 1)
        throw RemoteError(QStringLiteral("Sepet satırı bulunamadı: %1").arg(satirno));
    tx.commit();
    qInfo().noquote() << QStringLiteral("basket line %1 of account %2 deleted by %3: %4")
                             .arg(satirno)
                             .arg(session->CARINO())
                             .arg(user.adi, ctx.text(2));
    ctx.setResult(qint64(1));
}

void sepetHepsiniSil(CallContext &ctx)
{
    const auto session = requireSession(ctx, 0);
    QSqlDatabase db = ctx.db();
    WriteTransaction tx(db);
    tx.lockAccount(session->CARINO());
    requireAccount(db, session->CARINO());
    requireUser(db, session->Sirano());
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM sepet WHERE carino = ?"));
    q.addBindValue(session->CARINO());
    database::exec(q);
    tx.commit();
    ctx.setResult(qint64(1));
}

} // namespace

void registerBasketMethods()
{
    auto &d = CallDispatcher::instance();
    d.add(MethodId::SepetEkle2, sepetEkle2);
    d.add(MethodId::SepetGuncelle2, sepetGuncelle2);
    d.add(MethodId::SepetVer2, sepetVer2);
    d.add(MethodId::SepetSecimGuncelle, sepetSecimGuncelle);
    d.add(MethodId::SepetSatirSil, sepetSatirSil);
    d.add(MethodId::SepetHepsiniSil, sepetHepsiniSil);
}
