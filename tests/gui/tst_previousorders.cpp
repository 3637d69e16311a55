// The previous orders tab and the order detail against a real server: every order of the
// account in the tab, a failed load that keeps the rows, the detail's lines, totals and
// footer with and without a seller's note, an unknown order, the totals' patterns under
// Turkish settings, and the workbook of the detail.

#include "appserverprocess.h"
#include "baglantiac.h"
#include "bayioturumu.h"
#include "datatable.h"
#include "kapaliport.h"
#include "listgrid.h"
#include "numberpattern.h"
#include "oncekisiparisler.h"
#include "records.h"
#include "scriptedplatform.h"
#include "siparisdippaneli.h"
#include "siparistoplami.h"
#include "sunucuveritabani.h"
#include "tayrinti_siparis.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"
#include "xlsokuyucu.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class tst_PreviousOrders : public QObject
{
    Q_OBJECT

    AppServerProcess server;
    // Opened in initTestCase on the file whose path the started server reports. It changes rows
    // behind the server's back and reads the values the widgets should show, with no server call
    // in between.
    std::unique_ptr<SunucuVeritabani> db;

    // Each call opens a fresh connection of its own and runs one server method through a client.
    // Expected tables therefore come from the server independently of the connection held by the
    // widget under test.
    DataTable sunucudan(const std::function<DataTable(TServerMethods1Client &)> &call)
    {
        auto con = server.connection();
        con->Open();
        TServerMethods1Client client(con.get(), false);
        return call(client);
    }

    // The account's first order as the server lists it.
    int ilkSiparis()
    {
        const DataTable t = sunucudan([](auto &c) { return c.OncekiSiparisler(bayi::carino); });
        // Returns 0 when the account has no orders; otherwise the IDNO of row 0. Several tests
        // below rewrite this order, so each one sees what the earlier slots left behind.
        return t.rowCount() ? int(t.toInt(0, t.indexOf(u"IDNO"))) : 0;
    }

    // Returns false if yuklendi does not arrive within 20 seconds. When the signal arrives, its
    // first argument, the failure flag, is stored in *failed if a pointer was given.
    static bool yukle(OncekiSiparisler &tab, bool *failed = nullptr)
    {
        // The spy exists before soncekiShow runs, so a signal emitted during that call is still
        // recorded.
        QSignalSpy spy(&tab, &OncekiSiparisler::yuklendi);
        tab.soncekiShow();
        if (!spy.wait(20000))
            return false;
        if (failed)
            *failed = spy.at(0).at(0).toBool();
        return true;
    }

private slots:
    void initTestCase()
    {
        // This must be set before any widget formats a number. The expected strings below use
        // Turkish grouping and decimals, such as "1.234.567,89".
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        // A failed start stops the whole run with the server's error text. Every slot below needs
        // the server.
        QVERIFY2(server.start(), qPrintable(server.error()));
        db = std::make_unique<SunucuVeritabani>(server.databasePath(), QStringLiteral("onceki"));
    }

    void tabListsEveryOrder()
    {
        ScriptedPlatform platform;
        auto bagc = server.connection();
        const TSonucBilgisi sbilgi = bayi::oturum();
        OncekiSiparisler tab(*bagc, sbilgi, nullptr);
        tab.resize(1400, 700);
        tab.show();
        // The flag starts at true, so the check after it passes only if yukle really stored false.
        bool failed = true;
        QVERIFY(yukle(tab, &failed));
        QVERIFY(!failed);
        QVERIFY(platform.messages.isEmpty());

        const DataTable beklenen =
            sunucudan([](auto &c) { return c.OncekiSiparisler(bayi::carino); });
        // More than one order is required; doubleClickOpensTheFocusedOrder later picks row 1 of
        // the same account.
        QVERIFY(beklenen.rowCount() > 1);
        QCOMPARE(tab.oncekiler().rowCount(), beklenen.rowCount());
        ListGrid *g = tab.grid();
        for (const char *alan : {"IDNO", "TARIH", "KARGO", "TESLIM", "VEREN", "VERGI", "NETTUTAR",
                                 "TUTAR", "DURUM", "KARGOADI", "VERENINNOTU", "ALANNOTU"})
            QVERIFY2(g->isColumnShown(QString::fromLatin1(alan)), alan);
        // These fields are loaded but not shown. The next two checks separate a hidden field still
        // offered in the chooser (CARIKOD) from one left out of it (KURTL).
        for (const char *alan : {"CARINO", "KUR", "KURTL", "VERENIDNO", "CARIKOD", "CARIADI"})
            QVERIFY2(!g->isColumnShown(QString::fromLatin1(alan)), alan);
        QCOMPARE(g->chooserFields().contains(QStringLiteral("CARIKOD")), true);
        QCOMPARE(g->chooserFields().contains(QStringLiteral("KURTL")), false);
        const QHeaderView *h = g->view()->horizontalHeader();
        QCOMPARE(h->sectionSize(tab.oncekiler().indexOf(u"VERENINNOTU")), 200);
        QCOMPARE(h->sectionSize(tab.oncekiler().indexOf(u"ALANNOTU")), 200);
        // logicalIndex maps a visual position to a column. The loop walks past hidden sections so
        // the header text checked is the leftmost one the user sees.
        int ilk = 0;
        while (h->isSectionHidden(h->logicalIndex(ilk)))
            ++ilk;
        QCOMPARE(g->proxy()->headerData(h->logicalIndex(ilk), Qt::Horizontal).toString(),
                 QStringLiteral("Sipariş No"));

        // Separators are recorded as "-", so the comparison checks the menu's layout as well as
        // its texts.
        QStringList menu;
        for (const QAction *a : tab.menu()->actions())
            menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(menu, (QStringList{"Siparişi İncele", "-", "Sipariş Bakiyeleriniz", "-",
                                    "Tüm Siparişler"}));

        // "Tüm Siparişler" asks for every stock.
        QList<int> istenen;
        // The hook is replaced so the request is only recorded, not acted on; exactly one request,
        // for stock 0, is expected.
        tab.siparisHareketleri = [&istenen](int stokno) { istenen << stokno; };
        tab.T1Click();
        QCOMPARE(istenen, QList<int>{0});

        // Sorting by a header is allowed here.
        g->sortBy(QStringLiteral("TUTAR"), Qt::AscendingOrder);
        const int tutar = tab.oncekiler().indexOf(u"TUTAR");
        // tableRow maps a visible row to its row in the table, so the sorted order is read through
        // the proxy. With fewer than two rows there is nothing to compare.
        for (int v = 1; v < g->visibleRowCount(); ++v)
            QVERIFY(tab.oncekiler().toDouble(g->tableRow(v - 1), tutar) <=
                    tab.oncekiler().toDouble(g->tableRow(v), tutar));
    }

    void doubleClickOpensTheFocusedOrder()
    {
        ScriptedPlatform platform;
        auto bagc = server.connection();
        const TSonucBilgisi sbilgi = bayi::oturum();
        OncekiSiparisler tab(*bagc, sbilgi, nullptr);
        // A retry pause of 1 keeps any retry from slowing the test.
        tab.setRetryPause(1);
        QVERIFY(yukle(tab));

        // Nothing focused: nothing opens.
        tab.S1Click();
        QVERIFY(!QApplication::activeModalWidget());

        // This row is made current before the window is shown. The click and double click then
        // target the cell at view->currentIndex().
        const int satir = 1;
        tab.grid()->setCurrentRow(satir);
        const int idno = int(tab.oncekiler().toInt(satir, tab.oncekiler().indexOf(u"IDNO")));
        const DataTable satirlar =
            sunucudan([idno](auto &c) { return c.SiparisAyrintisi2(bayi::carino, idno); });
        // The double click on the row opens it.
        tab.resize(1200, 600);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        QTableView *view = tab.grid()->view();
        const QRect hucre = view->visualRect(view->currentIndex());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, hucre.center());
        int gorulen = -1;
        QString baslik;
        // The detail opens modally, so mouseDClick does not return until the dialog closes. This
        // zero-delay timer, queued beforehand, runs inside the dialog's event loop, reads the
        // dialog and rejects it. If no Tayrinti_siparis is active, gorulen stays -1 and baslik
        // stays empty, and both comparisons fail.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<Tayrinti_siparis *>(QApplication::activeModalWidget());
            if (!d)
                return;
            gorulen = d->satirlar().rowCount();
            baslik = d->windowTitle();
            d->reject();
        });
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, hucre.center());
        QCOMPARE(baslik, QStringLiteral("Sipariş Ayrıntısı"));
        QCOMPARE(gorulen, satirlar.rowCount());
        QVERIFY(platform.messages.isEmpty());
    }

    void accountWithoutOrders()
    {
        ScriptedPlatform platform;
        // A dealer opened today has sent nothing yet.
        const int bos = 99001;
        // calistir returns an empty string on success. A new account is inserted with no orders at
        // all.
        QCOMPARE(db->calistir(QStringLiteral("INSERT INTO cariler (carino, carikod, cariadi)"
                                             " VALUES (?, '999.99.001', 'Yeni Açılan Bayi')"),
                              {bos}),
                 QString());
        // Its orders as the regional manager working for it sees them.
        auto bagc = server.connectionAs(QStringLiteral("BOLGE"));
        // A regional manager's session with its CARINO switched to the new account, as in the
        // comment above.
        TSonucBilgisi sbilgi = bolge::oturum();
        sbilgi.SetCARINO(bos);
        OncekiSiparisler tab(*bagc, sbilgi, nullptr);
        bool failed = true;
        QVERIFY(yukle(tab, &failed));
        QVERIFY(!failed);
        QCOMPARE(tab.oncekiler().rowCount(), 0);
        QVERIFY(platform.messages.isEmpty());
    }

    void failedLoadKeepsTheRows()
    {
        ScriptedPlatform platform;
        auto bagc = server.connection();
        const TSonucBilgisi sbilgi = bayi::oturum();
        OncekiSiparisler tab(*bagc, sbilgi, nullptr);
        tab.setRetryPause(1);
        QVERIFY(yukle(tab));
        const int satirlar = tab.oncekiler().rowCount();

        // The connection is pointed at a port nothing listens on, so the second load cannot
        // connect. The test expects exactly one message, the rows of the first load kept, and the
        // grid enabled again.
        bagc->SetParam(QStringLiteral("Port"), QString::number(KapaliPort()));
        // The flag starts at false, so the check after it proves the failure was reported.
        bool failed = false;
        QVERIFY(yukle(tab, &failed));
        QVERIFY(failed);
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages.at(0).text, QString::fromUtf16(baglantiKurulamiyor));
        QCOMPARE(tab.oncekiler().rowCount(), satirlar);
        QVERIFY(tab.grid()->isEnabled());
    }

    void detailLinesTotalsAndWorkbook()
    {
        ScriptedPlatform platform;
        auto bagc = server.connection();
        const int idno = ilkSiparis();
        const DataTable satirlar =
            sunucudan([idno](auto &c) { return c.SiparisAyrintisi2(bayi::carino, idno); });
        QVERIFY(satirlar.rowCount() > 0);

        Tayrinti_siparis w;
        // The lines and the footer are loaded first; SepetHesapla then computes the totals that
        // the panel's labels show.
        w.SatirlariYukle(*bagc, bayi::carino, idno, 1);
        w.DipYukle(*bagc, idno, 1);
        w.SepetHesapla();
        QCOMPARE(w.satirlar().rowCount(), satirlar.rowCount());

        // Kuruş by kuruş, as the server's lines add up; no tax on an order's detail.
        qint64 toplam = 0, indirim = 0;
        // The sums are kept in whole kuruş rounded per line so double arithmetic does not drift.
        // For example, lines of 0,10 and 0,20 add to 10 + 20 = 30 kuruş, which is exactly 0,30.
        for (int r = 0; r < satirlar.rowCount(); ++r) {
            toplam += qRound64(satirlar.toDouble(r, satirlar.indexOf(u"TUTAR")) * 100);
            indirim += qRound64(satirlar.toDouble(r, satirlar.indexOf(u"INDIRIMTUTAR")) * 100);
        }
        const SiparisDipPaneli *p = w.dipPaneli();
        const QString tutar = QStringLiteral("#,###,##0.00");
        QCOMPARE(p->toplaml->text(), FormatFloat(tutar, toplam / 100.0));
        QCOMPARE(p->indiriml->text(), FormatFloat(tutar, indirim / 100.0));
        QCOMPARE(p->aratoplaml->text(), FormatFloat(tutar, (toplam - indirim) / 100.0));
        // The general total's pattern has two zero digits before the decimals, so 5 prints as
        // "05,00". The other labels print "5,00".
        QCOMPARE(p->geneltoplaml->text(),
                 FormatFloat(QStringLiteral("#,###,##00.00"), (toplam - indirim) / 100.0));
        QVERIFY(p->vergil->isHidden());
        // The footer of the VERILISTARIHI column carries the number of lines.
        QCOMPARE(w.grid()->footerText(QStringLiteral("VERILISTARIHI")),
                 QString::number(satirlar.rowCount()));

        // The state name is read straight from the database by joining the order's state code to
        // the table of state names.
        const QString durum =
            db->deger(QStringLiteral("SELECT d.adi FROM siparisler o JOIN siparisdurumlari d"
                                     " ON d.durum = o.durum WHERE o.idno = ?"),
                      {idno})
                .toString();
        QCOMPARE(p->durumu->text(), durum);

        QTemporaryDir dir;
        // The queued answer has no extension, and the file is expected as siparis.xls. The
        // workbook is read back with one heading row above the order's lines.
        platform.saveFileAnswers << dir.filePath(QStringLiteral("siparis"));
        QTest::mouseClick(p->excelKaydet, Qt::LeftButton);
        QVERIFY(platform.messages.isEmpty());
        const XlsOzeti xls = XlsOku(dir.filePath(QStringLiteral("siparis.xls")));
        QVERIFY(xls.okundu);
        QCOMPARE(int(xls.satirlar), satirlar.rowCount() + 1);
        QCOMPARE(xls.basliklar.value(0), QStringLiteral("Sipariş Tarihi"));
    }

    // bizim is the order's message, satici is the seller's note, and kutu is the text expected in
    // the message box. Per the rows below: a note of only blanks counts as none, a real note keeps
    // its spaces, and with no message the separator starts the text.
    void sellerNote_data()
    {
        QTest::addColumn<QString>("bizim");
        QTest::addColumn<QString>("satici");
        QTest::addColumn<QString>("kutu");
        QTest::newRow("none") << "Hazırlandı."
                              << ""
                              << "Hazırlandı.";
        QTest::newRow("blanks only") << "Hazırlandı."
                                     << "   "
                                     << "Hazırlandı.";
        QTest::newRow("a note, kept as it came")
            << "Hazırlandı."
            << " Ödeme çek ile & elden. "
            << "Hazırlandı.\n----------------------\nSatıcı Notu:\n Ödeme çek ile & elden. ";
        QTest::newRow("a note under no message")
            << ""
            << "Vade 60 gün."
            << "----------------------\nSatıcı Notu:\nVade 60 gün.";
    }

    void sellerNote()
    {
        QFETCH(QString, bizim);
        QFETCH(QString, satici);
        QFETCH(QString, kutu);
        const int idno = ilkSiparis();
        // This change persists for the rest of the run. Slots run in declaration order, so
        // detailLinesTotalsAndWorkbook has already checked the order's original footer. veren is
        // set to 'A & B' to check that the label shows the ampersand as it is.
        QCOMPARE(db->calistir(QStringLiteral("UPDATE siparisler SET bizimmesaj = ?, saticinotu = ?,"
                                             " veren = 'A & B' WHERE idno = ?"),
                              {bizim, satici, idno}),
                 QString());
        auto bagc = server.connection();
        Tayrinti_siparis w;
        w.DipYukle(*bagc, idno, 1);
        w.SepetHesapla();
        QCOMPARE(w.dipPaneli()->bizimMesaj->toPlainText(), kutu);
        QCOMPARE(w.dipPaneli()->veren->text(), QStringLiteral("A & B"));
    }

    void unknownOrderOpensEmpty()
    {
        ScriptedPlatform platform;
        auto bagc = server.connection();
        Tayrinti_siparis w;
        // The test expects the server to have no order with this number. The footer must stay
        // empty without any message, and the general total shows zero under its two-digit pattern.
        w.DipYukle(*bagc, 99999999, 1);
        w.SepetHesapla();
        QVERIFY(platform.messages.isEmpty());
        const SiparisDipPaneli *p = w.dipPaneli();
        for (const QLabel *l : {p->durumu, p->teslimCinsi, p->kargoCinsi, p->kargo, p->veren})
            QVERIFY(l->text().isEmpty());
        QVERIFY(p->sizinMesaj->toPlainText().isEmpty());
        QCOMPARE(p->geneltoplaml->text(), QStringLiteral("00,00"));

        // The lines of an order not of the account are the server's error, for the command.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 w.SatirlariYukle(*bagc, bayi::carino, 99999999, 1));
    }

    // An order of 5,00: "Genel Toplam:" shows two digits before the decimals, the others one.
    void smallOrderTotals()
    {
        // The count of the order's lines lets 5,00 be spread evenly across them. For example, 4
        // lines get 1,25 each, and with the discounts zeroed the total is exactly 5,00. Only the
        // lines are loaded here, with no footer.
        const int idno = ilkSiparis();
        const int satirlar =
            db->deger(QStringLiteral("SELECT COUNT(*) FROM siparissatirlari WHERE idno = ?"),
                      {idno})
                .toInt();
        QVERIFY(satirlar > 0);
        QCOMPARE(db->calistir(QStringLiteral("UPDATE siparissatirlari SET tutar = ?,"
                                             " indirimtutar = 0 WHERE idno = ?"),
                              {5.0 / satirlar, idno}),
                 QString());
        auto bagc = server.connection();
        Tayrinti_siparis w;
        w.SatirlariYukle(*bagc, bayi::carino, idno, 1);
        w.SepetHesapla();
        QCOMPARE(w.dipPaneli()->toplaml->text(), QStringLiteral("5,00"));
        QCOMPARE(w.dipPaneli()->indiriml->text(), QStringLiteral("0,00"));
        QCOMPARE(w.dipPaneli()->aratoplaml->text(), QStringLiteral("5,00"));
        QCOMPARE(w.dipPaneli()->geneltoplaml->text(), QStringLiteral("05,00"));
    }

    void totalsPatterns_data()
    {
        QTest::addColumn<double>("deger");
        QTest::addColumn<QString>("tutar");
        QTest::addColumn<QString>("genel");
        // With less than ten units, the general total's pattern pads to two integer digits, so 0,5
        // gives "00,50". From ten upward both patterns print alike, as the thousands row shows;
        // 1234567.891 rounds to ",89".
        QTest::newRow("zero") << 0.0 << "0,00"
                              << "00,00";
        QTest::newRow("five") << 5.0 << "5,00"
                              << "05,00";
        QTest::newRow("a half") << 0.5 << "0,50"
                                << "00,50";
        QTest::newRow("thousands") << 1234567.891 << "1.234.567,89"
                                   << "1.234.567,89";
    }

    void totalsPatterns()
    {
        QFETCH(double, deger);
        SiparisDipPaneli p;
        // The panel is given its figures directly, with no server, so only the formatting is under
        // test. The second figure of 0 shows as "0,00" in the discount label.
        p.ToplamYaz({deger, 0, deger, 0, deger});
        QTEST(p.toplaml->text(), "tutar");
        QTEST(p.aratoplaml->text(), "tutar");
        QCOMPARE(p.indiriml->text(), QStringLiteral("0,00"));
        QTEST(p.geneltoplaml->text(), "genel");
    }

    void orderNumberColumnIsNeverZeroWide()
    {
        auto bagc = server.connection();
        Tayrinti_siparis w;
        w.SatirlariYukle(*bagc, bayi::carino, ilkSiparis(), 1);
        w.resize(1400, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A column turned on after the window is laid out must still get a usable width of at
        // least 40.
        w.grid()->setColumnShown(QStringLiteral("SIPARISNO"), true); // as the chooser does
        const int c = w.satirlar().indexOf(u"SIPARISNO");
        QVERIFY(w.grid()->view()->horizontalHeader()->sectionSize(c) >= 40);
        // The other columns still share the width by their tags.
        const QHeaderView *h = w.grid()->view()->horizontalHeader();
        // The unit is taken from STOKADI's width, whose tag stands for three units. For example, a
        // width of 300 gives a unit of 100, and MIKTAR then gets 100 or its minimum width,
        // whichever is larger.
        const int birim = h->sectionSize(w.satirlar().indexOf(u"STOKADI")) / 3;
        QCOMPARE(h->sectionSize(w.satirlar().indexOf(u"STOKADI")), 3 * birim);
        QCOMPARE(h->sectionSize(w.satirlar().indexOf(u"MIKTAR")),
                 qMax(birim, w.grid()->minimumColumnWidth(QStringLiteral("MIKTAR"))));
    }
};

QTEST_MAIN(tst_PreviousOrders)
#include "tst_previousorders.moc"
