#pragma once

// PDF documents the server renders from its own tables when a client asks for them.
// They need a QGuiApplication (the offscreen platform will do) for fonts.

#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>

// The receipt of card payment sirano (sanalposodemeleri): the payment, the bank's
// approval and the dealer's account, and on a second page the scanned slip when the
// payment has one (slipscan.h). Empty when there is no such payment.
QByteArray renderReceiptPdf(QSqlDatabase db, int sirano);

// The customer summary of account carino as of asOf (invalid: today): the account's
// card, balance with its overdue part, open orders and last statement movements. For
// carino 0, the receivables of every account with their due and overdue parts. Empty
// when carino names no account.
QByteArray renderCustomerReportPdf(QSqlDatabase db, int carino, QDate asOf = QDate());

// An amount written out in Turkish words, as receipts carry it:
// 1250.5 gives "bin iki yüz elli Türk Lirası elli Kuruş".
QString amountInWords(double amount);
