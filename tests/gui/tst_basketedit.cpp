// The basket's line commands against a real server: deleting a line (with the description
// the server logs), emptying the basket, ticking a line by a double click on "Seç", and
// changing a line through the stock dialog's hook; "Hayır" changes nothing.

#include "appserverprocess.h"
#include "bayisepeti.h"
#include "datatable.h"
#include "listgrid.h"
#include "scriptedplatform.h"
#include "tservermethods1client.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTest>

namespace {

using namespace bayi;

// Focuses the cell of table row satir under the column captioned baslik.
void odakla(ListGrid &grid, int satir, const QString &baslik)
{
    // Columns are matched by their header caption, so callers name "Seç" or "Miktar" as the user
    // sees them.
    QAbstractItemModel *model = grid.view()->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() != baslik)
            continue;
        for (int r = 0; r < model->rowCount(); ++r) {
            // View rows are mapped back through tableRow, because the grid's order can differ from
            // the table's.
            if (grid.tableRow(r) == satir) {
                grid.view()->setCurrentIndex(model->index(r, c));
                return;
            }
        }
    }
    // Fails the current test; in a void helper it only returns, so the caller goes on.
    QFAIL("no such cell");
}

} // namespace

// init replaces the basket before each test with one line per collected stock.
class tst_BasketEdit : public QObject
{
    Q_OBJECT

    AppServerProcess server;
    QList<int> stoklar;

    // A fresh connection on each call gives the server's current basket, independent of the view
    // under test.
    DataTable sunucuSepeti()
    {
        auto c = server.connection();
        c->Open();
        TServerMethods1Client client(c.get(), false);
        return client.SepetVer2(carino);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.error()));
        auto c = server.connection();
        c->Open();
        TServerMethods1Client client(c.get(), false);
        const DataTable yeniler = client.YenilerVer2(carino);
        for (int r = 0; r < yeniler.rowCount() && stoklar.size() < 2; ++r)
            stoklar << int(yeniler.toInt(r, yeniler.indexOf(u"STOK_STOKNO")));
        QCOMPARE(stoklar.size(), 2);
    }

    void init()
    {
        // Lines at figures of the test's own, given by the regional manager.
        auto c = server.connectionAs(QStringLiteral("BOLGE"));
        c->Open();
        TServerMethods1Client client(c.get(), false);
        // The result is not checked, so an already empty basket does not stop the refill.
        client.SepetHepsiniSil(bolge::kopya());
        // Every line has quantity 2, VAT 20, price 100 and a first discount of 10; the lines
        // differ only in their stock.
        for (int stokno : std::as_const(stoklar))
            QCOMPARE(client.SepetEkle2(bolge::kopya(), carino, stokno, QString(), QString(), 2, 20,
                                       100, 10, bolge::sirano, 0, 0, 0, 0),
                     1);
    }

    void menuInOrder()
    {
        Sekme sekme(server);
        QStringList entries;
        // Separators are written as "-" so the menu's order, separators included, can be compared
        // as one list.
        for (QAction *a : sekme.islemler.PopupMenu1->actions())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(entries, (QStringList{"Satır Değiştir", "-", "Satır Sil", "-", "Hepsini Sil"}));
    }

    void deleteLine_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("left");
        // "Evet" deletes the line and leaves 1; "Hayır" leaves both lines.
        QTest::newRow("Evet") << "Evet" << 1;
        QTest::newRow("Hayır") << "Hayır" << 2;
    }

    void deleteLine()
    {
        QFETCH(QString, answer);
        ScriptedPlatform platform;
        Sekme sekme(server);
        DataTable &sepet = sekme.gorunum.sepet();
        QCOMPARE(sepet.rowCount(), 2);
        // Built before the delete, because the table is reloaded afterwards.
        const QString aciklama = sepet.displayText(0, sepet.indexOf(u"BARKOD")) + u'-' +
                                 sepet.displayText(0, sepet.indexOf(u"STOKADI"));
        sekme.gorunum.cxGrid2->setCurrentRow(0);
        // The answer is queued before the click, because the confirmation takes its reply from the
        // queue.
        platform.messageAnswers << answer;
        sekme.islemler.SatrSil1Click();

        QCOMPARE(platform.messages[0].text, QStringLiteral("Satırı silmek istiyor musunuz "));
        // The question opens with "Hayır" focused.
        QCOMPARE(platform.messages[0].focused, QStringLiteral("Hayır"));
        QTEST(sunucuSepeti().rowCount(), "left");
        QTEST(sepet.rowCount(), "left"); // reloaded from the server
        if (answer == u"Evet") {
            QCOMPARE(platform.messages.size(), 2);
            QCOMPARE(platform.messages[1].text, QStringLiteral("Satır silindi !"));
            // Polled, as the server's log can receive the description after the call has returned.
            QTRY_VERIFY(server.log().contains(aciklama));
        } else {
            QCOMPARE(platform.messages.size(), 1);
        }
    }

    void emptyBasket()
    {
        ScriptedPlatform platform;
        Sekme sekme(server);
        platform.messageAnswers << QStringLiteral("Hayır");
        sekme.islemler.HepsiniSil1Click();
        QCOMPARE(sunucuSepeti().rowCount(), 2);

        platform.messageAnswers << QStringLiteral("Evet");
        sekme.islemler.HepsiniSil1Click();
        // Two questions and one confirmation; the first "Hayır" adds no message of its own.
        QCOMPARE(platform.messages.size(), 3);
        QCOMPARE(platform.messages[1].text, QStringLiteral("Tüm Sepeti Silmek İstiyor musunuz "));
        QCOMPARE(platform.messages[2].text, QStringLiteral("Sepet Silindi !"));
        QCOMPARE(sunucuSepeti().rowCount(), 0);
        QCOMPARE(sekme.gorunum.sepet().rowCount(), 0);

        // An empty basket asks nothing.
        sekme.islemler.HepsiniSil1Click();
        QCOMPARE(platform.messages.size(), 3);
    }

    void tickByDoubleClickOnSec()
    {
        ScriptedPlatform platform;
        Sekme sekme(server);
        DataTable &sepet = sekme.gorunum.sepet();
        const int sec = sepet.indexOf(u"SEC");
        // The current state is read first, so the test works whichever tick the server gave the
        // line.
        const qint64 once = sepet.toInt(1, sec);
        // With the focus on the "Seç" cell, Deitir1Click toggles the tick instead of opening the
        // change hook.
        odakla(*sekme.gorunum.cxGrid2, 1, QStringLiteral("Seç"));
        sekme.islemler.Deitir1Click();
        QCOMPARE(sepet.toInt(1, sec), once ? 0 : 1);
        QCOMPARE(sunucuSepeti().toInt(1, sec), once ? 0 : 1); // sent at once
        sekme.islemler.Deitir1Click();
        QCOMPARE(sepet.toInt(1, sec), once);
        QCOMPARE(sunucuSepeti().toInt(1, sec), once);
        QVERIFY(platform.messages.isEmpty());
    }

    // Showing the basket asks for the account's overdue warning on a thread of its own;
    // the label shows the server's text, and an account with none clears it.
    void overdueWarning()
    {
        auto c = server.connectionAs(QStringLiteral("BOLGE")); // reads every account
        c->Open();
        TServerMethods1Client client(c.get(), false);
        int borclu = 0;
        QString uyari;
        // Scans the account numbers from 1001 to 1120 and stops at the first one with a non-empty
        // warning.
        for (int no = 1001; no <= 1120 && borclu == 0; ++no) {
            uyari = client.CariVadeGunGecmismiBul(no);
            if (!uyari.isEmpty())
                borclu = no;
        }
        QVERIFY2(borclu != 0, "the demo data has an account with overdue debts");

        Sekme sekme(server, true);
        sekme.sbilgi.SetCARINO(borclu);
        sekme.gorunum.ssepetShow();
        // Polled for up to 10 s, since the warning arrives from another thread.
        QTRY_COMPARE_WITH_TIMEOUT(sekme.gorunum.lbluyarbakiye->text(), uyari, 10000);

        int temiz = 0;
        for (int no = 1001; no <= 1120 && temiz == 0; ++no)
            if (client.CariVadeGunGecmismiBul(no).isEmpty())
                temiz = no;
        QVERIFY(temiz != 0);
        // An account with no warning must clear the label left by the previous one.
        sekme.sbilgi.SetCARINO(temiz);
        sekme.gorunum.ssepetShow();
        QTRY_COMPARE_WITH_TIMEOUT(sekme.gorunum.lbluyarbakiye->text(), QString(), 10000);
    }

    void changeOpensTheDialogElsewhere()
    {
        Sekme sekme(server);
        int opened = -1;
        // Replaces the dialog with a lambda that records the row it was given.
        sekme.islemler.setSatirDegistirici(
            [&opened](const DataTable &, int satir) { opened = satir; });
        // The focus is on a cell other than "Seç", so the change hook runs instead of the tick.
        odakla(*sekme.gorunum.cxGrid2, 1, QStringLiteral("Miktar"));
        sekme.islemler.Deitir1Click();
        QCOMPARE(opened, 1);
        // No focused line: nothing.
        opened = -1;
        // With no current index, neither the change nor the delete acts, and both lines stay on
        // the server.
        sekme.gorunum.cxGrid2->view()->setCurrentIndex({});
        sekme.islemler.Deitir1Click();
        sekme.islemler.SatrSil1Click();
        QCOMPARE(opened, -1);
        QCOMPARE(sunucuSepeti().rowCount(), 2);
    }
};

QTEST_MAIN(tst_BasketEdit)
#include "tst_basketedit.moc"
