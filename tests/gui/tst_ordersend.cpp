// Sending an order from the basket tab against a real server: the delivery and cargo lists,
// the firm's warning, the four checks in their order, the confirmation window's summary,
// and an order that reaches the server with the ticked lines only. Failures keep the basket,
// the choices and the message.

#include "appserverprocess.h"
#include "bayisepeti.h"
#include "datatable.h"
#include "excelkaydet.h"
#include "listgrid.h"
#include "radyogrubu.h"
#include "scriptedplatform.h"
#include "sepettoplampaneli.h"
#include "siparisonay.h"
#include "siparispaneli.h"
#include "tservermethods1client.h"

#include <freexl.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace bayi;

namespace {

// Runs act on the confirmation window as soon as it is shown (it runs its own loop).
class OnayBekleyici : public QObject
{
public:
    // Filtering at application level sees the Show event of every widget, so the confirmation
    // window is caught wherever it is created. The filter stays until removeEventFilter is called
    // or the object is destroyed. confirmAndSend removes each watcher before it makes the next.
    explicit OnayBekleyici(std::function<void(TONAYSIP &)> act) : m_act(std::move(act))
    {
        qApp->installEventFilter(this);
    }
    // Set on the first Show of a TONAYSIP and never reset, so later windows are ignored. Tests
    // read it to prove whether the window appeared.
    bool goruldu = false;

protected:
    // The action is queued rather than run inside the filter. It then runs while the window's own
    // loop processes events, so reject or a button click can end that loop. The QPointer skips the
    // action if the window is gone by then.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *onay = qobject_cast<TONAYSIP *>(watched);
        if (onay && event->type() == QEvent::Show && !goruldu) {
            goruldu = true;
            QPointer<TONAYSIP> p(onay);
            QMetaObject::invokeMethod(
                this,
                [this, p] {
                    if (p)
                        m_act(*p);
                },
                Qt::QueuedConnection);
        }
        // Returning false lets every event through, so the window still shows normally.
        return false;
    }

private:
    std::function<void(TONAYSIP &)> m_act;
};

// Collects a radio group's item texts in order, for comparing with the lists the server sent.
QStringList ogeler(const RadyoGrubu &grup)
{
    QStringList out;
    for (int i = 0; i < grup.count(); ++i)
        out << grup.itemText(i);
    return out;
}

// Clicks the button instead of setting the index, so the panel reacts as it would to a user's
// choice. In the tests, that is when a cargo type loads its firms.
void kargoTuruSec(SiparisPaneli &panel, int index)
{
    QTest::mouseClick(panel.boxkargo->button(index), Qt::LeftButton);
}

} // namespace

class tst_OrderSend : public QObject
{
    Q_OBJECT

    AppServerProcess server;
    // Holds the first two new stocks, found in initTestCase; init puts one basket line in for
    // each, so tick lists have two flags.
    QList<int> stoklar;
    // Hold the server's delivery and cargo type names, in server order, as the expected items of
    // the two radio groups.
    QStringList teslimAdlari, kargoTurleri;

    // Replaces c with a newly opened connection and returns a client built from c.get(). The
    // caller keeps c alive for as long as the client is used.
    std::unique_ptr<TServerMethods1Client> istemci(std::unique_ptr<TSQLConnection> &c)
    {
        c = server.connection();
        c->Open();
        return std::make_unique<TServerMethods1Client>(c.get(), false);
    }

    // Reads the basket straight from the server, apart from the tab's own connection.
    DataTable sunucuSepeti()
    {
        std::unique_ptr<TSQLConnection> c;
        return istemci(c)->SepetVer2(carino);
    }

    // Reads the dealer's earlier orders; tests compare its row count before and after to prove
    // whether an order was sent.
    DataTable siparisler()
    {
        std::unique_ptr<TSQLConnection> c;
        return istemci(c)->OncekiSiparisler(carino);
    }

    // Opens the server's database file directly under the connection name "ordersend", reusing it
    // once added. This lets tests change tables the server methods do not reach.
    QSqlDatabase db()
    {
        const QString ad = QStringLiteral("ordersend");
        if (QSqlDatabase::contains(ad))
            return QSqlDatabase::database(ad);
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", ad);
        d.setDatabaseName(server.databasePath());
        d.open();
        return d;
    }

    // Values are bound by position in list order. A failed prepare or exec records a failure with
    // the driver's error and returns from this helper only, so the caller goes on.
    void sql(const QString &text, const QVariantList &values = {})
    {
        QSqlQuery q(db());
        QVERIFY2(q.prepare(text), qPrintable(q.lastError().text()));
        for (const QVariant &v : values)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }

    // Ticks the basket's lines on the server: one flag per line, in line order.
    void secimler(const QList<int> &bayraklar)
    {
        std::unique_ptr<TSQLConnection> c;
        auto client = istemci(c);
        const DataTable sepet = client->SepetVer2(carino);
        for (int r = 0; r < sepet.rowCount(); ++r)
            client->SepetSecimGuncelle(int(sepet.toInt(r, sepet.indexOf(u"SIRANO"))),
                                       bayraklar.value(r));
    }

    // Chooses the first cargo type and its firm named firma.
    void kargoSec(SiparisPaneli &panel, const QString &firma)
    {
        // Choosing type 0 loads its firms. The firm must be found after index 0, which holds the
        // blank entry, or the test fails.
        kargoTuruSec(panel, 0);
        const int i = panel.kargocombo->findText(firma);
        QVERIFY(i > 0);
        panel.kargocombo->setCurrentIndex(i);
    }

private slots:
    void initTestCase()
    {
        // The locale is set before anything is shown, so amounts appear as the checks expect; for
        // example, 1234.5 is shown as "1.234,50".
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QVERIFY2(server.start(), qPrintable(server.error()));
        std::unique_ptr<TSQLConnection> c;
        auto client = istemci(c);
        const DataTable yeniler = client->YenilerVer2(carino);
        // Stops after two stocks and then requires exactly two.
        for (int r = 0; r < yeniler.rowCount() && stoklar.size() < 2; ++r)
            stoklar << int(yeniler.toInt(r, yeniler.indexOf(u"STOK_STOKNO")));
        QCOMPARE(stoklar.size(), 2);
        const DataTable teslim = client->TeslimVer();
        for (int r = 0; r < teslim.rowCount(); ++r)
            teslimAdlari << teslim.toString(r, 1);
        const DataTable kargo = client->KargoVer();
        for (int r = 0; r < kargo.rowCount(); ++r)
            kargoTurleri << kargo.toString(r, 1);
        // The panel preselects the second delivery entry, and the checks below read
        // teslimAdlari[1].
        QVERIFY(teslimAdlari.size() >= 3);
    }

    // Runs before every test and every data row, so each starts from the same basket.
    void init()
    {
        // Lines at figures of the test's own, given by the regional manager.
        auto c = server.connectionAs(QStringLiteral("BOLGE"));
        c->Open();
        TServerMethods1Client client(c.get(), false);
        // The basket is emptied first so lines from earlier tests do not pile up. Each add must
        // return 1.
        client.SepetHepsiniSil(bolge::kopya());
        for (int stokno : std::as_const(stoklar))
            QCOMPARE(client.SepetEkle2(bolge::kopya(), carino, stokno, QString(), QString(), 2, 20,
                                       100, 10, bolge::sirano, 0, 0, 0, 0),
                     1);
        // Both lines start ticked on the server before any tab loads them.
        secimler({1, 1});
    }

    void showingFillsTheChoices()
    {
        ScriptedPlatform platform;
        Sekme sekme(server);
        SiparisPaneli &panel = *sekme.gorunum.siparisPaneli;
        sekme.gorunum.ssepetShow();
        QCOMPARE(ogeler(*panel.teslimbox), teslimAdlari);
        // The second entry, with id 2, is preselected, and no cargo type is chosen.
        QCOMPARE(panel.teslimbox->itemIndex(), 1);
        QCOMPARE(panel.teslimbox->itemId(1), 2);
        QCOMPARE(ogeler(*panel.boxkargo), kargoTurleri);
        QCOMPARE(panel.boxkargo->itemIndex(), -1);

        // A cargo type brings its firms after a blank entry, none chosen; a firm's warning
        // shows, a firm without one clears it.
        kargoTuruSec(panel, 0);
        // Index 0 is a single space, the blank entry, and the firms start at index 1.
        QCOMPARE(panel.kargocombo->itemText(0), QStringLiteral(" "));
        QCOMPARE(panel.kargocombo->itemText(1), QStringLiteral("Yurtiçi Kargo"));
        QCOMPARE(panel.kargocombo->currentIndex(), -1);
        panel.kargocombo->setCurrentIndex(panel.kargocombo->findText("Aras Kargo"));
        // A firm with a warning fills uyarikargo, and choosing one without a warning empties it
        // again.
        QVERIFY(panel.uyarikargo->text().startsWith(QStringLiteral("Aras Kargo ile 30 desiden")));
        panel.kargocombo->setCurrentIndex(panel.kargocombo->findText("Yurtiçi Kargo"));
        QCOMPARE(panel.uyarikargo->text(), QString());

        // Shown again: the delivery choice goes back to the second, the cargo type is
        // cleared, the firm list stays.
        panel.teslimbox->setItemIndex(0);
        // Showing again resets the delivery choice and the cargo type, but the firm list and
        // current firm are kept.
        sekme.gorunum.ssepetShow();
        QCOMPARE(panel.teslimbox->itemIndex(), 1);
        QCOMPARE(panel.boxkargo->itemIndex(), -1);
        QCOMPARE(panel.kargocombo->currentText(), QStringLiteral("Yurtiçi Kargo"));

        // Unreachable: the message, and the lists keep their entries.
        sekme.bagc.SetParam(QStringLiteral("Port"), QStringLiteral("1"));
        panel.TeslimKargoYukle();
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages[0].text,
                 QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
        QCOMPARE(ogeler(*panel.teslimbox), teslimAdlari);
        QCOMPARE(ogeler(*panel.boxkargo), kargoTurleri);
    }

    void deliveryPreselection_data()
    {
        QTest::addColumn<int>("types");
        QTest::addColumn<int>("chosen");
        // Zero types leave nothing chosen, one type selects index 0, and three select index 1.
        QTest::newRow("none") << 0 << -1;
        QTest::newRow("one") << 1 << 0;
        QTest::newRow("three") << 3 << 1;
    }

    void deliveryPreselection()
    {
        QFETCH(int, types);
        // The table is copied to a temporary table first. The scope guard puts it back and drops
        // the copy when the test returns, even after a failed check, so later tests see the
        // server's own delivery types.
        sql("CREATE TEMP TABLE IF NOT EXISTS kayit AS SELECT * FROM teslimtipleri");
        auto geriKoy = qScopeGuard([this] {
            sql("DELETE FROM teslimtipleri");
            sql("INSERT INTO teslimtipleri SELECT * FROM kayit");
            sql("DROP TABLE kayit");
        });
        sql("DELETE FROM teslimtipleri");
        for (int i = 1; i <= types; ++i)
            sql("INSERT INTO teslimtipleri (sirano, adi) VALUES (?, ?)",
                {i * 10, QStringLiteral("Tip %1").arg(i)});
        ScriptedPlatform platform;
        Sekme sekme(server);
        sekme.gorunum.ssepetShow();
        QTEST(sekme.gorunum.siparisPaneli->teslimbox->itemIndex(), "chosen");
        QCOMPARE(sekme.gorunum.siparisPaneli->teslimbox->count(), types);
    }

    // Each check stops at its warning and sends nothing.
    void checksInOrder_data()
    {
        QTest::addColumn<QList<int>>("ticks");
        QTest::addColumn<bool>("delivery");
        QTest::addColumn<bool>("cargoType");
        QTest::addColumn<QString>("firm");
        QTest::addColumn<QString>("warning");
        // The rows fix the order of the checks. No ticked line wins over every missing choice,
        // then delivery, then cargo type, then firm; for example, one tick with no delivery and no
        // cargo type gives the delivery warning. The firm warning has two spaces and is matched
        // exactly.
        QTest::newRow("nothing ticked") << QList<int>{0, 0} << true << true << "Aras Kargo"
                                        << "Gönderilecek Parça Yok ";
        QTest::newRow("nothing at all") << QList<int>{0, 0} << false << false << ""
                                        << "Gönderilecek Parça Yok ";
        QTest::newRow("no delivery type, no cargo type") << QList<int>{1, 0} << false << false << ""
                                                         << "Lütfen Teslim Durumu Seçiniz !";
        QTest::newRow("no delivery type") << QList<int>{1, 0} << false << true << "Aras Kargo"
                                          << "Lütfen Teslim Durumu Seçiniz !";
        QTest::newRow("no cargo type") << QList<int>{1, 1} << true << false << ""
                                       << "Lütfen Kargo Türünü Seçiniz !";
        QTest::newRow("no firm") << QList<int>{0, 1} << true << true << ""
                                 << "Lütfen Kargo  Seçiniz !";
        // Selects the blank entry at index 0, which counts as no firm chosen.
        QTest::newRow("the blank firm") << QList<int>{0, 1} << true << true << " "
                                        << "Lütfen Kargo  Seçiniz !";
    }

    void checksInOrder()
    {
        QFETCH(QList<int>, ticks);
        QFETCH(bool, delivery);
        QFETCH(bool, cargoType);
        QFETCH(QString, firm);
        QFETCH(QString, warning);
        // Ticks are set on the server before the tab is built, so the tab loads them.
        secimler(ticks);
        const int once = siparisler().rowCount();

        ScriptedPlatform platform;
        Sekme sekme(server);
        SiparisPaneli &panel = *sekme.gorunum.siparisPaneli;
        sekme.gorunum.ssepetShow();
        if (cargoType)
            kargoTuruSec(panel, 0);
        if (!firm.isEmpty())
            panel.kargocombo->setCurrentIndex(panel.kargocombo->findText(firm));
        if (!delivery)
            panel.teslimbox->setItemIndex(-1);
        // The window is activated so that focusWidget can be checked for the firm warnings.
        sekme.gorunum.window()->activateWindow();

        // If a check wrongly opened the confirmation window, it is rejected so the test cannot
        // hang, and goruldu then fails the check.
        OnayBekleyici onay([](TONAYSIP &d) { d.reject(); });
        QTest::mouseClick(panel.Button1, Qt::LeftButton);
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages[0].text, warning);
        QVERIFY(!onay.goruldu);
        if (warning.startsWith(u"Lütfen Kargo  "))
            QCOMPARE(sekme.gorunum.window()->focusWidget(), panel.kargocombo);
        QCOMPARE(siparisler().rowCount(), once);
    }

    // The chosen cargo type's firms cannot be loaded: the message, the drop-down keeps the
    // other type's firms, and sending one of them is refused.
    void firmsOfAnotherType()
    {
        const int once = siparisler().rowCount();
        ScriptedPlatform platform;
        Sekme sekme(server);
        SiparisPaneli &panel = *sekme.gorunum.siparisPaneli;
        sekme.gorunum.ssepetShow();
        // A firm of type 0 is chosen while the connection still works.
        kargoSec(panel, QStringLiteral("Aras Kargo"));
        sekme.bagc.SetParam(QStringLiteral("Port"), QStringLiteral("1"));
        // With the connection broken, choosing type 1 cannot load its firms. The tests then expect
        // type 1 to stay selected while the drop-down still shows type 0's firm.
        kargoTuruSec(panel, 1);
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages[0].text,
                 QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
        QCOMPARE(panel.boxkargo->itemIndex(), 1);
        QCOMPARE(panel.kargocombo->currentText(), QStringLiteral("Aras Kargo"));

        sekme.bagc.SetParam(QStringLiteral("Port"), QString::number(server.port()));
        // Points the connection back at the server and logs it in, so the send below is not
        // stopped by the connection.
        server.logIn(sekme.bagc);
        OnayBekleyici onay([](TONAYSIP &d) { d.reject(); });
        QTest::mouseClick(panel.Button1, Qt::LeftButton);
        QVERIFY(!onay.goruldu);
        // The refusal is the one extra message, and the confirmation window never opened.
        QCOMPARE(platform.messages.size(), 2);
        QCOMPARE(platform.messages[1].text, QStringLiteral("Lütfen Kargo  Seçiniz !"));
        QCOMPARE(siparisler().rowCount(), once);
    }

    // The summary lines up in a fixed-pitch font and carries the total exactly as shown and the
    // message with its line break. "Hayır" sends nothing; "Evet" sends the ticked lines only.
    void confirmAndSend()
    {
        // Only the first line is ticked; the UPDATE below targets it through sec = 1.
        secimler({1, 0});
        // 1.000,00 + 234,50 VAT on the ticked line.
        sql("UPDATE sepet SET tutar = 1000, indirimtutar = 0, nettutar = 1000, vergitutari = 234.5"
            " WHERE carino = ? AND sec = 1",
            {carino});
        const int once = siparisler().rowCount();

        ScriptedPlatform platform;
        Sekme sekme(server);
        SiparisPaneli &panel = *sekme.gorunum.siparisPaneli;
        sekme.gorunum.ssepetShow();
        // The total is 1000 + 234.5 = 1234.5, shown in Turkish format.
        QCOMPARE(sekme.gorunum.toplamlar->geneltoplaml->text(), QStringLiteral("1.234,50"));
        kargoSec(panel, QStringLiteral("Aras Kargo"));
        // The memo holds markup and a line break, to check that both are shown as plain text and
        // sent.
        panel.aciklamagir->setPlainText(QStringLiteral("Öğleden önce <b>lütfen</b>\nİkinci satır"));
        // Records the delivery choice to check that it survives the send.
        const int teslim = panel.teslimbox->itemIndex();

        // What the window showed is kept and compared once it is closed, so that a failing
        // comparison cannot leave it open.
        QString gorulen, baslik, soru;
        QSize boyut;
        bool sabitAralikli = false;
        OnayBekleyici hayir([&](TONAYSIP &d) {
            gorulen = d.Label2->text();
            baslik = d.windowTitle();
            boyut = d.size();
            sabitAralikli = d.Label2->font().fixedPitch();
            soru = d.soru->text();
            d.hayir->click();
        });
        QTest::mouseClick(panel.Button1, Qt::LeftButton);
        QVERIFY(hayir.goruldu);
        // Removed before the next watcher is made. Its goruldu is already true, so it would ignore
        // later windows anyway.
        qApp->removeEventFilter(&hayir);
        QCOMPARE(baslik, QStringLiteral("Sipariş Onay"));
        QCOMPARE(boyut, QSize(527, 334));
        QVERIFY(sabitAralikli);
        QCOMPARE(soru, QStringLiteral("Yukarıda bilgileri verilen siparişi onaylıyor musunuz ?"));
        // Each label is padded to the colon column. The memo's second line stands alone, and its
        // markup shows literally.
        QCOMPARE(gorulen.split(u'\n'),
                 (QStringList{"Kullanıcı: BAYI", "Cari     : Bayi Otomotiv Yedek Parça",
                              "Teslim   : " + teslimAdlari[1], "Kargo    : " + kargoTurleri[0],
                              "Tutar    : 1.234,50", "Kargo    : Aras Kargo",
                              "Açıklama : Öğleden önce <b>lütfen</b>", "İkinci satır"}));

        // Escape closes it the same way.
        OnayBekleyici kacis([](TONAYSIP &d) { QTest::keyClick(&d, Qt::Key_Escape); });
        QTest::mouseClick(panel.Button1, Qt::LeftButton);
        QVERIFY(kacis.goruldu);
        qApp->removeEventFilter(&kacis);
        // Neither "Hayır" nor Escape shows a message or sends anything.
        QVERIFY(platform.messages.isEmpty());
        QCOMPARE(siparisler().rowCount(), once);

        OnayBekleyici evet([](TONAYSIP &d) { d.evet->click(); });
        QTest::mouseClick(panel.Button1, Qt::LeftButton);
        QVERIFY(evet.goruldu);
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages[0].text, QStringLiteral("Siparişiniz Gönderildi !"));

        // The ordered line left the basket, the view reloaded, the memo emptied, the choices
        // stayed.
        QCOMPARE(sekme.gorunum.sepet().rowCount(), 1);
        QCOMPARE(sunucuSepeti().rowCount(), 1);
        QCOMPARE(panel.aciklamagir->toPlainText(), QString());
        QCOMPARE(panel.teslimbox->itemIndex(), teslim);
        QCOMPARE(panel.kargocombo->currentText(), QStringLiteral("Aras Kargo"));

        const DataTable sonra = siparisler();
        QCOMPARE(sonra.rowCount(), once + 1);
        // Looks for the highest IDNO instead of relying on row order; for example, IDNOs 7, 12 and
        // 9 pick row 1.
        int yeni = 0; // the highest order number
        const int idno = sonra.indexOf(u"IDNO");
        for (int r = 1; r < sonra.rowCount(); ++r)
            if (sonra.toInt(r, idno) > sonra.toInt(yeni, idno))
                yeni = r;
        QCOMPARE(sonra.toString(yeni, sonra.indexOf(u"KARGOADI")), QStringLiteral("Aras Kargo"));
        QCOMPARE(sonra.toString(yeni, sonra.indexOf(u"TESLIM")), teslimAdlari[1]);
        QCOMPARE(sonra.toString(yeni, sonra.indexOf(u"VERENINNOTU")),
                 QStringLiteral("Öğleden önce <b>lütfen</b>\r\nİkinci satır"));
        // Only the ticked line's 1000 net amount is in the order, not the unticked line's figures.
        QCOMPARE(sonra.toDouble(yeni, sonra.indexOf(u"NETTUTAR")), 1000.0);
        std::unique_ptr<TSQLConnection> c;
        const DataTable satirlar =
            istemci(c)->SiparisAyrintisi2(carino, int(sonra.toInt(yeni, idno)));
        // The new order has exactly one detail line, the ticked one.
        QCOMPARE(satirlar.rowCount(), 1);
    }

    // The server refuses (its basket has nothing ticked although the view shows a tick), or
    // cannot be reached: the error, and basket, choices and message stay.
    void failureKeepsEverything_data()
    {
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<QStringList>("texts");
        // A refusal gives only the send error; an unreachable server gives the connection message
        // first.
        QTest::newRow("refused") << false << QStringList{"Sipariş Göndermede Hata"};
        QTest::newRow("unreachable")
            << true
            << QStringList{"Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!",
                           "Sipariş Göndermede Hata"};
    }

    void failureKeepsEverything()
    {
        QFETCH(bool, unreachable);
        ScriptedPlatform platform;
        Sekme sekme(server);
        SiparisPaneli &panel = *sekme.gorunum.siparisPaneli;
        sekme.gorunum.ssepetShow();
        kargoSec(panel, QStringLiteral("MNG Kargo"));
        panel.aciklamagir->setPlainText(QStringLiteral("Acele"));
        const int once = siparisler().rowCount();
        // The refused case unticks both lines on the server only. The view loaded earlier still
        // shows the ticks, so the local checks pass and the window opens.
        if (unreachable)
            sekme.bagc.SetParam(QStringLiteral("Port"), QStringLiteral("1"));
        else
            secimler({0, 0});

        OnayBekleyici evet([](TONAYSIP &d) { d.evet->click(); });
        QTest::mouseClick(panel.Button1, Qt::LeftButton);
        // The confirmation opens in both cases, so the failure comes after "Evet".
        QVERIFY(evet.goruldu);
        QStringList texts;
        for (const auto &m : std::as_const(platform.messages))
            texts << m.text;
        QTEST(texts, "texts");
        QCOMPARE(sekme.gorunum.sepet().rowCount(), 2);
        // The view keeps both lines with the first still ticked, and the memo, firm and cargo type
        // stay as chosen.
        QCOMPARE(sekme.gorunum.sepet().toInt(0, sekme.gorunum.sepet().indexOf(u"SEC")), 1);
        QCOMPARE(panel.aciklamagir->toPlainText(), QStringLiteral("Acele"));
        QCOMPARE(panel.kargocombo->currentText(), QStringLiteral("MNG Kargo"));
        QCOMPARE(panel.boxkargo->itemIndex(), 0);
        QCOMPARE(siparisler().rowCount(), once);
    }

    // "Excel Kaydet" writes the basket as shown.
    void basketExport()
    {
        ScriptedPlatform platform;
        Sekme sekme(server);
        QTemporaryDir dir;
        // The answer ends in .xlsx but the workbook is read from sepet.xls, so the export is
        // expected to write that name.
        platform.saveFileAnswers << dir.filePath(QStringLiteral("sepet.xlsx"));
        QTest::mouseClick(sekme.gorunum.siparisPaneli->Button2, Qt::LeftButton);
        QVERIFY(platform.messages.isEmpty());
        QCOMPARE(platform.saveFileFilters, QStringList{QStringLiteral("Excel (*.xls*)")});

        const void *handle = nullptr;
        // Each FreeXL call must return FREEXL_OK.
        QCOMPARE(freexl_open(QFile::encodeName(dir.filePath("sepet.xls")).constData(), &handle),
                 FREEXL_OK);
        QCOMPARE(freexl_select_active_worksheet(handle, 0), FREEXL_OK);
        unsigned int rows = 0;
        unsigned short columns = 0;
        QCOMPARE(freexl_worksheet_dimensions(handle, &rows, &columns), FREEXL_OK);
        // Three rows are the heading and the two basket lines.
        QCOMPARE(int(rows), 3);
        FreeXL_CellValue cell;
        // Cell 0,0 is the first heading.
        QCOMPARE(freexl_get_cell_value(handle, 0, 0, &cell), FREEXL_OK);
        QCOMPARE(QString::fromUtf8(cell.value.text_value), QStringLiteral("Seç"));
        freexl_close(handle);
    }
};

QTEST_MAIN(tst_OrderSend)
#include "tst_ordersend.moc"
