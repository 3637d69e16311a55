#pragma once

// Salesman reports the server renders as PDF from its tables (the customer summary and the
// receivables of all accounts are in documents.h). They need a QGuiApplication (the
// offscreen platform will do) for fonts.

#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>

// "Cari Alış Satış Tablosu (Satıcılı)": what account carino bought and returned from first to
// last (both days included), month by month with its collections and payments, then every
// invoice grouped by the salesman who made it, with subtotals. salesmanText, when not blank,
// is printed as the salesman who asked for the report. Empty when carino names no account.
QByteArray renderSalesTablePdf(QSqlDatabase db, int carino, QDate first, QDate last,
                               const QString &salesmanText);
