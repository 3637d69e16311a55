// The new-stock and campaign lists against a real server: the tab load with its busy
// indicator and disabled grid, the server's rows under the lists' captions and columns,
// a reload on every showing, the user types' columns, the width rule, the double click's
// way to the basket line or a new one, and failures that leave the tab usable.

#include "appserverprocess.h"
#include "bayioturumu.h"
#include "datatable.h"
#include "datatablemodel.h"
#include "durumhucresi.h"
#include "durumikonlari.h"
#include "listgrid.h"
#include "numberpattern.h"
#include "records.h"
#include "resimbicimleri.h"
#include "scriptedplatform.h"
#include "sekmekontrol.h"
#include "sepetbaglantisi.h"
#include "sepetgorunumu.h"
#include "stokvitrini.h"
#include "tabload.h"
#include "tform1.h"
#include "tgifresim.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QPainter>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTcpServer>
#include <QTest>

namespace {

// Returns the table's position for the named column, looked up by its Latin-1 name on each call.
int kolon(const DataTable &t, const char *ad)
{
    return t.indexOf(QString::fromLatin1(ad));
}

// Collects STOK_STOKNO row by row, so comparing two such lists checks the row order as well as
// which stocks are present.
QList<int> stoknolar(const DataTable &t)
{
    QList<int> out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << int(t.toInt(r, kolon(t, "STOK_STOKNO")));
    return out;
}

// The captions the grid shows, left to right.
QStringList basliklar(ListGrid *grid)
{
    // The loop walks visual positions and maps each one to its logical section, so a moved column
    // is reported where the user sees it and a hidden one is skipped.
    QHeaderView *h = grid->view()->horizontalHeader();
    QStringList out;
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        if (!h->isSectionHidden(l))
            out << grid->view()->model()->headerData(l, Qt::Horizontal).toString();
    }
    return out;
}

// Walks logical sections and returns the size of the first visible one whose caption matches; -1
// when no visible column carries that caption.
int genislik(ListGrid *grid, const QString &baslik)
{
    QHeaderView *h = grid->view()->horizontalHeader();
    for (int l = 0; l < h->count(); ++l)
        if (!h->isSectionHidden(l) &&
            grid->view()->model()->headerData(l, Qt::Horizontal).toString() == baslik)
            return h->sectionSize(l);
    return -1;
}

// The server binds a free local port and closes it when it is destroyed on return, so the port
// handed back has no listener; if listen fails, serverPort gives 0.
quint16 olu()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

} // namespace

// One server process, started in initTestCase, serves every test function; each function builds
// its own Pencere and reads the server's own answers through separate connections for comparison.
class tst_NewStocks : public QObject
{
    Q_OBJECT

    AppServerProcess server;
    GifBicimKaydi gif;

    // The returned pointer owns the opened connection; the helpers below keep it alive only until
    // they return.
    std::unique_ptr<TSQLConnection> acik()
    {
        auto c = server.connection();
        c->Open();
        return c;
    }

    // Asks the server directly on a fresh connection, so the tab's rows are checked against the
    // server rather than against the tab itself.
    DataTable yeniler()
    {
        auto c = acik();
        TServerMethods1Client client(c.get(), false);
        return client.YenilerVer2(bayi::carino);
    }

    // Same as yeniler but for the campaign list of the given tip; every caller here passes 0.
    DataTable kampanyalilar(int tip)
    {
        auto c = acik();
        TServerMethods1Client client(c.get(), false);
        return client.KampanyaliVer2(bayi::carino, tip);
    }

    // Members are built in declaration order: form first, then the basket, then the lists, and
    // they are destroyed in reverse, so the form outlives everything wired to it.
    struct Pencere
    {
        TForm1 form;
        SepetErisimi sepet;
        YeniKampanyaListeleri listeler;

        explicit Pencere(const AppServerProcess &server, int tip = 0) : form(Yapilandirma{})
        {
            // Host and port go into the form's connection parameters before logIn, which receives
            // those parameters.
            form.bagc().SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
            form.bagc().SetParam(QStringLiteral("Port"), QString::number(server.port()));
            server.logIn(form.bagc());
            form.sbilgi().Kopyala(bayi::oturum(tip));
            // The basket is wired before the lists because YeniKampanyaBagla takes it as an
            // argument.
            sepet = SepetBagla(form);
            listeler = YeniKampanyaBagla(form, sepet);
            for (StokVitrini *l : {listeler.yeniler, listeler.kampanyali}) {
                // Sets the retry pause to 1 on both lists and on the basket view, so a failed load
                // waits only that long before retrying.
                l->yukleyici()->setRetryPause(1);
                // 1400 is above the 1152 threshold checked in widthRule, so every window starts
                // under the weight-unit width rule.
                l->setEkranGenisligi(1400);
            }
            form.findChild<SepetGorunumu *>()->setRetryPause(1);
            form.resize(1400, 900);
            form.show();
        }
        // Checks Yukleniyor first because a spy waiting on a load that already ended would sit out
        // the full 20 seconds.
        ~Pencere()
        {
            // A load still running would write into a list that is gone.
            for (StokVitrini *l : {listeler.yeniler, listeler.kampanyali})
                if (l->Yukleniyor())
                    QSignalSpy(l, &StokVitrini::yuklendi).wait(20000);
        }

        // After a load the tab text takes the form count=caption, which the tests compare against
        // the server's row count.
        QString baslik(TForm1::Sekme s) const { return form.sPageControl1->tabText(s); }

        // Shows the tab anew and waits for its load; false when it did not end in time.
        bool goster(TForm1::Sekme s, StokVitrini *l)
        {
            // The spy exists before the tab switches, so a finished signal cannot be emitted
            // before anyone listens.
            QSignalSpy bitti(l, &StokVitrini::yuklendi);
            // Passing through another tab first makes showing the target a change even when it is
            // already current, so a new load starts.
            form.sPageControl1->setCurrentIndex(TForm1::sstoklistesi);
            form.sPageControl1->setCurrentIndex(s);
            return bitti.wait(20000);
        }
    };

private slots:
    void initTestCase()
    {
        // Set before any window or formatting, so the captions and number texts compared below
        // come out under the Turkish locale.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QVERIFY2(server.start(), qPrintable(server.error()));
    }

    void newStocks()
    {
        ScriptedPlatform platform;
        Pencere p(server);
        StokVitrini *l = p.listeler.yeniler;
        QCOMPARE(p.baslik(TForm1::syeniler), QStringLiteral("Yeni Stoklar"));

        QSignalSpy bitti(l, &StokVitrini::yuklendi);
        // The busy checks run right after the switch, before the event loop turns, so the load
        // must still be pending at that point.
        p.form.sPageControl1->setCurrentIndex(TForm1::syeniler);
        // While it loads: busy picture on, grid disabled.
        QVERIFY(p.form.gifyeniler->isVisible());
        QVERIFY(!l->grid()->isEnabled());
        QVERIFY(bitti.wait(20000));
        // The signal's first argument is false for this successful load.
        QCOMPARE(bitti.first().first().toBool(), false);
        QVERIFY(!p.form.gifyeniler->isVisible());
        QVERIFY(l->grid()->isEnabled());

        const DataTable sunucu = yeniler();
        QVERIFY(sunucu.rowCount() > 0);
        // With 37 server rows the tab reads "37=Yeni Stoklar".
        QCOMPARE(p.baslik(TForm1::syeniler),
                 QString::number(sunucu.rowCount()) + QStringLiteral("=Yeni Stoklar"));
        QCOMPARE(stoknolar(l->tablo()), stoknolar(sunucu));
        QCOMPARE(l->grid()->visibleRowCount(), sunucu.rowCount());
        const int net = kolon(l->tablo(), "NETFIYAT");
        // Row 0's displayed NETFIYAT must be exactly the server's value formatted with the same
        // pattern.
        QCOMPARE(l->tablo().displayText(0, net),
                 FormatFloat(u"#,###,##0.00", sunucu.toDouble(0, net)));
        // Twelve captions in visual order; any column shown, hidden or moved differently fails
        // this.
        QCOMPARE(basliklar(l->grid()),
                 (QStringList{"Barkod", "Açıklama", "Finish Kod", "Birim", "Marka", "Model",
                              "Kampanyalı", "Liste Fiyatı", "Kampanyalı Fiyatı", "Indirim Oran",
                              "Net Fiyatı", "KDV Dahil Fiyat"}));
        QVERIFY(platform.messages.isEmpty());

        // Shown again: loaded again.
        QVERIFY(p.goster(TForm1::syeniler, l));
        // Rows are compared again after the second showing to confirm the reload kept the server's
        // set and order.
        QCOMPARE(stoknolar(l->tablo()), stoknolar(sunucu));
    }

    void campaignStocks()
    {
        ScriptedPlatform platform;
        Pencere p(server);
        StokVitrini *l = p.listeler.kampanyali;
        // Before its first load the tab keeps the long caption; once loaded it switches to count
        // plus "=Kampanyalı".
        QCOMPARE(p.baslik(TForm1::skampanyali), QStringLiteral("Kampanyalı Stoklar"));
        QVERIFY(p.goster(TForm1::skampanyali, l));
        QVERIFY(!p.form.gifkampanyali->isVisible());

        const DataTable sunucu = kampanyalilar(0);
        QVERIFY(sunucu.rowCount() > 0);
        QCOMPARE(p.baslik(TForm1::skampanyali),
                 QString::number(sunucu.rowCount()) + QStringLiteral("=Kampanyalı"));
        QCOMPARE(stoknolar(l->tablo()), stoknolar(sunucu));
        QCOMPARE(basliklar(l->grid()),
                 (QStringList{"Barkod", "Açıklama", "Resim", "Finish Kod", "Birim", "Marka",
                              "Model", "Liste Fiyatı", "Kampanyalı Fiyatı", "Yeni", "Kampanyalı",
                              "İndirim Oran", "Net Fiyatı", "KDV Dahil Fiyat", "Durum"}));
        // The campaign price is the one ordered, beside the price before the campaign.
        const DataTable &t = l->tablo();
        // Checked on every row: the ordered price equals KAMPFIYAT, is below ESKIFIYAT, and K is
        // 1.
        for (int r = 0; r < t.rowCount(); ++r) {
            QCOMPARE(t.toDouble(r, kolon(t, "FIYAT")), t.toDouble(r, kolon(t, "KAMPFIYAT")));
            QVERIFY(t.toDouble(r, kolon(t, "FIYAT")) < t.toDouble(r, kolon(t, "ESKIFIYAT")));
            QCOMPARE(t.toInt(r, kolon(t, "K")), 1);
        }
        // The OEM1 footer shows the row count as text.
        QCOMPARE(l->grid()->footerText(QStringLiteral("OEM1")), QString::number(t.rowCount()));
        QVERIFY(platform.messages.isEmpty());
    }

    // A null state has the empty state's own icon, not the icon of code 0 ("Yok").
    void stateCell()
    {
        Pencere p(server);
        ListGrid *grid = p.listeler.kampanyali->grid();
        QVERIFY(grid->isColumnShown(QStringLiteral("DURUM")));
        // A hand-made table with one integer DURUM column and rows holding null, 0 and 3.
        DataTable t({{QStringLiteral("DURUM"), FieldType::Integer, 0}});
        t.appendRow({QVariant()});
        t.appendRow({0});
        t.appendRow({3});
        const ListGrid::CellPainter boya = DurumHucresi();
        auto resim = [&](auto ciz) {
            QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::white);
            QPainter painter(&img);
            ciz(painter);
            return img;
        };
        QStyleOptionViewItem o;
        o.rect = QRect(0, 0, 40, 40);
        // The cell is painted into a 40-pixel image and compared pixel by pixel with the icon
        // painted at 8,8 in 24 pixels, so the painter must draw exactly that centred 24-pixel
        // icon.
        auto hucre = [&](int row) { return resim([&](QPainter &pt) { boya(&pt, o, t, row); }); };
        auto ikon = [&](const QIcon &i) {
            return resim([&](QPainter &pt) { i.paint(&pt, QRect(8, 8, 24, 24)); });
        };
        QCOMPARE(hucre(0), ikon(BosDurumIkonu()));
        QCOMPARE(hucre(1), ikon(DurumIkonu(0)));
        QCOMPARE(hucre(2), ikon(DurumIkonu(3)));
        // Guards against the two icons being identical, which would make the first two comparisons
        // prove nothing.
        QVERIFY(hucre(0) != hucre(1));
    }

    void userTypes_data()
    {
        // Five user types: only 1 and 2 show the three quantity columns, and only type 4 loses the
        // campaign columns of the new list.
        QTest::addColumn<int>("tip");
        QTest::addColumn<bool>("miktarlar"); // KALAN, ALINANSIPARIS, VERILENSIPARIS
        QTest::addColumn<bool>("kampanya");  // the new list's K and KAMPFIYAT
        QTest::newRow("dealer") << 0 << false << true;
        QTest::newRow("representative") << 1 << true << true;
        QTest::newRow("regional") << 2 << true << true;
        QTest::newRow("type 3") << 3 << false << true;
        QTest::newRow("type 4") << 4 << false << false;
    }

    void userTypes()
    {
        QFETCH(int, tip);
        QFETCH(bool, miktarlar);
        Pencere p(server, tip);
        // The user type is applied after the window is built, so the column choices depend on this
        // call.
        p.form.KullaniciTipiUygula(tip);
        for (StokVitrini *l : {p.listeler.yeniler, p.listeler.kampanyali}) {
            for (const char *alan : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"}) {
                const QString f = QString::fromLatin1(alan);
                QCOMPARE(l->grid()->isColumnShown(f), miktarlar);
                QCOMPARE(l->grid()->chooserFields().contains(f), miktarlar);
            }
            // These key columns are never offered in the column chooser, whatever the type.
            for (const char *alan : {"STOK_STOKNO", "DPKOD", "PKOD", "BARKOD_BARKODNO"})
                QVERIFY2(!l->grid()->chooserFields().contains(QString::fromLatin1(alan)), alan);
        }
        ListGrid *yeni = p.listeler.yeniler->grid();
        for (const char *alan : {"K", "KAMPFIYAT"}) {
            // QTEST compares each value with the row's kampanya column.
            QTEST(yeni->isColumnShown(QString::fromLatin1(alan)), "kampanya");
            QTEST(yeni->chooserFields().contains(QString::fromLatin1(alan)), "kampanya");
        }
        // The campaign tab stays visible for every type except 4.
        QCOMPARE(p.form.sPageControl1->isTabVisible(TForm1::skampanyali), tip != 4);
    }

    // Shown again while its load runs: no second fill at the same time, one more load after.
    void shownDuringLoad()
    {
        ScriptedPlatform platform;
        Pencere p(server);
        StokVitrini *l = p.listeler.kampanyali;
        QSignalSpy bitti(l, &StokVitrini::yuklendi);
        p.form.sPageControl1->setCurrentIndex(TForm1::skampanyali);
        // The load must still be running right after the switch for the re-show below to land
        // mid-load.
        QVERIFY(l->Yukleniyor());
        p.form.sPageControl1->setCurrentIndex(TForm1::syeniler);
        p.form.sPageControl1->setCurrentIndex(TForm1::skampanyali);
        // Exactly two finished signals: the running load plus one more queued by the re-show, with
        // no overlapping fill.
        QTRY_COMPARE_WITH_TIMEOUT(bitti.size(), 2, 20000);
        QVERIFY(!l->Yukleniyor());
        QCOMPARE(stoknolar(l->tablo()), stoknolar(kampanyalilar(0)));
        QCOMPARE(p.baslik(TForm1::skampanyali),
                 QString::number(l->tablo().rowCount()) + QStringLiteral("=Kampanyalı"));
        QVERIFY(platform.messages.isEmpty());
    }

    // Wider than 1152 px: weight units; otherwise every column fitted to its content.
    void widthRule()
    {
        Pencere p(server);
        StokVitrini *l = p.listeler.yeniler;
        QVERIFY(p.goster(TForm1::syeniler, l));
        // The width is set again and the columns rearranged, so the checks below do not depend on
        // what the load left behind.
        l->setEkranGenisligi(1400);
        l->KolonDuzenle();
        // The widest by weight is never raised to its caption: it gives the unit.
        const int birim = genislik(l->grid(), QStringLiteral("Açıklama")) / 3;
        QVERIFY(birim > 0);
        // Confirms Açıklama is an exact multiple of three, which integer division alone would
        // hide.
        QCOMPARE(genislik(l->grid(), QStringLiteral("Açıklama")), 3 * birim);
        QCOMPARE(genislik(l->grid(), QStringLiteral("Birim")),
                 qMax(birim, l->grid()->minimumColumnWidth(QStringLiteral("BIRIM"))));
        QCOMPARE(genislik(l->grid(), QStringLiteral("Barkod")),
                 qMax(2 * birim, l->grid()->minimumColumnWidth(QStringLiteral("BARKOD"))));

        // 1152 is not wider than 1152, so the fitted rule applies and the 3:1 ratio should no
        // longer hold.
        l->setEkranGenisligi(1152);
        l->KolonDuzenle();
        QVERIFY(genislik(l->grid(), QStringLiteral("Açıklama")) !=
                3 * genislik(l->grid(), QStringLiteral("Birim")));
    }

    // A double click opens the basket line that holds the stock (any VAT rate), otherwise
    // a new one; the basket is loaded first when it never was.
    void doubleClick()
    {
        ScriptedPlatform platform;
        {
            auto c = acik();
            TServerMethods1Client client(c.get(), false);
            // The basket is emptied first, so the clicked stock is not in it and the double click
            // must add a new line.
            QCOMPARE(client.SepetHepsiniSil(bayi::kopya()), 1);
        }
        Pencere p(server);
        StokVitrini *l = p.listeler.yeniler;
        QList<int> eklenen, degisen;
        // Both callbacks are replaced to record their arguments instead of opening dialogs.
        l->ekle = [&eklenen](int stokno) { eklenen << stokno; };
        l->satirDegistir = [&degisen](int sirano) { degisen << sirano; };
        QVERIFY(p.goster(TForm1::syeniler, l));
        QCOMPARE(p.baslik(TForm1::ssepet), QStringLiteral("Sepet"));

        l->grid()->setCurrentRow(1);
        const int stokno = int(l->tablo().toInt(1, kolon(l->tablo(), "STOK_STOKNO")));
        // The view shows the proxy, so the source cell for row 1 is mapped before its on-screen
        // rectangle is taken.
        const QModelIndex hucre = l->grid()->proxy()->mapFromSource(
            l->grid()->model()->index(1, kolon(l->tablo(), "ADI")));
        QTableView *v = l->grid()->view();
        // As the system delivers one: press, release, then the second press as a double click.
        const QPoint at = v->visualRect(hucre).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(eklenen, QList<int>{stokno});
        QVERIFY(degisen.isEmpty());
        // "0=Sepet" shows the empty basket was loaded during the double click.
        QCOMPARE(p.baslik(TForm1::ssepet), QStringLiteral("0=Sepet")); // loaded for the look-up
        // The current record stays on row 1, the row that was clicked.
        QCOMPARE(l->tablo().RecNo(), 1);

        // The basket holds it at another VAT rate: the change dialog for that line.
        {
            // The stock is put into the basket through another login, so the window sees it only
            // after reloading the basket.
            auto c = server.connectionAs(QStringLiteral("BOLGE"));
            c->Open();
            TServerMethods1Client client(c.get(), false);
            QCOMPARE(client.SepetEkle2(bolge::kopya(), bayi::carino, stokno, QString(), QString(),
                                       2, 1, 10, 0, bolge::sirano, 0, 0, 0, 0),
                     1);
        }
        // Reloading makes the look-up below find the new line.
        p.sepet.SepetYukle();
        const DataTable &sepet = p.sepet.YukluSepet();
        QCOMPARE(sepet.rowCount(), 1);
        l->CiftTiklama();
        // The existing line's SIRANO goes to satirDegistir and no second add happens.
        QCOMPARE(degisen, QList<int>{int(sepet.toInt(0, kolon(sepet, "SIRANO")))});
        QCOMPARE(eklenen.size(), 1);

        // No focused row: nothing.
        l->grid()->view()->setCurrentIndex(QModelIndex());
        l->CiftTiklama();
        QCOMPARE(eklenen.size() + degisen.size(), 2);
        QVERIFY(platform.messages.isEmpty());
    }

    void failures()
    {
        ScriptedPlatform platform;
        Pencere p(server);
        StokVitrini *l = p.listeler.yeniler;
        QVERIFY(p.goster(TForm1::syeniler, l));
        const QString baslik = p.baslik(TForm1::syeniler);
        const QList<int> satirlar = stoknolar(l->tablo());

        // No connection: the message once, the rows and caption kept, the grid usable.
        p.form.bagc().SetParam(QStringLiteral("Port"), QString::number(olu()));
        QVERIFY(p.goster(TForm1::syeniler, l));
        // Exactly one message box, even with retries enabled.
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages[0].text,
                 QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
        QCOMPARE(platform.messages[0].title, QStringLiteral("Hata"));
        QCOMPARE(p.baslik(TForm1::syeniler), baslik);
        QCOMPARE(stoknolar(l->tablo()), satirlar);
        QVERIFY(l->grid()->isEnabled());
        QVERIFY(!p.form.gifyeniler->isVisible());

        // The server refuses the call: its text, the same kept state.
        p.form.bagc().SetParam(QStringLiteral("Port"), QString::number(server.port()));
        server.logIn(p.form.bagc());
        // An unknown number makes the server reject the call; the message must quote it.
        p.form.sbilgi().SetCARINO(987654);
        QVERIFY(p.goster(TForm1::syeniler, l));
        // Polled, since the message may arrive after the load signal.
        QTRY_COMPARE(platform.messages.size(), 2);
        QVERIFY2(platform.messages[1].text.contains(QStringLiteral("987654")),
                 qPrintable(platform.messages[1].text));
        QCOMPARE(p.baslik(TForm1::syeniler), baslik);
        QCOMPARE(stoknolar(l->tablo()), satirlar);
        QVERIFY(l->grid()->isEnabled());

        // And it loads again once the server answers.
        p.form.sbilgi().SetCARINO(bayi::carino);
        QVERIFY(p.goster(TForm1::syeniler, l));
        // No new message, and the same rows as the first successful load.
        QCOMPARE(platform.messages.size(), 2);
        QCOMPARE(stoknolar(l->tablo()), satirlar);
    }
};

QTEST_MAIN(tst_NewStocks)
#include "tst_newstocks.moc"
