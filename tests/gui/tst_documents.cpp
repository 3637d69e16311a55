// Documents the server renders, stored and opened: whole or not at all, whatever goes
// wrong on the way (short, long or empty answers, a server error, a folder that cannot be
// written, a viewer that holds the old file or none at all); and the customer board's three
// reports with their names, accounts and dates.

#include "appserverprocess.h"
#include "async.h"
#include "belgealac.h"
#include "carirapor.h"
#include "datatable.h"
#include "daycount.h"
#include "errors.h"
#include "fakeidentitysources.h"
#include "kapaliport.h"
#include "listgrid.h"
#include "records.h"
#include "scriptedpeer.h"
#include "scriptedplatform.h"
#include "sunucuveritabani.h"
#include "tekcagri.h"
#include "tseccari.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads a whole file, returning an empty array when it cannot be opened, so a missing file
// compares like empty content instead of stopping the test.
QByteArray oku(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes bytes over any earlier content; used to plant an earlier document, or a plain file where
// a folder is expected.
void yaz(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

} // namespace

// Each test runs against a real application server and a ScriptedPlatform whose recorded messages,
// opened URLs and date requests are checked. The fake identity sources decide, through their
// documents field, where files land.
class tst_Documents : public QObject
{
    Q_OBJECT

    AppServerProcess server;
    // Direct handle on the running server's database, used only to look up fixture rows such as a
    // card payment's number.
    std::unique_ptr<SunucuVeritabani> db;
    // Temporary root holding the documents folder and, in one case, a plain file that blocks it;
    // removed together with the test object.
    QTemporaryDir kok;
    // Its documents field is set back to klasor before every test function and data row, so a case
    // that points it elsewhere does not leak into the next.
    FakeIdentitySources kimlik;
    // Path of the usual documents folder under kok, fixed once in initTestCase.
    QString klasor;

    // Sequence number of a virtual POS payment tied to a collection of customer 1001; toInt gives
    // 0 when no row exists, which the receipt test rejects.
    int kartliOdeme()
    {
        return db
            ->deger(QStringLiteral("SELECT p.sirano FROM sanalposodemeleri p JOIN tahsilatlar t"
                                   " ON t.idno = p.tahsilat WHERE t.carino = 1001 LIMIT 1"))
            .toInt();
    }

private slots:
    // The Turkish locale is set first so that locale-dependent formatting in the code under test
    // follows Turkish rules.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        klasor = kok.filePath(QStringLiteral("Belgeler"));
        // A failed start fails initTestCase, so no test function runs; the server's own error text
        // is shown.
        QVERIFY2(server.start(), qPrintable(server.error()));
        // The database is opened only after the server starts, because its path comes from the
        // running server.
        db = std::make_unique<SunucuVeritabani>(server.databasePath(), QStringLiteral("belge"));
    }

    // Runs before each test function and each data row: the folder is emptied and made again, so
    // file listings see only what that row produced.
    void init()
    {
        kimlik.documents = klasor;
        QDir(klasor).removeRecursively();
        QVERIFY(QDir().mkpath(klasor));
    }

    // Whole or not at all: the earlier file stays, and no temporary file is left.
    void writtenOnlyWhole_data()
    {
        // gelen is how many bytes arrive and bildirilen the size the server announced; yazildi is
        // the expected outcome and eskiVar whether an earlier file already sits at the path.
        QTest::addColumn<int>("gelen");
        QTest::addColumn<qint64>("bildirilen");
        QTest::addColumn<bool>("yazildi");
        QTest::addColumn<bool>("eskiVar");
        // Each of the seven cases runs twice, with and without an earlier file, giving fourteen
        // rows.
        for (const bool eski : {true, false}) {
            const char *ek = eski ? "" : ", no earlier file";
            QTest::addRow("whole%s", ek) << 2500 << qint64(2500) << true << eski;
            QTest::addRow("a multiple of 1024%s", ek) << 3072 << qint64(3072) << true << eski;
            QTest::addRow("one byte%s", ek) << 1 << qint64(1) << true << eski;
            // 2048 arriving of 4096 announced is short, and 4096 against 4000 is long; both must
            // be refused.
            QTest::addRow("short%s", ek) << 2048 << qint64(4096) << false << eski;
            QTest::addRow("long%s", ek) << 4096 << qint64(4000) << false << eski;
            // An announced size of zero is refused even when 100 bytes arrive, and nothing
            // announced with nothing arriving is refused too.
            QTest::addRow("declared empty%s", ek) << 100 << qint64(0) << false << eski;
            QTest::addRow("empty%s", ek) << 0 << qint64(0) << false << eski;
        }
    }

    void writtenOnlyWhole()
    {
        QFETCH(int, gelen);
        QFETCH(qint64, bildirilen);
        QFETCH(bool, yazildi);
        QFETCH(bool, eskiVar);
        const QString yol = QDir(klasor).filePath(QStringLiteral("rapor6.pdf"));
        if (eskiVar)
            yaz(yol, "ESKI");
        // Bytes cycle through 0 to 250, so a shifted or cut copy does not compare equal; byte 251
        // is 0 again.
        QByteArray bytes(gelen, Qt::Uninitialized);
        for (int i = 0; i < gelen; ++i)
            bytes[i] = char(i % 251);
        QString hata;
        // Result and error text must agree: there is an error text exactly when nothing was
        // written, and it names the file.
        QCOMPARE(BelgeYaz(yol, bytes, bildirilen, &hata), yazildi);
        QCOMPARE(hata.isEmpty(), yazildi);
        if (!yazildi)
            QVERIFY(hata.contains(QStringLiteral("rapor6.pdf")));
        // A written file holds the new bytes and a refused one keeps ESKI. The listing includes
        // hidden files and must show only the target name, so no temporary or partial file may
        // remain.
        if (yazildi || eskiVar) {
            QCOMPARE(oku(yol), yazildi ? bytes : QByteArray("ESKI"));
            QCOMPARE(QDir(klasor).entryList(QDir::Files | QDir::Hidden), QStringList{"rapor6.pdf"});
        } else {
            QVERIFY(QDir(klasor).entryList(QDir::Files | QDir::Hidden).isEmpty()); // nothing at all
        }
    }

    // The fetch lambda gets the client and a size out-parameter, which it passes on to the server
    // call, and whatever it returns is what BelgeAlAc stores. Keeping a copy in alinan lets the
    // test compare the file with exactly the bytes the server sent.
    void receiptStoredWithTheServersBytes()
    {
        ScriptedPlatform platform;
        auto bagc = server.connection();
        const int sirano = kartliOdeme();
        QVERIFY(sirano > 0);
        const QString ad = QStringLiteral("sanalposodeme%1.pdf").arg(sirano);
        QByteArray alinan;
        const QString yol = BelgeAlAc(*bagc, ad, [&](TServerMethods1Client &c, qint64 &boy) {
            alinan = c.SAnalPosPdfVer(sirano, boy);
            return alinan;
        });
        // The document is stored under the given name in the documents folder, and that path is
        // what BelgeAlAc returns.
        QCOMPARE(yol, QDir(klasor).filePath(ad));
        QVERIFY(alinan.startsWith("%PDF"));
        QCOMPARE(oku(yol), alinan);
        // The success outcome is one open request for the stored file and no message.
        QCOMPARE(platform.openedUrls, QList<QUrl>{QUrl::fromLocalFile(yol)});
        QVERIFY(platform.messages.isEmpty());
    }

    // The old document is open in a viewer: the new one takes the name, the viewer keeps
    // reading what it has, and only the new one is opened.
    void viewerHoldsTheOldFile()
    {
        ScriptedPlatform platform;
        auto bagc = server.connection();
        const int sirano = kartliOdeme();
        const QString ad = QStringLiteral("sanalposodeme%1.pdf").arg(sirano);
        const QString yol = QDir(klasor).filePath(ad);
        yaz(yol, "%PDF eski belge");
        // The old file is held open for reading, as a viewer would hold it, while the new document
        // is fetched.
        QFile acik(yol);
        QVERIFY(acik.open(QIODevice::ReadOnly));
        QByteArray alinan;
        BelgeAlAc(*bagc, ad, [&](TServerMethods1Client &c, qint64 &boy) {
            return alinan = c.SAnalPosPdfVer(sirano, boy);
        });
        // The held handle still reads the old content, so the new document must take the name
        // without rewriting the old file's data in place.
        QCOMPARE(acik.readAll(), QByteArray("%PDF eski belge"));
        QCOMPARE(oku(yol), alinan);
        QCOMPARE(platform.openedUrls.size(), 1);
    }

    void failuresAreToldAndOpenNothing_data()
    {
        // durum picks the failure to inject, and metin is a fragment that the single message must
        // contain.
        QTest::addColumn<QString>("durum");
        QTest::addColumn<QString>("metin");
        QTest::newRow("server error halfway") << "hata"
                                              << "yarıda kesildi";
        QTest::newRow("short") << "kisa"
                               << "eksik ya da fazla";
        QTest::newRow("folder not writable") << "klasor"
                                             << "kaydedilemedi";
    }

    void failuresAreToldAndOpenNothing()
    {
        QFETCH(QString, durum);
        QFETCH(QString, metin);
        ScriptedPlatform platform;
        auto bagc = server.connection();
        if (durum == u"klasor") {
            // A documents folder under a plain file cannot be made or written, even by root.
            yaz(kok.filePath(QStringLiteral("dosya")), "x");
            kimlik.documents = kok.filePath(QStringLiteral("dosya/Belgeler"));
        }
        // The earlier report sits in the usual folder even in the klasor case, where documents
        // point elsewhere, so the check below shows it was not touched.
        const QString yol = QDir(klasor).filePath(QStringLiteral("rapor6.pdf"));
        yaz(yol, "ESKI"); // an earlier report where the documents usually are
        const QString sonuc = BelgeAlAc(
            *bagc, QStringLiteral("rapor6.pdf"), [&](TServerMethods1Client &c, qint64 &boy) {
                // The real answer is fetched first, so the error and the shortened answer both
                // come after a genuine transfer. Chopping 100 bytes makes the returned bytes
                // disagree with the size reported through boy.
                QByteArray pdf = c.SAnalPosPdfVer(kartliOdeme(), boy);
                if (durum == u"hata")
                    throw RemoteError(QStringLiteral("Bağlantı yarıda kesildi"));
                if (durum == u"kisa")
                    pdf.chop(100);
                return pdf;
            });
        // Every failure gives an empty path, one message and no open request.
        QVERIFY(sonuc.isEmpty());
        QCOMPARE(platform.messages.size(), 1);
        QVERIFY2(platform.messages.at(0).text.contains(metin),
                 qPrintable(platform.messages.at(0).text));
        QVERIFY(platform.openedUrls.isEmpty());
        QCOMPARE(oku(yol), QByteArray("ESKI"));
        // For the unwritable folder, nothing may appear under the redirected path either.
        if (durum == u"klasor")
            QVERIFY(!QFile::exists(kimlik.documents + QStringLiteral("/rapor6.pdf")));
    }

    // What goes to the server for a report, and the answer's bytes exactly as they came.
    void reportOnTheWire()
    {
        ScriptedPlatform platform;
        QByteArray pdf = "%PDF-1.4\n";
        // The answer is padded with letters to at least 5000 bytes and ends with a PDF trailer.
        for (int i = 0; pdf.size() < 5000; ++i)
            pdf += char('a' + i % 26);
        pdf += "\n%%EOF\n";
        TekCagri sunucu(pdf, {{7, qint64(pdf.size())}});
        const QDate d1(2026, 11, 1), d2(2026, 11, 30);
        RaporAl(sunucu.baglanti, 2,
                AlisSatisTablosuIstegi(1005, QStringLiteral("Mehmet Yıldız"), d1, d2));
        const TekCagri::Gelen &g = sunucu.bitir();
        // The call carries the report number 7 twice, then the 2 given to RaporAl, the customer
        // 1005, the seller name and both dates as day counts.
        QCOMPARE(g.method, QStringLiteral("RaporGetir"));
        QCOMPARE(std::get<qint64>(g.params.at(0)), qint64(7));
        QCOMPARE(std::get<qint64>(g.params.at(1)), qint64(7));
        QCOMPARE(std::get<qint64>(g.params.at(2)), qint64(2));
        QCOMPARE(std::get<qint64>(g.params.at(3)), qint64(1005));
        QCOMPARE(std::get<QString>(g.params.at(4)), QStringLiteral("Mehmet Yıldız"));
        QCOMPARE(std::get<double>(g.params.at(5)), toDayCount(d1));
        QCOMPARE(std::get<double>(g.params.at(6)), toDayCount(d2));
        // The stored name joins report 7 and customer 1005, and its bytes equal the answer
        // exactly.
        QCOMPARE(oku(QDir(klasor).filePath(QStringLiteral("rapor7-1005.pdf"))), pdf);
        QCOMPARE(platform.openedUrls.size(), 1);
    }

    // The answer is cut in the middle of its frame: nothing stored, nothing opened.
    void answerCutHalfway()
    {
        ScriptedPlatform platform;
        // The peer greets, reads one request frame, then sends a four-byte prefix and 500 body
        // bytes and closes the connection.
        ScriptedPeer yarim([](QTcpSocket &s) {
            ScriptedPeer::greet(s);
            // If no request frame arrives, the peer sends nothing more.
            if (ScriptedPeer::readFrame(s).isEmpty())
                return;
            ScriptedPeer::sendRaw(s, QByteArray::fromHex("000186a0") + QByteArray(500, 'x'));
            s.disconnectFromHost();
        });
        TSQLConnection bagc;
        bagc.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        bagc.SetParam(QStringLiteral("Port"), QString::number(yarim.port()));
        // Both timeouts are set so that a client still waiting for the rest of the frame cannot
        // hold the test indefinitely.
        bagc.SetTimeouts(3000, 3000);
        BelgeAlAc(bagc, QStringLiteral("rapor6.pdf"),
                  [](TServerMethods1Client &c, qint64 &boy) { return c.SAnalPosPdfVer(1, boy); });
        QCOMPARE(platform.messages.size(), 1);
        // The message names the document that could not be received.
        QVERIFY(platform.messages.at(0).text.contains(QStringLiteral("rapor6.pdf alınamadı")));
        QVERIFY(QDir(klasor).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(platform.openedUrls.isEmpty());
    }

    void noViewerIsSaid()
    {
        ScriptedPlatform platform;
        // A false result makes every open request fail, as it does when no program can open the
        // file.
        platform.openUrlResult = false;
        auto bagc = server.connection();
        const int sirano = kartliOdeme();
        const QString yol = BelgeAlAc(*bagc, QStringLiteral("belge.pdf"),
                                      [sirano](TServerMethods1Client &c, qint64 &boy) {
                                          return c.SAnalPosPdfVer(sirano, boy);
                                      });
        QVERIFY(QFile::exists(yol)); // stored all the same
        // The only message says there is no program to open it.
        QCOMPARE(platform.messages.size(), 1);
        QVERIFY(platform.messages.at(0).text.contains(QStringLiteral("açacak bir program")));
    }

    void noConnectionIsTheCommandsError()
    {
        ScriptedPlatform platform;
        TSQLConnection kapali;
        kapali.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        kapali.SetParam(QStringLiteral("Port"), QString::number(KapaliPort()));
        Komut([&] {
            BelgeAlAc(kapali, QStringLiteral("rapor6.pdf"),
                      [](TServerMethods1Client &, qint64 &) { return QByteArray(); });
        });
        // The failure to connect reaches the user as exactly one message, and nothing is opened.
        QCOMPARE(platform.messages.size(), 1);
        QVERIFY(platform.openedUrls.isEmpty());
    }

    // What each report asks for and the name it is stored under. Report 6 of 1001 and
    // report 7 of 1000 once shared "rapor1007.pdf".
    void reportRequests()
    {
        const QDate d1(2026, 11, 1), d2(2026, 11, 30);
        // The summary uses its one date as both ends of the range.
        const RaporIstegi ozet = CariOzetiIstegi(1001, QStringLiteral("Mehmet Yıldız"), d2);
        QCOMPARE(ozet.raporNo, 6);
        QCOMPARE(ozet.carino, 1001);
        QCOMPARE(ozet.satici, QStringLiteral("Mehmet Yıldız"));
        QCOMPARE(ozet.tarih1, d2);
        QCOMPARE(ozet.tarih2, d2);
        // The customer follows a hyphen, which keeps report 6 of 1001 and report 7 of 1000 apart.
        QCOMPARE(ozet.dosyaAdi(), QStringLiteral("rapor6-1001.pdf"));
        const RaporIstegi tablo = AlisSatisTablosuIstegi(1000, QStringLiteral("Ayşe Kaya"), d1, d2);
        QCOMPARE(tablo.raporNo, 7);
        QCOMPARE(tablo.carino, 1000);
        QCOMPARE(tablo.tarih1, d1);
        QCOMPARE(tablo.tarih2, d2);
        QCOMPARE(tablo.dosyaAdi(), QStringLiteral("rapor7-1000.pdf"));
        QVERIFY(tablo.dosyaAdi() != ozet.dosyaAdi());
        // The every-customer request carries customer 0, so its name has no customer part. With 2
        // as the first argument the seller becomes a single point.
        const RaporIstegi temsilci = TopluAlacakVadeleriIstegi(1, QStringLiteral("TEMSILCI"), d1);
        QCOMPARE(temsilci.carino, 0);
        QCOMPARE(temsilci.satici, QStringLiteral("TEMSILCI"));
        QCOMPARE(temsilci.dosyaAdi(), QStringLiteral("rapor6.pdf"));
        QCOMPARE(TopluAlacakVadeleriIstegi(2, QStringLiteral("BOLGE"), d1).satici,
                 QStringLiteral("."));
    }

    void boardReports()
    {
        ScriptedPlatform platform;
        // The connection is made as TEMSILCI, matching the record built below.
        auto bagc = server.connectionAs(QStringLiteral("TEMSILCI"));
        TSonucBilgisi temsilci;
        temsilci.SetSirano(2);
        temsilci.SetADI(QStringLiteral("TEMSILCI"));
        temsilci.SetCARINO(1001);
        temsilci.SetMusteriTipi(1);
        // The row menu has six entries including two separators, so indexes 0, 4 and 5 are the
        // summary, the table and the every-customer report.
        Tseccari board(*bagc, temsilci);
        QStringList menu;
        for (const QAction *a : board.satirMenusu()->actions())
            menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(menu,
                 (QStringList{"Cari Özeti Göster", "-", "Bakiyelerini Göster", "-",
                              "Cari Alış Satış Tablosu (Satıcılı)", "Cari Toplu Alacak Vadeleri"}));
        QAction *ozet = board.satirMenusu()->actions().at(0);
        QAction *tablo = board.satirMenusu()->actions().at(4);
        QAction *toplu = board.satirMenusu()->actions().at(5);
        // QDir sorts by name by default, so the expected lists below are in name order.
        const auto dosyalar = [this] { return QDir(klasor).entryList(QDir::Files); };

        // Without a focused customer only the report of every customer is made.
        ozet->trigger();
        tablo->trigger();
        // The summary and the table produced neither a file nor a date request.
        QVERIFY(platform.dateRequests.isEmpty());
        toplu->trigger();
        // The every-customer report records one date request as false and stores rapor6.pdf.
        QCOMPARE(platform.dateRequests, QList<bool>{false});
        QCOMPARE(dosyalar(), QStringList{"rapor6.pdf"});
        QVERIFY(oku(QDir(klasor).filePath(QStringLiteral("rapor6.pdf"))).startsWith("%PDF"));

        QTest::keyClick(board.aramaKutusu(), Qt::Key_Return); // every customer
        QVERIFY(board.cariler().rowCount() > 1);
        // Row 1 must be a customer other than the representative's own 1001, which the next lines
        // check.
        board.cariGrid()->setCurrentRow(1);
        const int carino = int(board.cariler().toInt(1, board.cariler().indexOf(u"CARINO")));
        QVERIFY(carino != temsilci.CARINO());
        ozet->trigger();
        // The summary adds a request recorded as false and the table one recorded as true; only
        // the table's date pair is queued here.
        platform.dateAnswers << Platform::Dates{QDate(2026, 11, 1), QDate(2026, 11, 30)};
        tablo->trigger();
        QCOMPARE(platform.dateRequests, (QList<bool>{false, false, true}));
        // Name order puts the hyphen before the point: rapor6-N.pdf, then rapor6.pdf, then
        // rapor7-N.pdf.
        QCOMPARE(dosyalar(), (QStringList{QStringLiteral("rapor6-%1.pdf").arg(carino),
                                          QStringLiteral("rapor6.pdf"),
                                          QStringLiteral("rapor7-%1.pdf").arg(carino)}));
        QCOMPARE(platform.openedUrls.size(), 3);
        QVERIFY(platform.messages.isEmpty());

        // Cancelling the dates ends the command.
        platform.dateAnswers << std::nullopt;
        // The queued empty answer is used by this trigger's date request, so no fourth document is
        // opened.
        toplu->trigger();
        QCOMPARE(platform.openedUrls.size(), 3);
    }
};

// QTEST_MAIN builds the application object that the board's widgets and menus need.
QTEST_MAIN(tst_Documents)
#include "tst_documents.moc"
