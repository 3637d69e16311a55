#pragma once

// The PDF reports a representative takes from the customer board: what each asks the
// server for and the file it is stored under.

#include <QDate>
#include <QString>

class TSQLConnection;

struct RaporIstegi
{
    int raporNo = 0;
    int carino = 0; // 0: every customer
    QString satici; // the salesman text the report is about
    QDate tarih1, tarih2;

    // "rapor<number>-<account>.pdf", or "rapor<number>.pdf" for every customer: each
    // customer's report keeps a name of its own.
    QString dosyaAdi() const;
};

// "Cari Özeti Göster": report 6 of one customer on one date.
RaporIstegi CariOzetiIstegi(int carino, const QString &satici, QDate tarih);
// "Cari Alış Satış Tablosu (Satıcılı)": report 7 of one customer between two dates.
RaporIstegi AlisSatisTablosuIstegi(int carino, const QString &satici, QDate tarih1, QDate tarih2);
// "Cari Toplu Alacak Vadeleri": report 6 of every customer on one date; a representative
// (user type 1) asks for his own customers by his name, anyone else for all (".").
RaporIstegi TopluAlacakVadeleriIstegi(int musteriTipi, const QString &adi, QDate tarih);

// Fetches the report as the user sirano, stores it in the documents folder and opens it;
// failures are told to the user.
void RaporAl(const TSQLConnection &bagc, int sirano, const RaporIstegi &istek);
