#pragma once

// The orders on their way to the ERP. Every order a dealer sends enters the outbox (pending,
// in the order's own transaction); an export delivers it and marks it sent only once the
// delivery is complete; it is delivered again, under the same order number, until the ERP
// acknowledges it (accepted, with the ERP's order number, or rejected with a reason).
// An acknowledged order is never delivered again.

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <array>

namespace outbox {

struct Line
{
    int number = 0; // 1, 2, ... within the order
    QString stockCode, stockName, barcode;
    double quantity = 0, unitPrice = 0;
    std::array<double, 4> rates{};
    double vat = 0;         // rate in percent
    double netUnitPrice = 0, net = 0, vatAmount = 0, gross = 0;
};

struct Order
{
    qint64 number = 0; // the B2B order number (siparisler.idno): the ERP's key for duplicates
    QString dealerCode, dealerName;
    QDateTime when;
    QString delivery, cargoType, cargoFirm, message, orderedBy, currency;
    double amount = 0, discount = 0, net = 0, vat = 0;
    int deliveries = 0; // made before this one
    QList<Line> lines;
};

enum class Format { Csv, Json };

// The orders due for delivery: pending ones, and sent ones the ERP has not acknowledged
// whose last delivery is at least resendAfterMs old; oldest first.
QList<Order> due(QSqlDatabase db, qint64 resendAfterMs, qint64 nowMs);

// One order as a file of its own ("siparis-<number>.csv" or ".json"), or several as one
// text (CSV with one header, a JSON array). CSV: UTF-8, ";", a decimal point, a line per
// order line with the order's fields repeated.
QString fileName(const Order &order, Format format);
QByteArray render(const QList<Order> &orders, Format format);

// Marks the orders delivered now. Throws RemoteError.
void markSent(QSqlDatabase db, const QList<qint64> &numbers, qint64 nowMs);

// The ERP's answers; an order not in the outbox is refused (admin::Refusal).
void accept(QSqlDatabase db, qint64 number, const QString &erpNumber, qint64 nowMs);
void reject(QSqlDatabase db, qint64 number, const QString &reason, qint64 nowMs);
// The order's state in the outbox (bekliyor, gonderildi, kabul, red), empty when not there.
QString stateOf(QSqlDatabase db, qint64 number);
// Delivered again at the next export, acknowledged or not.
void resend(QSqlDatabase db, qint64 number);

struct Entry
{
    qint64 number = 0;
    QString dealerCode, state, erpNumber, reason;
    QDateTime ordered, firstSent, lastSent;
    int deliveries = 0;
};
// Sent orders the ERP has not acknowledged, first sent at least olderThanMs ago.
QList<Entry> unacknowledged(QSqlDatabase db, qint64 olderThanMs, qint64 nowMs);
// Every order of the outbox in state (all when empty), newest first, at most limit.
QList<Entry> entries(QSqlDatabase db, const QString &state, int limit);

} // namespace outbox
