// The account statement and the documents behind it against a real server: the running
// balance and its mark over a table of movements, which movements open what, the tab with
// its footer and no sorting, an invoice opened from the statement with its totals, an
// unknown document, a collection's receipt stored and opened, and the workbooks.

#include "appserverprocess.h"
#include "bayioturumu.h"
#include "cariekstre.h"
#include "datatable.h"
#include "ekstrehesabi.h"
#include "fakeidentitysources.h"
#include "kapatexcel.h"
#include "listgrid.h"
#include "numberpattern.h"
#include "records.h"
#include "scriptedplatform.h"
#include "sunucuveritabani.h"
#include "tayrinti_fatura.h"
#include "tayrinti_tahsilat.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"
#include "ttarihsec.h"
#include "xlsokuyucu.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Builds a statement table for BakiyeHesapla from BORC/ALACAK pairs. QVariantList::value returns
// an invalid QVariant for a missing position, which gives the "empty cells" case. BAKIYE is preset
// to 999 and D to "X" so that a balance or mark left unwritten shows up as a mismatch instead of
// passing.
DataTable hareketler(const QList<QVariantList> &satirlar)
{
    // The column order matters: runningBalance reads the balance at index 2 and the mark at index
    // 3 by position. Reordering these four fields would make those reads hit the wrong column.
    DataTable t({{QStringLiteral("BORC"), FieldType::Float, 0},
                 {QStringLiteral("ALACAK"), FieldType::Float, 0},
                 {QStringLiteral("BAKIYE"), FieldType::Float, 0},
                 {QStringLiteral("D"), FieldType::String, 1}});
    for (const QVariantList &s : satirlar)
        t.appendRow({s.value(0), s.value(1), 999.0, QStringLiteral("X")}); // the server's, replaced
    return t;
}

} // namespace

// One AppServerProcess is started for the whole class, and each UI test opens its own connection
// to it. db reads the same server's SQLite file to find records that match a case. kimlik points
// the documents folder into belgeler, so stored receipts land in a temporary directory that is
// removed with the test object.
class tst_AccountStatement : public QObject
{
    Q_OBJECT

    AppServerProcess server;
    // Held by pointer because it can only be built after the server has started: it needs
    // server.databasePath(), which initTestCase supplies.
    std::unique_ptr<SunucuVeritabani> db;
    QTemporaryDir belgeler;
    FakeIdentitySources kimlik;

    // Asks the server directly, without any widget, for the values a UI test compares against.
    // Each call opens a fresh connection through server.connection(), so it shares no state with
    // the tab under test.
    template <class R> R sunucudan(const std::function<R(TServerMethods1Client &)> &call)
    {
        auto con = server.connection();
        con->Open();
        TServerMethods1Client client(con.get(), false);
        return call(client);
    }

    // The first movement of the demo dealer whose type name passes the test.
    int ilkHareket(const DataTable &ekstre, const std::function<bool(const QString &)> &uyar)
    {
        // Scans rows in the server's order and returns the first whose TURADI passes uyar, or -1
        // when none does. Callers check the result with QVERIFY before using it as a row index.
        for (int r = 0; r < ekstre.rowCount(); ++r)
            if (uyar(ekstre.toString(r, ekstre.indexOf(u"TURADI"))))
                return r;
        return -1;
    }

private slots:
    // The Turkish locale is set before anything is built, so widgets and FormatFloat format
    // numbers the same way in displayed and expected values.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        kimlik.documents = belgeler.filePath(QStringLiteral("Belgeler"));
        // If the server fails to start, every later test would fail at its connection. QVERIFY2
        // stops here instead, with the server's own error text.
        QVERIFY2(server.start(), qPrintable(server.error()));
        db = std::make_unique<SunucuVeritabani>(server.databasePath(), QStringLiteral("ekstre"));
    }

    // Each row gives the movements, the balance expected after each one, and the string of marks:
    // B for a positive balance, A for a negative one, a space for zero. For example, "crossing
    // zero" goes 10 (B), then 10 − 25 = −15 (A), then −15 + 20 = 5 (B), giving "BAB".
    void runningBalance_data()
    {
        QTest::addColumn<QList<QVariantList>>("satirlar");
        QTest::addColumn<QList<double>>("bakiyeler");
        QTest::addColumn<QString>("isaretler");
        QTest::newRow("debits only")
            << QList<QVariantList>{{100.0, 0.0}, {50.5, 0.0}} << QList<double>{100, 150.5} << "BB";
        QTest::newRow("credits only")
            << QList<QVariantList>{{0.0, 40.0}, {0.0, 10.0}} << QList<double>{-40, -50} << "AA";
        QTest::newRow("down to zero") << QList<QVariantList>{{100.0, 0.0}, {0.0, 40.0}, {0.0, 60.0}}
                                      << QList<double>{100, 60, 0} << "BB ";
        QTest::newRow("crossing zero") << QList<QVariantList>{{10.0, 0.0}, {0.0, 25.0}, {20.0, 0.0}}
                                       << QList<double>{10, -15, 5} << "BAB";
        // 0.1 + 0.2 - 0.3 leaves a binary remainder: the balance is nil, not a debit.
        QTest::newRow("zero after cents") << QList<QVariantList>{{0.1, 0.0}, {0.2, 0.0}, {0.0, 0.3}}
                                          << QList<double>{0.1, 0.30000000000000004, 0} << "BB ";
        // Invalid cells count as 0: −30, then −30 + 45 = 15, then a row with both cells empty
        // leaves 15, so the marks read "ABB".
        QTest::newRow("empty cells count as 0")
            << QList<QVariantList>{{QVariant(), 30.0}, {45.0, QVariant()}, {QVariant(), QVariant()}}
            << QList<double>{-30, 15, 15} << "ABB";
    }

    // BakiyeHesapla fills the table in place, so the same t is read back afterwards. The marks are
    // concatenated across rows and compared as one string, so a missing or extra character in any
    // row fails the whole case.
    void runningBalance()
    {
        QFETCH(QList<QVariantList>, satirlar);
        QFETCH(QList<double>, bakiyeler);
        QFETCH(QString, isaretler);
        DataTable t = hareketler(satirlar);
        BakiyeHesapla(t);
        QString d;
        for (int r = 0; r < t.rowCount(); ++r) {
            QCOMPARE(t.toDouble(r, 2), bakiyeler.at(r));
            d += t.toString(r, 3);
        }
        QCOMPARE(d, isaretler);
    }

    // Only exact, case-sensitive names map to a kind. Tediye and Tahsilat both give Tahsilat, and
    // the three invoice names give Fatura. Lower case, extra words or any other name give Yok.
    void movementKinds_data()
    {
        QTest::addColumn<QString>("turAdi");
        QTest::addColumn<int>("tur");
        QTest::newRow("Tediye") << "Tediye" << int(HareketTuru::Tahsilat);
        QTest::newRow("Tahsilat") << "Tahsilat" << int(HareketTuru::Tahsilat);
        QTest::newRow("Satış Faturası") << "Satış Faturası" << int(HareketTuru::Fatura);
        QTest::newRow("Fatura") << "Fatura" << int(HareketTuru::Fatura);
        QTest::newRow("İade Faturası") << "İade Faturası" << int(HareketTuru::Fatura);
        QTest::newRow("other case") << "tahsilat" << int(HareketTuru::Yok);
        QTest::newRow("more text") << "Tahsilat İptali" << int(HareketTuru::Yok);
        QTest::newRow("lower-case fatura") << "satış faturası" << int(HareketTuru::Yok);
        QTest::newRow("other") << "Devir" << int(HareketTuru::Yok);
    }

    void movementKinds()
    {
        QFETCH(QString, turAdi);
        // The int cast is needed because the "tur" column is registered as int.
        QTEST(int(HareketTuruVer(turAdi)), "tur");
    }

    // Loads the tab through the same call the user's action reaches, then waits on the yuklendi
    // signal. The test expects the signal's first argument to be false after this load.
    void tabShowsTheStatementUnsorted()
    {
        ScriptedPlatform platform;
        auto bagc = server.connection();
        const TSonucBilgisi sbilgi = bayi::oturum();
        CariEkstre tab(*bagc, sbilgi, nullptr);
        tab.resize(1400, 700);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        QSignalSpy yuklendi(&tab, &CariEkstre::yuklendi);
        tab.sccariekstreShow();
        QVERIFY(yuklendi.wait(20000));
        QCOMPARE(yuklendi.at(0).at(0).toBool(), false);
        // The load must leave platform.messages empty, so any error box raised while loading fails
        // the test.
        QVERIFY(platform.messages.isEmpty());

        // The expected rows come from the server's own CariEkstreVer for the same account,
        // compared row for row, so the tab must keep the server's row order.
        const DataTable sunucu =
            sunucudan<DataTable>([](auto &c) { return c.CariEkstreVer(bayi::carino); });
        const DataTable &e = tab.ekstre();
        QCOMPARE(e.rowCount(), sunucu.rowCount());
        QVERIFY(e.rowCount() > 10);
        // Totals are kept in integer cents (qRound64 of value × 100), so the balance and its mark
        // are checked against exact integers. Float drift cannot turn a nil balance into a debit
        // here: 0.1 + 0.2 − 0.3 becomes 10 + 20 − 30 = 0, which expects the mark " ".
        qint64 borc = 0, alacak = 0;
        for (int r = 0; r < e.rowCount(); ++r) {
            borc += qRound64(sunucu.toDouble(r, sunucu.indexOf(u"BORC")) * 100);
            alacak += qRound64(sunucu.toDouble(r, sunucu.indexOf(u"ALACAK")) * 100);
            const qint64 bakiye = borc - alacak;
            QCOMPARE(qRound64(e.toDouble(r, e.indexOf(u"BAKIYE")) * 100), bakiye);
            QCOMPARE(e.toString(r, e.indexOf(u"D")), bakiye > 0   ? QStringLiteral("B")
                                                     : bakiye < 0 ? QStringLiteral("A")
                                                                  : " ");
        }
        // Each footer must show its column's total in the grouped two-decimal pattern, rebuilt
        // from the cent sums.
        QCOMPARE(tab.grid()->footerText(QStringLiteral("BORC")),
                 FormatFloat(u"#,###,##0.00", borc / 100.0));
        QCOMPARE(tab.grid()->footerText(QStringLiteral("ALACAK")),
                 FormatFloat(u"#,###,##0.00", alacak / 100.0));
        QCOMPARE(e.displayText(0, e.indexOf(u"BAKIYE")),
                 FormatFloat(u"#,###,##0.00", e.toDouble(0, e.indexOf(u"BAKIYE"))));
        // The statement grid's font must be larger than that of a ListGrid built with defaults.
        QVERIFY(tab.grid()->view()->font().pointSizeF() > ListGrid().view()->font().pointSizeF());

        // A click on "Borç" leaves the server's order.
        QHeaderView *h = tab.grid()->view()->horizontalHeader();
        const int borcKolonu = e.indexOf(u"BORC");
        // Clicks 10 pixels inside the BORC header section, then calls sortBy explicitly. Both must
        // leave the order unchanged: tableRow(v) == v for every visible row means view rows still
        // match table rows one to one.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(borcKolonu) + 10, h->height() / 2));
        tab.grid()->sortBy(QStringLiteral("BORC"), Qt::DescendingOrder);
        for (int v = 0; v < tab.grid()->visibleRowCount(); ++v)
            QCOMPARE(tab.grid()->tableRow(v), v);

        // The context menu must hold exactly one action, with this text.
        QStringList menu;
        for (const QAction *a : tab.menu()->actions())
            menu << a->text();
        QCOMPARE(menu, QStringList{"Hareket İncele"});
        // Nothing focused: nothing opens.
        tab.H1Click();
        // H1Click with no current row must open no dialog and raise no message.
        QVERIFY(platform.messages.isEmpty());
    }

    // The invoice dialog is modal, so its contents are read from a zero-delay timer. That timer
    // fires once the dialog's event loop runs, finds the dialog as the active modal widget, reads
    // it, then rejects it so H1Click can return.
    void invoiceFromTheStatement()
    {
        ScriptedPlatform platform;
        auto bagc = server.connection();
        const TSonucBilgisi sbilgi = bayi::oturum();
        CariEkstre tab(*bagc, sbilgi, nullptr);
        tab.setRetryPause(1);
        QSignalSpy yuklendi(&tab, &CariEkstre::yuklendi);
        tab.sccariekstreShow();
        QVERIFY(yuklendi.wait(20000));
        const DataTable &e = tab.ekstre();
        // Takes the first row whose type name contains "Fatura", so any invoice kind serves.
        const int satir = ilkHareket(e, [](const QString &t) { return t.contains(u"Fatura"); });
        QVERIFY(satir >= 0);
        const int idno = int(e.toInt(satir, e.indexOf(u"IDNO")));
        // The expected lines and totals come straight from the server for the chosen IDNO,
        // independent of the dialog.
        const DataTable satirlar =
            sunucudan<DataTable>([idno](auto &c) { return c.FaturaGetir(bayi::carino, idno); });
        const DataTable toplam =
            sunucudan<DataTable>([idno](auto &c) { return c.FaturaAltGetir(idno); });

        QTemporaryDir dir;
        // Queues the name the scripted save dialog will answer with. The workbook is then read as
        // fatura.xls, so the extension is expected to be added by the save.
        platform.saveFileAnswers << dir.filePath(QStringLiteral("fatura"));
        QStringList etiketler, basliklar;
        // Starts at −1 so that a dialog that never appeared fails the row-count comparison instead
        // of matching by chance.
        int gorulen = -1;
        QTimer::singleShot(0, [&] {
            auto *f = qobject_cast<Tayrinti_fatura *>(QApplication::activeModalWidget());
            if (!f) {
                // Not the invoice: close whatever opened, so the check fails instead of hanging.
                if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    d->reject();
                return;
            }
            gorulen = f->satirlar().rowCount();
            // Labels are collected in a fixed order that mirrors the expected list below: total,
            // discount, MATRAH, VAT, grand total, document number and document kind.
            for (const QLabel *l : {f->toplaml, f->indiriml, f->aratoplaml, f->vergil,
                                    f->geneltoplaml, f->evrakNo, f->evrakCinsi})
                etiketler << l->text();
            const QHeaderView *h = f->grid()->view()->horizontalHeader();
            // Walks headers in visual order, skipping hidden sections, by mapping each visual
            // index to its logical one. The expected list therefore describes what the user sees,
            // not the model's column order.
            for (int v = 0; v < h->count(); ++v)
                if (!h->isSectionHidden(h->logicalIndex(v)))
                    basliklar << f->grid()
                                     ->proxy()
                                     ->headerData(h->logicalIndex(v), Qt::Horizontal)
                                     .toString();
            f->tuslar->excelKaydet->click();
            f->reject();
        });
        tab.grid()->setCurrentRow(satir);
        tab.H1Click();
        QCOMPARE(gorulen, satirlar.rowCount());
        // Formats one field of the first totals row in the same pattern the labels use.
        const auto tutar = [&toplam](const char *alan) {
            return FormatFloat(u"#,###,##0.00",
                               toplam.toDouble(0, toplam.indexOf(QString::fromLatin1(alan))));
        };
        QCOMPARE(etiketler,
                 (QStringList{tutar("TOPLAM"), tutar("TOPLAMINDIRIM"), tutar("MATRAH"),
                              tutar("KDVTUTAR"), tutar("KDVDAHIL"),
                              satirlar.toString(0, satirlar.indexOf(u"EVRAKNO")),
                              satirlar.toString(0, satirlar.indexOf(u"STOKHAR_HAREKETTIPI2"))}));
        // "%İnd1 " keeps its trailing space. The workbook check below expects the same text in
        // column 10.
        QCOMPARE(basliklar,
                 (QStringList{"Oem No", "Açıklama", "Finish Kod", "Marka", "Model", "Ana Grup",
                              "Birim", "Miktar", "Birim Fiyat", "Tutar", "%İnd1 ", "%İnd2", "Kdv",
                              "İndirim Tutarı", "Masraf Toplamı", "Net Birim Fiyat", "Net Tutar"}));
        const XlsOzeti xls = XlsOku(dir.filePath(QStringLiteral("fatura.xls")));
        QVERIFY(xls.okundu);
        // One sheet row for each invoice line plus one header row.
        QCOMPARE(int(xls.satirlar), satirlar.rowCount() + 1);
        QCOMPARE(xls.basliklar.value(10), QStringLiteral("%İnd1 "));
        QVERIFY(platform.messages.isEmpty());
    }

    // "Hareket İncele" on a collection opens its detail; an unknown one opens empty.
    void collectionFromTheStatement()
    {
        // The collection case is chosen by an exact "Tahsilat" name, so a cancelled collection or
        // a payment is never picked.
        ScriptedPlatform platform;
        auto bagc = server.connection();
        const TSonucBilgisi sbilgi = bayi::oturum();
        CariEkstre tab(*bagc, sbilgi, nullptr);
        tab.setRetryPause(1);
        QSignalSpy yuklendi(&tab, &CariEkstre::yuklendi);
        tab.sccariekstreShow();
        QVERIFY(yuklendi.wait(20000));
        const DataTable &e = tab.ekstre();
        const int satir = ilkHareket(e, [](const QString &t) { return t == u"Tahsilat"; });
        QVERIFY(satir >= 0);
        const int idno = int(e.toInt(satir, e.indexOf(u"IDNO")));
        // The expected detail row count comes from the server's Tahsilat call for the same IDNO.
        const int beklenen =
            sunucudan<DataTable>([idno](auto &c) { return c.Tahsilat(idno); }).rowCount();
        int gorulen = -1;
        QString baslik;
        // Any modal dialog is closed so the test cannot hang. Only a Tayrinti_tahsilat fills the
        // results, so a wrong dialog leaves baslik empty and gorulen at −1, and both comparisons
        // fail.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (auto *t = qobject_cast<Tayrinti_tahsilat *>(d)) {
                gorulen = t->satirlar().rowCount();
                baslik = t->windowTitle();
            }
            if (d)
                d->reject();
        });
        tab.grid()->setCurrentRow(satir);
        // Triggers the menu's only action directly instead of calling H1Click.
        tab.menu()->actions().at(0)->trigger();
        QCOMPARE(baslik, QStringLiteral("Evrak Ayrıntı"));
        QCOMPARE(gorulen, beklenen);

        // An id the test expects to be absent: the note must name it, no rows are shown, and the
        // "PDF Al" button stays hidden.
        Tayrinti_tahsilat bilinmeyen(*bagc);
        bilinmeyen.Yukle(99999999, 1);
        QVERIFY(bilinmeyen.not_->text().contains(QStringLiteral("99999999")));
        QCOMPARE(bilinmeyen.satirlar().rowCount(), 0);
        QVERIFY(!bilinmeyen.belgeyaz->isVisibleTo(&bilinmeyen));
        QVERIFY(platform.messages.isEmpty());
    }

    void dateDialog()
    {
        const QDate d1(2026, 11, 1), d2(2026, 11, 30);
        // With false, only the first date is offered: the second box and its caption are hidden.
        // With true, the second date is shown and returned.
        Ttarihsec bir(false, d1, d2);
        QCOMPARE(bir.windowTitle(), QStringLiteral("Tarih Seç"));
        QCOMPARE(bir.sec->text(), QStringLiteral("Seç"));
        QVERIFY(!bir.tarih2Kutusu->isVisibleTo(&bir));
        QVERIFY(!bir.tarih2Baslik->isVisibleTo(&bir));
        QCOMPARE(bir.tarih1Kutusu->accessibleName(), QStringLiteral("Tarih 1:"));
        QCOMPARE(bir.tarih1(), d1);
        Ttarihsec iki(true, d1, d2);
        QVERIFY(iki.tarih2Kutusu->isVisibleTo(&iki));
        QCOMPARE(iki.tarih2(), d2);
        iki.show();
        QVERIFY(QTest::qWaitForWindowExposed(&iki));
        // Clicking "Seç" must accept the dialog.
        QTest::mouseClick(iki.sec, Qt::LeftButton);
        QCOMPARE(iki.result(), int(QDialog::Accepted));
        // Without dates given the dialog offers today.
        QCOMPARE(Ttarihsec(false, QDate(), QDate()).tarih1(), QDate::currentDate());
    }

    // Loading lines and totals for an absent id, then EnIyile, must raise no message. The note
    // must name the id, and the totals must stay empty.
    void unknownOrEmptyInvoice()
    {
        ScriptedPlatform platform;
        auto bagc = server.connection();
        Tayrinti_fatura bos;
        bos.SatirlariYukle(*bagc, bayi::carino, 99999999, 1);
        bos.ToplamlariYukle(*bagc, 99999999, 1);
        bos.EnIyile();
        QVERIFY(platform.messages.isEmpty()); // no error box, no loop of them
        QCOMPARE(bos.satirlar().rowCount(), 0);
        QVERIFY(bos.not_->text().contains(QStringLiteral("99999999")));
        QVERIFY(bos.toplaml->text().isEmpty());

        // Nothing loaded at all: empty figures.
        Tayrinti_fatura hic;
        // EnIyile on a dialog with nothing loaded must leave the figures and the date empty.
        hic.EnIyile();
        QVERIFY(hic.geneltoplaml->text().isEmpty());
        QVERIFY(hic.tarih->text().isEmpty());
    }

    void collectionAndItsReceipt()
    {
        ScriptedPlatform platform;
        auto bagc = server.connection();
        // kartli is a collection of the demo dealer that has a virtual-POS payment row, and sirano
        // is that payment's number. nakit is a collection of the same dealer with no such row. If
        // the demo data lacks any of them, the test stops at the QVERIFY below.
        const int kartli =
            db->deger(QStringLiteral("SELECT p.tahsilat FROM sanalposodemeleri p JOIN tahsilatlar t"
                                     " ON t.idno = p.tahsilat WHERE t.carino = ? LIMIT 1"),
                      {bayi::carino})
                .toInt();
        const int sirano =
            db->deger(QStringLiteral("SELECT sirano FROM sanalposodemeleri WHERE tahsilat = ?"),
                      {kartli})
                .toInt();
        const int nakit =
            db->deger(QStringLiteral("SELECT idno FROM tahsilatlar t WHERE carino = ?"
                                     " AND NOT EXISTS (SELECT 1 FROM sanalposodemeleri"
                                     " p WHERE p.tahsilat = t.idno) LIMIT 1"),
                      {bayi::carino})
                .toInt();
        QVERIFY(kartli > 0 && sirano > 0 && nakit > 0);

        // A collection without a POS payment still shows its rows, but offers no PDF button.
        Tayrinti_tahsilat yok(*bagc);
        yok.Yukle(nakit, 1);
        QVERIFY(yok.satirlar().rowCount() > 0);
        QVERIFY(!yok.belgeyaz->isVisibleTo(&yok));

        // With a POS payment, the window exposes its payment number and shows the PDF button. Türü
        // is shown and EvrakNo is hidden but offered in the column chooser, while KurTL is not
        // offered at all.
        Tayrinti_tahsilat w(*bagc);
        w.Yukle(kartli, 1);
        QCOMPARE(w.windowTitle(), QStringLiteral("Evrak Ayrıntı"));
        QCOMPARE(w.sanalposSirano(), sirano);
        QVERIFY(w.belgeyaz->isVisibleTo(&w));
        QVERIFY(w.grid()->isColumnShown(QStringLiteral("Türü")));
        QVERIFY(!w.grid()->isColumnShown(QStringLiteral("EvrakNo")));
        QVERIFY(w.grid()->chooserFields().contains(QStringLiteral("EvrakNo")));
        QVERIFY(!w.grid()->chooserFields().contains(QStringLiteral("KurTL")));

        // "PDF Al": stored under its name, whole, and opened once; a second time replaces it.
        const QString yol =
            QDir(kimlik.documents).filePath(QStringLiteral("sanalposodeme%1.pdf").arg(sirano));
        // Each of the two passes must add exactly one opened URL (openedUrls grows to kez)
        // pointing at the stored file. That file must be a whole PDF by its header and trailer,
        // and its size must equal the length the server reports through SAnalPosPdfVer's out
        // parameter boy.
        for (int kez = 1; kez <= 2; ++kez) {
            QTest::mouseClick(w.belgeyaz, Qt::LeftButton);
            QVERIFY(platform.messages.isEmpty());
            QCOMPARE(platform.openedUrls.size(), kez);
            QCOMPARE(platform.openedUrls.last(), QUrl::fromLocalFile(yol));
            QFile f(yol);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray pdf = f.readAll();
            QVERIFY(pdf.startsWith("%PDF"));
            QVERIFY(pdf.trimmed().endsWith("%%EOF"));
            qint64 boy = 0;
            sunucudan<QByteArray>(
                [sirano, &boy](auto &c) { return c.SAnalPosPdfVer(sirano, boy); });
            QCOMPARE(qint64(pdf.size()), boy);
        }
        // After two clicks, only one file is in the documents folder, so the second download
        // replaced the first instead of adding a copy.
        QCOMPARE(QDir(kimlik.documents).entryList(QDir::Files),
                 QStringList{QFileInfo(yol).fileName()});

        QTemporaryDir dir;
        // The workbook holds a header row plus one row for each detail row, and its first heading
        // is "Tarih".
        platform.saveFileAnswers << dir.filePath(QStringLiteral("tahsilat"));
        w.tuslar->excelKaydet->click();
        const XlsOzeti xls = XlsOku(dir.filePath(QStringLiteral("tahsilat.xls")));
        QVERIFY(xls.okundu);
        QCOMPARE(int(xls.satirlar), w.satirlar().rowCount() + 1);
        QCOMPARE(xls.basliklar.value(0), QStringLiteral("Tarih"));
    }
};

QTEST_MAIN(tst_AccountStatement)
#include "tst_accountstatement.moc"
