// The reports window against the substitute server: the orders received in groups by
// salesman with their footers, collapsed after every load, and the stocks sold in the
// server's order with their sums.

#include "appserverprocess.h"
#include "bayioturumu.h"
#include "datatable.h"
#include "daycount.h"
#include "listgrid.h"
#include "numberpattern.h"
#include "scriptedplatform.h"
#include "tgifresim.h"
#include "traporform.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QDateEdit>
#include <QLocale>
#include <QMap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

namespace {

const QDate ilk(2000, 1, 1);

QString tutar(double v)
{
    return FormatFloat(QStringLiteral("#,###,##0.00"), v);
}

} // namespace

class tst_Reports : public QObject
{
    Q_OBJECT

    AppServerProcess m_server;
    std::unique_ptr<TSQLConnection> m_bagc;

    // What the server answers for the range, through a call of the test's own.
    DataTable sunucudan(bool siparisler, QDate a, QDate b)
    {
        TServerMethods1Client &c = m_server.clientAs(QStringLiteral("BOLGE"));
        return siparisler ? c.RaporAlinanSiparisler(bolge::kopya(), toDayCount(a), toDayCount(b))
                          : c.RaporEnCokSatilanStoklar(bolge::kopya(), toDayCount(a), toDayCount(b));
    }

    static bool goster(Traporform &form)
    {
        QSignalSpy bitti(&form, &Traporform::yuklendi);
        form.Goster()->click();
        return bitti.wait(30000) && !bitti.first().first().toBool();
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QVERIFY2(m_server.start({QStringLiteral("--stocks"), QStringLiteral("300")}), qPrintable(m_server.error()));
        m_bagc = m_server.connectionAs(QStringLiteral("BOLGE"));
    }

    void opensAsDesigned()
    {
        Traporform form(*m_bagc, bolge::oturum());
        QCOMPARE(form.windowTitle(), QStringLiteral("Raporlar"));
        QCOMPARE(form.tarih1()->date(), QDate::currentDate());
        QCOMPARE(form.tarih2()->date(), QDate::currentDate());
        QCOMPARE(form.Goster()->text(), QStringLiteral("Göster"));
        QCOMPARE(form.sekmeler()->tabText(0), QStringLiteral("Alınan Siparişler"));
        QCOMPARE(form.sekmeler()->tabText(1), QStringLiteral("Satılan Stoklar"));
        QCOMPARE(form.sekmeler()->currentIndex(), 0);
    }

    // Groups by salesman in order, every one closed after the load, footers that match
    // sums of the server's rows, and a second load that closes what the user opened.
    void receivedOrdersInGroups()
    {
        ScriptedPlatform platform;
        Traporform form(*m_bagc, bolge::oturum());
        form.tarih1()->setDate(ilk);
        QVERIFY(goster(form));
        const DataTable rows = sunucudan(true, ilk, QDate::currentDate());
        QVERIFY2(rows.rowCount() > 10, "the demo data needs orders");
        QMap<QString, std::pair<double, int>> beklenen; // by salesman: TUTAR, rows
        double toplam = 0;
        for (int r = 0; r < rows.rowCount(); ++r) {
            auto &[sum, count] = beklenen[rows.toString(r, rows.indexOf(u"SATICIADI"))];
            sum += rows.toDouble(r, rows.indexOf(u"TUTAR"));
            ++count;
            toplam += rows.toDouble(r, rows.indexOf(u"TUTAR"));
        }
        ListGrid *grid = form.siparisler();
        QCOMPARE(grid->groupCount(), beklenen.size());
        QStringList sira;
        for (int g = 0; g < grid->groupCount(); ++g) {
            sira << grid->groupText(g);
            QVERIFY(!grid->isGroupExpanded(g));
            const auto [sum, count] = beklenen.value(grid->groupText(g));
            QCOMPARE(grid->groupFooterText(g, QStringLiteral("TUTAR")), tutar(sum));
            QCOMPARE(grid->groupFooterText(g, QStringLiteral("TARIH")), QLocale().toString(count));
        }
        QStringList sirali = sira;
        std::sort(sirali.begin(), sirali.end(),
                  [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
        QCOMPARE(sira, sirali);
        QCOMPARE(grid->footerText(QStringLiteral("TUTAR")), tutar(toplam));
        QCOMPARE(grid->footerText(QStringLiteral("TARIH")), QLocale().toString(rows.rowCount()));
        QVERIFY(!grid->isColumnShown(QStringLiteral("SATICIADI")));
        QVERIFY(!grid->isColumnShown(QStringLiteral("IDNO")));
        QVERIFY(grid->chooserFields().contains(QStringLiteral("IDNO")));
        QVERIFY(!grid->chooserFields().contains(QStringLiteral("SATICIADI")));
        // Amounts in the amount format, captions the field names.
        const int tutarKolonu = grid->table()->indexOf(u"TUTAR");
        QCOMPARE(grid->view()->model()->headerData(tutarKolonu, Qt::Horizontal).toString(), QStringLiteral("TUTAR"));
        grid->setGroupExpanded(0, true);
        static const QRegularExpression miktar(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d\\d$"));
        const QString ilkSatir = grid->view()->model()->index(1, tutarKolonu).data().toString();
        QVERIFY2(miktar.match(ilkSatir).hasMatch(), qPrintable(ilkSatir));
        QVERIFY(grid->isGroupExpanded(0));
        QVERIFY(goster(form));
        QVERIFY(!grid->isGroupExpanded(0));
        QVERIFY(platform.messages.isEmpty());
    }

    // A second date before the first: the server answers no rows, the grid shows no groups
    // and zero totals.
    void invertedRangeIsEmpty()
    {
        Traporform form(*m_bagc, bolge::oturum());
        form.tarih1()->setDate(QDate::currentDate());
        form.tarih2()->setDate(ilk);
        QVERIFY(goster(form));
        QCOMPARE(sunucudan(true, QDate::currentDate(), ilk).rowCount(), 0);
        QCOMPARE(form.siparisler()->groupCount(), 0);
        QCOMPARE(form.siparisler()->footerText(QStringLiteral("TUTAR")), QStringLiteral("0,00"));
        QCOMPARE(form.siparisler()->footerText(QStringLiteral("TARIH")), QStringLiteral("0"));
    }

    // The sold stocks keep the server's order and sum its four figures; the orders tab
    // keeps what it showed.
    void soldStocksInTheServersOrder()
    {
        Traporform form(*m_bagc, bolge::oturum());
        form.tarih1()->setDate(ilk);
        form.sekmeler()->setCurrentIndex(1);
        QVERIFY(goster(form));
        const DataTable rows = sunucudan(false, ilk, QDate::currentDate());
        QVERIFY2(rows.rowCount() > 0, "the demo data needs invoices");
        ListGrid *grid = form.stoklar();
        QCOMPARE(grid->visibleRowCount(), rows.rowCount());
        for (int r = 0; r < rows.rowCount(); ++r)
            QCOMPARE(grid->table()->toString(grid->tableRow(r), grid->table()->indexOf(u"KOD")),
                     rows.toString(r, rows.indexOf(u"KOD")));
        for (const char *alan : {"NETTUTAR", "TLVERGI", "TUTAR"}) {
            double sum = 0;
            for (int r = 0; r < rows.rowCount(); ++r)
                sum += rows.toDouble(r, rows.indexOf(QString::fromLatin1(alan)));
            QCOMPARE(grid->footerText(QString::fromLatin1(alan)), tutar(sum));
        }
        QCOMPARE(grid->currentRow(), grid->tableRow(0));
        QCOMPARE(form.siparisler()->groupCount(), 0); // not loaded: "Göster" loads the tab in front
    }
};

QTEST_MAIN(tst_Reports)
#include "tst_reports.moc"
