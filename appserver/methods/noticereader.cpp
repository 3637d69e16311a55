/*
 * Reads the published notices from duyurular, bannerlar and ayarlar and turns them into the
 * records and raw values the remote methods return. Screen lists, single screens and counts all
 * filter on the ScreenKind number stored in duyurular.tur. The list and the indexed lookup share
 * one query text and one row converter, so a screen's position in noticeScreens is its index in
 * noticeScreen.
 */
#include "noticereader.h"

#include "database.h"

#include <QSqlQuery>

namespace {

std::unique_ptr<TAcilisEkran> screenFrom(const QSqlQuery &q)
{
    auto screen = std::make_unique<TAcilisEkran>();
    // Columns are read by position and follow the select list of screenQuery: sira, baslik, arama,
    // resim.
    screen->SetSiraNo(q.value(0).toInt());
    screen->SetBaslik(q.value(1).toString());
    screen->SetArama(q.value(2).toString());
    // Upper case, as the client's decoder reads either.
    screen->SetResim(QString::fromLatin1(q.value(3).toByteArray().toHex().toUpper()));
    return screen;
}

const QString screenQuery = QStringLiteral(
    "SELECT sira, baslik, arama, resim FROM duyurular WHERE tur = ? ORDER BY sira, sirano");

} // namespace

RecordList<TAcilisEkran> noticeScreens(QSqlDatabase db, ScreenKind kind)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(screenQuery);
    q.addBindValue(int(kind));
    database::exec(q);
    RecordList<TAcilisEkran> screens;
    while (q.next())
        screens.Add(screenFrom(q));
    return screens;
}

int noticeScreenCount(QSqlDatabase db, ScreenKind kind)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM duyurular WHERE tur = ?"));
    q.addBindValue(int(kind));
    database::exec(q);
    return q.next() ? q.value(0).toInt() : 0;
}

std::unique_ptr<TAcilisEkran> noticeScreen(QSqlDatabase db, ScreenKind kind, int index)
{
    // Index 0 is the first screen in sira, sirano order; below that there is no screen.
    if (index < 0)
        return nullptr;
    QSqlQuery q(db);
    // The same ordering as the list, cut to one row: index 2 skips the first two screens of kind
    // and takes the third.
    q.prepare(screenQuery + QStringLiteral(" LIMIT 1 OFFSET ?"));
    q.addBindValue(int(kind));
    q.addBindValue(index);
    database::exec(q);
    return q.next() ? screenFrom(q) : nullptr;
}

QByteArray bannerPicture(QSqlDatabase db, const QString &konum)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT veri FROM bannerlar WHERE konum = ?"));
    q.addBindValue(konum);
    database::exec(q);
    return q.next() ? q.value(0).toByteArray() : QByteArray();
}

QString tickerText(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT deger FROM ayarlar WHERE anahtar = 'kayanyazi'"));
    database::exec(q);
    return q.next() ? q.value(0).toString() : QString();
}
