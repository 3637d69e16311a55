#pragma once

// The tables of basket lines and order lines. One row type and one list of columns per
// table, so the basket, an order's lines, the balances and the order movements of a stock
// all carry the same names and figures.

#include "datatable.h"
#include "pricing.h"

#include <QSqlDatabase>
#include <QVariant>

struct LineRow
{
    int sirano = 0;     // basket line; for an order line the basket line it came from
    int stokharNo = 0;  // order line number; 0 for a basket line
    int idno = 0;       // order number; 0 for a basket line
    int carino = 0;
    QString carikod, cariadi, kur;
    double kurtl = 1;
    double tarih = 0;        // when the line was placed
    double siparisTarihi = 0; // when its order was sent; the line's own date in the basket
    QString saat;
    int stokno = 0;
    QString barkod, stokadi;
    double miktar = 0, teslimedilen = 0, kdv = 0, birimfiyat = 0, ilkfiyat = 0;
    DiscountRates rates{};
    int k = 0, sec = 0, aciklama = 0;
    LineAmounts amounts;
    int verenidno = 0;
    QString veren;
    int teslimid = 0, kargoid = 0;
    QString teslim, kargo, siparisDurumu;
    // the stock
    QString oem1, oem2, oem3, oem4, oemno, finishkod, ureticikodu, digeradi, dpkod, marka, model,
        anagrup, ozelkod, pkod;
    QVariant durum; // null when the state is unknown
    double eldeki = 0, alinansiparis = 0, verilensiparis = 0;
    int resim = 0;
};

// The basket of an account, in the order the lines were placed.
DataTable basketTable(QSqlDatabase db, int carino);

enum class OrderLines {
    Whole,       // the figures of the ordered quantity
    Outstanding, // the figures of the quantity still to deliver
};

// Order lines chosen by where (on l = siparissatirlari, o = siparisler, s = stoklar) with
// its bound values, ordered by orderBy.
DataTable orderLineTable(QSqlDatabase db, const QString &where, const QVariantList &values,
                         const QString &orderBy, OrderLines figures);
