// The basket tab against a real server: lines added through the client library shown as
// the server holds them, the totals of the ticked lines to the kuruş, the selection stored
// on the server, a reload on every showing of the tab, the columns of each user type, and
// what the user sees when the server cannot be reached or refuses a call.

#include "appserverprocess.h"
#include "bayioturumu.h"
#include "datatable.h"
#include "listgrid.h"
#include "mesajgoster.h"
#include "numberpattern.h"
#include "records.h"
#include "resimbicimleri.h"
#include "scriptedplatform.h"
#include "sekmekontrol.h"
#include "sepetbaglantisi.h"
#include "sepetgorunumu.h"
#include "sepettoplami.h"
#include "sepettoplampaneli.h"
#include "tform1.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTcpServer>
#include <QTest>

#include <memory>

namespace {

using bayi::kopya;
using bayi::oturum;

QString tutar(double value)
{
    return FormatFloat(u"#,###,##0.00", value);
}

// Scales an amount to hundredths and rounds to the nearest whole number, so binary noise drops
// out: 0.30000000000000004 becomes 30.000000000000004 and then 30.
qint64 kurus(double value)
{
    return qRound64(value * 100);
}

// Turns whole kuruş back into an amount only at the point of formatting, so every sum before it
// stays in integers; 1000000 kuruş becomes tutar(10000.0).
QString kurusMetni(qint64 k)
{
    return tutar(double(k) / 100);
}

// Looks the column up by name on each call, so helpers keep working whatever column order a table
// has.
int kolon(const DataTable &t, const char *ad)
{
    return t.indexOf(QString::fromLatin1(ad));
}

// A port nothing listens on.
quint16 olu()
{
    // The server listens on a port the system picks and is destroyed when the function returns,
    // which closes it, so the returned port has no listener and connections to it are refused.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

// The figures of one line for ekle, filled by brace initialisation, so the field order is the
// order of the initialisers: quantity, VAT rate, price and two discount rates.
struct Satir
{
    double miktar, kdv, fiyat, ind1, ind2;
};

} // namespace

// One server process serves every test function; stoklar is filled once in initTestCase, and init
// empties the basket before each test function and each data row.
class tst_Basket : public QObject
{
    Q_OBJECT

    AppServerProcess server;
    GifBicimKaydi gif;
    // Four stock numbers taken from the server's list of new stocks; the tests index them 0 to 3.
    QList<int> stoklar;

    // Each helper opens its own connection and owns it through the unique_ptr, so nothing is
    // shared with the window under test.
    std::unique_ptr<TSQLConnection> acik()
    {
        auto c = server.connection();
        c->Open();
        return c;
    }

    // A failed QCOMPARE here returns only from this helper: QTest records the failure, but the
    // calling test goes on.
    void sepetiBosalt()
    {
        auto c = acik();
        TServerMethods1Client client(c.get(), false);
        QCOMPARE(client.SepetHepsiniSil(kopya(oturum())), 1);
    }

    // Adds through a separate connection logged in as BOLGE, so the window under test learns of
    // the line only when it reloads.
    void ekle(int stokno, const Satir &s)
    {
        // Figures of the test's own: a line the regional manager gives.
        auto c = server.connectionAs(QStringLiteral("BOLGE"));
        c->Open();
        TServerMethods1Client client(c.get(), false);
        // The server returns 1 for an added line; the Satir fields go to their own places in the
        // call, with ind2 after the zeros that follow bolge::sirano.
        const int sonuc =
            client.SepetEkle2(bolge::kopya(), bayi::carino, stokno, QString(), QString(), s.miktar,
                              s.kdv, s.fiyat, s.ind1, bolge::sirano, 0, s.ind2, 0, 0);
        QCOMPARE(sonuc, 1);
    }

    // The basket as the server holds it for bayi::carino, the reference the grid and the totals
    // are compared with.
    DataTable sunucuSepeti()
    {
        auto c = acik();
        TServerMethods1Client client(c.get(), false);
        return client.SepetVer2(bayi::carino);
    }

    // Changes a tick through a separate connection, as another session would; the open window
    // knows nothing of it until it reloads. The result is not checked.
    void secimGonder(int sirano, int secim)
    {
        auto c = acik();
        TServerMethods1Client client(c.get(), false);
        client.SepetSecimGuncelle(sirano, secim);
    }

    // The whole main window wired to the test server, with the basket view taken from the form's
    // children.
    struct Pencere
    {
        TForm1 form;
        SepetErisimi erisim;
        SepetGorunumu *sepet = nullptr;

        explicit Pencere(const AppServerProcess &server) : form(Yapilandirma{})
        {
            // Host and port are set before logIn, and the session is copied before SepetBagla, so
            // the wiring works on a logged-in connection.
            form.bagc().SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
            form.bagc().SetParam(QStringLiteral("Port"), QString::number(server.port()));
            server.logIn(form.bagc());
            form.sbilgi().Kopyala(oturum());
            erisim = SepetBagla(form);
            // Every member below dereferences sepet, so the form must hold a SepetGorunumu once
            // SepetBagla has run.
            sepet = form.findChild<SepetGorunumu *>();
            // A pause of 1 keeps the retries in the failure tests short.
            sepet->setRetryPause(1);
            form.resize(1400, 900);
            form.show();
        }

        // The caption reads "Sepet" before the first load and "N=Sepet" after a load of N lines.
        QString baslik() const { return form.sPageControl1->tabText(TForm1::ssepet); }
        // Shows another tab first so that choosing the basket tab is a change on every call, which
        // the tests use to get a reload on each showing.
        void sepeteGit()
        {
            form.sPageControl1->setCurrentIndex(TForm1::sstoklistesi);
            form.sPageControl1->setCurrentIndex(TForm1::ssepet);
        }
        // Same order as beklenenToplamlar: gross, discount, gross less discount, VAT, grand total.
        QStringList toplamlar() const
        {
            const SepetToplamPaneli *p = sepet->toplamlar;
            return {p->aratoplaml->text(), p->indiriml->text(), p->nettutarl->text(),
                    p->vergil->text(), p->geneltoplaml->text()};
        }
        // Reads SEC in table row order, not in the grid's display order.
        QList<int> secimler()
        {
            QList<int> out;
            DataTable &t = sepet->sepet();
            for (int r = 0; r < t.rowCount(); ++r)
                out << int(t.toInt(r, kolon(t, "SEC")));
            return out;
        }
    };

    // The totals of the ticked lines of a server basket, added in whole kuruş.
    static QStringList beklenenToplamlar(const DataTable &t)
    {
        // Each figure is rounded to kuruş before it is added, as the panel does. Two ticked lines
        // with TUTAR 1234.56 and 8765.44 and discounts 123.46 and 876.54 give brut 1000000 and
        // indirim 100000, hence "10.000,00", "1.000,00" and "9.000,00".
        qint64 brut = 0, indirim = 0, vergi = 0;
        for (int r = 0; r < t.rowCount(); ++r) {
            // Any SEC other than 1 leaves the line out of every total.
            if (t.toInt(r, kolon(t, "SEC")) != 1)
                continue;
            brut += kurus(t.toDouble(r, kolon(t, "TUTAR")));
            indirim += kurus(t.toDouble(r, kolon(t, "INDIRIMTUTAR")));
            vergi += kurus(t.toDouble(r, kolon(t, "VERGITUTARI")));
        }
        return {kurusMetni(brut), kurusMetni(indirim), kurusMetni(brut - indirim),
                kurusMetni(vergi), kurusMetni(brut - indirim + vergi)};
    }

private slots:
    void initTestCase()
    {
        // Set before anything is formatted, so the QLocale() conversions in the tests use comma
        // decimals and dot grouping.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QVERIFY2(server.start(), qPrintable(server.error()));
        auto c = acik();
        TServerMethods1Client client(c.get(), false);
        const DataTable yeniler = client.YenilerVer2(bayi::carino);
        // Takes the first four stock numbers in the server's order; the fixture fails below when
        // there are fewer than four, because the tests use stoklar[0] to stoklar[3].
        for (int r = 0; r < yeniler.rowCount() && stoklar.size() < 4; ++r)
            stoklar << int(yeniler.toInt(r, kolon(yeniler, "STOK_STOKNO")));
        QCOMPARE(stoklar.size(), 4);
    }

    // Every test function and data row starts from an empty basket on the server.
    void init() { sepetiBosalt(); }

    // The panel from a table of lines: SEC, TUTAR, INDIRIMTUTAR, VERGITUTARI per line.
    void totals_data()
    {
        QTest::addColumn<QVariantList>("satirlar");
        QTest::addColumn<QStringList>("metinler"); // Toplam, İndirim, Ara, Vergi, Genel
        QTest::addColumn<bool>("indirimGorunur");
        QTest::addColumn<bool>("vergiGorunur");
        // An empty list gives a table with no rows, and every total is zero.
        const QVariantList yok;
        QTest::newRow("empty basket")
            << yok << QStringList{"0,00", "0,00", "0,00", "0,00", "0,00"} << false << false;
        QTest::newRow("nothing ticked")
            << QVariantList{QVariantList{0, 100.0, 10.0, 18.0}, QVariantList{0, 5.0, 0.0, 1.0}}
            << QStringList{"0,00", "0,00", "0,00", "0,00", "0,00"} << false << false;
        // With the rows below, this fixes the threshold: VAT 0.80 and 1.00 and a discount of
        // exactly 1.00 stay hidden, while VAT 1.01 and 1.80 show, so a row appears only for an
        // amount above 1.00.
        QTest::newRow("vat 0.80 is no row")
            << QVariantList{QVariantList{1, 4.0, 0.0, 0.80}}
            << QStringList{"4,00", "0,00", "4,00", "0,80", "4,80"} << false << false;
        QTest::newRow("vat 1.01 is a row")
            << QVariantList{QVariantList{1, 5.05, 0.0, 1.01}}
            << QStringList{"5,05", "0,00", "5,05", "1,01", "6,06"} << false << true;
        QTest::newRow("discount of exactly 1.00 is no row")
            << QVariantList{QVariantList{1, 10.0, 1.0, 1.8}}
            << QStringList{"10,00", "1,00", "9,00", "1,80", "10,80"} << false << true;
        // Rounded after each addition: 1.005 becomes 1.01 and the fractions of a kuruş
        // after it vanish one by one, where one rounding of the sum would give 1.02.
        QTest::newRow("kuruş rounded at every addition")
            << QVariantList{QVariantList{1, 1.005, 0.0, 0.0}, QVariantList{1, 0.004, 0.0, 0.0},
                            QVariantList{1, 0.004, 0.0, 0.0}, QVariantList{1, 0.004, 0.0, 0.0}}
            << QStringList{"1,01", "0,00", "1,01", "0,00", "1,01"} << false << false;
        // Binary noise: ten times 0.1 is 1.00 on the panel, not 0.99.
        QVariantList onlar;
        // Ten lines of 0.1 each give totals of exactly 1.00, and since 1.00 is not above the
        // threshold, both rows stay hidden.
        for (int i = 0; i < 10; ++i)
            onlar << QVariant(QVariantList{1, 0.1, 0.1, 0.1});
        QTest::newRow("ten times 0.1")
            << onlar << QStringList{"1,00", "1,00", "0,00", "1,00", "1,00"} << false << false;
        // The unticked middle line of 999 is skipped. The two ticked lines give 10000.00 gross,
        // 1000.00 discount and 1800.00 VAT, so the net is 9000.00 and the grand total 10800.00.
        QTest::newRow("only ticked lines, thousands grouped")
            << QVariantList{QVariantList{1, 1234.56, 123.46, 222.22},
                            QVariantList{0, 999.0, 99.0, 99.0},
                            QVariantList{1, 8765.44, 876.54, 1577.78}}
            << QStringList{"10.000,00", "1.000,00", "9.000,00", "1.800,00", "10.800,00"} << true
            << true;
    }

    // Runs without the server: the table is built by hand, SepetToplamiHesapla sums it and Goster
    // fills the labels.
    void totals()
    {
        QFETCH(QVariantList, satirlar);
        DataTable t({{QStringLiteral("SEC"), FieldType::Integer, 0},
                     {QStringLiteral("TUTAR"), FieldType::Float, 0},
                     {QStringLiteral("INDIRIMTUTAR"), FieldType::Float, 0},
                     {QStringLiteral("VERGITUTARI"), FieldType::Float, 0}});
        // Each data row is a QVariantList of four values in column order: SEC, TUTAR,
        // INDIRIMTUTAR, VERGITUTARI.
        for (const QVariant &s : satirlar)
            t.appendRow(s.toList());
        SepetToplamPaneli panel;
        panel.Goster(SepetToplamiHesapla(t));
        QTEST(
            (QStringList{panel.aratoplaml->text(), panel.indiriml->text(), panel.nettutarl->text(),
                         panel.vergil->text(), panel.geneltoplaml->text()}),
            "metinler");
        // The amount label and its caption are checked against the same flag, so they must show
        // and hide together.
        QTEST(!panel.indiriml->isHidden(), "indirimGorunur");
        QTEST(!panel.indirimBaslik->isHidden(), "indirimGorunur");
        QTEST(!panel.vergil->isHidden(), "vergiGorunur");
        QTEST(!panel.vergiBaslik->isHidden(), "vergiGorunur");
    }

    void linesTicksAndTotals()
    {
        // The platform records the messages the code would show; the test uses this to prove that
        // none appeared.
        ScriptedPlatform platform;
        Pencere p(server);
        QCOMPARE(p.baslik(), QStringLiteral("Sepet"));
        // Building the window loads nothing; the first showing of the tab does.
        QVERIFY(!p.sepet->Yuklendi());

        p.sepeteGit();
        QCOMPARE(p.baslik(), QStringLiteral("0=Sepet"));
        QCOMPARE(p.toplamlar(), (QStringList{"0,00", "0,00", "0,00", "0,00", "0,00"}));
        QVERIFY(p.sepet->toplamlar->vergil->isHidden());
        QVERIFY(p.sepet->toplamlar->indiriml->isHidden());

        // Prices whose discounts and VAT fall between kuruş.
        ekle(stoklar[0], {3, 20, 12.35, 10, 5});
        ekle(stoklar[1], {7, 18, 3.33, 12.5, 0});
        ekle(stoklar[2], {1, 20, 1999.99, 0, 0});
        // Reloads without showing the tab, and the caption follows the new count.
        p.erisim.SepetYukle(); // as a feature does after adding lines
        QCOMPARE(p.baslik(), QStringLiteral("3=Sepet"));

        // The grid shows the server's lines, figures as the server computed them.
        DataTable sunucu = sunucuSepeti();
        DataTable &yerel = p.sepet->sepet();
        QCOMPARE(yerel.rowCount(), 3);
        QCOMPARE(p.sepet->cxGrid2->visibleRowCount(), 3);
        // Compared as strings, so the grid must keep the server's figures as they are and must not
        // recompute them.
        for (int r = 0; r < 3; ++r) {
            for (const char *alan :
                 {"SIRANO", "BARKOD", "STOKADI", "MIKTAR", "BIRIMFIYAT", "TUTAR", "INDIRIMYAZI",
                  "NETBIRIMFIYAT", "VERGITUTARI", "NETTUTAR", "VEREN", "SEC"})
                QCOMPARE(yerel.toString(r, kolon(yerel, alan)),
                         sunucu.toString(r, kolon(sunucu, alan)));
        }
        QCOMPARE(yerel.displayText(2, kolon(yerel, "BIRIMFIYAT")), QStringLiteral("1.999,99"));
        // The footer under VERILISTARIHI counts the lines, and the MIKTAR footer sums the
        // quantities: 3 + 7 + 1 = 11.
        QCOMPARE(p.sepet->cxGrid2->footerText(QStringLiteral("VERILISTARIHI")),
                 QStringLiteral("3"));
        QCOMPARE(p.sepet->cxGrid2->footerText(QStringLiteral("MIKTAR")), QStringLiteral("11,00"));

        // Lines but nothing ticked: all zero.
        QCOMPARE(p.toplamlar(), (QStringList{"0,00", "0,00", "0,00", "0,00", "0,00"}));

        // A known text, so that after the click the test can check both the focus and the
        // selection.
        p.form.araedit->setText(QStringLiteral("FILTRE"));
        // Focus changes take effect only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&p.form));
        // Button4 ticks every line, on the server as well as in the view.
        QTest::mouseClick(p.sepet->Button4, Qt::LeftButton);
        QCOMPARE(p.secimler(), (QList<int>{1, 1, 1}));
        // Back to the search box, its text selected for the next search.
        QVERIFY(p.form.araedit->hasFocus());
        QCOMPARE(p.form.araedit->selectedText(), QStringLiteral("FILTRE"));
        sunucu = sunucuSepeti();
        for (int r = 0; r < 3; ++r)
            QCOMPARE(sunucu.toInt(r, kolon(sunucu, "SEC")), 1);
        // The panel must match the kuruş sums of the server's own figures for the ticked lines.
        QCOMPARE(p.toplamlar(), beklenenToplamlar(sunucu));
        QVERIFY(!p.sepet->toplamlar->vergil->isHidden());
        QVERIFY(!p.sepet->toplamlar->indiriml->isHidden());
        QVERIFY(platform.messages.isEmpty());

        // A disabled search box (a search runs) keeps away from the focus.
        p.sepet->Button5->setFocus();
        // The box is disabled and Button5 holds the focus, so the check below shows that the focus
        // does not move to the box.
        p.form.araedit->setEnabled(false);
        // Button5 clears every tick, here and on the server, and the totals fall to zero.
        QTest::mouseClick(p.sepet->Button5, Qt::LeftButton);
        QVERIFY(!p.form.araedit->hasFocus());
        p.form.araedit->setEnabled(true);
        QCOMPARE(p.secimler(), (QList<int>{0, 0, 0}));
        sunucu = sunucuSepeti();
        for (int r = 0; r < 3; ++r)
            QCOMPARE(sunucu.toInt(r, kolon(sunucu, "SEC")), 0);
        QCOMPARE(p.toplamlar(), (QStringList{"0,00", "0,00", "0,00", "0,00", "0,00"}));

        // Another session ticks one line; showing the tab again loads it with its totals.
        const int ikinci = int(sunucu.toInt(1, kolon(sunucu, "SIRANO")));
        // The open view still shows the second line unticked. The fourth line added next arrives
        // unticked after the others, hence {0, 1, 0, 0} once the tab is shown again.
        secimGonder(ikinci, 1);
        ekle(stoklar[3], {2, 20, 0.40, 0, 0});
        p.sepeteGit();
        QCOMPARE(p.baslik(), QStringLiteral("4=Sepet"));
        QCOMPARE(p.secimler(), (QList<int>{0, 1, 0, 0}));
        sunucu = sunucuSepeti();
        QCOMPARE(p.toplamlar(), beklenenToplamlar(sunucu));
        QVERIFY(platform.messages.isEmpty());
    }

    // KALAN is expected only for types 1 and 2; DURUM for every type except 3.
    void userTypeColumns_data()
    {
        QTest::addColumn<int>("tip");
        QTest::addColumn<bool>("kalan");
        QTest::addColumn<bool>("durum");
        QTest::newRow("dealer") << 0 << false << true;
        QTest::newRow("representative") << 1 << true << true;
        QTest::newRow("regional") << 2 << true << true;
        QTest::newRow("type 3") << 3 << false << false;
        QTest::newRow("type 4") << 4 << false << true;
    }

    void userTypeColumns()
    {
        QFETCH(int, tip);
        Pencere p(server);
        p.form.KullaniciTipiUygula(tip);
        ListGrid *grid = p.sepet->cxGrid2;
        // A column that is shown must also be offered in the chooser, and one that is hidden must
        // not be.
        QTEST(grid->isColumnShown(QStringLiteral("KALAN")), "kalan");
        QTEST(grid->chooserFields().contains(QStringLiteral("KALAN")), "kalan");
        QTEST(grid->isColumnShown(QStringLiteral("DURUM")), "durum");
        QTEST(grid->chooserFields().contains(QStringLiteral("DURUM")), "durum");
        // Never offered, whatever the type; hidden ones that are offered stay hidden.
        for (const char *alan : {"SEC", "SIRANO", "STOKNO", "INDIRIMTUTAR", "CARINO"})
            QVERIFY2(!grid->chooserFields().contains(QString::fromLatin1(alan)), alan);
        // MARKA is offered but hidden, while SEC is shown and never offered, so the tick column
        // cannot be hidden through the chooser.
        QVERIFY(grid->chooserFields().contains(QStringLiteral("MARKA")));
        QVERIFY(!grid->isColumnShown(QStringLiteral("MARKA")));
        QVERIFY(grid->isColumnShown(QStringLiteral("SEC")));
    }

    // Wider than 1152 px: weight units; otherwise every column fitted to its content.
    void widthRule()
    {
        // One line, so the grid has content to fit its columns to in the narrow layout.
        ekle(stoklar[0], {1, 20, 10, 0, 0});
        Pencere p(server);
        p.sepeteGit();
        SepetGorunumu *s = p.sepet;
        QHeaderView *h = s->cxGrid2->view()->horizontalHeader();
        auto genislik = [&](const char *alan) { return h->sectionSize(kolon(s->sepet(), alan)); };
        // The width rule takes its width from setEkranGenisligi, not from the window, so both
        // cases can be checked in one window.
        s->setEkranGenisligi(1400);
        s->SepetKolonDuzenle();
        // The widest by weight is never raised to its caption: it gives the unit.
        const int birim = genislik("STOKADI") / 3;
        QVERIFY(birim > 0);
        QCOMPARE(genislik("STOKADI"), 3 * birim);
        ListGrid *g = s->cxGrid2;
        // Columns may be widened up to their minimum: with a unit of 90, MIKTAR is max(90, its
        // minimum) and BARKOD is max(180, its minimum).
        QCOMPARE(genislik("MIKTAR"), qMax(birim, g->minimumColumnWidth(QStringLiteral("MIKTAR"))));
        QCOMPARE(genislik("BARKOD"), qMax(2 * birim, g->minimumColumnWidth(QStringLiteral("BARKOD"))));
        // 1152 is not wider than 1152, so the columns are fitted to their content and the 3:1
        // ratio no longer holds.
        s->setEkranGenisligi(1152);
        s->SepetKolonDuzenle();
        QVERIFY(genislik("STOKADI") != 3 * genislik("MIKTAR"));
    }

    void unreachableServer()
    {
        ScriptedPlatform platform;
        ekle(stoklar[0], {1, 20, 10, 0, 0});
        ekle(stoklar[1], {2, 20, 20, 0, 0});
        Pencere p(server);
        p.sepeteGit();
        QCOMPARE(p.baslik(), QStringLiteral("2=Sepet"));

        // Only the window's connection is moved to the dead port; ekle opens its own connection,
        // so the third line still reaches the server.
        p.form.bagc().SetParam(QStringLiteral("Port"), QString::number(olu()));
        ekle(stoklar[2], {3, 20, 30, 0, 0});
        p.sepeteGit();
        // The lines, then the delivery and cargo lists: each finds the server unreachable.
        QCOMPARE(platform.messages.size(), 2);
        QCOMPARE(platform.messages[0].text,
                 QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
        QCOMPARE(platform.messages[0].title, QStringLiteral("Hata"));
        QCOMPARE(platform.messages[1].text, platform.messages[0].text);
        // The failed load leaves the caption and the two lines that were shown before.
        QCOMPARE(p.baslik(), QStringLiteral("2=Sepet"));
        QCOMPARE(p.sepet->sepet().rowCount(), 2);

        // Every line ticked here, the error once per line, the totals of what is ticked.
        QTest::mouseClick(p.sepet->Button4, Qt::LeftButton);
        // One error for each line: ticks are sent line by line, and each send fails on its own.
        QCOMPARE(platform.messages.size(), 4);
        QCOMPARE(platform.messages[3].text, platform.messages[0].text);
        QCOMPARE(p.secimler(), (QList<int>{1, 1}));
        // The totals come from the local ticks: 1 × 10 + 2 × 20 gives a gross of 50.
        QCOMPARE(p.toplamlar()[0], QStringLiteral("50,00"));
        // The grid is enabled again after the failures.
        QVERIFY(p.sepet->cxGrid2->isEnabled());
    }

    // A line deleted elsewhere cannot be ticked: the server's refusal is shown and the
    // basket reloaded, so the totals never count a selection the order would not take.
    void refusedSelection()
    {
        ScriptedPlatform platform;
        ekle(stoklar[0], {1, 20, 10, 0, 0});
        ekle(stoklar[1], {2, 20, 20, 0, 0});
        Pencere p(server);
        p.sepeteGit();
        const DataTable sunucu = sunucuSepeti();
        // The first line's SIRANO. It is deleted through another connection while the view still
        // shows the line.
        const int silinen = int(sunucu.toInt(0, kolon(sunucu, "SIRANO")));
        {
            auto c = acik();
            TServerMethods1Client client(c.get(), false);
            QCOMPARE(client.SepetSatirSil(kopya(oturum()), silinen, QStringLiteral("x")), 1);
        }
        // The message gives the number of lines that failed and the server's reason for each.
        QTest::mouseClick(p.sepet->Button4, Qt::LeftButton);
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages[0].text,
                 QStringLiteral("1 satırın seçimi kaydedilemedi:\nSepet satırı bulunamadı: %1")
                     .arg(silinen));
        // After the reload only the 2 × 20 line is left, ticked, with a gross of 40.
        QCOMPARE(p.baslik(), QStringLiteral("1=Sepet"));
        QCOMPARE(p.secimler(), QList<int>{1});
        QCOMPARE(p.toplamlar()[0], QStringLiteral("40,00"));
    }

    // A server error while loading is reported; the view keeps what it showed.
    void loadRefused()
    {
        ScriptedPlatform platform;
        ekle(stoklar[0], {1, 20, 10, 0, 0});
        Pencere p(server);
        p.sepeteGit();
        QCOMPARE(p.baslik(), QStringLiteral("1=Sepet"));
        // An account number the server refuses for loading; its reply names the number.
        p.form.sbilgi().SetCARINO(987654);
        p.sepeteGit();
        QCOMPARE(platform.messages.size(), 1);
        QVERIFY2(platform.messages[0].text.contains(QStringLiteral("987654")),
                 qPrintable(platform.messages[0].text));
        // After the refusal the view still holds the one line loaded before.
        QCOMPARE(p.baslik(), QStringLiteral("1=Sepet"));
        QCOMPARE(p.sepet->sepet().rowCount(), 1);
        QVERIFY(p.sepet->cxGrid2->isEnabled());
    }
};

// QTEST_MAIN creates the application and runs the private slots in order; the moc include is
// needed because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(tst_Basket)
#include "tst_basket.moc"
