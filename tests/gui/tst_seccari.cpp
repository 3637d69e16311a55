// The customer board against a real server (demo data, the representative TEMSILCI) and,
// where the test must see what goes over the wire or needs rows the demo data never has,
// against a scripted peer that answers one call: the search text sent, the counters on
// the buttons, the lists of the status buttons, the card of the focused row, choosing an
// account, the entry that prepares and shows the board, and failures.

#include "appserverprocess.h"
#include "carikarti.h"
#include "carisecimiac.h"
#include "datatablemodel.h"
#include "durumtusu.h"
#include "errors.h"
#include "listgrid.h"
#include "numberpattern.h"
#include "rpcmessage.h"
#include "scriptedpeer.h"
#include "scriptedplatform.h"
#include "tekcagri.h"
#include "tseccari.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Sirano of the TEMSILCI login; basketNumberOnlyFromOne looks for it as "FSirano":2 in the session
// that was sent.
constexpr int temsilci = 2; // the demo login TEMSILCI, a representative
// failingCommandKeepsTheBoardAsItWas writes this number into the session to get the server's
// refusal.
constexpr int bayi = 1;     // the demo login BAYI, a dealer

// Builds a fresh session on each call. Tests compare against it to prove that the board left a
// session unchanged, or changed only CARINO, carikod and CariAdi. The account fields start with
// values (1001, ESKİ.KOD, Önceki Cari) that a choice must overwrite.
TSonucBilgisi temsilciOturumu()
{
    TSonucBilgisi s;
    s.SetSirano(temsilci);
    s.SetADI(QStringLiteral("TEMSILCI"));
    s.SetMusteriTipi(1);
    s.SetCARINO(1001);
    s.Setcarikod(QStringLiteral("ESKİ.KOD"));
    s.SetCariAdi(QStringLiteral("Önceki Cari"));
    s.SetSaticiAdi(QStringLiteral("Mehmet Yıldız"));
    return s;
}

// The client calls take the session through a unique_ptr, so each call gets its own copy made with
// Kopyala and the test's session stays as it was.
std::unique_ptr<TSonucBilgisi> kopya(const TSonucBilgisi &s)
{
    auto k = std::make_unique<TSonucBilgisi>();
    k->Kopyala(s);
    return k;
}

int kolon(const DataTable &t, const char *name)
{
    return t.indexOf(QString::fromLatin1(name));
}

// A column the table lacks gives an empty string instead of a read at a negative index.
QString alan(const DataTable &t, int row, const char *name)
{
    const int c = kolon(t, name);
    return c < 0 ? QString() : t.toString(row, c);
}

// Account numbers in row order, so comparing two lists checks both the rows and their order.
QList<int> carinolar(const DataTable &t)
{
    QList<int> out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << int(t.toInt(r, kolon(t, "CARINO")));
    return out;
}

// Key by key, as a keyboard types it; Turkish letters included.
void yaz(QWidget *w, const QString &text)
{
    // Key_unknown with the character as its text makes the edit insert that character as typed, so
    // letters without a key code of their own, such as ş or ı, arrive as key presses.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Puts the text on the clipboard and sends Ctrl+V, so it enters as one paste, not as key presses.
// The search test expects pasted text to keep its case in the box.
void yapistir(QWidget *w, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
}

void tikla(QAbstractButton *b)
{
    QTest::mouseClick(b, Qt::LeftButton);
}

// Sets the current row by table row and checks that the board's focused row followed at once.
void odakla(Tseccari &board, int tableRow)
{
    board.cariGrid()->setCurrentRow(tableRow);
    QCOMPARE(board.odakSatiri(), tableRow);
}

// The source index is mapped through the proxy because the view's row order can differ from the
// table's. The CARIADI cell is scrolled into view so that its rectangle is on screen before the
// clicks.
void ciftTikla(Tseccari &board, int tableRow)
{
    QTableView *v = board.cariGrid()->view();
    const QModelIndex source =
        board.cariGrid()->model()->index(tableRow, kolon(board.cariler(), "CARIADI"));
    const QModelIndex index = board.cariGrid()->proxy()->mapFromSource(source);
    v->scrollTo(index);
    // As the system delivers one: press, release, then the second press as a double click.
    const QPoint at = v->visualRect(index).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, at);
}

// Customer rows with account numbers 0, none and 7 and nothing but code and name.
DataTable numarasizCariler()
{
    // Row 0 carries CARINO 0 and row 1 a null CARINO, the two choosingNeedsAnAccountNumber must
    // refuse; only row 2, with 7, can be chosen. Every other card field is absent, so the card
    // shows empty values.
    DataTable t({{QStringLiteral("CARINO"), FieldType::Integer, 0},
                 {QStringLiteral("CARIKOD"), FieldType::String, 25},
                 {QStringLiteral("CARIADI"), FieldType::String, 100}});
    t.appendRow({0, QStringLiteral("MERKEZ"), QStringLiteral("Merkez Hesabı")});
    t.appendRow({QVariant(), QStringLiteral("BOŞ"), QStringLiteral("Numarasız")});
    t.appendRow({7, QStringLiteral("C.007"), QStringLiteral("Yedi Oto")});
    return t;
}

// Counts the boards that were shown.
class GosterimSayaci : public QObject
{
public:
    int sayi = 0;
    // Installed on the application, so it sees the show event of any board, even one created and
    // destroyed within a single call.
    GosterimSayaci() { qApp->installEventFilter(this); }
    ~GosterimSayaci() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && qobject_cast<Tseccari *>(o))
            ++sayi;
        // Only counts; the event always goes on.
        return false;
    }
};

// Runs drive on the modal board once it is up; the board is closed afterwards whatever
// drive did, so a failed check cannot leave the modal loop running.
void tahtayiSur(std::function<void(Tseccari &)> drive)
{
    // A zero timeout runs the drive once control reaches an event loop, which is the modal loop
    // that the caller's next call starts. So tahtayiSur must be called just before the call that
    // opens the board.
    QTimer::singleShot(0, [drive] {
        auto *board = qobject_cast<Tseccari *>(QApplication::activeModalWidget());
        if (!board) {
            // QFAIL records the failure and leaves only this lambda; the test goes on and fails
            // where the board was expected.
            QFAIL("the board did not open");
            return;
        }
        drive(*board);
        // reject ends the modal loop only when drive left the board open. After Seç or Vazgeç the
        // board is already hidden.
        if (board->isVisible())
            board->reject();
    });
}

} // namespace

// One server runs for all slots. The board gets m_bagc, while m_test and m_client let a test ask
// the same server for the expected answer, so the board's connection can be checked on its own.
class TestSeccari : public QObject
{
    Q_OBJECT
    AppServerProcess m_server;
    std::unique_ptr<TSQLConnection> m_bagc; // the board's; the board only copies it
    std::unique_ptr<TSQLConnection> m_test; // the test's own, for what the server says
    std::unique_ptr<TServerMethods1Client> m_client;

    // Shows and activates the board so that focus checks work. If activation fails, the test only
    // warns and goes on, and later focus checks may then fail.
    std::unique_ptr<Tseccari> acikTahta(TSonucBilgisi &sbilgi, const TSQLConnection &bagc)
    {
        auto board = std::make_unique<Tseccari>(bagc, sbilgi);
        board->show();
        board->activateWindow();
        if (!QTest::qWaitForWindowActive(board.get()))
            qWarning("board not active");
        return board;
    }

private slots:
    void initTestCase()
    {
        // The Turkish locale makes QLocale() write the expected footer counts the way the grid
        // writes them.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
        m_bagc = m_server.connectionAs(QStringLiteral("TEMSILCI"));
        m_test = m_server.connectionAs(QStringLiteral("TEMSILCI"));
        // Only the test's own connection is opened here; the board's is handed over closed.
        m_test->Open();
        m_client = std::make_unique<TServerMethods1Client>(m_test.get(), false);
    }

    void buttonsShowTheServersCounters()
    {
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = temsilciOturumu();
        Tseccari board(*m_bagc, sbilgi);
        // The two filling methods are called directly, without showing the board.
        board.SepetSayisiYaz();
        board.TusSonuclari();

        TTusSonuclari t;
        t.Kopyala(m_client->TusSonuclariVer(kopya(sbilgi)));
        const int sepet = m_client->SepetSayisi(kopya(sbilgi));
        // Guards against a database without orders, where the checks could pass with nothing to
        // show.
        QVERIFY2(sepet > 0 && t.Alindi() + t.SevkEdildi() > 0, "the demo data has no orders");
        const QList<std::pair<Tseccari::Tus, QString>> beklenen = {
            {Tseccari::tumCariler, QString()},
            {Tseccari::sepetTusu, QString::number(sepet)},
            {Tseccari::yeniTusu, QString::number(t.Alindi())},
            {Tseccari::onayTusu, QString::number(t.Onaylandi())},
            {Tseccari::gorulduTusu, QString::number(t.Goruldu())},
            {Tseccari::parcaliTusu, QString::number(t.ParcaliHazirlandi())},
            {Tseccari::hazirTusu, QString::number(t.Hazirlandi())},
            {Tseccari::sevkTusu, QString::number(t.SevkEdildi())},
        };
        for (const auto &[tus, sayi] : beklenen)
            QCOMPARE(board.durumTusu(tus)->text(), sayi);
        // Two-line tips where the words run long.
        QCOMPARE(board.durumTusu(Tseccari::sepetTusu)->toolTip(),
                 QStringLiteral("Sipariş sepetinde \nstok olan carileri listeler."));
        QCOMPARE(board.durumTusu(Tseccari::yeniTusu)->toolTip(),
                 QStringLiteral("Yeni Alınan \nSiparişleri Listeler"));
        // The board only copied this connection, so after its calls m_bagc is still not connected.
        QVERIFY(!m_bagc->Connected());
        QVERIFY(platform.messages.isEmpty());
    }

    void basketNumberOnlyFromOne_data()
    {
        QTest::addColumn<int>("sayi");
        QTest::addColumn<QString>("yazi");
        // Zero and negative counts leave the basket button blank. From one on, the number shows
        // without group separators even under the Turkish locale.
        QTest::newRow("no basket") << 0 << QString();
        QTest::newRow("negative") << -3 << QString();
        QTest::newRow("one") << 1 << QStringLiteral("1");
        QTest::newRow("thousands, not grouped") << 1234 << QStringLiteral("1234");
    }
    void basketNumberOnlyFromOne()
    {
        QFETCH(int, sayi);
        QFETCH(QString, yazi);
        // TekCagri answers the single call with this count, and bitir returns what the board sent.
        TekCagri sunucu{qint64(sayi)};
        TSonucBilgisi sbilgi = temsilciOturumu();
        Tseccari board(sunucu.baglanti, sbilgi);
        board.SepetSayisiYaz();
        QCOMPARE(board.durumTusu(Tseccari::sepetTusu)->text(), yazi);
        const auto &gelen = sunucu.bitir();
        QCOMPARE(gelen.method, QStringLiteral("SepetSayisi"));
        // A copy of the session went, not something else.
        QVERIFY(std::get<QString>(gelen.params.at(0)).contains(QStringLiteral("\"FSirano\":2")));
    }

    void searchSendsTheBoxText_data()
    {
        QTest::addColumn<QString>("yazilan");
        QTest::addColumn<QString>("yapistirilan");
        QTest::addColumn<QString>("kutuda");
        QTest::addColumn<QString>("giden");
        // Typed keys turn into capitals in the box by Turkish rules (ı to I, i to İ), while pasted
        // text keeps its case in the box, but every dotless ı is sent as i. The sent text is
        // trimmed, so a box of only blanks sends an empty string.
        QTest::newRow("typed letters become capitals, blanks dropped")
            << QStringLiteral("ışık ") << QString() << QStringLiteral("IŞIK ")
            << QStringLiteral("IŞIK");
        QTest::newRow("dotted i typed")
            << QStringLiteral("  fren diski  ") << QString() << QStringLiteral("  FREN DİSKİ  ")
            << QStringLiteral("FREN DİSKİ");
        QTest::newRow("pasted dotless i becomes i")
            << QString() << QStringLiteral(" ışıklar oto ") << QStringLiteral(" ışıklar oto ")
            << QStringLiteral("işiklar oto");
        QTest::newRow("typed then pasted")
            << QStringLiteral("güneş ") << QStringLiteral("ılık ISI ")
            << QStringLiteral("GÜNEŞ ılık ISI ") << QStringLiteral("GÜNEŞ ilik ISI");
        QTest::newRow("only blanks search everything")
            << QStringLiteral("   ") << QString() << QStringLiteral("   ") << QString();
    }
    void searchSendsTheBoxText()
    {
        QFETCH(QString, yazilan);
        QFETCH(QString, yapistirilan);
        QFETCH(QString, kutuda);
        QFETCH(QString, giden);
        ScriptedPlatform platform;
        TekCagri sunucu{numarasizCariler()};
        TSonucBilgisi sbilgi = temsilciOturumu();
        auto board = acikTahta(sbilgi, sunucu.baglanti);
        QLineEdit *kutu = board->aramaKutusu();
        // Polled, since the board puts the focus into the search box only once it is shown.
        QTRY_VERIFY(kutu->hasFocus());
        yaz(kutu, yazilan);
        if (!yapistirilan.isEmpty())
            yapistir(kutu, yapistirilan);
        QCOMPARE(kutu->text(), kutuda);
        QTest::keyClick(kutu, Qt::Key_Return);

        const auto &gelen = sunucu.bitir();
        QCOMPARE(gelen.method, QStringLiteral("CariAra"));
        // Parameter 1 carries the search text.
        QCOMPARE(std::get<QString>(gelen.params.at(1)), giden);
        QVERIFY(platform.messages.isEmpty());
        // All three rows that the scripted peer answered are listed.
        QCOMPARE(board->cariGrid()->visibleRowCount(), 3);
        // The box keeps its text, all selected, and the focus.
        QCOMPARE(kutu->text(), kutuda);
        QCOMPARE(kutu->selectedText(), kutuda);
        QVERIFY(kutu->hasFocus());
        QVERIFY(board->isVisible());
    }

    void statusButtonListsItsCustomers_data()
    {
        // Each row is a Tus number from 1 to 7. The same number picks the button through the
        // Tseccari::Tus cast and is sent to CariSepetVer as the list type.
        QTest::addColumn<int>("tur");
        QTest::newRow("basket") << 1;
        QTest::newRow("new") << 2;
        QTest::newRow("approved") << 3;
        QTest::newRow("seen") << 4;
        QTest::newRow("partly prepared") << 5;
        QTest::newRow("prepared") << 6;
        QTest::newRow("shipped") << 7;
    }
    void statusButtonListsItsCustomers()
    {
        QFETCH(int, tur);
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = temsilciOturumu();
        auto board = acikTahta(sbilgi, *m_bagc);
        QLineEdit *kutu = board->aramaKutusu();
        // Text typed before the click must survive it. The grid takes the focus, so that in the
        // basket case the focus can be seen going back to the box.
        yaz(kutu, QStringLiteral("abc"));
        board->cariGrid()->view()->setFocus();

        tikla(board->durumTusu(Tseccari::Tus(tur)));
        const DataTable beklenen = m_client->CariSepetVer(kopya(sbilgi), tur);
        QVERIFY(platform.messages.isEmpty());
        QCOMPARE(carinolar(board->cariler()), carinolar(beklenen));
        QCOMPARE(board->cariGrid()->visibleRowCount(), beklenen.rowCount());
        QCOMPARE(board->cariGrid()->footerText(QStringLiteral("CARIKOD")),
                 QLocale().toString(beklenen.rowCount()));
        // The first row has the focus and its card is shown; an empty list shows none.
        QCOMPARE(board->cariKarti()->isVisible(), beklenen.rowCount() > 0);
        if (beklenen.rowCount() > 0) {
            QCOMPARE(board->odakSatiri(), 0);
            QCOMPARE(board->cariKarti()->deger(QStringLiteral("CariKod:")),
                     alan(beklenen, 0, "CARIKOD"));
        }
        // The search text stays; only the basket button goes back to it.
        QCOMPARE(kutu->text(), QStringLiteral("ABC"));
        QCOMPARE(kutu->hasFocus(), tur == 1);
        QCOMPARE(kutu->selectedText(), tur == 1 ? QStringLiteral("ABC") : QString());
    }

    // A search first narrows the list. The all button must then empty the box, put the focus into
    // it, and list what an empty search returns, which must be more rows than the narrowed list.
    void allCustomersButtonClearsTheBoxAndListsAll()
    {
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = temsilciOturumu();
        auto board = acikTahta(sbilgi, *m_bagc);
        QLineEdit *kutu = board->aramaKutusu();
        yaz(kutu, QStringLiteral("güneş"));
        QTest::keyClick(kutu, Qt::Key_Return);
        // The expected rows come from the same search, with the text in capitals as typing leaves
        // it.
        const DataTable bulunan = m_client->CariAra(kopya(sbilgi), QStringLiteral("GÜNEŞ"));
        QCOMPARE(carinolar(board->cariler()), carinolar(bulunan));
        QVERIFY(bulunan.rowCount() > 0);

        board->cariGrid()->view()->setFocus();
        tikla(board->durumTusu(Tseccari::tumCariler));
        const DataTable hepsi = m_client->CariAra(kopya(sbilgi), QString());
        QVERIFY(hepsi.rowCount() > bulunan.rowCount());
        QCOMPARE(carinolar(board->cariler()), carinolar(hepsi));
        QCOMPARE(kutu->text(), QString());
        QVERIFY(kutu->hasFocus());
        QCOMPARE(board->cariGrid()->footerText(QStringLiteral("CARIKOD")),
                 QLocale().toString(hepsi.rowCount()));
        QVERIFY(platform.messages.isEmpty());
    }

    void noMatchLeavesAnEmptyGridAndNoCard()
    {
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = temsilciOturumu();
        auto board = acikTahta(sbilgi, *m_bagc);
        tikla(board->durumTusu(Tseccari::tumCariler));
        QVERIFY(board->cariKarti()->isVisible());
        yaz(board->aramaKutusu(), QStringLiteral("böyle bir cari yok"));
        QTest::keyClick(board->aramaKutusu(), Qt::Key_Return);
        QCOMPARE(board->cariGrid()->visibleRowCount(), 0);
        // -1 marks that no row has the focus.
        QCOMPARE(board->odakSatiri(), -1);
        QVERIFY(!board->cariKarti()->isVisible());
        QCOMPARE(board->cariGrid()->footerText(QStringLiteral("CARIKOD")), QStringLiteral("0"));
        // Choosing with no row does nothing.
        tikla(board->secTusu());
        QVERIFY(board->isVisible());
        // Equal to a fresh session, so nothing in the session changed.
        QCOMPARE(sbilgi, temsilciOturumu());
    }

    void cardShowsTheFocusedRow()
    {
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = temsilciOturumu();
        auto board = acikTahta(sbilgi, *m_bagc);
        tikla(board->durumTusu(Tseccari::tumCariler));
        const DataTable t = m_client->CariAra(kopya(sbilgi), QString());
        QVERIFY(t.rowCount() > 3);
        // First, second, middle and last; for 10 rows that is 0, 1, 5 and 9.
        const QList<int> satirlar = {0, 1, t.rowCount() / 2, t.rowCount() - 1};
        for (const int r : satirlar) {
            if (r == 1) {
                // From the first row by keyboard: focus moves, the card follows.
                QTest::keyClick(board->cariGrid()->view(), Qt::Key_Down);
            } else {
                odakla(*board, r);
            }
            QCOMPARE(board->odakSatiri(), r);
            const double bakiye = t.toDouble(r, kolon(t, "TLBAKIYE"));
            // Each card caption with the value built from the row. Some fields are joined with
            // newlines or a slash, and the balance is the amount format followed by a blank and
            // DURUM.
            const QList<std::pair<QString, QString>> beklenen = {
                {QStringLiteral("CariKod:"), alan(t, r, "CARIKOD")},
                {QStringLiteral("Cari Adı:"), alan(t, r, "CARIADI")},
                {QStringLiteral("Yetkili:"), alan(t, r, "YETKILI")},
                {QStringLiteral("Özel Kod:"), alan(t, r, "OZELKOD")},
                {QStringLiteral("Ana Grup:"), alan(t, r, "ANAGRUP")},
                {QStringLiteral("Alt Grup:"), alan(t, r, "ALTGRUP")},
                {QStringLiteral("Adres:"), alan(t, r, "ADRES1") + u'\n' + alan(t, r, "ADRES2") +
                                               u'\n' + alan(t, r, "ILCE") + u'/' +
                                               alan(t, r, "IL")},
                {QStringLiteral("Vergi D.:"),
                 alan(t, r, "VERGIDAIRESI") + u'/' + alan(t, r, "VERGINO")},
                {QStringLiteral("Telefon:"), alan(t, r, "TEL1") + u'\n' + alan(t, r, "TEL2")},
                {QStringLiteral("Fax:"), alan(t, r, "FAX1") + u'\n' + alan(t, r, "FAX2")},
                {QStringLiteral("Gsm:"), alan(t, r, "GSM")},
                {QStringLiteral("E-mail:"), alan(t, r, "EMAIL")},
                {QStringLiteral("İndirim %:"), alan(t, r, "INDIRIM")},
                {QStringLiteral("Vade (Gün):"), alan(t, r, "VADE")},
                {QStringLiteral("Bakiye:"),
                 FormatFloat(u"#,###,##0.00", bakiye) + u' ' + alan(t, r, "DURUM")},
            };
            for (const auto &[baslik, deger] : beklenen)
                QCOMPARE(board->cariKarti()->deger(baslik), deger);
            // A filled IL makes the Adres check compare real text, not only separators.
            QVERIFY(!alan(t, r, "IL").isEmpty());
        }
        // The amount column reads in the house format.
        const int tl = kolon(board->cariler(), "TLBAKIYE");
        // For a balance of 1234.5, displayText gives 1.234,50 under the Turkish locale.
        QCOMPARE(board->cariler().displayText(0, tl),
                 FormatFloat(u"#,###,##0.00", board->cariler().toDouble(0, tl)));
    }

    void choosingNeedsAnAccountNumber()
    {
        ScriptedPlatform platform;
        TekCagri sunucu{numarasizCariler()};
        TSonucBilgisi sbilgi = temsilciOturumu();
        auto board = acikTahta(sbilgi, sunucu.baglanti);
        // Return with an empty box sends the search; bitir only lets the scripted call end, its
        // record is not checked here.
        QTest::keyClick(board->aramaKutusu(), Qt::Key_Return);
        sunucu.bitir();
        QCOMPARE(board->cariGrid()->visibleRowCount(), 3);

        // Fields the rows lack read as empty; the separators stay.
        QCOMPARE(board->cariKarti()->deger(QStringLiteral("Adres:")), QStringLiteral("\n\n/"));
        QCOMPARE(board->cariKarti()->deger(QStringLiteral("Vergi D.:")), QStringLiteral("/"));
        QCOMPARE(board->cariKarti()->deger(QStringLiteral("Bakiye:")), QStringLiteral("0,00 "));

        // Rows 0 and 1 hold CARINO 0 and a null CARINO. Neither Seç nor a double click may close
        // the board, move the focus or touch the session.
        for (const int r : {0, 1}) {
            odakla(*board, r);
            tikla(board->secTusu());
            ciftTikla(*board, r);
            QCOMPARE(board->odakSatiri(), r);
            QVERIFY(board->isVisible());
            QCOMPARE(board->result(), int(QDialog::Rejected));
            QCOMPARE(sbilgi, temsilciOturumu());
        }
        // Row 2, with CARINO 7, closes the board as Accepted and writes its number, code and name
        // into the session.
        odakla(*board, 2);
        tikla(board->secTusu());
        QVERIFY(!board->isVisible());
        QCOMPARE(board->result(), int(QDialog::Accepted));
        QCOMPARE(sbilgi.CARINO(), 7);
        QCOMPARE(sbilgi.carikod(), QStringLiteral("C.007"));
        QCOMPARE(sbilgi.CariAdi(), QStringLiteral("Yedi Oto"));
        QVERIFY(platform.messages.isEmpty());
    }

    void choosingWritesTheAccountIntoTheSession_data()
    {
        QTest::addColumn<bool>("ciftTiklama");
        QTest::newRow("Seç") << false;
        QTest::newRow("double click") << true;
    }
    void choosingWritesTheAccountIntoTheSession()
    {
        QFETCH(bool, ciftTiklama);
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = temsilciOturumu();
        auto board = acikTahta(sbilgi, *m_bagc);
        tikla(board->durumTusu(Tseccari::tumCariler));
        const DataTable &t = board->cariler();
        // Account 1002 must be listed but not first, so that choosing it can be told apart from
        // the row that gets the focus first.
        const int r = int(carinolar(t).indexOf(1002));
        QVERIFY(r > 0);
        odakla(*board, r);
        if (ciftTiklama)
            ciftTikla(*board, r);
        else
            tikla(board->secTusu());
        QCOMPARE(board->result(), int(QDialog::Accepted));
        QVERIFY(!board->isVisible());
        // The three account fields change; everything else of the session stays.
        TSonucBilgisi beklenen = temsilciOturumu();
        beklenen.SetCARINO(1002);
        beklenen.Setcarikod(alan(t, r, "CARIKOD"));
        beklenen.SetCariAdi(alan(t, r, "CARIADI"));
        QCOMPARE(sbilgi, beklenen);
        QVERIFY(!sbilgi.CariAdi().isEmpty());
    }

    // The board reads the session at each call, so a Sirano changed after the board opened takes
    // effect on the next button.
    void failingCommandKeepsTheBoardAsItWas()
    {
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = temsilciOturumu();
        auto board = acikTahta(sbilgi, *m_bagc);
        tikla(board->durumTusu(Tseccari::tumCariler));
        const QList<int> once = carinolar(board->cariler());
        odakla(*board, 2);
        // The board sends the caller's session: another user's number is refused by the server.
        sbilgi.SetSirano(bayi);
        tikla(board->durumTusu(Tseccari::yeniTusu));
        // Exactly one message titled Hata carries the server's refusal. The list, the focused row
        // and the card stay as they were.
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages.at(0).title, QStringLiteral("Hata"));
        QVERIFY2(platform.messages.at(0).text.contains(QStringLiteral("is not TEMSILCI's")),
                 qPrintable(platform.messages.at(0).text));
        QCOMPARE(carinolar(board->cariler()), once);
        QCOMPARE(board->odakSatiri(), 2);
        QVERIFY(board->cariKarti()->isVisible());
        QVERIFY(board->isVisible());
    }

    // The expected counters and search result are fetched before CariSecimiAc, which blocks in the
    // board's modal loop while tahtayiSur drives it.
    void entryPreparesShowsAndReturnsTheChoice()
    {
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = temsilciOturumu();
        TTusSonuclari t;
        t.Kopyala(m_client->TusSonuclariVer(kopya(sbilgi)));
        const DataTable bulunan = m_client->CariAra(kopya(sbilgi), QStringLiteral("ÇAĞLAR"));
        QVERIFY(bulunan.rowCount() > 0);
        tahtayiSur([&](Tseccari &board) {
            QCOMPARE(board.windowTitle(), QStringLiteral("Cari Seçimi"));
            QCOMPARE(board.durumTusu(Tseccari::yeniTusu)->text(), QString::number(t.Alindi()));
            QCOMPARE(board.durumTusu(Tseccari::sevkTusu)->text(), QString::number(t.SevkEdildi()));
            QVERIFY(!board.durumTusu(Tseccari::sepetTusu)->text().isEmpty());
            // The board fills the primary screen's free area less 50 pixels on each side; for
            // 1920×1040 at 0,0 that is 1820×940 at 50,50.
            const QRect alan = QGuiApplication::primaryScreen()->availableGeometry();
            QCOMPARE(board.geometry(),
                     QRect(alan.x() + 50, alan.y() + 50, alan.width() - 100, alan.height() - 100));
            QTRY_VERIFY(board.aramaKutusu()->hasFocus());
            QVERIFY(!board.cariKarti()->isVisible());
            // Escape does not close it: after login that would end the program.
            QTest::keyClick(&board, Qt::Key_Escape);
            QVERIFY(board.isVisible());
            yaz(board.aramaKutusu(), QStringLiteral("çağlar"));
            QTest::keyClick(board.aramaKutusu(), Qt::Key_Return);
            QCOMPARE(carinolar(board.cariler()), carinolar(bulunan));
            tikla(board.secTusu());
        });
        // Seç makes the entry return true, with the first found account written into the session.
        QVERIFY(CariSecimiAc(nullptr, *m_bagc, sbilgi));
        QCOMPARE(sbilgi.CARINO(), carinolar(bulunan).at(0));
        QCOMPARE(sbilgi.CariAdi(), alan(bulunan, 0, "CARIADI"));
        // A choice must not end the program.
        QVERIFY(platform.exitCodes.isEmpty());
        QVERIFY(platform.messages.isEmpty());
    }

    void entryWithoutAChoice_data()
    {
        QTest::addColumn<bool>("vazgec");
        // Both ways return false and leave the session as it was. Only Vazgeç asks the platform to
        // exit, with code 0.
        QTest::newRow("closed with the title bar") << false;
        QTest::newRow("Vazgeç ends the program") << true;
    }
    void entryWithoutAChoice()
    {
        QFETCH(bool, vazgec);
        ScriptedPlatform platform;
        TSonucBilgisi sbilgi = temsilciOturumu();
        tahtayiSur([&](Tseccari &board) {
            tikla(board.durumTusu(Tseccari::tumCariler));
            QVERIFY(board.odakSatiri() >= 0);
            if (vazgec)
                tikla(board.vazgecTusu());
            else
                board.close();
        });
        QVERIFY(!CariSecimiAc(nullptr, *m_bagc, sbilgi));
        QCOMPARE(sbilgi, temsilciOturumu());
        QCOMPARE(platform.exitCodes, vazgec ? QList<int>{0} : QList<int>{});
    }

    // A port that was free a moment ago and is closed now gives a connection that fails.
    // CariSecimiAc must then report the error and never show a board.
    void entryWithoutServerOpensNoBoard()
    {
        ScriptedPlatform platform;
        QTcpServer kapali;
        QVERIFY(kapali.listen(QHostAddress::LocalHost));
        const quint16 port = kapali.serverPort();
        kapali.close(); // nothing listens there now
        TSQLConnection bagc;
        bagc.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        bagc.SetParam(QStringLiteral("Port"), QString::number(port));
        TSonucBilgisi sbilgi = temsilciOturumu();
        // Counts the show events of any Tseccari during the call.
        GosterimSayaci gosterimler;
        QVERIFY(!CariSecimiAc(nullptr, bagc, sbilgi));
        QCOMPARE(gosterimler.sayi, 0);
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages.at(0).title, QStringLiteral("Hata"));
        // The error's text comes from the failed connection, so only its presence is checked.
        QVERIFY(!platform.messages.at(0).text.isEmpty());
        QCOMPARE(sbilgi, temsilciOturumu());
    }
};

QTEST_MAIN(TestSeccari)
#include "tst_seccari.moc"
