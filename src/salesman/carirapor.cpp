/*
 * Describes report requests by report number, customer, salesman and date range. It fetches each
 * as a PDF through the server's report call, with the dates sent as day counts.
 */
#include "carirapor.h"

#include "belgealac.h"
#include "daycount.h"
#include "tservermethods1client.h"

QString RaporIstegi::dosyaAdi() const
{
    // Customer 0 leaves the number out of the name: report 6 gives rapor6.pdf, and for customer 12
    // it gives rapor6-12.pdf.
    return carino == 0 ? QStringLiteral("rapor%1.pdf").arg(raporNo)
                       : QStringLiteral("rapor%1-%2.pdf").arg(raporNo).arg(carino);
}

RaporIstegi CariOzetiIstegi(int carino, const QString &satici, QDate tarih)
{
    return {6, carino, satici, tarih, tarih};
}

RaporIstegi AlisSatisTablosuIstegi(int carino, const QString &satici, QDate tarih1, QDate tarih2)
{
    return {7, carino, satici, tarih1, tarih2};
}

RaporIstegi TopluAlacakVadeleriIstegi(int musteriTipi, const QString &adi, QDate tarih)
{
    // Covers customer 0. The name is passed as salesman only for type 1, and "." otherwise.
    return {6, 0, musteriTipi == 1 ? adi : QStringLiteral("."), tarih, tarih};
}

void RaporAl(const TSQLConnection &bagc, int sirano, const RaporIstegi &istek)
{
    BelgeAlAc(bagc, istek.dosyaAdi(), [sirano, istek](TServerMethods1Client &client, qint64 &boy) {
        return client.RaporGetir(istek.raporNo, istek.raporNo, sirano, istek.carino, istek.satici,
                                 toDayCount(istek.tarih1), toDayCount(istek.tarih2), boy);
    });
}
