/*
 * Keeps the order outbox, where each siparisgiden row carries an order's state, its send count,
 * its first and last send times in milliseconds, and the time of the ERP's answer. due() gathers
 * the orders to send with their lines, render() turns them into one JSON or CSV body named by
 * fileName(), and markSent() then counts the send. accept(), reject() and resend() record what
 * came back, refusing an answer that contradicts an earlier one. entries() and unacknowledged()
 * list the rows. States are the literal strings 'bekliyor', 'gonderildi', 'kabul' and 'red'.
 */
#include "orderoutbox.h"

#include "commandline.h"
#include "csvrecord.h"
#include "daycount.h"
#include "database.h"
#include "sqlsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlQuery>

namespace outbox {
namespace {

// Times are stored as milliseconds with 0 for never, so 0 or less becomes an invalid QDateTime
// rather than the epoch.
QDateTime fromMs(qint64 ms)
{
    return ms > 0 ? QDateTime::fromMSecsSinceEpoch(ms) : QDateTime();
}

// A figure for a machine: a decimal point, no grouping, no trailing zeros.
QString figure(double v)
{
    // Uses six fixed decimals with a point whatever the locale, then strips trailing zeros and a
    // bare point: 2.5 gives "2.5", and 100 gives "100.000000" and then "100". Values under
    // 0.0000005 come out as "0".
    return QString::number(v, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// The CSV header; its 27 names must stay in the same order as the cells appendCsv writes for each
// line.
const QStringList csvColumns{
    QStringLiteral("siparisno"), QStringLiteral("carikod"),   QStringLiteral("cariadi"),
    QStringLiteral("tarih"),     QStringLiteral("saat"),      QStringLiteral("teslim"),
    QStringLiteral("kargo"),     QStringLiteral("kargofirma"), QStringLiteral("mesaj"),
    QStringLiteral("veren"),     QStringLiteral("kur"),       QStringLiteral("gonderim"),
    QStringLiteral("satir"),     QStringLiteral("stokkod"),   QStringLiteral("stokadi"),
    QStringLiteral("barkod"),    QStringLiteral("miktar"),    QStringLiteral("birimfiyat"),
    QStringLiteral("ind1"),      QStringLiteral("ind2"),      QStringLiteral("ind3"),
    QStringLiteral("ind4"),      QStringLiteral("kdv"),       QStringLiteral("netbirimfiyat"),
    QStringLiteral("nettutar"),  QStringLiteral("kdvtutari"), QStringLiteral("kdvlitutar")};

// The JSON form nests the lines under "satirlar" with the four discount rates as one array. Unlike
// the CSV, it keeps the order's totals and gives the date and time as one ISO value.
QJsonObject toJson(const Order &o)
{
    QJsonArray lines;
    for (const Line &l : o.lines)
        lines.append(QJsonObject{{QStringLiteral("satir"), l.number},
                                 {QStringLiteral("stokkod"), l.stockCode},
                                 {QStringLiteral("stokadi"), l.stockName},
                                 {QStringLiteral("barkod"), l.barcode},
                                 {QStringLiteral("miktar"), l.quantity},
                                 {QStringLiteral("birimfiyat"), l.unitPrice},
                                 {QStringLiteral("indirimler"), QJsonArray{l.rates[0], l.rates[1], l.rates[2], l.rates[3]}},
                                 {QStringLiteral("kdv"), l.vat},
                                 {QStringLiteral("netbirimfiyat"), l.netUnitPrice},
                                 {QStringLiteral("nettutar"), l.net},
                                 {QStringLiteral("kdvtutari"), l.vatAmount},
                                 {QStringLiteral("kdvlitutar"), l.gross}});
    // gonderim is the count this send will have once markSent adds one, so an order never sent
    // shows 1.
    return {{QStringLiteral("siparisno"), o.number},
            {QStringLiteral("carikod"), o.dealerCode},
            {QStringLiteral("cariadi"), o.dealerName},
            {QStringLiteral("tarih"), o.when.toString(Qt::ISODate)},
            {QStringLiteral("teslim"), o.delivery},
            {QStringLiteral("kargo"), o.cargoType},
            {QStringLiteral("kargofirma"), o.cargoFirm},
            {QStringLiteral("mesaj"), o.message},
            {QStringLiteral("veren"), o.orderedBy},
            {QStringLiteral("kur"), o.currency},
            {QStringLiteral("gonderim"), o.deliveries + 1},
            {QStringLiteral("tutar"), o.amount},
            {QStringLiteral("indirimtutar"), o.discount},
            {QStringLiteral("nettutar"), o.net},
            {QStringLiteral("vergi"), o.vat},
            {QStringLiteral("satirlar"), lines}};
}

// Writes one CSV record per order line and repeats the order's fields on each, so an order without
// lines adds nothing to the file.
void appendCsv(QByteArray &out, const Order &o)
{
    for (const Line &l : o.lines) {
        const QStringList cells{QString::number(o.number),
                                o.dealerCode,
                                o.dealerName,
                                o.when.date().toString(Qt::ISODate),
                                o.when.time().toString(QStringLiteral("HH:mm:ss")),
                                o.delivery,
                                o.cargoType,
                                o.cargoFirm,
                                o.message,
                                o.orderedBy,
                                o.currency,
                                QString::number(o.deliveries + 1),
                                QString::number(l.number),
                                l.stockCode,
                                l.stockName,
                                l.barcode,
                                figure(l.quantity),
                                figure(l.unitPrice),
                                figure(l.rates[0]),
                                figure(l.rates[1]),
                                figure(l.rates[2]),
                                figure(l.rates[3]),
                                figure(l.vat),
                                figure(l.netUnitPrice),
                                figure(l.net),
                                figure(l.vatAmount),
                                figure(l.gross)};
        out += csvRecord(cells);
    }
}

// An order's state in the outbox, or a refusal naming it.
QString requireState(QSqlDatabase db, qint64 number)
{
    const QString state = stateOf(db, number);
    // stateOf gives an empty string for an order with no outbox row, so accept, reject and resend
    // refuse unknown numbers before any update.
    if (state.isEmpty())
        throw admin::Refusal(QStringLiteral("order %1 is not in the outbox").arg(number));
    return state;
}

} // namespace

QString stateOf(QSqlDatabase db, qint64 number)
{
    QSqlQuery q = database::query(db, QStringLiteral("SELECT durum FROM siparisgiden WHERE idno = ?"), {number});
    return q.next() ? q.value(0).toString() : QString();
}

QList<Order> due(QSqlDatabase db, qint64 resendAfterMs, qint64 nowMs)
{
    // Picks orders in state 'bekliyor', and those in 'gonderildi' last sent at or before now minus
    // resendAfterMs: with resendAfterMs 600000 and now 1000000, the cutoff is 400000. The inner
    // join to cariler leaves out orders whose carino has no dealer row.
    QSqlQuery q = database::query(
        db,
        QStringLiteral("SELECT o.idno, c.carikod, c.cariadi, o.tarih, o.saat, COALESCE(t.adi, ''), COALESCE(kt.adi, ''),"
                       "       COALESCE(kf.adi, ''), o.sizinmesaj, o.veren, o.kur, o.tutar, o.indirimtutar,"
                       "       o.nettutar, o.vergi, g.gonderim"
                       "  FROM siparisgiden g JOIN siparisler o ON o.idno = g.idno"
                       "  JOIN cariler c ON c.carino = o.carino"
                       "  LEFT JOIN teslimtipleri t ON t.sirano = o.teslimid"
                       "  LEFT JOIN kargotipleri kt ON kt.sirano = o.kargoid"
                       "  LEFT JOIN kargofirmalari kf ON kf.sirano = o.kargofirmaid"
                       " WHERE g.durum = 'bekliyor' OR (g.durum = 'gonderildi' AND g.songonderim <= ?)"
                       " ORDER BY o.idno"),
        {nowMs - resendAfterMs});
    QList<Order> orders;
    while (q.next()) {
        Order o;
        o.number = q.value(0).toLongLong();
        o.dealerCode = q.value(1).toString();
        o.dealerName = q.value(2).toString();
        // The date comes from the stored day count and the time from the HH:mm:ss text in saat.
        o.when = QDateTime(fromDayCount(q.value(3).toDouble()).date(),
                           QTime::fromString(q.value(4).toString(), QStringLiteral("HH:mm:ss")));
        o.delivery = q.value(5).toString();
        o.cargoType = q.value(6).toString();
        o.cargoFirm = q.value(7).toString();
        o.message = q.value(8).toString();
        o.orderedBy = q.value(9).toString();
        o.currency = q.value(10).toString();
        o.amount = q.value(11).toDouble();
        o.discount = q.value(12).toDouble();
        o.net = q.value(13).toDouble();
        o.vat = q.value(14).toDouble();
        o.deliveries = q.value(15).toInt();
        orders.append(o);
    }
    // Releases the header query's result before the per-order line queries run on the same
    // connection.
    q.finish();
    for (Order &o : orders) {
        // Only lines whose stokno is found in stoklar are read, in sirano order.
        QSqlQuery l = database::query(
            db,
            QStringLiteral("SELECT s.kod, l.stokadi, l.barkod, l.miktar, l.birimfiyat, l.ind1, l.ind2, l.ind3, l.ind4,"
                           "       l.kdv, l.netbirimfiyat, l.nettutar, l.vergitutari, l.kdvlitutar"
                           "  FROM siparissatirlari l JOIN stoklar s ON s.stokno = l.stokno"
                           " WHERE l.idno = ? ORDER BY l.sirano"),
            {o.number});
        while (l.next()) {
            Line line;
            // Lines are numbered 1, 2, 3 in the order read, not by their stored sirano, so gaps in
            // sirano do not show.
            line.number = int(o.lines.size()) + 1;
            line.stockCode = l.value(0).toString();
            line.stockName = l.value(1).toString();
            line.barcode = l.value(2).toString();
            line.quantity = l.value(3).toDouble();
            line.unitPrice = l.value(4).toDouble();
            for (int i = 0; i < 4; ++i)
                line.rates[size_t(i)] = l.value(5 + i).toDouble();
            line.vat = l.value(9).toDouble();
            line.netUnitPrice = l.value(10).toDouble();
            line.net = l.value(11).toDouble();
            line.vatAmount = l.value(12).toDouble();
            line.gross = l.value(13).toDouble();
            o.lines.append(line);
        }
    }
    return orders;
}

QString fileName(const Order &order, Format format)
{
    // Order 42 gives "siparis-42.csv" or "siparis-42.json".
    return QStringLiteral("siparis-%1.%2").arg(order.number).arg(format == Format::Csv ? QStringLiteral("csv")
                                                                                       : QStringLiteral("json"));
}

QByteArray render(const QList<Order> &orders, Format format)
{
    // A single order renders as a bare JSON object and any other count as an array, so an empty
    // list gives "[]" and a reader must accept both shapes.
    if (format == Format::Json) {
        if (orders.size() == 1)
            return QJsonDocument(toJson(orders.first())).toJson(QJsonDocument::Indented);
        QJsonArray all;
        for (const Order &o : orders)
            all.append(toJson(o));
        return QJsonDocument(all).toJson(QJsonDocument::Indented);
    }
    // The CSV always starts with the header, even when there are no orders.
    QByteArray out = csvRecord(csvColumns);
    for (const Order &o : orders)
        appendCsv(out, o);
    return out;
}

void markSent(QSqlDatabase db, const QList<qint64> &numbers, qint64 nowMs)
{
    // Each number gets one more send and a new last send time. The first send time is set only
    // while it is still 0, and only 'bekliyor' moves to 'gonderildi', so a resent order keeps its
    // state. Numbers without an outbox row update nothing.
    for (const qint64 number : numbers)
        database::query(db,
                        QStringLiteral("UPDATE siparisgiden SET gonderim = gonderim + 1, songonderim = ?,"
                                       " ilkgonderim = CASE WHEN ilkgonderim = 0 THEN ? ELSE ilkgonderim END,"
                                       " durum = CASE WHEN durum = 'bekliyor' THEN 'gonderildi' ELSE durum END"
                                       " WHERE idno = ?"),
                        {nowMs, nowMs, number});
}

void accept(QSqlDatabase db, qint64 number, const QString &erpNumber, qint64 nowMs)
{
    const QString state = requireState(db, number);
    // Refuses only an order already in 'red'; accepting twice is allowed and overwrites the answer
    // time.
    if (state == QLatin1String("red"))
        throw admin::Refusal(QStringLiteral("order %1 was rejected by the ERP already").arg(number));
    database::query(db, QStringLiteral("UPDATE siparisgiden SET durum = 'kabul', yanit = ? WHERE idno = ?"),
                    {nowMs, number});
    // The ERP's own number is written to the order only when one is given, so an accept without it
    // keeps any earlier one.
    if (!erpNumber.isEmpty())
        database::query(db, QStringLiteral("UPDATE siparisler SET erpsiparisno = ? WHERE idno = ?"), {erpNumber, number});
}

void reject(QSqlDatabase db, qint64 number, const QString &reason, qint64 nowMs)
{
    const QString state = requireState(db, number);
    // The mirror of accept: only an order already in 'kabul' is refused.
    if (state == QLatin1String("kabul"))
        throw admin::Refusal(QStringLiteral("order %1 was accepted by the ERP already").arg(number));
    database::query(db, QStringLiteral("UPDATE siparisgiden SET durum = 'red', neden = ?, yanit = ? WHERE idno = ?"),
                    {notNull(reason), nowMs, number});
}

void resend(QSqlDatabase db, qint64 number)
{
    requireState(db, number);
    // Any existing order goes back to 'bekliyor' with its answer time cleared, while its send
    // count and first send time stay, so the next due() picks it up at once.
    database::query(db, QStringLiteral("UPDATE siparisgiden SET durum = 'bekliyor', yanit = 0 WHERE idno = ?"), {number});
}

namespace {

QList<Entry> entriesWhere(QSqlDatabase db, const QString &where, const QVariantList &values, const QString &order)
{
    // Only values are bound to placeholders; where and order are spliced into the statement text,
    // so callers pass fixed fragments and integers only.
    QSqlQuery q = database::query(
        db,
        QStringLiteral("SELECT g.idno, c.carikod, g.durum, o.erpsiparisno, g.neden, o.tarih, g.ilkgonderim,"
                       "       g.songonderim, g.gonderim"
                       "  FROM siparisgiden g JOIN siparisler o ON o.idno = g.idno JOIN cariler c ON c.carino = o.carino"
                       " WHERE %1 ORDER BY %2")
            .arg(where, order),
        values);
    QList<Entry> found;
    while (q.next())
        found.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                      q.value(4).toString(), fromDayCount(q.value(5).toDouble()), fromMs(q.value(6).toLongLong()),
                      fromMs(q.value(7).toLongLong()), q.value(8).toInt()});
    return found;
}

} // namespace

QList<Entry> unacknowledged(QSqlDatabase db, qint64 olderThanMs, qint64 nowMs)
{
    // Uses the first send time, not the last, so resends do not make an unanswered order look
    // younger: with olderThanMs 3600000, an order first sent an hour or more before now is listed.
    return entriesWhere(db, QStringLiteral("g.durum = 'gonderildi' AND g.ilkgonderim <= ?"), {nowMs - olderThanMs},
                        QStringLiteral("g.idno"));
}

QList<Entry> entries(QSqlDatabase db, const QString &state, int limit)
{
    // An empty state lists every row. The limit is at least 1, so 0 or a negative value gives one
    // row, newest idno first.
    return entriesWhere(db, state.isEmpty() ? QStringLiteral("1 = 1") : QStringLiteral("g.durum = ?"),
                        state.isEmpty() ? QVariantList() : QVariantList{state},
                        QStringLiteral("g.idno DESC LIMIT %1").arg(qMax(1, limit)));
}

} // namespace outbox
