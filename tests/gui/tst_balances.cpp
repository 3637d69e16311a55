// The balances window against a real server: what each entry point shows to each user type,
// the load with its totals (tax at each line's own rate) and the focused line's footer, a
// quantity change, a price change and a delete read back from the server, a change the
// server refuses, the price dialog's checks, a footer failure reported once, the customer
// board's entry, the tab's window made on show and gone on hide, and the workbook.

#include "appserverprocess.h"
#include "bakiyegorunumu.h"
#include "datatable.h"
#include "kapaliport.h"
#include "listgrid.h"
#include "numberpattern.h"
#include "parakutusu.h"
#include "records.h"
#include "scriptedplatform.h"
#include "sekmekontrol.h"
#include "siparisbaglantisi.h"
#include "siparisdippaneli.h"
#include "siparistoplami.h"
#include "sunucuveritabani.h"
#include "tbakiyedegistir.h"
#include "tbakiyesiparisler.h"
#include "tfiyatdegistir.h"
#include "tform1.h"
#include "tseccari.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"
#include "xlsokuyucu.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Exercises the balances window against one server process that initTestCase starts once, next to
// a direct database handle the tests use to plant data and to read what the server stores.
// Anonymous helpers build a BOLGE session, drive a modal dialog from a zero-delay timer queued
// before the blocking call, and turn the window's asynchronous signals into blocking waits. Each
// slot makes its own connection and window through baglanti and pencere, and takes the server's
// balances from bakiyeler as the reference. The slots share the server's data and run in
// declaration order, so the tax, quantity, price and delete changes of earlier slots are still
// present for later ones.
constexpr int carino = 1001;

// The demo's regional salesman BOLGE (type 2), working for the demo dealer's account.
TSonucBilgisi bolge(int musteriTipi = 2, int sirano = 3)
{
    // The sirano also picks the login name in baglanti: 1, 2 and 3 give BAYI, TEMSILCI and BOLGE.
    // So bolge(2, 1) yields a BAYI connection whose session still claims type 2.
    TSonucBilgisi s;
    s.SetSirano(sirano);
    s.SetADI(QStringLiteral("BOLGE"));
    s.SetCARINO(carino);
    s.SetMusteriTipi(musteriTipi);
    return s;
}

// Runs drive on the modal dialog of type D once it is up, and closes it afterwards if drive
// left it open, so a failed check cannot leave the modal loop running.
template <class D> void modalSur(std::function<void(D &)> drive)
{
    // The zero-delay timer fires only after the caller has entered the dialog's modal event loop,
    // so modalSur must be called before the command that opens the dialog. If no modal widget of
    // type D is active when it fires, drive never runs and the captured results keep their initial
    // values.
    QTimer::singleShot(0, [drive] {
        auto *d = qobject_cast<D *>(QApplication::activeModalWidget());
        if (!d)
            return;
        // drive runs inside this timer callback, so a QCOMPARE that fails in it returns from drive
        // only, not from the test slot. The slot's later checks on the captured values then report
        // the failure.
        drive(*d);
        if (d->isVisible())
            d->reject();
    });
}

// Starts a load and waits up to 20 s for yuklendi. That signal's first argument is true on
// failure, as failuresAreReportedOnce shows, so success means the signal arrived and its argument
// is false.
bool yukle(Tbakiyesiparisler &w)
{
    QSignalSpy spy(&w, &Tbakiyesiparisler::yuklendi);
    w.BakiyeAlalim();
    return spy.wait(20000) && !spy.at(0).at(0).toBool();
}

int kolon(const DataTable &t, const char *alan)
{
    return t.indexOf(QString::fromLatin1(alan));
}

// The row of an order line (STOKHAR_NO) in a balance table, -1 if it has none.
int satirOf(const DataTable &t, int stokharNo)
{
    // Linear scan that returns the first matching row, so a line number that appeared twice would
    // report only its first row.
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.toInt(r, kolon(t, "STOKHAR_NO")) == stokharNo)
            return r;
    return -1;
}

} // namespace

// QTEST_MAIN runs the private slots in declaration order on one instance. The server and the
// database handle set up in initTestCase therefore serve every later slot.
class tst_Balances : public QObject
{
    Q_OBJECT

    AppServerProcess server;
    // Opened on the server's own database file, so SQL run through it changes what the server
    // returns to the windows. It is created only after the server has started.
    std::unique_ptr<SunucuVeritabani> db;

    // A connection logged in as the demo user of session s (BAYI, TEMSILCI or BOLGE).
    std::unique_ptr<TSQLConnection> baglanti(const TSonucBilgisi &s) const
    {
        // Sirano is used directly as the index, so it must lie in 0..3; 1 to 3 name the demo
        // users.
        static const char *const adlar[] = {"", "BAYI", "TEMSILCI", "BOLGE"};
        return server.connectionAs(QString::fromLatin1(adlar[s.Sirano()]));
    }

    // Reference read straight from the server method, always as BOLGE on a fresh connection,
    // whatever the window under test is doing. The default account is the demo dealer's.
    DataTable bakiyeler(int hesap = carino)
    {
        auto con = server.connectionAs(QStringLiteral("BOLGE"));
        con->Open();
        TServerMethods1Client client(con.get(), false);
        return client.BakiyelerVer2(hesap);
    }

    // A window of the tab's kind for BOLGE, loaded, with the focus on row satir.
    std::unique_ptr<Tbakiyesiparisler> pencere(TSQLConnection &bagc, const TSonucBilgisi &s,
                                               BakiyeGirisi giris = BakiyeGirisi::Sekme)
    {
        // No row is focused here; callers move the focus with odakla. The result is null when the
        // first load fails or times out, so every caller checks it with QVERIFY(w) before use.
        auto w = std::make_unique<Tbakiyesiparisler>(bagc, s, giris);
        w->resize(1400, 800);
        w->show();
        if (!yukle(*w))
            return {};
        return w;
    }

    static bool odakla(Tbakiyesiparisler &w, int satir)
    {
        // Moving the current row makes the window fetch that line's order footer asynchronously.
        // The wait ends once DipYukleniyor turns false, bounded at 10 s.
        w.grid()->setCurrentRow(satir);
        return QTest::qWaitFor([&w] { return !w.DipYukleniyor(); }, 10000);
    }

    static bool degisiklikBekle(Tbakiyesiparisler &w, const std::function<void()> &komut,
                                bool *ok = nullptr)
    {
        // The spy is attached before komut runs because komut may finish the whole change while a
        // modal dialog spins its own loop. In that case the signal is already recorded and waiting
        // is skipped.
        QSignalSpy bitti(&w, &Tbakiyesiparisler::degisiklikBitti);
        komut();
        if (bitti.isEmpty() && !bitti.wait(20000))
            return false;
        if (ok)
            *ok = bitti.at(0).at(0).toBool();
        return true;
    }

private slots:
    void initTestCase()
    {
        // The Turkish locale is set before anything is formatted, so numbers use a comma for
        // decimals and a dot for grouping, as every later text comparison expects.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QVERIFY2(server.start(), qPrintable(server.error()));
        db = std::make_unique<SunucuVeritabani>(server.databasePath(), QStringLiteral("bakiye"));
        // The tests focus rows 0, 1 and 2, and one line is deleted before later slots reload. Four
        // lines leave room for all of that.
        QVERIFY(bakiyeler().rowCount() >= 4);
    }

    // Per entry point and user type: İlk Fiyat, Fiyat Değiştir, Sil/Değiştir, Eldeki,
    // ordered quantities, Durum hidden; as the letters of "IFSEOD" that apply.
    void visibility_data()
    {
        // Each entry point gets five rows, one per user type 0 to 4, named for example "tab, type
        // 2". The tipler string is picked by the type as an index.
        QTest::addColumn<int>("giris");
        QTest::addColumn<int>("tip");
        QTest::addColumn<QString>("beklenen");
        const struct
        {
            BakiyeGirisi giris;
            const char *ad;
            const char *tipler[5];
        } tablo[] = {
            {BakiyeGirisi::Sekme, "tab", {"", "EO", "IFSEO", "D", ""}},
            {BakiyeGirisi::SiparisBakiyeleri, "orders", {"", "E", "IFE", "D", ""}},
            {BakiyeGirisi::CariPanosu, "board", {"EO", "EO", "IFEO", "EO", "EO"}},
        };
        for (const auto &g : tablo)
            for (int tip = 0; tip < 5; ++tip)
                QTest::addRow("%s, type %d", g.ad, tip)
                    << int(g.giris) << tip << QString::fromLatin1(g.tipler[tip]);
    }

    void visibility()
    {
        QFETCH(int, giris);
        QFETCH(int, tip);
        QFETCH(QString, beklenen);
        const BakiyeGorunumu g = BakiyeGorunumuVer(BakiyeGirisi(giris), tip);
        QString harfler;
        // Letters are appended in the fixed order I F S E O D, so each expected string must keep
        // that order. For example, a board window for type 2 yields "IFEO".
        for (const auto &[var, harf] : {std::pair{g.ilkFiyat, 'I'},
                                        {g.fiyatDegistir, 'F'},
                                        {g.silDegistir, 'S'},
                                        {g.eldeki, 'E'},
                                        {g.siparisMiktarlari, 'O'},
                                        {g.durumGizli, 'D'}})
            if (var)
                harfler += QLatin1Char(harf);
        QCOMPARE(harfler, beklenen);

        // The window applies it to its columns and its menu.
        const TSonucBilgisi s = bolge(tip);
        auto bagc = baglanti(s);
        // The window is built but neither shown nor loaded; the checks below read only what it
        // configured at construction.
        Tbakiyesiparisler w(*bagc, s, BakiyeGirisi(giris));
        const ListGrid *grid = w.grid();
        QCOMPARE(grid->isColumnShown(QStringLiteral("ILKFIYAT")), g.ilkFiyat);
        QCOMPARE(grid->chooserFields().contains(QStringLiteral("ELDEKI")), g.eldeki);
        QCOMPARE(grid->isColumnShown(QStringLiteral("ALINANSIPARIS")), g.siparisMiktarlari);
        QCOMPARE(grid->isColumnShown(QStringLiteral("DURUM")), !g.durumGizli);
        QCOMPARE(w.silKomutu()->isVisible(), g.silDegistir);
        QCOMPARE(w.degistirKomutu()->isVisible(), g.silDegistir);
        QCOMPARE(w.fiyatKomutu()->isVisible(), g.fiyatDegistir);
        // isVisibleTo tells whether the close button would show once the window is shown, which
        // works on this hidden window. Only the tab entry hides it.
        QCOMPARE(w.dipPaneli()->kapat->isVisibleTo(&w), BakiyeGirisi(giris) != BakiyeGirisi::Sekme);
        QStringList menu, gorunen;
        for (const QAction *a : w.menu()->actions()) {
            const QString ad = a->isSeparator() ? QStringLiteral("-") : a->text();
            menu << ad;
            if (a->isVisible())
                gorunen << ad;
        }
        // All five entries stay in the menu in this order for every user; commands that do not
        // apply are hidden rather than removed.
        QCOMPARE(menu,
                 (QStringList{"Bakiyeyi Sil", "-", "Bakiye Değiştir", "-", "Fiyat Değiştir"}));
        // A user without commands sees the separator alone.
        QStringList beklenenMenu;
        if (g.silDegistir)
            beklenenMenu << "Bakiyeyi Sil"
                         << "Bakiye Değiştir";
        // The expected visible list never holds the first separator and always holds the second.
        // For type 2 in the tab it is Sil, Değiştir, "-", Fiyat.
        beklenenMenu << "-";
        if (g.fiyatDegistir)
            beklenenMenu << "Fiyat Değiştir";
        QCOMPARE(gorunen, beklenenMenu);
    }

    void taxAtEachLinesOwnRate()
    {
        DataTable t({{QStringLiteral("TUTAR"), FieldType::Float, 0},
                     {QStringLiteral("INDIRIMTUTAR"), FieldType::Float, 0},
                     {QStringLiteral("NETTUTAR"), FieldType::Float, 0},
                     {QStringLiteral("KDV"), FieldType::Float, 0}});
        t.appendRow({100.0, 0.0, 100.0, 10.0});
        t.appendRow({200.0, 20.0, 180.0, 20.0});
        t.appendRow({50.0, 0.0, 50.0, QVariant()}); // no rate given: no tax
        // Toplam sums TUTAR, 100 + 200 + 50 = 350, and net is 350 − 20 = 330. The third row's null
        // rate adds no tax, so genel is 330 + 46 = 376.
        const SiparisToplami b = BakiyeToplamiHesapla(t);
        QCOMPARE(b.toplam, 350.0);
        QCOMPARE(b.indirim, 20.0);
        QCOMPARE(b.net, 330.0);
        QCOMPARE(b.vergi, 46.0); // 10 % of 100 and 20 % of 180, not 18 % of 330
        QCOMPARE(b.genel, 376.0);
        // SiparisToplamiHesapla on the same rows adds no tax at all, so its genel equals the net
        // of 330.
        const SiparisToplami s = SiparisToplamiHesapla(t);
        QCOMPARE(s.vergi, 0.0);
        QCOMPARE(s.genel, 330.0);
        // An empty table with no columns still totals to zero.
        QCOMPARE(BakiyeToplamiHesapla(DataTable()).genel, 0.0);
    }

    void loadTotalsAndFooter()
    {
        // The scripted platform records every message the code under test shows in messages. It
        // takes replies for questions and save dialogs from messageAnswers and saveFileAnswers, in
        // order.
        ScriptedPlatform platform;
        // One open line at 10 %, which a fixed 18 % would tax wrongly.
        const int onda =
            db->deger(QStringLiteral("SELECT l.sirano FROM siparissatirlari l JOIN siparisler o"
                                     " ON o.idno = l.idno WHERE o.carino = ? AND o.durum <> 8"
                                     " AND l.miktar > l.teslimedilen ORDER BY l.sirano LIMIT 1"),
                      {carino})
                .toInt();
        // calistir returns an empty string when the statement succeeds.
        QCOMPARE(
            db->calistir(QStringLiteral("UPDATE siparissatirlari SET kdv = 10 WHERE sirano = ?"),
                         {onda}),
            QString());

        const TSonucBilgisi s = bolge();
        auto bagc = baglanti(s);
        auto w = pencere(*bagc, s);
        QVERIFY(w);
        const DataTable beklenen = bakiyeler();
        QCOMPARE(w->bakiyeler().rowCount(), beklenen.rowCount());
        // The line planted at 10 % must reach the window with that rate.
        QCOMPARE(w->bakiyeler().toDouble(satirOf(w->bakiyeler(), onda), kolon(beklenen, "KDV")),
                 10.0);

        // Totals are summed in integer cents, and each line's tax is rounded to cents by
        // RoundCents before it is added. For example, a net of 99.99 at 18 % gives 17.9982, which
        // counts as 1800 cents.
        qint64 toplam = 0, indirim = 0, vergi = 0;
        for (int r = 0; r < beklenen.rowCount(); ++r) {
            toplam += qRound64(beklenen.toDouble(r, kolon(beklenen, "TUTAR")) * 100);
            indirim += qRound64(beklenen.toDouble(r, kolon(beklenen, "INDIRIMTUTAR")) * 100);
            vergi += qRound64(RoundCents(beklenen.toDouble(r, kolon(beklenen, "NETTUTAR")) *
                                         beklenen.toDouble(r, kolon(beklenen, "KDV")) / 100) *
                              100);
        }
        const SiparisDipPaneli *p = w->dipPaneli();
        const QString tutar = QStringLiteral("#,###,##0.00");
        QCOMPARE(p->toplaml->text(), FormatFloat(tutar, toplam / 100.0));
        QCOMPARE(p->indiriml->text(), FormatFloat(tutar, indirim / 100.0));
        QCOMPARE(p->aratoplaml->text(), FormatFloat(tutar, (toplam - indirim) / 100.0));
        QCOMPARE(p->vergil->text(), FormatFloat(tutar, vergi / 100.0));
        QVERIFY(p->vergil->isVisibleTo(w.get()));
        // The grand total is formatted with its own pattern, #,###,##00.00, unlike the other
        // labels.
        QCOMPARE(p->geneltoplaml->text(),
                 FormatFloat(QStringLiteral("#,###,##00.00"), (toplam - indirim + vergi) / 100.0));
        // The footer cell of the VERILISTARIHI column carries the row count.
        QCOMPARE(w->grid()->footerText(QStringLiteral("VERILISTARIHI")),
                 QString::number(beklenen.rowCount()));

        // The first line has the focus and its order's footer; another order's line brings
        // that order's footer. The seller's note is not shown here.
        QVERIFY(QTest::qWaitFor([&] { return !w->DipYukleniyor(); }, 10000));
        const auto durumOf = [this](int idno) {
            return db
                ->deger(QStringLiteral("SELECT d.adi FROM siparisler o JOIN siparisdurumlari d"
                                       " ON d.durum = o.durum WHERE o.idno = ?"),
                        {idno})
                .toString();
        };
        const int idnoKolonu = kolon(beklenen, "IDNO");
        QCOMPARE(w->grid()->currentRow(), 0);
        QCOMPARE(p->durumu->text(), durumOf(int(w->bakiyeler().toInt(0, idnoKolonu))));
        // Finds the first row whose order differs from row 0's, so that moving the focus there has
        // to fetch a different order's footer.
        int baska = -1;
        for (int r = 1; r < w->bakiyeler().rowCount() && baska < 0; ++r)
            if (w->bakiyeler().toInt(r, idnoKolonu) != w->bakiyeler().toInt(0, idnoKolonu))
                baska = r;
        QVERIFY(baska > 0);
        const int baskaIdno = int(w->bakiyeler().toInt(baska, idnoKolonu));
        // The note and the message are written before the focus moves, so the footer fetched next
        // already carries bizimmesaj "Yolda.".
        QCOMPARE(db->calistir(QStringLiteral("UPDATE siparisler SET saticinotu = 'Gizli not',"
                                             " bizimmesaj = 'Yolda.' WHERE idno = ?"),
                              {baskaIdno}),
                 QString());
        // dipYazildi fires once for each footer written and carries the order's idno.
        QSignalSpy yazildi(w.get(), &Tbakiyesiparisler::dipYazildi);
        QVERIFY(odakla(*w, baska));
        QCOMPARE(yazildi.size(), 1);
        QCOMPARE(yazildi.at(0).at(0).toInt(), baskaIdno);
        QCOMPARE(p->durumu->text(), durumOf(baskaIdno));
        QCOMPARE(p->bizimMesaj->toPlainText(), QStringLiteral("Yolda."));
        QVERIFY(platform.messages.isEmpty());

        // "Excel Kaydet" writes what the grid shows.
        QTemporaryDir dir;
        // The save answer has no extension, and the workbook is read back from bakiyeler.xls.
        platform.saveFileAnswers << dir.filePath(QStringLiteral("bakiyeler"));
        QTest::mouseClick(p->excelKaydet, Qt::LeftButton);
        const XlsOzeti xls = XlsOku(dir.filePath(QStringLiteral("bakiyeler.xls")));
        QVERIFY(xls.okundu);
        // One header row plus one row per balance line.
        QCOMPARE(int(xls.satirlar), beklenen.rowCount() + 1);
        QVERIFY(xls.basliklar.contains(QStringLiteral("İlk Fiyat"))); // shown to type 2
        QVERIFY(platform.messages.isEmpty());
    }

    void changeQuantity()
    {
        ScriptedPlatform platform;
        const TSonucBilgisi s = bolge();
        auto bagc = baglanti(s);
        auto w = pencere(*bagc, s);
        QVERIFY(w);
        const int satir = 1;
        QVERIFY(odakla(*w, satir));
        const int no = int(w->bakiyeler().toInt(satir, kolon(w->bakiyeler(), "STOKHAR_NO")));
        const double eski = w->bakiyeler().toDouble(satir, kolon(w->bakiyeler(), "KALAN"));
        // Chooses a quantity that surely differs from the current one: 7, or 8 when the line
        // already holds 7.
        const int yeni = eski == 7 ? 8 : 7;

        // "Hayır" sends nothing.
        platform.messageAnswers << QStringLiteral("Hayır");
        // Answered Hayır, so no dialog opens; that is why modalSur is queued only for the second
        // call.
        w->BakiyeDegistir();
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages.at(0).text,
                 QStringLiteral("Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"));
        QCOMPARE(platform.messages.at(0).focused, QStringLiteral("Evet"));

        QString eskiBakiye;
        bool elimizde = false;
        // The limits 1 and 1000 are read from the spin box before the new value is set and
        // Değiştir is clicked.
        modalSur<Tbakiyedegistir>([&](Tbakiyedegistir &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Bakiye Değiştir"));
            QCOMPARE(d.yeniBakiyeKutusu->minimum(), 1);
            QCOMPARE(d.yeniBakiyeKutusu->maximum(), 1000);
            elimizde = d.elimizde->isVisibleTo(&d);
            d.yeniBakiyeKutusu->setValue(yeni);
            d.degistir->click();
        });
        bool ok = false;
        QVERIFY(degisiklikBekle(
            *w, [&] { w->BakiyeDegistir(); }, &ok));
        QVERIFY(ok);
        QVERIFY(elimizde);
        QCOMPARE(platform.messages.last().text, QStringLiteral("Bakiye Değiştirildi !"));

        const DataTable sunucu = bakiyeler();
        QCOMPARE(sunucu.toDouble(satirOf(sunucu, no), kolon(sunucu, "KALAN")), double(yeni));
        // The server's column index is reused for the window's table, which relies on both tables
        // having the same column layout.
        QCOMPARE(w->bakiyeler().toDouble(satirOf(w->bakiyeler(), no), kolon(sunucu, "KALAN")),
                 double(yeni));
        // The changed line keeps the focus after the reload.
        QCOMPARE(w->grid()->currentRow(), satirOf(w->bakiyeler(), no));
    }

    // Typed amounts are grouped as they go, and read back with the locale's separators.
    void moneyFieldGroupsAsTyped()
    {
        // The third argument acts as a 20 % rate in the check below: 1,234,567.89 × 1.2 =
        // 1,481,481.468, shown as 1.481.481,47.
        Tfiyatdegistir d(10, 0, 20);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.fiyatKutusu->setFocus();
        d.fiyatKutusu->clear();
        // The field keeps two decimals, so the typed ,891 ends as ,89, and grouping dots appear as
        // the digits arrive.
        QTest::keyClicks(d.fiyatKutusu, QStringLiteral("1234567,891"));
        QCOMPARE(d.fiyatKutusu->text(), QStringLiteral("1.234.567,89"));
        QCOMPARE(d.fiyat(), 1234567.89);
        QCOMPARE(d.netFiyat->text(), QStringLiteral("1.234.567,89"));
        QCOMPARE(d.kdvDahilFiyat->text(), QStringLiteral("1.481.481,47"));
        d.indirimKutusu->setFocus(); // leaving shows the pattern
        // Leaving the field appends " TL", yet fiyat() still reads the same number back.
        QCOMPARE(d.fiyatKutusu->text(), QStringLiteral("1.234.567,89 TL"));
        QCOMPARE(d.fiyat(), 1234567.89);
    }

    void changePrice()
    {
        ScriptedPlatform platform;
        const TSonucBilgisi s = bolge();
        auto bagc = baglanti(s);
        auto w = pencere(*bagc, s);
        QVERIFY(w);
        QVERIFY(odakla(*w, 2));
        const DataTable &t = w->bakiyeler();
        const int no = int(t.toInt(2, kolon(t, "STOKHAR_NO")));
        const double kdv = t.toDouble(2, kolon(t, "KDV"));

        // Out of range: said, and nothing is sent; the dialog stays open.
        QStringList uyarilar;
        // Three bad inputs in turn: a negative price, a discount of 150, and a discount that is
        // not a number. Each must keep the dialog open and add one message at the next index.
        modalSur<Tfiyatdegistir>([&](Tfiyatdegistir &d) {
            d.fiyatKutusu->setText(QStringLiteral("-5"));
            d.degistir->click();
            // The message is recorded only while the dialog is still open, so a dialog that closed
            // on bad input leaves an empty string and the comparison fails.
            uyarilar << (d.isVisible() ? platform.messages.value(0).text : QString());
            d.fiyatKutusu->setText(QStringLiteral("10"));
            d.indirimKutusu->setText(QStringLiteral("150"));
            d.degistir->click();
            uyarilar << (d.isVisible() ? platform.messages.value(1).text : QString());
            d.indirimKutusu->setText(QStringLiteral("abc"));
            d.degistir->click();
            uyarilar << (d.isVisible() ? platform.messages.value(2).text : QString());
            d.vazgec->click();
        });
        w->FiyatDegistir();
        QCOMPARE(uyarilar, (QStringList{"Fiyat 0 ya da daha büyük bir sayı olmalıdır.",
                                        "İndirim oranı 0 ile 100 arasında olmalıdır.",
                                        "İndirim oranı 0 ile 100 arasında olmalıdır."}));
        // The line's price on the server is unchanged after Vazgeç.
        QCOMPARE(bakiyeler().toDouble(satirOf(bakiyeler(), no), kolon(t, "BIRIMFIYAT")),
                 t.toDouble(2, kolon(t, "BIRIMFIYAT")));
        // Cleared so that last() below refers only to the second run.
        platform.messages.clear();

        QString net, kdvDahil, bosIndirim;
        modalSur<Tfiyatdegistir>([&](Tfiyatdegistir &d) {
            d.indirimKutusu->clear(); // no discount: the net price is the price
            QTest::keyClicks(d.fiyatKutusu, QStringLiteral("0"));
            d.fiyatKutusu->setText(QStringLiteral("200"));
            d.Hesapla();
            bosIndirim = d.netFiyat->text();
            d.fiyatKutusu->setText(QStringLiteral("123,45"));
            d.indirimKutusu->setText(QStringLiteral("10"));
            // 123,45 less 10 % is 111,105, shown as 111,11. The tax-included text is compared
            // against that unrounded 111.105 times (1 + kdv/100), formatted the same way.
            d.Hesapla();
            net = d.netFiyat->text();
            kdvDahil = d.kdvDahilFiyat->text();
            d.degistir->click();
        });
        bool ok = false;
        QVERIFY(degisiklikBekle(
            *w, [&] { w->FiyatDegistir(); }, &ok));
        QVERIFY(ok);
        QCOMPARE(bosIndirim, QStringLiteral("200,00"));
        QCOMPARE(net, QStringLiteral("111,11"));
        QCOMPARE(kdvDahil, FormatFloat(QStringLiteral("#,###,##00.00"), 111.105 * (1 + kdv / 100)));
        QCOMPARE(platform.messages.last().text, QStringLiteral("Fiyat Değiştirildi !"));
        QCOMPARE(platform.messages.last().title, QStringLiteral("Bilgi"));

        const DataTable sunucu = bakiyeler();
        const int r = satirOf(sunucu, no);
        QCOMPARE(sunucu.toDouble(r, kolon(sunucu, "BIRIMFIYAT")), 123.45);
        QCOMPARE(sunucu.toDouble(r, kolon(sunucu, "INDIRIMORANI1")), 10.0);
        // The stored price and first discount are the typed ones, and the second discount is 0.
        QCOMPARE(sunucu.toDouble(r, kolon(sunucu, "INDIRIMORANI2")), 0.0);
    }

    void deleteRemovesExactlyThatBalance()
    {
        ScriptedPlatform platform;
        const TSonucBilgisi s = bolge();
        auto bagc = baglanti(s);
        auto w = pencere(*bagc, s);
        QVERIFY(w);
        const DataTable once = bakiyeler();
        QVERIFY(odakla(*w, 0));
        const int no = int(w->bakiyeler().toInt(0, kolon(once, "STOKHAR_NO")));

        platform.messageAnswers << QStringLiteral("Hayır");
        w->BakiyeyiSil();
        QCOMPARE(platform.messages.at(0).text,
                 QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?"));
        // The delete question's default button is Hayır, while the quantity change question
        // defaults to Evet.
        QCOMPARE(platform.messages.at(0).focused, QStringLiteral("Hayır"));
        QCOMPARE(bakiyeler().rowCount(), once.rowCount());

        platform.messageAnswers << QStringLiteral("Evet");
        bool ok = false;
        QVERIFY(degisiklikBekle(
            *w, [&] { w->BakiyeyiSil(); }, &ok));
        QVERIFY(ok);
        QCOMPARE(platform.messages.size(), 2); // the question only: no message follows

        const DataTable sonra = bakiyeler();
        QCOMPARE(sonra.rowCount(), once.rowCount() - 1);
        QCOMPARE(satirOf(sonra, no), -1);
        // Every other line keeps its remaining quantity, found by line number because row
        // positions shift after the delete.
        for (int r = 0; r < once.rowCount(); ++r) {
            const int diger = int(once.toInt(r, kolon(once, "STOKHAR_NO")));
            if (diger != no)
                QCOMPARE(sonra.toDouble(satirOf(sonra, diger), kolon(once, "KALAN")),
                         once.toDouble(r, kolon(once, "KALAN")));
        }
        // The window has reloaded after the delete and matches the server's row count.
        QCOMPARE(w->bakiyeler().rowCount(), sonra.rowCount());
    }

    void refusedChangeShowsTheServersText()
    {
        ScriptedPlatform platform;
        // The dealer BAYI claiming type 2: the window offers the commands, the server refuses.
        const TSonucBilgisi s = bolge(2, 1);
        auto bagc = baglanti(s);
        auto w = pencere(*bagc, s);
        QVERIFY(w);
        QVERIFY(odakla(*w, 0));
        const DataTable once = bakiyeler();
        // Attached before the change starts, so the reload after the refusal is counted.
        QSignalSpy yuklendi(w.get(), &Tbakiyesiparisler::yuklendi);
        modalSur<Tbakiyedegistir>([](Tbakiyedegistir &d) {
            d.yeniBakiyeKutusu->setValue(5);
            d.degistir->click();
        });
        bool ok = true;
        QVERIFY(degisiklikBekle(
            *w, [&] { w->BakiyeDegistir(); }, &ok));
        QVERIFY(!ok);
        QCOMPARE(yuklendi.size(), 1); // loaded again all the same
        QVERIFY(platform.messages.last().text.contains(QStringLiteral("is not BAYI's")));
        // The window's rows after that reload equal the server's rows taken before the attempt, so
        // the refused change altered nothing.
        QVERIFY(w->bakiyeler() == once);
    }

    void failuresAreReportedOnce()
    {
        ScriptedPlatform platform;
        const TSonucBilgisi s = bolge();
        auto bagc = baglanti(s);
        auto w = pencere(*bagc, s);
        QVERIFY(w);
        QVERIFY(QTest::qWaitFor([&] { return !w->DipYukleniyor(); }, 10000));
        const QString ilkDurum = w->dipPaneli()->durumu->text();
        const int satirlar = w->bakiyeler().rowCount();

        // Pointing the live connection at a closed port makes every later call fail. The focus
        // then moves over rows 1 to 5 (fewer on a short table), each footer fetch fails, and still
        // only one message is shown.
        bagc->SetParam(QStringLiteral("Port"), QString::number(KapaliPort()));
        for (int r = 1; r < qMin(6, satirlar); ++r)
            QVERIFY(odakla(*w, r));
        QCOMPARE(platform.messages.size(), 1);

        // A failed load keeps the rows and says why once.
        QSignalSpy spy(w.get(), &Tbakiyesiparisler::yuklendi);
        w->BakiyeAlalim();
        QVERIFY(spy.wait(20000));
        // A true argument marks the failed load.
        QVERIFY(spy.at(0).at(0).toBool());
        // The message can come after the signal, hence the retrying compare.
        QTRY_COMPARE_WITH_TIMEOUT(platform.messages.size(), 2, 5000);
        QCOMPARE(w->bakiyeler().rowCount(), satirlar);
        QVERIFY(w->grid()->isEnabled());
        // The footer of the first row had been filled before the port was closed.
        QVERIFY(!ilkDurum.isEmpty());

        // A modal entry whose first load fails does not stay open.
        SiparisBakiyeleriniGoster(nullptr, *bagc, s);
        QCOMPARE(platform.messages.size(), 3);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void boardShowsTheFocusedCustomer()
    {
        ScriptedPlatform platform;
        // Picks the lowest customer number, other than the demo dealer, that has an open line
        // still short of delivery.
        const int musteri =
            db->deger(QStringLiteral("SELECT o.carino FROM siparissatirlari l JOIN siparisler o"
                                     " ON o.idno = l.idno WHERE o.carino <> ? AND o.durum <> 8"
                                     " AND l.miktar > l.teslimedilen ORDER BY o.carino LIMIT 1"),
                      {carino})
                .toInt();
        QVERIFY(musteri > 0);
        TSonucBilgisi temsilci = bolge(1, 2); // TEMSILCI, working for the demo dealer
        auto bagc = baglanti(temsilci);
        Tseccari board(*bagc, temsilci);
        // The board opens balances through this callback, which the test passes in before
        // triggering the command.
        board.setBakiyeGosterici(CariBakiyeleriniGoster);
        // The balances command is the third action of the board's row menu.
        QCOMPARE(board.bakiyelerKomutu(), board.satirMenusu()->actions().value(2));
        // Return in the empty search box fills the customer list; the loop below keeps the last
        // row that matches the customer.
        QTest::keyClick(board.aramaKutusu(), Qt::Key_Return);
        int satir = -1;
        for (int r = 0; r < board.cariler().rowCount(); ++r)
            if (board.cariler().toInt(r, kolon(board.cariler(), "CARINO")) == musteri)
                satir = r;
        QVERIFY(satir >= 0);
        board.cariGrid()->setCurrentRow(satir);

        QList<int> hesaplar;
        bool buyuk = false, eldeki = false;
        int satirSayisi = -1;
        modalSur<Tbakiyesiparisler>([&](Tbakiyesiparisler &w) {
            // The modal window may appear before its first load ends. An empty table means waiting
            // for Yukleniyor to drop, up to 20 s; a timeout leaves satirSayisi at -1 and fails the
            // comparison after the trigger.
            if (w.bakiyeler().isEmpty() &&
                !QTest::qWaitFor([&w] { return !w.Yukleniyor(); }, 20000))
                return;
            buyuk = w.windowState() & Qt::WindowMaximized;
            eldeki = w.grid()->isColumnShown(QStringLiteral("ELDEKI"));
            satirSayisi = w.bakiyeler().rowCount();
            for (int r = 0; r < w.bakiyeler().rowCount(); ++r)
                hesaplar << int(w.bakiyeler().toInt(r, kolon(w.bakiyeler(), "CARINO")));
        });
        board.bakiyelerKomutu()->trigger();
        QCOMPARE(satirSayisi, bakiyeler(musteri).rowCount());
        QVERIFY(satirSayisi > 0);
        // Every row shown belongs to the chosen customer and none to the demo dealer.
        QCOMPARE(QSet<int>(hesaplar.cbegin(), hesaplar.cend()), QSet<int>{musteri});
        QVERIFY(buyuk);
        QVERIFY(eldeki);
        QCOMPARE(temsilci.CARINO(), carino); // the session is the board's still
        QVERIFY(platform.messages.isEmpty());
    }

    void tabMakesTheWindowOnShowAndDropsItOnHide()
    {
        ScriptedPlatform platform;
        // A default configuration is used, then the form's connection is pointed at the test
        // server and logged in as BOLGE.
        TForm1 form{Yapilandirma{}};
        form.bagc().SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        form.bagc().SetParam(QStringLiteral("Port"), QString::number(server.port()));
        server.logIn(form.bagc(), QStringLiteral("BOLGE"));
        form.sbilgi().Kopyala(bolge());
        SiparisleriBagla(form);
        form.resize(1400, 900);
        form.show();
        // After wiring and showing the form, no balances window exists until its tab becomes
        // current.
        QVERIFY(!form.findChild<Tbakiyesiparisler *>());

        form.sPageControl1->setCurrentIndex(TForm1::sTabbakiyeler);
        // QPointer turns null when the window is deleted, which the checks below rely on.
        QPointer<Tbakiyesiparisler> w = form.findChild<Tbakiyesiparisler *>();
        QVERIFY(w);
        QVERIFY(QTest::qWaitFor([&] { return w && !w->Yukleniyor(); }, 20000));
        QCOMPARE(w->bakiyeler().rowCount(), bakiyeler().rowCount());
        QVERIFY(w->isVisible());
        QVERIFY(w->silKomutu()->isVisible()); // type 2 in the tab

        // Escape inside the tab closes nothing.
        w->grid()->view()->setFocus();
        QTest::keyClick(w->grid()->view(), Qt::Key_Escape);
        QVERIFY(w->isVisible());

        form.sPageControl1->setCurrentIndex(TForm1::sonceki);
        // Checked right after the switch with no event processing in between, so the window must
        // already be deleted by then.
        QVERIFY(!w);
        QVERIFY(!form.findChild<Tbakiyesiparisler *>());

        // Shown again: a new window, loaded afresh.
        form.sPageControl1->setCurrentIndex(TForm1::sTabbakiyeler);
        QVERIFY(form.findChild<Tbakiyesiparisler *>());
        // Leaves the form on another tab; no message may have appeared throughout.
        form.sPageControl1->setCurrentIndex(TForm1::sstoklistesi);
        QVERIFY(platform.messages.isEmpty());
    }
};

// Creates the application object and runs every private slot in order.
QTEST_MAIN(tst_Balances)
#include "tst_balances.moc"
