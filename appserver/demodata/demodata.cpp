#include "demodata.h"

#include "database.h"

#include <QSqlQuery>

namespace {
// A small, fixed set of accounts so that a fresh server can be logged into.
const char *const accounts[] = {
    "INSERT INTO saticilar (saticino, adi, telefon, mail) VALUES (1, 'Mehmet Yıldız', '0212 555 10 20', 'mehmet.yildiz@trelvan.com.tr')",
    "INSERT INTO saticilar (saticino, adi, telefon, mail) VALUES (2, 'Ayşe Kaya', '0232 555 30 40', 'ayse.kaya@trelvan.com.tr')",
    "INSERT INTO cariler (carino, carikod, cariadi, saticino) VALUES (1001, '120.01.001', 'Güneş Oto Yedek Parça Ltd. Şti.', 1)",
    "INSERT INTO cariler (carino, carikod, cariadi, saticino) VALUES (1002, '120.01.002', 'Çağlar Otomotiv San. Tic. A.Ş.', 1)",
    "INSERT INTO cariler (carino, carikod, cariadi, saticino) VALUES (1003, '120.02.001', 'Özdemir Oto Elektrik', 2)",
    "INSERT INTO kullanicilar VALUES (1, 'BAYI', 'BAYI123', 1, 0, 1001, 1, 'siparis@gunesoto.com.tr')",
    "INSERT INTO kullanicilar VALUES (2, 'TEMSILCI', 'TEMSILCI1', 1, 1, 1001, 1, 'mehmet.yildiz@trelvan.com.tr')",
    "INSERT INTO kullanicilar VALUES (3, 'BOLGE', 'BOLGE123', 1, 2, 1001, 2, 'ayse.kaya@trelvan.com.tr')",
    "INSERT INTO kullanicilar VALUES (4, 'BAYI3', 'BAYI3123', 1, 3, 1002, 1, 'info@caglarotomotiv.com.tr')",
    "INSERT INTO kullanicilar VALUES (5, 'BAYI4', 'BAYI4123', 1, 4, 1003, 2, 'ozdemir@ozdemiroto.com.tr')",
    "INSERT INTO kullanicilar VALUES (6, 'PASIF', 'PASIF123', 0, 0, 1002, 1, '')",
};
} // namespace

void fillDemoData(QSqlDatabase &db, const DemoOptions &)
{
    for (const char *sql : accounts)
        database::exec(db, QString::fromUtf8(sql));
}
