#pragma once

// What the catalogue, basket and order handlers check before they read or change a
// dealer's data. Every check throws RemoteError with a text the user can read.

#include "callcontext.h"
#include "pricing.h"
#include "records.h"

#include <QSqlDatabase>

#include <memory>

struct Account
{
    int carino = 0;
    QString carikod, cariadi, kur;
    DiscountRates rates{};
    int priceList = 1; // which of the stocks' list prices is his (listPriceOf)
};

struct User
{
    int sirano = 0;
    QString adi;
    int musteriTipi = 0;
};

Account requireAccount(QSqlDatabase db, int carino);
User requireUser(QSqlDatabase db, int sirano);

// The session copy at position; a null record is refused.
std::unique_ptr<TSonucBilgisi> requireSession(const CallContext &ctx, int position);
// A change names the account and the user twice, in the session copy and as arguments;
// both must agree, so a stale copy cannot change another dealer's data.
void requireSameAccount(const TSonucBilgisi &session, int carino);
void requireSameUser(const TSonucBilgisi &session, int verenid);

// Values of a line: finite, quantity above 0, price and VAT not negative, rates 0..100.
double requireQuantity(double miktar);
double requirePrice(double fiyat);
double requireVat(double kdv);
DiscountRates requireRates(double ind1, double ind2, double ind3, double ind4);
