#pragma once

// What the topics of the demo data hand on to each other, and the row writer they share.

#include "demorandom.h"
#include "pricing.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

struct DemoContext
{
    QSqlDatabase db;
    quint32 seed = 1;
    QDate today; // dates are laid out backwards from here
};

struct DemoStock
{
    int stokno = 0;
    int part = 0; // index into the part list (demowords.h)
    QString kod, barkod, adi, marka, model, birim, finishkod, oemno;
    double kdv = 20;
    double listefiyat = 0;
    double kampfiyat = 0;
    int durum = 1;
    bool yeni = false;
};

struct DemoAccount
{
    int carino = 0;
    QString carikod, cariadi, yetkili;
    int saticino = 0;
    DiscountRates rates{};
    int vade = 30;
    int user = 0; // kullanicilar.sirano of the user who orders for it
    QString userName;
    bool showcase = false; // an account of a demo login: gets one of everything
};

// One prepared INSERT reused for every row of a table.
class RowWriter
{
public:
    RowWriter(QSqlDatabase db, const QString &table, const QStringList &columns);
    // Throws RemoteError when the row is refused.
    void add(const QVariantList &values);
    qint64 lastId() const;

private:
    QSqlQuery m_query;
    qsizetype m_columns;
};

// The price of a stock for a dealer age days back: prices rise about 3% a month, and a
// campaign only counts for the last month.
StockPrice demoPrice(const DemoStock &stock, const DemoAccount &account, int age);
// The same from the price of the day (priceStock), for callers that keep those.
StockPrice agedPrice(StockPrice dayPrice, int age);

// A quantity a dealer orders of a stock, by its unit.
double demoQuantity(DemoRandom &rng, const DemoStock &stock);

// A date of the demo as a day count, at the given time of day.
double demoDay(QDate date, int hour = 0, int minute = 0, int second = 0);
QString demoTime(int hour, int minute, int second);
