// The order movements window against a real server: every line of the account or those of
// one stock, the columns of each user type, the footer, saving as a workbook, and a failure
// that keeps the window from opening.

#include "appserverprocess.h"
#include "async.h"
#include "bayioturumu.h"
#include "datatable.h"
#include "kapaliport.h"
#include "listgrid.h"
#include "records.h"
#include "scriptedplatform.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"
#include "ttumsiparisler.h"
#include "xlsokuyucu.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// The tests share the AppServerProcess member, which initTestCase starts once. Each test reaches
// the server through a fresh connection from server.connection() or through a connection built
// from server.port().
class tst_OrderMovements : public QObject
{
    Q_OBJECT

    AppServerProcess server;

    // Reads the dealer's order lines straight from the server, so the window's counts can be
    // checked against them. allLinesThenOneStock passes 0 to get the whole account. The connection
    // is local, so each call opens its own and drops it on return.
    DataTable serverLines(int stokno)
    {
        auto con = server.connection();
        con->Open();
        TServerMethods1Client client(con.get(), false);
        return client.TumSiparislerVer(bayi::carino, stokno);
    }

private slots:
    // Every later test needs the running server. A failed start stops the run here and reports the
    // server's own error text.
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.error())); }

    // Requires more than one server line. The stock of the first line is later used for the
    // filtered window, so that window is always expected to have at least one match.
    void allLinesThenOneStock()
    {
        TSonucBilgisi sbilgi;
        sbilgi.SetCARINO(bayi::carino);
        const DataTable all = serverLines(0);
        QVERIFY(all.rowCount() > 1);

        Ttumsiparisler every(sbilgi, 0, server.connection());
        every.Getir();
        QCOMPARE(every.windowTitle(), QStringLiteral("Sipariş Hareketleri"));
        QCOMPARE(every.hareketler().rowCount(), all.rowCount());
        // The footer under VERILISTARIHI carries the line count as a plain number; for example, 5
        // lines give "5".
        QCOMPARE(every.grid()->footerText(QStringLiteral("VERILISTARIHI")),
                 QString::number(all.rowCount()));

        // "Excel Kaydet" saves the grid as a workbook.
        {
            // The scripted save dialog answers with a path that has no extension, but the workbook
            // is then read from "hareketler.xls". The window is therefore expected to add the
            // extension itself.
            ScriptedPlatform platform;
            QTemporaryDir dir;
            platform.saveFileAnswers << dir.filePath(QStringLiteral("hareketler"));
            QTest::mouseClick(every.excelKaydet(), Qt::LeftButton);
            // An empty list means saving showed no message at all.
            QVERIFY(platform.messages.isEmpty());
            const XlsOzeti xls = XlsOku(dir.filePath(QStringLiteral("hareketler.xls")));
            QVERIFY(xls.okundu);
            const unsigned int rows = xls.satirlar;
            const QString ilkBaslik = xls.basliklar.value(0);
            QCOMPARE(int(rows), all.rowCount() + 1); // the heading, then every line
            // The first visible column is found through logicalIndex(0), because the view's column
            // order can differ from the model's. Its heading is read from the proxy the view
            // displays, and the workbook's first heading must equal it.
            QCOMPARE(ilkBaslik,
                     every.grid()
                         ->proxy()
                         ->headerData(every.grid()->view()->horizontalHeader()->logicalIndex(0),
                                      Qt::Horizontal)
                         .toString());
        }

        // One stock: only its lines, as many as the server has.
        const int stock = int(all.toInt(0, all.indexOf(u"STOKNO")));
        Ttumsiparisler one(sbilgi, stock, server.connection());
        one.Getir();
        const DataTable expected = serverLines(stock);
        QCOMPARE(one.hareketler().rowCount(), expected.rowCount());
        // Keeps the loop below from passing on an empty result.
        QVERIFY(one.hareketler().rowCount() >= 1);
        for (int r = 0; r < one.hareketler().rowCount(); ++r)
            QCOMPARE(one.hareketler().toInt(r, one.hareketler().indexOf(u"STOKNO")), stock);
    }

    // Gives the expected visibility of ELDEKI and DURUM for each user type. INDIRIMORANI1 and
    // SIPARISNO are checked the same way for every row.
    void columnsPerUserType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("onHand");
        QTest::addColumn<bool>("state");
        QTest::newRow("dealer") << 0 << false << true;
        QTest::newRow("representative") << 1 << true << true;
        QTest::newRow("regional") << 2 << true << true;
        QTest::newRow("type 3") << 3 << false << false;
        QTest::newRow("type 4") << 4 << false << true;
    }

    void columnsPerUserType()
    {
        QFETCH(int, type);
        TSonucBilgisi sbilgi;
        sbilgi.SetCARINO(bayi::carino);
        Ttumsiparisler window(sbilgi, 0, server.connection());
        // The type is applied without Getir, so only the column setup is tested, not the loaded
        // data.
        window.KullaniciTipiUygula(type);
        QTEST(window.grid()->isColumnShown(QStringLiteral("ELDEKI")), "onHand");
        QTEST(window.grid()->isColumnShown(QStringLiteral("DURUM")), "state");
        QVERIFY(window.grid()->isColumnShown(QStringLiteral("INDIRIMORANI1")));
        QVERIFY(!window.grid()->isColumnShown(QStringLiteral("SIPARISNO")));
    }

    void failureKeepsTheWindowShut()
    {
        ScriptedPlatform platform;
        TSQLConnection dead;
        dead.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        dead.SetParam(QStringLiteral("Port"), QString::number(KapaliPort()));
        TSonucBilgisi sbilgi;
        sbilgi.SetCARINO(bayi::carino);
        // SiparisHareketleriniGoster gets a connection with no server behind its port. Exactly one
        // message is expected, and no order movements window may be left as the active modal
        // widget.
        Komut([&] { SiparisHareketleriniGoster(nullptr, dead, sbilgi, 0); });
        QCOMPARE(platform.messages.size(), 1); // the general error report
        // Passes either when no top-level widget exists or when the active modal widget is not a
        // Ttumsiparisler.
        QVERIFY(QApplication::topLevelWidgets().isEmpty() ||
                !qobject_cast<Ttumsiparisler *>(QApplication::activeModalWidget()));

        // An unknown stock is the server's error, reported the same way.
        TSQLConnection live;
        live.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        live.SetParam(QStringLiteral("Port"), QString::number(server.port()));
        // Unlike dead, this connection points at the running server and is logged in. The failure
        // below therefore comes from the server's answer, not from the connection.
        server.logIn(live);
        Komut([&] { SiparisHareketleriniGoster(nullptr, live, sbilgi, 99999999); });
        QCOMPARE(platform.messages.size(), 2);
        // The second report's text must include the requested stock number.
        QVERIFY(platform.messages[1].text.contains(QStringLiteral("99999999")));
    }
};

QTEST_MAIN(tst_OrderMovements)
#include "tst_ordermovements.moc"
