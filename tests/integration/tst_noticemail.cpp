// Notices, counters, the customer card and mail through trelvan-appserver: every figure is
// checked against the server's database file, read here with SQL of our own. Older method
// names answer what their current handlers answer; the rest name themselves in an error.

#include "appserverprocess.h"
#include "database.h"
#include "daycount.h"
#include "errors.h"
#include "hexcoz.h"
#include "numberpattern.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Registered to the BAYI user by the server's --register option at start. The login, the customer
// card and every mail in these tests use it, and the card test expects it back on the card.
const QString computerId = QStringLiteral("PC-NOTICE-01");
// A named Qt SQL connection owned by the test, to the server's database file, so reads and inserts
// here go around the server. scalar() and exec() fetch it by this name.
const QString checkConnection = QStringLiteral("notice-check");

// Accounts of our own for the overdue warning, numbered away from the demo dealers.
struct Movement
{
    // Both are written as they stand into carihareketleri. A movement with borc > 0 is stored with
    // turadi "Satış Faturası", any other with "Tahsilat".
    double borc, alacak;
    // Stored as vade = today + dueInDays + 0.75, so -40 becomes today - 39.25. The expected
    // warning for 7101 still says 40 days, so whole days are what count.
    int dueInDays; // from today; the fraction of a day below must not matter
};
// One test account with its grace days and movements. initTestCase inserts it and overdueWarning
// asks about it under the same carino.
struct OverdueCase
{
    // Also the key of a row in overdueWarning_data; each of 7101 to 7106 is used there once.
    int carino;
    // Written into vadekontrolgun. A debt overdue by no more than this many days gives no warning,
    // as 7102 (5 days late, 7 days grace) shows.
    int graceDays;
    QList<Movement> movements;
};
// Traced against the expected warnings: for 7101 the credit of 300 is set against the oldest debt,
// 1000 due 40 days ago, leaving 700, while the 500 is not due yet. For 7103 the credit of 100
// clears the 100 due 60 days ago, leaving 1234.5 overdue 10 days, past 7 days of grace. For 7106
// only 0.004 is left, which gives no warning.
const QList<OverdueCase> overdueCases = {
    {7101, 0, {{1000, 0, -40}, {500, 0, 10}, {0, 300, -20}}},
    {7102, 7, {{250, 0, -5}}},
    {7103, 7, {{1234.5, 0, -10}, {100, 0, -60}, {0, 100, -3}}},
    {7104, 0, {{800, 0, -30}, {0, 800, -31}}},
    {7105, 0, {{0, 500, -100}, {200, 0, -90}}},
    {7106, 0, {{1000.004, 0, -2}, {0, 1000, -1}}},
};

} // namespace

// One server process and one dealer login serve all slots. QTest runs the slots in declaration
// order, and rows added by one slot (basket lines, test accounts) are still there for the later
// ones.
class NoticeMailTest : public QObject
{
    Q_OBJECT

    AppServerProcess m_server;
    // Logged in as BAYI from computerId before it is opened. The client below keeps a raw pointer
    // to it, so it must outlive m_client.
    std::unique_ptr<TSQLConnection> m_connection;
    // Built on m_connection.get() in initTestCase, which is why cleanupTestCase resets it before
    // the connection.
    std::unique_ptr<TServerMethods1Client> m_client;
    // The test's own copy of the dealer's session. Calls that take a session by unique_ptr get a
    // fresh copy from sessionCopy(), so this one stays usable.
    TSonucBilgisi m_session;

    TServerMethods1Client &client() { return *m_client; }
    // Looked up by name on each use; valid only between database::open in initTestCase and
    // removeDatabase in cleanupTestCase.
    QSqlDatabase db() { return QSqlDatabase::database(checkConnection); }

    // The one value of a query of ours.
    QVariant scalar(const QString &sql, const QVariantList &values = {})
    {
        // Values bind to the ? placeholders in order. A failed query, or one with no row, aborts
        // the whole run through qFatal instead of failing one check. Callers therefore use queries
        // that always yield a row, such as COUNT, MIN and single-key lookups.
        QSqlQuery q(db());
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return q.value(0);
    }
    // Like scalar() but for statements without a result row; any error is again fatal to the run.
    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(db());
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec())
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
    // Kopyala copies m_session into a new object the callee can own; each call gets its own copy.
    std::unique_ptr<TSonucBilgisi> sessionCopy()
    {
        auto copy = std::make_unique<TSonucBilgisi>();
        copy->Kopyala(m_session);
        return copy;
    }

private slots:
    // The server is started with 400 stocks and with computerId registered for BAYI. A start
    // failure reports the server's own error text.
    void initTestCase()
    {
        QVERIFY2(
            m_server.start({QStringLiteral("--stocks"), QStringLiteral("400"),
                            QStringLiteral("--register"), computerId + QStringLiteral("=BAYI")}),
            qPrintable(m_server.error()));
        // Opened on the same file the server uses, so the figures checked below come straight from
        // its tables.
        QVERIFY(database::open(m_server.databasePath(), checkConnection).isOpen());

        // Movements are dated today - 100, before every due date in the list (the earliest is
        // today - 99.25, for 7105), so only the due dates differ between cases.
        const double today = toDayCount(QDate::currentDate());
        for (const OverdueCase &c : overdueCases) {
            exec(QStringLiteral("INSERT INTO cariler (carino, carikod, cariadi, vadekontrolgun)"
                                " VALUES (?, ?, ?, ?)"),
                 {c.carino, QStringLiteral("VADE.%1").arg(c.carino),
                  QStringLiteral("Vade Test %1").arg(c.carino), c.graceDays});
            for (const Movement &m : c.movements)
                exec(QStringLiteral(
                         "INSERT INTO carihareketleri (carino, tarih, vade, turadi, borc, alacak)"
                         " VALUES (?, ?, ?, ?, ?, ?)"),
                     {c.carino, today - 100, today + m.dueInDays + 0.75,
                      m.borc > 0 ? QStringLiteral("Satış Faturası") : QStringLiteral("Tahsilat"),
                      m.borc, m.alacak});
        }

        // Logged in from the registered computer: the card and the mails are its own.
        m_connection = m_server.anonymousConnection();
        // Credentials and computer ID are set before Open(), so the connection is bound to
        // computerId; customerCard depends on that.
        AppServerProcess::logInAs(*m_connection, QStringLiteral("BAYI"), QStringLiteral("BAYI123"),
                                  computerId);
        m_connection->Open();
        m_client = std::make_unique<TServerMethods1Client>(m_connection.get());
        // BuyukGetir answers the session for the computer; a null or empty answer ends the setup
        // here.
        TSonucBilgisi *session = client().BuyukGetir(computerId);
        QVERIFY(session && session->Varmi());
        m_session.Kopyala(session);
    }

    // The client goes first since it points into m_connection. The named SQL connection is closed,
    // then removed once no QSqlDatabase handle to it is held.
    void cleanupTestCase()
    {
        m_client.reset();
        m_connection.reset();
        QSqlDatabase::database(checkConnection).close();
        QSqlDatabase::removeDatabase(checkConnection);
    }

    void tickerIsTheStoredText()
    {
        // The stored text has markup in it (<b>), and the server's answer must equal it character
        // for character, markup included.
        const QString stored =
            scalar(QStringLiteral("SELECT deger FROM ayarlar WHERE anahtar = 'kayanyazi'"))
                .toString();
        QVERIFY(stored.contains(u"<b>"));
        QCOMPARE(client().KayanYaziGetir(), stored);
    }

    // Opening ads by index and the announcements as one list: titles, targets and the
    // picture bytes, in display order; an index outside the ads answers null.
    void screensInDisplayOrder()
    {
        // Finds the row at position index among rows of type tur, ordered by sira then sirano, the
        // order the server shows them in. The picture text is hex-decoded with HexCoz; it must
        // equal the stored blob and decode as a 605 by 405 JPEG.
        auto check = [this](int tur, int index, const TAcilisEkran *screen) {
            QSqlQuery q(db());
            q.prepare(QStringLiteral("SELECT baslik, arama, resim FROM duyurular WHERE tur = ?"
                                     " ORDER BY sira, sirano LIMIT 1 OFFSET ?"));
            q.addBindValue(tur);
            q.addBindValue(index);
            QVERIFY(q.exec() && q.next());
            QVERIFY(screen);
            QCOMPARE(screen->Baslik(), q.value(0).toString());
            QCOMPARE(screen->Arama(), q.value(1).toString());
            const QByteArray picture = HexCoz(screen->Resim());
            QCOMPARE(picture, q.value(2).toByteArray());
            QCOMPARE(QImage::fromData(picture, "JPEG").size(), QSize(605, 405));
        };

        // Type 1 rows are the opening ads. More than one is required so that the order by sira is
        // actually tested.
        const int ads =
            scalar(QStringLiteral("SELECT COUNT(*) FROM duyurular WHERE tur = 1")).toInt();
        QVERIFY(ads > 1);
        QCOMPARE(client().AcilisReklamAdet(), ads);
        for (int i = 0; i < ads; ++i)
            check(1, i, client().AcilisREklamVer(i));
        // One past the last index and a negative index both answer null rather than an error.
        QVERIFY(!client().AcilisREklamVer(ads));
        QVERIFY(!client().AcilisREklamVer(-1));

        // Type 0 rows are the announcements; the same count is the fourth column checked in
        // counterRow.
        const int announcements =
            scalar(QStringLiteral("SELECT COUNT(*) FROM duyurular WHERE tur = 0")).toInt();
        const TAcilisEkranlariki *list = client().AcilisEkranlarVer2();
        QVERIFY(list);
        QCOMPARE(list->Ekranlar().Count(), announcements);
        for (int i = 0; i < announcements; ++i)
            check(0, i, list->Ekranlar()[i]);

        // A screen without a picture still comes, with an empty picture text.
        exec(QStringLiteral("INSERT INTO duyurular (tur, sira, baslik, arama) VALUES (1, 99, "
                            "'Resimsiz', '#YENİ#')"));
        // With sira 99 the new row is expected after every existing ad, at index ads, and it must
        // also raise the count by one.
        const TAcilisEkran *last = client().AcilisREklamVer(ads);
        QVERIFY(last);
        QCOMPARE(last->Baslik(), QStringLiteral("Resimsiz"));
        QVERIFY(last->Resim().isEmpty());
        QCOMPARE(client().AcilisReklamAdet(), ads + 1);
        // Removed again so that later counts of duyurular are those of the demo data.
        exec(QStringLiteral("DELETE FROM duyurular WHERE baslik = 'Resimsiz'"));
    }

    void banners_data()
    {
        // top picks BannerResimVer2 and the stored row with konum "ust"; bottom picks
        // BannerResimVer3 and "alt". format is what QImageReader must detect from the bytes.
        QTest::addColumn<bool>("top");
        QTest::addColumn<QString>("konum");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("top: animated GIF") << true << "ust" << QByteArray("gif");
        QTest::newRow("bottom: BMP") << false << "alt" << QByteArray("bmp");
    }

    // The stream equals the stored picture and its announced size; without a banner the
    // size is 0 and the stream empty.
    void banners()
    {
        QFETCH(bool, top);
        QFETCH(QString, konum);
        QFETCH(QByteArray, format);
        // Captures top by reference, so both fetches below ask the same method.
        auto fetch = [&](qint64 &size) {
            return top ? client().BannerResimVer2(size) : client().BannerResimVer3(size);
        };
        // Set to -1 first, so the compare proves the call wrote the size rather than leaving it.
        qint64 size = -1;
        const QByteArray bytes = fetch(size);
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(size, bytes.size());
        const QByteArray stored =
            scalar(QStringLiteral("SELECT veri FROM bannerlar WHERE konum = ?"), {konum})
                .toByteArray();
        QCOMPARE(bytes, stored);

        // QImageReader detects the format from the content, not from a file name, so this checks
        // the bytes really are a GIF or BMP.
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        QCOMPARE(reader.format(), format);
        // An animated GIF has more than one frame.
        if (top)
            QVERIFY(reader.imageCount() > 1);
        QVERIFY(!reader.read().isNull());

        // The row is deleted, fetched without it and put back before the checks. A failing check
        // returns from the slot, so doing it this way cannot leave the banner missing for later
        // tests.
        exec(QStringLiteral("DELETE FROM bannerlar WHERE konum = ?"), {konum});
        size = -1;
        const QByteArray none = fetch(size);
        exec(QStringLiteral("INSERT INTO bannerlar (konum, veri) VALUES (?, ?)"), {konum, stored});
        QCOMPARE(size, 0);
        QVERIFY(none.isEmpty());
    }

    // One row, read by position: basket lines, new stocks, campaign stocks, announcements
    // (integers) and open balance lines (a double), each as the matching list counts it.
    void counterRow()
    {
        // The dealer's own account, taken from the login session.
        const int carino = m_session.CARINO();
        // A basket line of our own, so the first count is not trivially 0.
        // At the list price without discounts: never better than the dealer's own price.
        const int stokno = scalar(QStringLiteral("SELECT MIN(stokno) FROM stoklar")).toInt();
        // The line is added at the list price with discount 0, which the server accepts; the call
        // answers 1 for a line taken.
        const double listeFiyat =
            scalar(QStringLiteral("SELECT listefiyat FROM stoklar WHERE stokno = ?"), {stokno}).toDouble();
        QCOMPARE(client().SepetEkle2(sessionCopy(), carino, stokno, {}, {}, 2, 20, listeFiyat, 0,
                                     m_session.Sirano(), 0, 0, 0, 0),
                 1);
        // The session goes by unique_ptr, so a copy is passed.
        const DataTable row = client().BalonGetir(sessionCopy());
        QCOMPARE(row.rowCount(), 1);
        QCOMPARE(row.columnCount(), 5);
        // Columns 0 to 3 are integer counts, column 4 a float.
        for (int c = 0; c < 4; ++c)
            QCOMPARE(row.columnDef(c).type, FieldType::Integer);
        QCOMPARE(row.columnDef(4).type, FieldType::Float);

        // One query per column, in column order. They count the dealer's basket lines, new stocks,
        // campaign stocks, announcements, and open order lines (not in state 8 and not fully
        // delivered).
        const QList<QPair<QString, QVariantList>> expected = {
            {QStringLiteral("SELECT COUNT(*) FROM sepet WHERE carino = ?"), {carino}},
            {QStringLiteral("SELECT COUNT(*) FROM stoklar WHERE yeni <> 0"), {}},
            {QStringLiteral("SELECT COUNT(*) FROM stoklar WHERE kampfiyat > 0"), {}},
            {QStringLiteral("SELECT COUNT(*) FROM duyurular WHERE tur = 0"), {}},
            {QStringLiteral(
                 "SELECT COUNT(*) FROM siparissatirlari l JOIN siparisler o ON o.idno = l.idno"
                 " WHERE o.carino = ? AND o.durum <> 8 AND l.miktar > l.teslimedilen"),
             {carino}},
        };
        // Each count must be above zero, so a column the server leaves at 0 cannot pass against an
        // empty table. The server's value is read as double so any column type compares.
        for (int c = 0; c < 5; ++c) {
            const int count = scalar(expected[c].first, expected[c].second).toInt();
            QVERIFY2(count > 0, qPrintable(expected[c].first));
            QCOMPARE(row.toDouble(0, c), double(count));
        }
        // Each count also equals the row count of the list the dealer would open for it.
        QCOMPARE(row.toInt(0, 4), client().BakiyelerVer2(carino).rowCount());
        QCOMPARE(row.toInt(0, 1), client().YenilerVer2(carino).rowCount());
        QCOMPARE(row.toInt(0, 2), client().KampanyaliVer2(carino, 0).rowCount());
        QCOMPARE(row.toInt(0, 0), client().SepetVer2(carino).rowCount());

        // A null session and a session for an unknown account (999999) are both refused with a
        // remote error.
        QVERIFY_THROWS_EXCEPTION(RemoteError, client().BalonGetir(nullptr));
        auto stranger = sessionCopy();
        stranger->SetCARINO(999999);
        QVERIFY_THROWS_EXCEPTION(RemoteError, client().BalonGetir(std::move(stranger)));
    }

    void overdueWarning_data()
    {
        QTest::addColumn<int>("carino");
        QTest::addColumn<QString>("warning");
        // Amounts use a dot between thousands and a comma before the kuruş, and the age is that of
        // the oldest unpaid debt. An empty QString means no warning at all.
        QTest::newRow("credit pays the oldest; one debt overdue")
            << 7101
            << QStringLiteral("Vadesi geçmiş borcunuz 700,00 TL, en eskisi 40 gündür ödenmedi !");
        QTest::newRow("within the grace days") << 7102 << QString();
        QTest::newRow("older debt paid, grace passed")
            << 7103
            << QStringLiteral("Vadesi geçmiş borcunuz 1.234,50 TL, en eskisi 10 gündür ödenmedi !");
        QTest::newRow("paid in full") << 7104 << QString();
        QTest::newRow("carried-over credit covers it") << 7105 << QString();
        QTest::newRow("less than a kuruş left") << 7106 << QString();
    }

    void overdueWarning()
    {
        QFETCH(int, carino);
        QFETCH(QString, warning);
        // Asked by the regional manager, who may read every account.
        auto c = m_server.connectionAs(QStringLiteral("BOLGE"));
        c->Open();
        QCOMPARE(TServerMethods1Client(c.get(), false).CariVadeGunGecmismiBul(carino), warning);
    }

    void overdueWarningOfUnknownAccountIsRefused()
    {
        // An unknown account is refused rather than answered with an empty warning.
        QVERIFY_THROWS_EXCEPTION(RemoteError, client().CariVadeGunGecmismiBul(999999));
        // Another dealer's account is not the dealer's to read.
        QVERIFY_THROWS_EXCEPTION(RemoteError, client().CariVadeGunGecmismiBul(7101));
        // The same connection still answers after both errors, and non-ASCII text comes back
        // unchanged.
        QCOMPARE(client().EchoString(QStringLiteral("hâlâ açık")), QStringLiteral("hâlâ açık"));
    }

    // The card of the user registered for the computer ID, from the user, the account and
    // its statement; another computer's card is refused.
    void customerCard()
    {
        // Asked with the computer ID the connection logged in from; the first argument is passed
        // as 0.
        const TMobilCariBilgisi *card = client().MobilCariBilgisiGetir(0, computerId);
        QVERIFY(card);
        QSqlQuery q(db());
        // Follows the computer to its user, the user's account and the account's seller. The two
        // totals are sums over all movements of that account.
        q.prepare(QStringLiteral(
            "SELECT k.adi, k.mail, c.carino, c.carikod, c.cariadi, c.adres1, c.adres2,"
            "       c.ilce, c.il, c.tel1, c.fax1, c.vergidairesi, c.vergino, c.yetkili, c.email,"
            "       s.adi, (SELECT SUM(borc) FROM carihareketleri h WHERE h.carino = c.carino),"
            "       (SELECT SUM(alacak) FROM carihareketleri h WHERE h.carino = c.carino)"
            "  FROM bilgisayarlar b JOIN kullanicilar k ON k.sirano = b.kullanici"
            "  JOIN cariler c ON c.carino = k.carino JOIN saticilar s ON s.saticino = c.saticino"
            " WHERE b.bilgisayarid = ?"));
        q.addBindValue(computerId);
        QVERIFY(q.exec() && q.next());
        // In the SELECT's column order, 0 to 15, so the loop below compares field by field.
        const QStringList texts{
            card->KULLANICIADI(), card->MAIL(),    QString::number(card->CARINO()),
            card->CARIKOD(),      card->CARIADI(), card->ADRES1(),  card->ADRES2(),
            card->ILCE(),         card->SEHIR(),   card->TEL1(),    card->FAX1(),
            card->VERGIDAIRESI(), card->VERGINO(), card->YETKILI(), card->EMAIL(),
            card->SATICIADI()};
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(texts[i], q.value(i).toString());
        QCOMPARE(card->KULLANICIADI(), QStringLiteral("BAYI"));
        // The card is anyone's who knows the computer ID; the password is not on it.
        QVERIFY(card->SIFRE().isEmpty());
        // Address and tax number must be filled, so the compares above are not only of empty
        // texts.
        QVERIFY(!card->ADRES1().isEmpty() && !card->VERGINO().isEmpty());
        QCOMPARE(card->BILGISAYARID(), computerId);
        // Totals are rounded to cents with RoundCents, and the balance is the difference of the
        // two rounded totals, rounded again. For example, 100.004 and 40.001 give 100.00 and 40.00
        // and a balance of 60.00.
        QCOMPARE(card->TLBORC(), RoundCents(q.value(16).toDouble()));
        QCOMPARE(card->TLALACAK(), RoundCents(q.value(17).toDouble()));
        QCOMPARE(card->TLBAKIYE(), RoundCents(card->TLBORC() - card->TLALACAK()));

        // Only the card of the computer the connection logged in from.
        for (const QString &other : {QStringLiteral("NO-SUCH-PC"), QString(),
                                     AppServerProcess::computerIdOf(QStringLiteral("BOLGE"))})
            QVERIFY_THROWS_EXCEPTION(RemoteError, client().MobilCariBilgisiGetir(0, other));
    }

    void mailsAreStored_data()
    {
        // message picks MailGonserCariNormal, with a subject and type "mesaj"; otherwise
        // MailGonserCari and type "istek".
        QTest::addColumn<bool>("message");
        QTest::addColumn<QString>("tur");
        QTest::newRow("free message") << true << "mesaj";
        QTest::newRow("password-change request") << false << "istek";
    }

    // Every field lands in its column; the log gets one short line without the fields.
    void mailsAreStored()
    {
        QFETCH(bool, message);
        QFETCH(QString, tur);
        // In the order of the mailler columns bilgisayarid to kargoambar. Index 13 is a password
        // text that differs per row, so the log check below cannot pass by chance; index 15 is
        // empty for a message.
        const QStringList fields{computerId,
                                 message ? QStringLiteral("Fatura sorusu")
                                         : QStringLiteral("Şifre Değiştirme İsteği"),
                                 QStringLiteral("Güneş Oto"),
                                 QStringLiteral("Atatürk Cad. 5"),
                                 QStringLiteral("Kat 2"),
                                 QStringLiteral("Çankaya"),
                                 QStringLiteral("ANKARA"),
                                 QStringLiteral("0312 555 11 22"),
                                 QStringLiteral("0312 555 11 23"),
                                 QStringLiteral("Çankaya VD"),
                                 QStringLiteral("1234567890"),
                                 QStringLiteral("Ayşe Yılmaz"),
                                 QStringLiteral("GUNES2"),
                                 QStringLiteral("GIZLI-%1").arg(tur),
                                 QStringLiteral("ayse@gunesoto.com.tr"),
                                 message ? QString() : QStringLiteral("Aras Ankara")};
        // Quotes and a comma in the subject check that it is stored exactly, neither split nor
        // escaped.
        const QString konu = QStringLiteral("\"Merhaba dünya\",Test");
        const int before = scalar(QStringLiteral("SELECT COUNT(*) FROM mailler")).toInt();
        const auto &f = fields;
        // Both methods take the same sixteen fields in the same order; only the free message takes
        // the subject.
        const int result =
            message ? client().MailGonserCariNormal(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7],
                                                    f[8], f[9], f[10], f[11], f[12], f[13], f[14],
                                                    f[15], konu)
                    : client().MailGonserCari(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8],
                                              f[9], f[10], f[11], f[12], f[13], f[14], f[15]);
        QCOMPARE(result, 1);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM mailler")).toInt(), before + 1);

        // The newest row by sirano is the one just stored, since nothing else writes mails
        // meanwhile.
        QSqlQuery q(db());
        QVERIFY(
            q.exec(QStringLiteral(
                "SELECT tur, bilgisayarid, baslik, firmaadi, adres1, adres2, ilce, sehir, telefon,"
                " fax, vd, vn, yetkili, kullaniciadi, sifre, mail, kargoambar, konu, tarih, sirano"
                " FROM mailler ORDER BY sirano DESC LIMIT 1")) &&
            q.next());
        QCOMPARE(q.value(0).toString(), tur);
        // Field i sits in column i + 1, after tur.
        for (int i = 0; i < fields.size(); ++i) {
            // A message's copy of the current password is not kept.
            const bool dropped = message && i == 13;
            QCOMPARE(q.value(i + 1).toString(), dropped ? QString() : fields[i]);
        }
        // Only the free message stores a subject.
        QCOMPARE(q.value(17).toString(), message ? konu : QString());
        // tarih is a day count, so one hour is 1/24; the mail must be dated within an hour of now.
        QVERIFY(qAbs(q.value(18).toDouble() - toDayCount(QDateTime::currentDateTime())) < 1.0 / 24);

        // The log line names the type, the new row's sirano and the computer ID, for example "mail
        // mesaj #12 from PC-NOTICE-01".
        const QString line =
            QStringLiteral("mail %1 #%2 from %3").arg(tur).arg(q.value(19).toInt()).arg(computerId);
        // The log is polled for up to 10 s, as the line may appear after the call returns.
        QTRY_VERIFY_WITH_TIMEOUT(m_server.log().contains(line), 10000);
        QVERIFY(!m_server.log().contains(fields[13])); // the password stays out of the log
    }

    void oversizedMailIsRefused()
    {
        const int before = scalar(QStringLiteral("SELECT COUNT(*) FROM mailler")).toInt();
        // 70 KiB of text as the subject.
        const QString huge(70 * 1024, u'x');
        // Caught by hand rather than with QVERIFY_THROWS_EXCEPTION, so the message can be checked
        // for the field's name.
        try {
            client().MailGonserCariNormal(computerId, QStringLiteral("Uzun"), {}, {}, {}, {}, {},
                                          {}, {}, {}, {}, {}, {}, {}, {}, {}, huge);
            QFAIL("an oversized mail was taken");
        } catch (const RemoteError &e) {
            QVERIFY2(e.message().contains(u"konu"), qPrintable(e.message()));
        }
        // A 2000-character title is refused as well, through the method without a subject.
        QVERIFY_THROWS_EXCEPTION(
            RemoteError, client().MailGonserCari(computerId, QString(2000, u'y'), {}, {}, {}, {},
                                                 {}, {}, {}, {}, {}, {}, {}, {}, {}, {}));
        // Neither refused mail left a row.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM mailler")).toInt(), before);
    }

    // A mail that says nothing (every text but the computer ID blank) is not kept, and the
    // answer says so: 0, not the 1 of a mail taken.
    void emptyMailAnswersZero()
    {
        const int before = scalar(QStringLiteral("SELECT COUNT(*) FROM mailler")).toInt();
        // Two spaces, and a tab as the subject below: whitespace alone counts as blank.
        const QString blank = QStringLiteral("  ");
        QCOMPARE(client().MailGonserCariNormal(computerId, blank, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                               {}, {}, {}, {}, QStringLiteral("\t")),
                 0);
        QCOMPARE(client().MailGonserCari(computerId, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                         {}, {}, blank),
                 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM mailler")).toInt(), before);
    }

    // Older names give what the current method gives for the same arguments.
    void olderNamesAnswerLikeTheCurrentOnes()
    {
        const int carino = m_session.CARINO();
        // The current search for "FREN" with the dealer's session is the reference for the three
        // older names below.
        const DataTable current =
            client().TrelvanStokAraGetir(QStringLiteral("FREN"), sessionCopy());
        QVERIFY(current.rowCount() > 0);
        // Compared by shape and by NETFIYAT of the first row, found by column name in each table.
        for (const DataTable &older : std::vector<DataTable>{
                 client().StokAraGetir(QStringLiteral("FREN"), sessionCopy()),
                 client().StokAraRamsel(QStringLiteral("FREN"), sessionCopy()),
                 client().StokAra(QStringLiteral("FREN"), QString::number(carino), 0)}) {
            QCOMPARE(older.rowCount(), current.rowCount());
            QCOMPARE(older.columnCount(), current.columnCount());
            QCOMPARE(older.toDouble(0, older.indexOf(u"NETFIYAT")),
                     current.toDouble(0, current.indexOf(u"NETFIYAT")));
        }
        // StokAra takes the account number as text; text that is not a number is refused.
        QVERIFY_THROWS_EXCEPTION(
            RemoteError, client().StokAra(QStringLiteral("FREN"), QStringLiteral("abc"), 0));

        // Each older list method answers as many rows as its current counterpart for the dealer.
        QCOMPARE(client().SepetVer(carino).rowCount(), client().SepetVer2(carino).rowCount());
        QCOMPARE(client().YenilerVer(carino).rowCount(), client().YenilerVer2(carino).rowCount());
        QCOMPARE(client().KampanyaliVer(carino, 0).rowCount(),
                 client().KampanyaliVer2(carino, 0).rowCount());
        QCOMPARE(client().Oncekiler(carino).rowCount(),
                 client().OncekiSiparisler(carino).rowCount());
        qint64 oldSize = 0, newSize = 0;
        // The older banner method gives the same bytes and the same size as BannerResimVer2, the
        // top banner.
        QCOMPARE(client().BannerResimVer(oldSize), client().BannerResimVer2(newSize));
        QCOMPARE(oldSize, newSize);
        // The older announcement list has as many entries as Ekranlar of the current one.
        const TAcilisEkranlar *screens = client().AcilisEkranlarVer();
        QVERIFY(screens);
        QCOMPARE(screens->Count(), client().AcilisEkranlarVer2()->Ekranlar().Count());

        // One discount rate: it becomes the line's first, the others 0.
        const int stokno = scalar(QStringLiteral("SELECT MAX(stokno) FROM stoklar")).toInt();
        // MAX rather than the MIN used in counterRow; with 400 stocks the two lines are on
        // different stocks.
        const double listeFiyat =
            scalar(QStringLiteral("SELECT listefiyat FROM stoklar WHERE stokno = ?"), {stokno}).toDouble();
        // Quantity 3 at the list price with one discount rate of 12.5; the call answers 1 for a
        // line taken.
        QCOMPARE(client().SepetEkle(sessionCopy(), carino, stokno, {}, {}, 3, 20, listeFiyat, 12.5,
                                    m_session.Sirano(), 0),
                 1);
        QSqlQuery q(db());
        // The newest basket row is the one just added.
        QVERIFY(q.exec(QStringLiteral("SELECT miktar, birimfiyat, ind1, ind2, ind3, ind4 FROM sepet"
                                      " ORDER BY sirano DESC LIMIT 1")) &&
                q.next());
        QCOMPARE(q.value(0).toDouble(), 3.0);
        QCOMPARE(q.value(1).toDouble(), listeFiyat);
        QCOMPARE(q.value(2).toDouble(), 12.5);
        // The three other rates add up to 0, so none of them was set.
        QCOMPARE(q.value(3).toDouble() + q.value(4).toDouble() + q.value(5).toDouble(), 0.0);

        // The lowest stock number that has a stored picture.
        const int picture = scalar(QStringLiteral("SELECT MIN(stokno) FROM stokresimleri")).toInt();
        qint64 boy = -1;
        // ResimVer5 answers the bytes and writes their size into boy, which was set to -1 first to
        // prove it was written.
        const QByteArray bytes = client().ResimVer5(picture, boy);
        QCOMPARE(bytes, scalar(QStringLiteral("SELECT veri FROM stokresimleri WHERE stokno = ?"),
                               {picture})
                            .toByteArray());
        QCOMPARE(boy, bytes.size());
    }

    // Each name is a method the client knows but the server does not serve.
    void methodsWithoutMeaningNameThemselves_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("KurlariAl") << "KurlariAl";
        QTest::newRow("CariDurumVer") << "CariDurumVer";
        QTest::newRow("BalonGetir2") << "BalonGetir2";
    }

    void methodsWithoutMeaningNameThemselves()
    {
        QFETCH(QString, name);
        // findMethod gives the method's description, including which parameters are out
        // parameters.
        const MethodInfo *method = findMethod(name);
        QVERIFY(method);
        // Every in parameter gets the dealer's account number as a 64-bit integer; out parameters
        // stay default.
        std::vector<WireValue> params(method->params.size());
        for (size_t i = 0; i < params.size(); ++i)
            if (!method->params[i].out)
                params[i] = qint64(m_session.CARINO());
        try {
            client().Invoke(*method, params);
            QFAIL("a method without a meaning answered");
        } catch (const RemoteError &e) {
            // The error names the method as TServerMethods1.<name>.
            QVERIFY2(e.message().contains(QStringLiteral("TServerMethods1.") + name),
                     qPrintable(e.message()));
        }
        // The connection still works after the refused call.
        QCOMPARE(client().EchoString(QStringLiteral("sonra")), QStringLiteral("sonra"));
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv); // image decoding
    NoticeMailTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_noticemail.moc"
