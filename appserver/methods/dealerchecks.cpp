/*
 * Looks up an account or user by number and checks a call's session and line values. Each lookup
 * runs one prepared query and reads its first row. Each value check returns its argument
 * unchanged, so a caller can check and use a value in one expression.
 */
#include "dealerchecks.h"

#include "database.h"
#include "errors.h"

#include <QSqlQuery>

#include <cmath>

Account requireAccount(QSqlDatabase db, int carino)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT carikod, cariadi, kur, ind1, ind2, ind3, ind4, fiyatlistesi FROM cariler WHERE carino = ?"));
    q.addBindValue(carino);
    database::exec(q);
    if (!q.next())
        throw RemoteError(QStringLiteral("Cari bulunamadı: %1").arg(carino));
    Account a;
    a.carino = carino;
    a.carikod = q.value(0).toString();
    a.cariadi = q.value(1).toString();
    a.kur = q.value(2).toString();
    // Result columns 3 to 6 are ind1 to ind4, in that order.
    for (int i = 0; i < 4; ++i)
        a.rates[size_t(i)] = q.value(3 + i).toDouble();
    // A null fiyatlistesi reads as 0, not the struct's default of 1.
    a.priceList = q.value(7).toInt();
    return a;
}

User requireUser(QSqlDatabase db, int sirano)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT adi, musteritipi FROM kullanicilar WHERE sirano = ?"));
    q.addBindValue(sirano);
    database::exec(q);
    if (!q.next())
        throw RemoteError(QStringLiteral("Kullanıcı bulunamadı: %1").arg(sirano));
    return {sirano, q.value(0).toString(), q.value(1).toInt()};
}

std::unique_ptr<TSonucBilgisi> requireSession(const CallContext &ctx, int position)
{
    // A null argument yields no record and is refused here; malformed record text has already
    // thrown ConversionError inside record().
    auto session = ctx.record<TSonucBilgisi>(position);
    if (!session)
        throw RemoteError(QStringLiteral("Oturum bilgisi gönderilmedi"));
    return session;
}

void requireSameAccount(const TSonucBilgisi &session, int carino)
{
    if (session.CARINO() != carino)
        throw RemoteError(QStringLiteral("Oturumun carisi (%1) ile istenen cari (%2) aynı değil")
                              .arg(session.CARINO())
                              .arg(carino));
}

void requireSameUser(const TSonucBilgisi &session, int verenid)
{
    if (session.Sirano() != verenid)
        throw RemoteError(QStringLiteral("Oturumun kullanıcısı (%1) ile veren kullanıcı (%2) aynı değil")
                              .arg(session.Sirano())
                              .arg(verenid));
}

double requireQuantity(double miktar)
{
    // isfinite comes first because NaN fails every comparison, so NaN <= 0 alone would let it
    // pass; zero is refused, while 0.001 passes.
    if (!std::isfinite(miktar) || miktar <= 0)
        throw RemoteError(QStringLiteral("Geçersiz miktar: %1 (sıfırdan büyük olmalı)").arg(miktar));
    return miktar;
}

double requirePrice(double fiyat)
{
    if (!std::isfinite(fiyat) || fiyat < 0)
        throw RemoteError(QStringLiteral("Geçersiz fiyat: %1").arg(fiyat));
    return fiyat;
}

double requireVat(double kdv)
{
    // Both ends are allowed: 0 and 100 pass, 100.5 throws.
    if (!std::isfinite(kdv) || kdv < 0 || kdv > 100)
        throw RemoteError(QStringLiteral("Geçersiz KDV oranı: %1").arg(kdv));
    return kdv;
}

DiscountRates requireRates(double ind1, double ind2, double ind3, double ind4)
{
    const DiscountRates rates{ind1, ind2, ind3, ind4};
    // The first rate out of range ends the check, so the message names only that one.
    for (const double r : rates)
        if (!std::isfinite(r) || r < 0 || r > 100)
            throw RemoteError(QStringLiteral("Geçersiz indirim oranı: %1 (0 ile 100 arası olmalı)").arg(r));
    return rates;
}
