// The stock list and the stock detail dialog against a real server (demo data, the dealer
// BAYI): letter folding in the search box, the search and its failures, the rows and
// icons, the layout for the window width, the columns per user type, the dialog's figures
// and the way of a row into the basket.

#include "appserverprocess.h"
#include "bayioturumu.h"
#include "buyukharf.h"
#include "datasethelpers.h"
#include "datatablemodel.h"
#include "durumikonlari.h"
#include "katalogbaglantisi.h"
#include "listgrid.h"
#include "records.h"
#include "resimadresi.h"
#include "rpcmessage.h"
#include "satirhesapla.h"
#include "scriptedpeer.h"
#include "scriptedplatform.h"
#include "sekmekontrol.h"
#include "sepetbaglantisi.h"
#include "stokdolgusu.h"
#include "stokkolonlari.h"
#include "stoklistesi.h"
#include "stokvitrini.h"
#include "tabload.h"
#include "tasyncresim.h"
#include "tekcagri.h"
#include "tform1.h"
#include "tgifresim.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"
#include "tstokayarinti.h"
#include "yapilandirma.h"

#include "webtrust.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include <memory>

namespace {

// Milliseconds to wait for a search, a load or a picture fetch.
constexpr int aramaSuresi = 15000;

using bayi::kopya;

double sayi(const DataTable &t, int row, const char *alan)
{
    return t.toDouble(row, t.indexOf(QString::fromLatin1(alan)));
}

int tamsayi(const DataTable &t, int row, const char *alan)
{
    return int(t.toInt(row, t.indexOf(QString::fromLatin1(alan))));
}

// The first row of stoklar (the last with sondan) whose stock has no line in sepet and that
// kabul accepts; -1 when there is none.
int sepetteOlmayanSatir(const DataTable &stoklar, const DataTable &sepet, bool sondan = false,
                        const std::function<bool(int)> &kabul = {})
{
    for (int i = 0; i < stoklar.rowCount(); ++i) {
        // sondan walks from the end: with 5 rows, i = 0 gives r = 4.
        const int r = sondan ? stoklar.rowCount() - 1 - i : i;
        bool var = false;
        // A linear scan of the basket for each row, matching on the stock number alone.
        for (int s = 0; s < sepet.rowCount() && !var; ++s)
            var = tamsayi(sepet, s, "STOKNO") == tamsayi(stoklar, r, "STOK_STOKNO");
        // An empty kabul accepts every row.
        if (!var && (!kabul || kabul(r)))
            return r;
    }
    return -1;
}

// Key by key, as a keyboard types it.
void yaz(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        // Each character goes as its own press and release carrying that text, so the box's
        // handlers see typing rather than a paste.
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Icons are compared as 24 × 24 images, since QIcon has no equality of its own.
QImage resim(const QIcon &icon)
{
    return icon.pixmap(24, 24).toImage();
}

// The main window's pieces the list uses, around the list itself.
struct Pencere
{
    // The parent of every widget below, which are deleted with it.
    QWidget ust;
    QLineEdit *araedit;
    BusyIndicator *gif;
    StokListesi *liste;
    QString baslik = QStringLiteral("Stok Listesi");
    // Counters raised by the list's callbacks: opening the tab and reloading the basket.
    int sekmeAcildi = 0;
    int sepetYuklendi = 0;

    Pencere(const TSQLConnection &bagc, TSonucBilgisi &sbilgi, int genislik = 1000)
    {
        auto *duzen = new QVBoxLayout(&ust);
        araedit = new QLineEdit(&ust);
        // Folding is installed before any typing, so the tests see the folded text.
        BuyukHarfYap(araedit);
        gif = new BusyIndicator(&ust);
        gif->hide();
        // The lambda given to the list counts basket reloads; tests compare it to the number of
        // accepted dialogs.
        liste = new StokListesi(
            bagc, sbilgi, araedit, gif, [this] { ++sepetYuklendi; }, &ust);
        liste->sekmeyiAc = [this] { ++sekmeAcildi; };
        liste->baslikYaz = [this](const QString &b) { baslik = b; };
        liste->setRetryPause(1);
        duzen->addWidget(araedit);
        duzen->addWidget(liste);
        ust.resize(genislik, 700);
        ust.show();
        // Typing with yaz goes to the box directly, but the focus matters for what the list does
        // after a search.
        araedit->setFocus();
    }

    // Types text and Enter; true when a search ran and ended.
    bool ara(const QString &text)
    {
        araedit->clear();
        yaz(araedit, text);
        // The spy exists before Enter, so a search that ends at once is still caught; hence the
        // isEmpty test before wait.
        QSignalSpy bitti(liste, &StokListesi::aramaBitti);
        QTest::keyClick(araedit, Qt::Key_Return);
        return !bitti.isEmpty() || bitti.wait(aramaSuresi);
    }
};

// Runs drive on the modal dialog once it is up; the dialog is closed afterwards whatever
// drive did, so a failed check cannot leave the modal loop running.
void diyaloguSur(std::function<void(Tstokayarinti &)> drive, bool *acildi = nullptr)
{
    // A zero timer runs only once events are processed again, that is, inside the modal loop of
    // the call made after diyaloguSur, so diyaloguSur must be called before that call.
    QTimer::singleShot(0, [drive, acildi] {
        // Null when no modal dialog opened; acildi records this for the caller.
        auto *d = qobject_cast<Tstokayarinti *>(QApplication::activeModalWidget());
        if (acildi)
            *acildi = d != nullptr;
        if (!d)
            return;
        drive(*d);
        // drive may already have accepted or rejected the dialog, so only one that is still shown
        // is rejected.
        if (d->isVisible())
            d->reject();
    });
}

// One stock row as the search answers it, with the given price figures.
DataTable fiyatliSatir(double fiyat, double kdvDahil, const QList<double> &oranlar, double kdv,
                       int k, const QString &indirimYazi)
{
    DataTable t({{QStringLiteral("STOK_STOKNO"), FieldType::Integer, 0},
                 {QStringLiteral("BARKOD"), FieldType::String, 30},
                 {QStringLiteral("ADI"), FieldType::String, 60},
                 {QStringLiteral("FIYAT"), FieldType::Float, 0},
                 {QStringLiteral("KDVDAHIL"), FieldType::Float, 0},
                 {QStringLiteral("NETFIYAT"), FieldType::Float, 0},
                 {QStringLiteral("KDV"), FieldType::Float, 0},
                 {QStringLiteral("IND1"), FieldType::Float, 0},
                 {QStringLiteral("IND2"), FieldType::Float, 0},
                 {QStringLiteral("IND3"), FieldType::Float, 0},
                 {QStringLiteral("IND4"), FieldType::Float, 0},
                 {QStringLiteral("K"), FieldType::Integer, 0},
                 {QStringLiteral("INDIRIMYAZI"), FieldType::String, 20}});
    // NETFIYAT comes from SatirHesapla for one piece, so the row agrees with the dialog's own
    // sums: price 100 with 10 and 5 gives 85.5.
    t.appendRow({7, QStringLiteral("B-7"), QStringLiteral("YAĞ FİLTRESİ"), fiyat, kdvDahil,
                 SatirHesapla(fiyat, oranlar[0], oranlar[1], oranlar[2], oranlar[3], 1).NetTutari,
                 kdv, oranlar[0], oranlar[1], oranlar[2], oranlar[3], k, indirimYazi});
    return t;
}

} // namespace

// m_bagc stays closed for the windows to use; m_test is open, and m_client uses it for the test's
// own reference calls.
class TestCatalogue : public QObject
{
    Q_OBJECT
    AppServerProcess m_server;
    std::unique_ptr<TSQLConnection> m_bagc;
    std::unique_ptr<TSQLConnection> m_test;
    std::unique_ptr<TServerMethods1Client> m_client;

    // The basket of account 1001 through the test's own client.
    DataTable sepet() { return m_client->SepetVer2(1001); }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
        m_bagc = m_server.connection();
        m_test = m_server.connection();
        m_test->Open();
        m_client = std::make_unique<TServerMethods1Client>(m_test.get(), false);
    }

    void searchBoxFoldsTurkishLetters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("small letters") << QStringLiteral("şöğüçı") << QStringLiteral("SOGUCI");
        QTest::newRow("capitals") << QStringLiteral("ŞÖĞÜÇİ") << QStringLiteral("SOGUCI");
        QTest::newRow("plain") << QStringLiteral("fren 12") << QStringLiteral("FREN 12");
        QTest::newRow("dotted small i") << QStringLiteral("filtre") << QStringLiteral("FILTRE");
    }
    void searchBoxFoldsTurkishLetters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = bayi::oturum();
        Pencere p(*m_bagc, sbilgi);
        yaz(p.araedit, typed);
        QCOMPARE(p.araedit->text(), shown);
    }

    void pastedTextIsNotFolded()
    {
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = bayi::oturum();
        Pencere p(*m_bagc, sbilgi);
        // Only typed keys are folded; pasted text keeps its Turkish capitals.
        QGuiApplication::clipboard()->setText(QStringLiteral("ŞÖĞ"));
        QTest::keyClick(p.araedit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(p.araedit->text(), QStringLiteral("ŞÖĞ"));
    }

    void shortTextWarnsAndSearchesNothing_data()
    {
        QTest::addColumn<QString>("text");
        // Blanks do not count: "  ab  " has two letters, and blanks alone have none.
        QTest::newRow("two letters") << QStringLiteral("ab");
        QTest::newRow("two letters in blanks") << QStringLiteral("  ab  ");
        QTest::newRow("blanks") << QStringLiteral("     ");
    }
    void shortTextWarnsAndSearchesNothing()
    {
        QFETCH(QString, text);
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = bayi::oturum();
        Pencere p(*m_bagc, sbilgi);
        yaz(p.araedit, text);
        QTest::keyClick(p.araedit, Qt::Key_Return);
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages.at(0).title, QStringLiteral("Uyarı"));
        QCOMPARE(platform.messages.at(0).text, QStringLiteral("Lütfen en az 3 harf giriniz !"));
        QVERIFY(!p.liste->araniyor());
        QVERIFY(p.araedit->isEnabled());
        QCOMPARE(p.baslik, QStringLiteral("Stok Listesi"));
        // The search is refused, but the tab is still opened once.
        QCOMPARE(p.sekmeAcildi, 1);
    }

    void searchShowsTheServersRowsInItsOrder()
    {
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = bayi::oturum();
        Pencere p(*m_bagc, sbilgi);
        // The same search made directly gives the rows and order the grid must show.
        const DataTable beklenen =
            m_client->TrelvanStokAraGetir(QStringLiteral("FILTRE"), kopya(sbilgi));
        QVERIFY2(beklenen.rowCount() > 2, "the demo data has no filters");

        // Typed in small letters, folded to FILTRE, so it matches the reference call.
        QVERIFY(p.ara(QStringLiteral("filtre")));
        QVERIFY(platform.messages.isEmpty());
        QCOMPARE(p.baslik, QString::number(beklenen.rowCount()) + QStringLiteral("=Stok Listesi"));
        QVERIFY(p.araedit->isEnabled());
        QCOMPARE(p.araedit->selectedText(), QStringLiteral("FILTRE"));
        QVERIFY(!p.gif->isVisible());

        const DataTable &stok = p.liste->stok();
        ListGrid *grid = p.liste->grid();
        QCOMPARE(grid->visibleRowCount(), beklenen.rowCount());
        // Grid row i is mapped to its table row, so the check covers the grid's displayed order.
        for (int i = 0; i < beklenen.rowCount(); ++i) {
            const int r = grid->tableRow(i);
            QCOMPARE(tamsayi(stok, r, "STOK_STOKNO"), tamsayi(beklenen, i, "STOK_STOKNO"));
            for (const char *alan : {"FIYAT", "NETFIYAT", "KDVDAHIL", "LISTEFIYAT1", "KAMPFIYAT"})
                QCOMPARE(sayi(stok, r, alan), sayi(beklenen, i, alan));
        }
        // Amounts as the grid shows them.
        const int r = grid->tableRow(0);
        // The cell's text through the proxy must be the locale's two-decimal form of the server's
        // figure.
        const QModelIndex hucre =
            grid->proxy()->mapFromSource(grid->model()->index(r, stok.indexOf(u"NETFIYAT")));
        QCOMPARE(hucre.data().toString(),
                 QLocale().toString(sayi(beklenen, 0, "NETFIYAT"), 'f', 2));
    }

    void searchWithoutHitsShowsZero()
    {
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = bayi::oturum();
        Pencere p(*m_bagc, sbilgi);
        QVERIFY(p.ara(QStringLiteral("filtre")));
        QVERIFY(p.liste->grid()->visibleRowCount() > 0);
        // A text with no hits gives zero rows, the caption "0=Stok Listesi" and no message.
        QVERIFY(p.ara(QStringLiteral("QQQZZZXXW")));
        QCOMPARE(p.baslik, QStringLiteral("0=Stok Listesi"));
        QCOMPARE(p.liste->grid()->visibleRowCount(), 0);
        QVERIFY(platform.messages.isEmpty());
    }

    void failedSearchEmptiesTheListAndSaysSo()
    {
        ScriptedPlatform platform;
        QTcpServer kapali;
        QVERIFY(kapali.listen(QHostAddress::LocalHost));
        const quint16 port = kapali.serverPort();
        // The port is free once the listener closes, so the search below finds nothing listening.
        kapali.close();
        TSQLConnection bagc;
        bagc.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        bagc.SetParam(QStringLiteral("Port"), QString::number(port));
        TSonucBilgisi sbilgi = bayi::oturum();
        Pencere p(bagc, sbilgi);
        QVERIFY(p.ara(QStringLiteral("filtre")));
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages.at(0).title, QStringLiteral("Hata"));
        QCOMPARE(platform.messages.at(0).text,
                 QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
        // After a failure the caption keeps no count, the list is emptied, the box is enabled
        // again and the busy indicator is hidden.
        QCOMPARE(p.baslik, QStringLiteral("Stok Listesi"));
        QCOMPARE(p.liste->stok().rowCount(), 0);
        QVERIFY(p.araedit->isEnabled());
        QVERIFY(!p.gif->isVisible());
    }

    void clearEmptiesListAndBox()
    {
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = bayi::oturum();
        Pencere p(*m_bagc, sbilgi);
        QVERIFY(p.ara(QStringLiteral("filtre")));
        // Clearing resets the caption and empties both the list and the box, while Bosalt marks an
        // empty result with "0=".
        p.liste->SpeedButton1Click();
        QCOMPARE(p.baslik, QStringLiteral("Stok Listesi"));
        QCOMPARE(p.liste->grid()->visibleRowCount(), 0);
        QVERIFY(p.araedit->text().isEmpty());
        p.liste->Bosalt();
        QCOMPARE(p.baslik, QStringLiteral("0=Stok Listesi"));
    }

    void stateIconsOnePerCodeAndOneForEmpty()
    {
        DataTable t({{QStringLiteral("DURUM"), FieldType::Integer, 0}});
        // Codes 0 to 6 plus a null value; each must get a distinct, non-null icon.
        for (int code = 0; code <= 6; ++code)
            t.appendRow({code});
        t.appendRow({QVariant()});
        QList<QImage> resimler;
        for (int r = 0; r < t.rowCount(); ++r) {
            const QImage im = resim(StokDurumIkonu(t, r));
            QVERIFY(!im.isNull());
            QVERIFY2(!resimler.contains(im), qPrintable(QStringLiteral("row %1").arg(r)));
            resimler << im;
        }
        // Code 0 must match DurumIkonu(0), and the null value must match BosDurumIkonu.
        QCOMPARE(resimler.at(0), resim(DurumIkonu(0)));
        QCOMPARE(resimler.at(7), resim(BosDurumIkonu()));
    }

    void priceSummaryLines_data()
    {
        QTest::addColumn<double>("kampanya");
        QTest::addColumn<QString>("metin");
        // Lines end in CRLF, and the campaign line appears only when KAMPFIYAT is not zero; 12.5
        // shows as "12,50".
        QTest::newRow("no campaign")
            << 0.0
            << QStringLiteral(
                   "Liste Fiyatı: 1.234,50\r\nNetFiyat: 1.000,00\r\nKDV li Fiyat: 1.200,00\r\n");
        QTest::newRow("campaign") << 12.5
                                  << QStringLiteral("Liste Fiyatı: 1.234,50\r\nKampanyalı Fiyat: "
                                                    "12,50\r\nNetFiyat: 1.000,00\r\nKDV li Fiyat: "
                                                    "1.200,00\r\n");
    }
    void priceSummaryLines()
    {
        QFETCH(double, kampanya);
        QFETCH(QString, metin);
        DataTable t({{QStringLiteral("LISTEFIYAT1"), FieldType::Float, 0},
                     {QStringLiteral("KAMPFIYAT"), FieldType::Float, 0},
                     {QStringLiteral("NETFIYAT"), FieldType::Float, 0},
                     {QStringLiteral("KDVDAHIL"), FieldType::Float, 0}});
        t.appendRow({1234.5, kampanya, 1000.0, 1200.0});
        QCOMPARE(FiyatBilgisiMetni(t, 0), metin);
    }

    void layoutSwitchesAtTheWindowWidth_data()
    {
        QTest::addColumn<int>("genislik");
        QTest::addColumn<bool>("genis");
        // The boundary is strictly above 1152: 1152 keeps the narrow layout and 1153 switches to
        // the wide one.
        QTest::newRow("1152 is narrow") << 1152 << false;
        QTest::newRow("1153 is wide") << 1153 << true;
    }
    void layoutSwitchesAtTheWindowWidth()
    {
        QFETCH(int, genislik);
        QFETCH(bool, genis);
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = bayi::oturum(4);
        Pencere p(*m_bagc, sbilgi, genislik);
        p.liste->KullaniciTipiUygula(4);
        QVERIFY(p.ara(QStringLiteral("filtre")));
        ListGrid *grid = p.liste->grid();
        // The wide layout shows the separate price columns and hides FIYATBILGISI; the narrow one
        // does the reverse, with taller rows (100 against 60).
        for (const QString &alan : GenisFiyatAlanlari())
            QCOMPARE(grid->isColumnShown(alan), genis);
        QCOMPARE(grid->isColumnShown(QStringLiteral("FIYATBILGISI")), !genis);
        QCOMPARE(grid->dataRowHeight(), genis ? 60 : 100);
    }

    // Before the first search the empty grid says what to type; the answer replaces it.
    void hintBeforeTheFirstSearch()
    {
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = bayi::oturum(0);
        Pencere p(*m_bagc, sbilgi);
        const QString hint = QStringLiteral("Aramak için stok kodu, OEM no, barkod veya ad yazıp Enter'a basın");
        ListGrid *grid = p.liste->grid();
        // The hint is also the view's accessible description, and it clears once rows arrive.
        QCOMPARE(grid->emptyText(), hint);
        QCOMPARE(grid->view()->accessibleDescription(), hint);
        QVERIFY(p.ara(QStringLiteral("filtre")));
        QCOMPARE(grid->emptyText(), QString());
        QVERIFY(grid->visibleRowCount() > 0);
    }

    // In the narrow layout the price lines are drawn at the grid's own font: every line
    // whole in its cell, all four within the row.
    void priceLinesKeepTheGridsFont()
    {
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = bayi::oturum(0);
        // 1024 is below the boundary, so FIYATBILGISI is the shown column.
        Pencere p(*m_bagc, sbilgi, 1024);
        QVERIFY(p.ara(QStringLiteral("filtre")));
        ListGrid *grid = p.liste->grid();
        const DataTable &stok = *grid->table();
        const int c = stok.indexOf(u"FIYATBILGISI");
        QVERIFY2(c >= 0 && stok.rowCount() > 0, qPrintable(QStringLiteral("%1 %2").arg(c).arg(stok.rowCount())));
        QVERIFY(grid->isColumnShown(QStringLiteral("FIYATBILGISI")));
        const QFontMetrics yazi(grid->view()->font());
        int enGenis = 0;
        for (int r = 0; r < stok.rowCount(); ++r)
            for (const QString &satir : FiyatBilgisiMetni(stok, r).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
                enGenis = qMax(enGenis, yazi.horizontalAdvance(satir));
        // 20 px are allowed for the cell's margins around the widest line of any row.
        QVERIFY2(grid->view()->columnWidth(c) - 20 >= enGenis,
                 qPrintable(QStringLiteral("%1 px for %2").arg(grid->view()->columnWidth(c)).arg(enGenis)));
        // Up to four price lines must fit within a row's height.
        QVERIFY(4 * yazi.lineSpacing() <= grid->dataRowHeight());
    }

    void columnsPerUserType_data()
    {
        QTest::addColumn<int>("tip");
        QTest::addColumn<bool>("miktarlar");
        QTest::addColumn<bool>("kampanya");
        // The quantity columns are expected only for types 1 and 2; K and KAMPFIYAT for every type
        // except 4; STOK_STOKNO is never offered.
        QTest::newRow("dealer") << 0 << false << true;
        QTest::newRow("representative 1") << 1 << true << true;
        QTest::newRow("representative 2") << 2 << true << true;
        QTest::newRow("type 3") << 3 << false << true;
        QTest::newRow("type 4") << 4 << false << false;
    }
    void columnsPerUserType()
    {
        QFETCH(int, tip);
        QFETCH(bool, miktarlar);
        QFETCH(bool, kampanya);
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = bayi::oturum(tip);
        Pencere p(*m_bagc, sbilgi);
        p.liste->KullaniciTipiUygula(tip);
        QVERIFY(p.ara(QStringLiteral("filtre")));
        ListGrid *grid = p.liste->grid();
        const QStringList secilebilir = grid->chooserFields();
        for (const QString &alan : {QStringLiteral("KALAN"), QStringLiteral("ALINANSIPARIS"),
                                    QStringLiteral("VERILENSIPARIS")}) {
            QCOMPARE(grid->isColumnShown(alan), miktarlar);
            QCOMPARE(secilebilir.contains(alan), miktarlar);
        }
        QCOMPARE(grid->isColumnShown(QStringLiteral("K")), kampanya);
        QCOMPARE(secilebilir.contains(QStringLiteral("K")), kampanya);
        QCOMPARE(secilebilir.contains(QStringLiteral("KAMPFIYAT")), kampanya);
        QVERIFY(!secilebilir.contains(QStringLiteral("STOK_STOKNO")));
    }

    void lineFigures_data()
    {
        QTest::addColumn<QList<double>>("oranlar");
        QTest::addColumn<int>("adet");
        QTest::addColumn<QString>("indirim");
        QTest::addColumn<QString>("kdvDahil");
        QTest::addColumn<QString>("tutar");
        const QList<double> on5 = {10, 5, 0, 0};
        // Price 100 with rates 10 and 5 gives 100 × 0.9 × 0.95 = 85.50 net, a discount of 14.50
        // and 85.50 × 1.2 = 102.60 with VAT; three pieces give 43.50 and 307.80.
        QTest::newRow("one piece") << on5 << 1 << "14,50"
                                   << "102,60"
                                   << "102,60";
        QTest::newRow("three pieces") << on5 << 3 << "43,50"
                                      << "102,60"
                                      << "307,80";
        // A single rate of 10 in either place gives 90 net and 108.00 with VAT; a negative rate
        // counts as none.
        QTest::newRow("rate in second place") << QList<double>{0, 10, 0, 0} << 1 << "10,00"
                                              << "108,00"
                                              << "108,00";
        QTest::newRow("rate in first place") << QList<double>{10, 0, 0, 0} << 1 << "10,00"
                                             << "108,00"
                                             << "108,00";
        QTest::newRow("negative rate ignored") << QList<double>{10, -5, 0, 0} << 1 << "10,00"
                                               << "108,00"
                                               << "108,00";
    }
    void lineFigures()
    {
        QFETCH(QList<double>, oranlar);
        QFETCH(int, adet);
        QFETCH(QString, indirim);
        QFETCH(QString, kdvDahil);
        QFETCH(QString, tutar);
        const double net =
            SatirHesapla(100, oranlar[0], oranlar[1], oranlar[2], oranlar[3], 1).NetTutari;
        // KDVDAHIL is computed from the same net at 20%, so the row agrees with the dialog.
        const DataTable t = fiyatliSatir(100, net * 1.2, oranlar, 20, 0, QStringLiteral("10+5"));
        // The stock number given matches the row's STOK_STOKNO of 7.
        Tstokayarinti d(nullptr, 7);
        d.Doldur(StokSatirindanDolgu(t, 0, 0));
        d.show();
        if (adet == 1) {
            // As opened: the discount of one piece and the total of the row's price.
            QCOMPARE(d.indtutar->text(), indirim);
            QCOMPARE(d.geneltutar->text(), tutar);
        }
        // For one piece this changes nothing; for three, the figures are recomputed from the
        // quantity.
        d.adet->setValue(adet);
        QCOMPARE(d.indtutar->text(), indirim);
        QCOMPARE(d.kdvdahiltutar->text(), kdvDahil);
        QCOMPARE(d.geneltutar->text(), tutar);
    }

    void quantityZeroGivesNoUnitPrice()
    {
        // With zero pieces the unit price is 0 rather than a division by zero.
        const TSatirTutarlari t = SatirHesapla(0, 10, 5, 0, 0, 0);
        QCOMPARE(t.NetBirimFiyati, 0.0);
        // 300 for 3 pieces gives 300 × 0.9 × 0.95 = 256.5, which is 85.5 a piece and a discount of
        // 43.5.
        const TSatirTutarlari yuz = SatirHesapla(300, 10, 5, 0, 0, 3);
        QCOMPARE(yuz.NetTutari, 256.5);
        QCOMPARE(yuz.NetBirimFiyati, 85.5);
        QCOMPARE(yuz.IndirimTutari, 43.5);

        // Typed into the dialog, 0 shows 0 figures; only sending refuses it.
        const QList<double> oranlar = {10, 5, 0, 0};
        const DataTable tablo = fiyatliSatir(100, 102.6, oranlar, 20, 0, QStringLiteral("10+5"));
        Tstokayarinti d(nullptr, 7);
        d.Doldur(StokSatirindanDolgu(tablo, 0, 0));
        d.show();
        // The spin box's inner edit is typed into directly, as a user would type.
        auto *kutu = d.adet->findChild<QLineEdit *>();
        kutu->selectAll();
        QTest::keyClicks(kutu, QStringLiteral("0"));
        QCOMPARE(d.adet->cleanText(), QStringLiteral("0"));
        QCOMPARE(d.geneltutar->text(), QStringLiteral("0,00"));
        QCOMPARE(d.kdvdahiltutar->text(), QStringLiteral("0,00"));
        // Miktar() refuses zero even though the dialog shows figures of 0.
        QVERIFY(!d.Miktar());
    }

    void discountShownOnlyWithRates_data()
    {
        QTest::addColumn<QList<double>>("oranlar");
        QTest::addColumn<int>("k");
        QTest::addColumn<bool>("gorunur");
        QTest::addColumn<QString>("indirimBasligi");
        QTest::addColumn<QString>("fiyatBasligi");
        QTest::newRow("dealer rates")
            << QList<double>{10, 5, 0, 0} << 0 << true << QStringLiteral("İndirim: %10+5")
            << QStringLiteral("Fiyat:");
        // The discount shows only when a rate is set and the row is not on campaign; its caption
        // is set either way.
        QTest::newRow("no rates") << QList<double>{0, 0, 0, 0} << 0 << false
                                  << QStringLiteral("İndirim: %10+5") << QStringLiteral("Fiyat:");
        QTest::newRow("campaign") << QList<double>{0, 0, 0, 0} << 1 << false
                                  << QStringLiteral("Kampanyalı 10+5")
                                  << QStringLiteral("Kampanyalı Fiyat:");
    }
    void discountShownOnlyWithRates()
    {
        QFETCH(QList<double>, oranlar);
        QFETCH(int, k);
        QFETCH(bool, gorunur);
        QFETCH(QString, indirimBasligi);
        QFETCH(QString, fiyatBasligi);
        const DataTable t = fiyatliSatir(100, 102.6, oranlar, 20, k, QStringLiteral("10+5"));
        Tstokayarinti d(nullptr, 7);
        d.Doldur(StokSatirindanDolgu(t, 0, 0));
        d.show();
        QCOMPARE(d.indtutar->isVisible(), gorunur);
        QCOMPARE(d.indirimoran->isVisible(), gorunur);
        QCOMPARE(d.indirimoran->text(), indirimBasligi);
        QCOMPARE(d.Label2->text(), fiyatBasligi);
        // The price cannot be edited in any of these rows.
        QVERIFY(d.birimfiyat->isReadOnly());
    }

    void newAndCampaignOpeners_data()
    {
        QTest::addColumn<int>("kaynak"); // 0 new stocks, 1 campaign list
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("indirimBasligi");
        QTest::addColumn<QString>("fiyatBasligi");
        QTest::addColumn<QString>("kdvDahil");
        QTest::addColumn<bool>("fiyatDegisir");
        // Row: price 100, net 85.50, KDVDAHIL 102.61 as the server sent it.
        QTest::newRow("new stock") << 0 << 0 << QStringLiteral("İndirim:  % 10+5")
                                   << QStringLiteral("Fiyat:") << QStringLiteral("102,60") << true;
        // On campaign, the server's KDVDAHIL of 102.61 stands; otherwise it is recomputed as 85.50
        // × 1.2 = 102.60. The grand total is 102,61 in every case.
        QTest::newRow("new stock on campaign")
            << 0 << 1 << QStringLiteral("Kampanyalı 10+5") << QStringLiteral("Kampanyalı Fiyat:")
            << QStringLiteral("102,61") << true;
        QTest::newRow("campaign list")
            << 1 << 1 << QStringLiteral("Kampanyalı 10+5") << QStringLiteral("Kampanyalı Fiyat:")
            << QStringLiteral("102,61") << false;
    }
    void newAndCampaignOpeners()
    {
        QFETCH(int, kaynak);
        QFETCH(int, k);
        QFETCH(QString, indirimBasligi);
        QFETCH(QString, fiyatBasligi);
        QFETCH(QString, kdvDahil);
        QFETCH(bool, fiyatDegisir);
        const DataTable t = fiyatliSatir(100, 102.61, {10, 5, 0, 0}, 20, k, QStringLiteral("10+5"));
        Tstokayarinti d(nullptr, 7);
        d.Doldur(kaynak == 0 ? YeniSatirindanDolgu(t, 0, 1) : KampanyaSatirindanDolgu(t, 0));
        d.show();
        QCOMPARE(d.indirimoran->text(), indirimBasligi);
        QCOMPARE(d.Label2->text(), fiyatBasligi);
        QCOMPARE(d.kdvdahiltutar->text(), kdvDahil);
        QCOMPARE(d.geneltutar->text(), QStringLiteral("102,61"));
        // These lists set no rates: the discount stays hidden.
        QVERIFY(!d.indtutar->isVisible());
        // The price can be edited for new stocks but not in the campaign list.
        QCOMPARE(d.birimfiyat->isReadOnly(), !fiyatDegisir);
    }

    void changeDialogOpensWithTheLinesFigures_data()
    {
        QTest::addColumn<double>("miktar");
        QTest::addColumn<QString>("indirim");
        QTest::addColumn<QString>("tutar");
        // The server's discount (14,49 here) stands until the quantity is not 1.
        QTest::newRow("one piece") << 1.0 << QStringLiteral("14,49") << QStringLiteral("102,60");
        QTest::newRow("two pieces") << 2.0 << QStringLiteral("29,00") << QStringLiteral("205,20");
    }
    void changeDialogOpensWithTheLinesFigures()
    {
        QFETCH(double, miktar);
        QFETCH(QString, indirim);
        QFETCH(QString, tutar);
        DataTable sepet({{QStringLiteral("SIRANO"), FieldType::Integer, 0},
                         {QStringLiteral("STOKNO"), FieldType::Integer, 0},
                         {QStringLiteral("BARKOD"), FieldType::String, 30},
                         {QStringLiteral("STOKADI"), FieldType::String, 60},
                         {QStringLiteral("MIKTAR"), FieldType::Float, 0},
                         {QStringLiteral("BIRIMFIYAT"), FieldType::Float, 0},
                         {QStringLiteral("NETBIRIMFIYAT"), FieldType::Float, 0},
                         {QStringLiteral("INDIRIMTUTAR"), FieldType::Float, 0},
                         {QStringLiteral("INDIRIMORANI1"), FieldType::Float, 0},
                         {QStringLiteral("INDIRIMORANI2"), FieldType::Float, 0},
                         {QStringLiteral("INDIRIMORANI3"), FieldType::Float, 0},
                         {QStringLiteral("INDIRIMORANI4"), FieldType::Float, 0},
                         {QStringLiteral("INDIRIMYAZI"), FieldType::String, 20},
                         {QStringLiteral("KDV"), FieldType::Float, 0}});
        sepet.appendRow({41, 7, QStringLiteral("B-7"), QStringLiteral("YAĞ FİLTRESİ"), miktar,
                         100.0, 85.5, 14.49, 10.0, 5.0, 0.0, 0.0, QStringLiteral("10+5"), 20.0});
        Tstokayarinti d(nullptr, 7);
        d.Doldur(SepetSatirindanDolgu(sepet, 0, 0));
        d.show();
        QCOMPARE(d.adet->value(), int(miktar));
        QCOMPARE(d.indirimoran->text(), QStringLiteral("İndirim: %10+5"));
        QCOMPARE(d.barkod->text(), QStringLiteral("B-7"));
        QCOMPARE(d.adi->text(), QStringLiteral("YAĞ FİLTRESİ"));
        QCOMPARE(d.birimfiyat->text(), QStringLiteral("100,00"));
        QCOMPARE(d.indtutar->text(), indirim);
        QCOMPARE(d.kdvdahiltutar->text(), QStringLiteral("102,60"));
        QCOMPARE(d.geneltutar->text(), tutar);
    }

    void dialogShowsTheStocksPicture()
    {
        const DataTable stok =
            m_client->TrelvanStokAraGetir(QStringLiteral("FILTRE"), kopya(bayi::oturum()));
        int resimli = -1, resimsiz = -1;
        // Keeps the last row with a picture and the last row without one.
        for (int r = 0; r < stok.rowCount(); ++r) {
            (tamsayi(stok, r, "RESIM") == 1 ? resimli : resimsiz) = r;
        }
        QVERIFY2(resimli >= 0 && resimsiz >= 0,
                 "the demo data needs filters with and without a picture");
        // The dialog's picture fetch uses the test server's web trust and its address with the
        // stock number appended.
        setWebTrust(m_server.webTrust(), {}, nullptr);
        SetResimAdresi(m_server.webUrl(QStringLiteral("resimgoster.ashx?id=")));
        // The placeholder the dialog keeps when no picture arrives.
        const QImage yerTutucu(QStringLiteral(":/ui/resim-yok.png"));

        Tstokayarinti var(nullptr, tamsayi(stok, resimli, "STOK_STOKNO"));
        // Spies are made before show, because the fetch starts when the dialog is shown.
        QSignalSpy geldi(var.AsyncResim1, &TAsyncResim::pictureChanged);
        var.show();
        QCOMPARE(var.AsyncResim1->Url(),
                 m_server.webUrl(QStringLiteral("resimgoster.ashx?id=%1")
                                     .arg(tamsayi(stok, resimli, "STOK_STOKNO"))));
        QVERIFY(geldi.wait(aramaSuresi));
        QVERIFY(var.AsyncResim1->picture() != yerTutucu);

        Tstokayarinti yok(nullptr, tamsayi(stok, resimsiz, "STOK_STOKNO"));
        QSignalSpy bitti(yok.AsyncResim1, &TAsyncResim::fetchEnded);
        yok.show();
        QVERIFY(bitti.wait(aramaSuresi));
        QCOMPARE(yok.AsyncResim1->picture(), yerTutucu);
        // The address is reset so later tests fetch no pictures.
        SetResimAdresi(QString());
    }

    void newStockListAddsAndChangesThroughTheDialog()
    {
        ScriptedPlatform platform;
        TForm1 form{Yapilandirma{}};
        form.bagc().SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        form.bagc().SetParam(QStringLiteral("Port"), QString::number(m_server.port()));
        m_server.logIn(form.bagc());
        form.sbilgi().Kopyala(bayi::oturum());
        // Wired in order: the basket first, then the new and campaign lists that use it, then the
        // dialogs that need both.
        const SepetErisimi erisim = SepetBagla(form);
        const YeniKampanyaListeleri listeler = YeniKampanyaBagla(form, erisim);
        StokDiyaloglariniBagla(form, listeler, erisim);
        StokVitrini *yeniler = listeler.yeniler;
        yeniler->yukleyici()->setRetryPause(1);
        form.resize(1400, 900);
        form.show();
        QSignalSpy yuklendi(yeniler, &StokVitrini::yuklendi);
        // Opening the tab loads the list; the spy exists beforehand, so a load that ends at once
        // is still seen.
        form.sPageControl1->setCurrentIndex(TForm1::syeniler);
        QVERIFY(!yuklendi.isEmpty() || yuklendi.wait(aramaSuresi));

        const DataTable &tablo = yeniler->tablo();
        const DataTable once = sepet();
        const int satir = sepetteOlmayanSatir(tablo, once);
        QVERIFY2(satir >= 0, "every new stock is in the basket already");
        const int stokno = tamsayi(tablo, satir, "STOK_STOKNO");
        // The dialog's price caption follows the row's K.
        const QString fiyatBasligi = tamsayi(tablo, satir, "K") > 0
                                         ? QStringLiteral("Kampanyalı Fiyat:")
                                         : QStringLiteral("Fiyat:");
        yeniler->grid()->setCurrentRow(satir);

        QString gorulenBaslik;
        // The first double click opens the add dialog; Return on the quantity accepts it with 2.
        diyaloguSur([&gorulenBaslik](Tstokayarinti &d) {
            gorulenBaslik = d.Label2->text();
            d.adet->setValue(2);
            QTest::keyClick(d.adet, Qt::Key_Return);
        });
        yeniler->CiftTiklama();
        QCOMPARE(gorulenBaslik, fiyatBasligi);
        // The quantities of every line of this stock; exactly one is expected.
        const auto miktari = [this, stokno] {
            QList<double> out;
            const DataTable t = sepet();
            for (int s = 0; s < t.rowCount(); ++s) {
                if (tamsayi(t, s, "STOKNO") == stokno)
                    out << sayi(t, s, "MIKTAR");
            }
            return out;
        };
        QCOMPARE(miktari(), QList<double>{2.0});

        int gorulenAdet = 0;
        // The same stock now opens the change dialog on its line, showing the 2 and then storing
        // 4, still as one line.
        diyaloguSur([&gorulenAdet](Tstokayarinti &d) {
            gorulenAdet = d.adet->value();
            d.adet->setValue(4);
            QTest::keyClick(d.adet, Qt::Key_Return);
        });
        yeniler->CiftTiklama();
        QCOMPARE(gorulenAdet, 2);
        QCOMPARE(miktari(), QList<double>{4.0});
        QVERIFY(platform.messages.isEmpty());
    }

    // The stock list matches a basket line on stock and VAT: the same stock at another VAT
    // rate is another line, so the add dialog opens and a second line arrives.
    void otherVatRateOpensTheAddDialog()
    {
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = bayi::oturum();
        Pencere p(*m_bagc, sbilgi);
        QVERIFY(p.ara(QStringLiteral("filtre")));
        const DataTable &stok = p.liste->stok();
        const DataTable once = sepet();
        // Searching from the end for a stock not yet in the basket.
        const int satir = sepetteOlmayanSatir(stok, once, true);
        QVERIFY(satir >= 0);
        const int stokno = tamsayi(stok, satir, "STOK_STOKNO");
        {
            // A line at another rate and price, as the regional manager may give one.
            auto c = m_server.connectionAs(QStringLiteral("BOLGE"));
            c->Open();
            TServerMethods1Client bolgeci(c.get(), false);
            // VAT one point above the stock's, so the list finds no matching line and opens the
            // add dialog.
            QCOMPARE(bolgeci.SepetEkle2(bolge::kopya(), 1001, stokno, QString(), QString(), 2,
                                        sayi(stok, satir, "KDV") + 1, 100, 0, bolge::sirano, 0, 0,
                                        0, 0),
                     1);
        }
        p.liste->grid()->setCurrentRow(satir);
        int gorulenAdet = -1;
        diyaloguSur([&gorulenAdet](Tstokayarinti &d) {
            gorulenAdet = d.adet->value();
            d.adet->setValue(4);
            QTest::mouseClick(d.ParcaliTus1, Qt::LeftButton);
        });
        p.liste->cxGrid1DBTableView1DblClick();
        QCOMPARE(gorulenAdet, 1); // a new line starts at one piece
        int satirlar = 0;
        const DataTable sonra = sepet();
        for (int s = 0; s < sonra.rowCount(); ++s)
            satirlar += tamsayi(sonra, s, "STOKNO") == stokno;
        // The line at the other rate and the new line.
        QCOMPARE(satirlar, 2);
    }

    void addingAndChangingReachTheServer()
    {
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = bayi::oturum();
        Pencere p(*m_bagc, sbilgi);
        QVERIFY(p.ara(QStringLiteral("filtre")));
        const DataTable &stok = p.liste->stok();
        const DataTable once = sepet();
        // A row whose stock is not in the basket yet.
        const int satir = sepetteOlmayanSatir(stok, once);
        QVERIFY(satir >= 0);
        const int stokno = tamsayi(stok, satir, "STOK_STOKNO");
        p.liste->grid()->setCurrentRow(satir);

        bool acildi = false;
        // ParcaliTus1 adds the line with quantity 3.
        diyaloguSur(
            [](Tstokayarinti &d) {
                d.adet->setValue(3);
                QTest::mouseClick(d.ParcaliTus1, Qt::LeftButton);
            },
            &acildi);
        p.liste->cxGrid1DBTableView1DblClick();
        QVERIFY(acildi);
        // One accepted dialog gives one basket reload through the callback.
        QCOMPARE(p.sepetYuklendi, 1);
        DataTable sonra = sepet();
        QCOMPARE(sonra.rowCount(), once.rowCount() + 1);
        int eklenen = -1;
        for (int s = 0; s < sonra.rowCount(); ++s) {
            if (tamsayi(sonra, s, "STOKNO") == stokno)
                eklenen = s;
        }
        QVERIFY(eklenen >= 0);
        QCOMPARE(sayi(sonra, eklenen, "MIKTAR"), 3.0);
        // The line takes its price and first rate from the stock row.
        QCOMPARE(sayi(sonra, eklenen, "BIRIMFIYAT"), sayi(stok, satir, "FIYAT"));
        QCOMPARE(sayi(sonra, eklenen, "INDIRIMORANI1"), sayi(stok, satir, "IND1"));
        // Kept so the change can be shown to hit the same line.
        const int sirano = tamsayi(sonra, eklenen, "SIRANO");

        // The same stock again changes that line.
        int gorulenAdet = 0;
        diyaloguSur([&gorulenAdet](Tstokayarinti &d) {
            gorulenAdet = d.adet->value();
            d.adet->setValue(5);
            QTest::keyClick(d.adet, Qt::Key_Return);
        });
        p.liste->cxGrid1DBTableView1DblClick();
        // The change dialog opens with the stored 3; after the change, the row count is unchanged.
        QCOMPARE(gorulenAdet, 3);
        QCOMPARE(p.sepetYuklendi, 2);
        sonra = sepet();
        QCOMPARE(sonra.rowCount(), once.rowCount() + 1);
        for (int s = 0; s < sonra.rowCount(); ++s) {
            if (tamsayi(sonra, s, "STOKNO") == stokno) {
                QCOMPARE(tamsayi(sonra, s, "SIRANO"), sirano);
                QCOMPARE(sayi(sonra, s, "MIKTAR"), 5.0);
            }
        }
        QVERIFY(platform.messages.isEmpty());
    }

    void badQuantityIsRefusedWithAMessage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << QString();
        QTest::newRow("zero") << QStringLiteral("0");
    }
    void badQuantityIsRefusedWithAMessage()
    {
        QFETCH(QString, typed);
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = bayi::oturum();
        Pencere p(*m_bagc, sbilgi);
        QVERIFY(p.ara(QStringLiteral("filtre")));
        const DataTable once = sepet();
        p.liste->grid()->setCurrentRow(p.liste->stok().rowCount() - 1);
        bool acikKaldi = false;
        diyaloguSur([&acikKaldi, typed](Tstokayarinti &d) {
            d.adet->setFocus();
            d.adet->selectAll();
            // Backspace after selectAll empties the box before the typed text.
            QTest::keyClick(d.adet, Qt::Key_Backspace);
            yaz(d.adet, typed);
            QTest::keyClick(d.adet, Qt::Key_Return);
            acikKaldi = d.isVisible();
        });
        p.liste->cxGrid1DBTableView1DblClick();
        // Read inside drive, before diyaloguSur rejects the dialog: the refusal must keep it open.
        QVERIFY(acikKaldi);
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages.at(0).title, QStringLiteral("Uyarı"));
        QCOMPARE(p.sepetYuklendi, 0);
        QCOMPARE(sepet().rowCount(), once.rowCount());
    }

    void salesmanPriceCountsOnlyWhenChanging()
    {
        ScriptedPlatform platform;
        // The representative TEMSILCI working for the demo dealer.
        TSonucBilgisi sbilgi = bayi::oturum(1);
        sbilgi.SetSirano(2);
        sbilgi.SetADI(QStringLiteral("TEMSILCI"));
        const auto temsilci = m_server.connectionAs(QStringLiteral("TEMSILCI"));
        Pencere p(*temsilci, sbilgi);
        QVERIFY(p.ara(QStringLiteral("filtre")));
        const DataTable &stok = p.liste->stok();
        const DataTable once = sepet();
        // A row whose price is not already 77, so a stored 77 can only come from the typing.
        const int satir = sepetteOlmayanSatir(
            stok, once, false, [&stok](int r) { return sayi(stok, r, "FIYAT") != 77; });
        QVERIFY(satir >= 0);
        const int stokno = tamsayi(stok, satir, "STOK_STOKNO");
        p.liste->grid()->setCurrentRow(satir);
        const auto fiyatYaz = [](Tstokayarinti &d) {
            // QVERIFY inside the lambda returns only from the lambda.
            QVERIFY(!d.birimfiyat->isReadOnly());
            d.birimfiyat->setFocus();
            d.birimfiyat->selectAll();
            QTest::keyClick(d.birimfiyat, Qt::Key_Backspace);
            yaz(d.birimfiyat, QStringLiteral("77"));
            // The figures follow the typed price: one piece, no rates beyond the row's.
            QCOMPARE(d.kdvdahiltutar->text(),
                     QLocale().toString(
                         Yuvarla(d.SatirHesapla(77, d.ind1, d.ind2, d.ind3, d.ind4).NetBirimFiyati *
                                 (1 + d.kdvoran / 100)),
                         'f', 2));
            QTest::keyClick(d.adet, Qt::Key_Return);
        };
        const auto satirFiyati = [this, stokno] {
            const DataTable t = sepet();
            for (int s = 0; s < t.rowCount(); ++s) {
                if (tamsayi(t, s, "STOKNO") == stokno)
                    return sayi(t, s, "BIRIMFIYAT");
            }
            return -1.0;
        };
        diyaloguSur(fiyatYaz);
        p.liste->cxGrid1DBTableView1DblClick();
        // Adding keeps the stock's price whatever was typed; only the change stores 77.
        QCOMPARE(satirFiyati(), sayi(stok, satir, "FIYAT"));
        diyaloguSur(fiyatYaz);
        p.liste->cxGrid1DBTableView1DblClick();
        QCOMPARE(satirFiyati(), 77.0);
        QVERIFY(platform.messages.isEmpty());
    }

    void mainWindowSearchBoxAndButtons()
    {
        ScriptedPlatform platform;
        TForm1 form{Yapilandirma{}};
        form.bagc().SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        form.bagc().SetParam(QStringLiteral("Port"), QString::number(m_server.port()));
        m_server.logIn(form.bagc());
        form.sbilgi().Kopyala(bayi::oturum());
        int tipOnceki = -1;
        // KatalogBagla keeps this hook working: calling it below records the type and also shows
        // KALAN.
        form.kullaniciTipiDegisti = [&tipOnceki](int tip) { tipOnceki = tip; };
        int sepetYuklendi = 0;
        StokListesi *liste = KatalogBagla(form, [&sepetYuklendi] { ++sepetYuklendi; });
        liste->setRetryPause(1);
        form.resize(1400, 900);
        form.show();
        // The test starts on the basket tab, to show that a search switches to the stock list.
        form.sPageControl1->setCurrentIndex(TForm1::ssepet);
        const auto baslik = [&form] { return form.sPageControl1->tabText(TForm1::sstoklistesi); };

        const DataTable beklenen =
            m_client->TrelvanStokAraGetir(QStringLiteral("FILTRE"), kopya(bayi::oturum()));
        form.araedit->setFocus();
        // A dotless ı also folds to I.
        yaz(form.araedit, QStringLiteral("fıltre"));
        QCOMPARE(form.araedit->text(), QStringLiteral("FILTRE"));
        QSignalSpy bitti(liste, &StokListesi::aramaBitti);
        QTest::mouseClick(form.arabuton, Qt::LeftButton);
        QVERIFY(bitti.wait(aramaSuresi));
        QCOMPARE(form.sPageControl1->currentIndex(), int(TForm1::sstoklistesi));
        QCOMPARE(baslik(), QString::number(beklenen.rowCount()) + QStringLiteral("=Stok Listesi"));

        form.kullaniciTipiDegisti(2);
        QCOMPARE(tipOnceki, 2);
        QVERIFY(liste->grid()->isColumnShown(QStringLiteral("KALAN")));

        QTest::mouseClick(form.temizlebuton, Qt::LeftButton);
        QCOMPARE(baslik(), QStringLiteral("Stok Listesi"));
        QVERIFY(form.araedit->text().isEmpty());

        yaz(form.araedit, QStringLiteral("filtre"));
        QTest::keyClick(form.araedit, Qt::Key_Return);
        QVERIFY(bitti.wait(aramaSuresi));
        // A change of account empties the list and reloads no basket.
        form.cariDegisti();
        QCOMPARE(baslik(), QStringLiteral("0=Stok Listesi"));
        QCOMPARE(liste->stok().rowCount(), 0);
        QVERIFY(platform.messages.isEmpty());
        // Without a handler, "Siparişleri Göster" stays disabled.
        QVERIFY(!liste->siparisleriGosterEylemi()->isEnabled());
        QCOMPARE(sepetYuklendi, 0);
    }

    void searchSendsTheTextAsTyped()
    {
        ScriptedPlatform platform;
        DataTable cevap({{QStringLiteral("STOK_STOKNO"), FieldType::Integer, 0},
                         {QStringLiteral("DURUM"), FieldType::Integer, 0},
                         {QStringLiteral("KALAN"), FieldType::Float, 0}});
        cevap.appendRow({5, QVariant(), 0.0});
        cevap.appendRow({9, 1, 4.0});
        // TekCagri answers one call with cevap and records its parameters.
        TekCagri sunucu{cevap};
        TSonucBilgisi sbilgi = bayi::oturum();
        Pencere p(sunucu.baglanti, sbilgi);
        QVERIFY(p.ara(QStringLiteral("  abc")));
        const std::vector<WireValue> gelen = sunucu.bitir().params;
        QVERIFY(!gelen.empty());
        // The text is sent folded, with its leading blanks kept.
        QCOMPARE(std::get<QString>(gelen.at(0)), QStringLiteral("  ABC"));
        QCOMPARE(p.baslik, QStringLiteral("2=Stok Listesi"));
        // Sorted on the stock on hand, most first.
        QCOMPARE(tamsayi(p.liste->stok(), p.liste->grid()->tableRow(0), "STOK_STOKNO"), 9);
        QVERIFY(platform.messages.isEmpty());
    }

    void accountChangedDuringSearchDropsItsRows()
    {
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = bayi::oturum();
        Pencere p(*m_bagc, sbilgi);
        yaz(p.araedit, QStringLiteral("filtre"));
        QSignalSpy bitti(p.liste, &StokListesi::aramaBitti);
        QTest::keyClick(p.araedit, Qt::Key_Return);
        QVERIFY(p.liste->araniyor());
        // Emptying during a search drops its rows when they arrive.
        p.liste->Bosalt();
        QVERIFY(!bitti.isEmpty() || bitti.wait(aramaSuresi));
        QCOMPARE(p.liste->stok().rowCount(), 0);
        QCOMPARE(p.baslik, QStringLiteral("0=Stok Listesi"));
        QVERIFY(p.araedit->isEnabled());
    }

    void rowMenu()
    {
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = bayi::oturum();
        Pencere p(*m_bagc, sbilgi);
        QStringList metinler;
        for (const QAction *a : p.liste->popstok()->actions())
            metinler << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(metinler,
                 (QStringList{QStringLiteral("Sepete Ekle"), QStringLiteral("-"),
                              QStringLiteral("Sipariş Bakiyeleriniz"), QStringLiteral("-"),
                              QStringLiteral("Siparişleri Göster")}));
        // Disabled until setSiparisHareketleri gives it a handler.
        QVERIFY(!p.liste->siparisleriGosterEylemi()->isEnabled());

        QList<int> acilan;
        p.liste->setSiparisHareketleri([&acilan](int stokno) { acilan << stokno; });
        QVERIFY(p.liste->siparisleriGosterEylemi()->isEnabled());
        // With no current row, the handler is not called.
        p.liste->siparisleriGosterEylemi()->trigger(); // no row yet: nothing
        QVERIFY(acilan.isEmpty());
        QVERIFY(p.ara(QStringLiteral("filtre")));
        p.liste->grid()->setCurrentRow(1);
        p.liste->siparisleriGosterEylemi()->trigger();
        QCOMPARE(acilan, QList<int>{tamsayi(p.liste->stok(), 1, "STOK_STOKNO")});

        bool acildi = false;
        // ParcaliTus2 leaves the dialog without a basket reload.
        diyaloguSur([](Tstokayarinti &d) { QTest::mouseClick(d.ParcaliTus2, Qt::LeftButton); },
                    &acildi);
        p.liste->sepeteEkleEylemi()->trigger();
        QVERIFY(acildi);
        QCOMPARE(p.sepetYuklendi, 0);
    }
};

QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
