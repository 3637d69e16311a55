#pragma once

// The figures of invoice lines and invoices. An invoice line carries two rates (the
// order's first rate and its later ones folded into one) and an expense amount; every
// figure is rounded to the kuruş at the same steps as an order line, so an invoice of a
// shipment adds up to what its order lines came to.

#include <QSqlDatabase>

struct InvoiceLineFigures
{
    double tutar = 0;         // birimfiyat x miktar
    double indirimTutar = 0;  // what the two rates take off
    double masraf = 0;        // the line's expenses, added after the discounts
    double netTutar = 0;      // after the rates, with the expenses
    double netBirimFiyat = 0; // netTutar / miktar; 0 for quantity 0
    double vergi = 0;         // netTutar x kdv
    double kdvliTutar = 0;
};
InvoiceLineFigures invoiceLineFigures(double birimfiyat, double miktar, double ind1, double ind2,
                                      double masraf, double kdv);

// An invoice's totals: running sums of its lines, rounded after every addition.
struct InvoiceTotals
{
    double toplam = 0, indirim = 0, masraf = 0, matrah = 0, kdv = 0, kdvDahil = 0;
    int lines = 0;
    void add(const InvoiceLineFigures &line);
};
InvoiceTotals invoiceTotals(QSqlDatabase db, int idno);
