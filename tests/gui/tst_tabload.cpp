// The tab load pattern against a real server: the grid detached and disabled while the
// worker fills the dataset over its own connection, the continuation on the window thread,
// the failure message, a tab shown again during its load, and an error that escapes.

#include "appserverprocess.h"
#include "baglantiac.h"
#include "datatable.h"
#include "errors.h"
#include "kapaliport.h"
#include "listgrid.h"
#include "resimbicimleri.h"
#include "scriptedplatform.h"
#include "tabload.h"
#include "tgifresim.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

namespace {

// The rows of a comma-separated echo: one remote call, a table the size of the text.
void echoRows(TServerMethods1Client &client, DataTable &table, const QString &text)
{
    // The text goes to the server through EchoString, and each comma-separated part of the reply
    // becomes one row, so three parts give three rows.
    const QString echoed = client.EchoString(text);
    // Assigning a new DataTable drops whatever the target held before, so every fetch starts from
    // just the ADI and FIYAT columns.
    table = DataTable({{QStringLiteral("ADI"), FieldType::String, 20},
                       {QStringLiteral("FIYAT"), FieldType::Float, 0}});
    // The post-increment makes the prices 1.5, 2.5 and 3.5 times 1000. For "BALATA,FİLTRE,BUJİ"
    // that is 1500, 2500 and 3500, and row 1's 2500 is the "2.500,00" checked later.
    double price = 1.5;
    for (const QString &part : echoed.split(u','))
        table.appendRow({part, price++ * 1000});
}

// A tab's widgets, its dataset and a record of what the loader's callbacks did and on which
// thread.
struct Tab
{
    ListGrid grid;
    BusyIndicator busy;
    DataTable dataset;
    QString caption = QStringLiteral("Yeni Stoklar");
    // One entry per finish call, holding its failed flag in call order; a single-element list
    // proves finish ran exactly once.
    QList<bool> finished;
    QThread *finishThread = nullptr;
    QThread *fetchThread = nullptr;

    // The lambdas capture this, so the Tab must outlive any load started from the spec. Each test
    // declares its Tab before the loader, so the Tab is destroyed after it.
    TabLoader::Spec spec(const QString &text)
    {
        TabLoader::Spec s;
        s.grid = &grid;
        s.busy = &busy;
        s.dataset = &dataset;
        s.fetch = [this, text](TServerMethods1Client &client, DataTable &table) {
            fetchThread = QThread::currentThread();
            echoRows(client, table, text);
        };
        s.finish = [this](bool failed) {
            finishThread = QThread::currentThread();
            finished << failed;
        };
        // Receives the loaded row count, so 3 rows turn the caption into "3=Yeni Stoklar".
        s.caption = [this](int rows) {
            caption = QString::number(rows) + QStringLiteral("=Yeni Stoklar");
        };
        return s;
    }
};

} // namespace

class TestTabLoad : public QObject
{
    Q_OBJECT
    AppServerProcess m_server;
    GifBicimKaydi m_gif;

private slots:
    void initTestCase()
    {
        // The Turkish locale makes '.' the group separator and ',' the decimal mark, which the
        // "2.500,00" expectation depends on.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        // One server process serves every test function, and a start failure stops the run with
        // the server's own error text.
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    }

    void loadsOnAWorkerAndFinishesOnTheWindowThread()
    {
        ScriptedPlatform platform;
        auto main = m_server.connection();
        Tab tab;
        tab.grid.setColumns({{QStringLiteral("ADI"), QStringLiteral("Adı")},
                             {QStringLiteral("FIYAT"), QStringLiteral("Fiyat")}});
        tab.grid.setTable(&tab.dataset);
        TabLoader loader(*main, tab.spec(QStringLiteral("BALATA,FİLTRE,BUJİ")));
        QSignalSpy loaded(&loader, &TabLoader::loaded);
        // The checks that follow run before any event is processed, so load() must show the
        // indicator and disable and detach the grid before it returns.
        loader.load();
        // While it runs: busy shown, grid disabled and detached.
        QVERIFY(loader.isRunning());
        QVERIFY(!tab.busy.isHidden());
        QVERIFY(!tab.grid.isEnabled());
        QVERIFY(!tab.grid.isAttached());
        // wait() runs the event loop until loaded is emitted; the signal's first argument is the
        // failed flag.
        QVERIFY(loaded.wait(10000));
        QCOMPARE(loaded.at(0).at(0).toBool(), false);
        QVERIFY(tab.grid.isAttached());
        QVERIFY(tab.grid.isEnabled());
        QVERIFY(tab.busy.isHidden());
        QCOMPARE(tab.grid.visibleRowCount(), 3);
        QCOMPARE(tab.caption, QStringLiteral("3=Yeni Stoklar"));
        QCOMPARE(tab.finished, QList<bool>{false});
        QCOMPARE(tab.finishThread, QThread::currentThread());
        QVERIFY(tab.fetchThread != QThread::currentThread());
        // The amount format was applied on the worker; the main connection was never used.
        QCOMPARE(tab.dataset.displayText(1, 1), QStringLiteral("2.500,00"));
        // The loader was given main, but the fetch ran over a connection of its own, so main stays
        // closed.
        QVERIFY(!main->Connected());
        QVERIFY(platform.messages.isEmpty());
    }

    // Without retries one attempt is made, and a connection that does not open is an error
    // like any other: here reported with its own text; the rows stay.
    void oneAttemptWithoutRetries()
    {
        ScriptedPlatform platform;
        TSQLConnection main;
        main.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        // The port comes from KapaliPort, and the test expects opening a connection to it to fail.
        main.SetParam(QStringLiteral("Port"), QString::number(KapaliPort()));
        Tab tab;
        // A row put in before the load shows that a failed load leaves the dataset's rows in
        // place.
        tab.dataset = DataTable({{QStringLiteral("A"), FieldType::Integer, 0}});
        tab.dataset.appendRow({1});
        tab.grid.setTable(&tab.dataset);
        TabLoader::Spec spec = tab.spec(QStringLiteral("x"));
        spec.retry = false;
        // With errors not caught, the user sees the exception's own text rather than
        // baglantiKurulamiyor.
        spec.catchErrors = false;
        TabLoader loader(main, spec);
        loader.setRetryPause(60000); // would be waited for if a second attempt were made
        QSignalSpy loaded(&loader, &TabLoader::loaded);
        loader.load();
        QVERIFY(loaded.wait(10000));
        QCOMPARE(loaded.at(0).at(0).toBool(), true);
        // The message may come after loaded, so the count is polled instead of read once.
        QTRY_COMPARE_WITH_TIMEOUT(platform.messages.size(), 1, 5000);
        QVERIFY(platform.messages.at(0).text != QString::fromUtf16(baglantiKurulamiyor));
        QCOMPARE(tab.dataset.rowCount(), 1);
        QVERIFY(tab.grid.isEnabled());
    }

    void unreachableServerFailsOnceAfterTheIndicatorHides()
    {
        ScriptedPlatform platform;
        const quint16 port = KapaliPort();
        TSQLConnection main;
        main.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        main.SetParam(QStringLiteral("Port"), QString::number(port));
        Tab tab;
        tab.grid.setTable(&tab.dataset);
        TabLoader loader(main, tab.spec(QStringLiteral("x")));
        // A 5 ms pause keeps the retries quick, and however many attempts are made, exactly one
        // message must appear.
        loader.setRetryPause(5);
        bool busyHiddenAtMessage = false;
        // Samples the indicator at the moment the message box is shown, to prove it was hidden
        // first.
        platform.onMessage = [&](QMessageBox &) { busyHiddenAtMessage = tab.busy.isHidden(); };
        QSignalSpy loaded(&loader, &TabLoader::loaded);
        loader.load();
        QVERIFY(loaded.wait(20000));
        QCOMPARE(loaded.at(0).at(0).toBool(), true);
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages.at(0).text, QString::fromUtf16(baglantiKurulamiyor));
        QCOMPARE(platform.messages.at(0).title, QStringLiteral("Hata"));
        QVERIFY(busyHiddenAtMessage);
        QVERIFY(tab.grid.isEnabled());
        QVERIFY(tab.grid.isAttached());
        QCOMPARE(tab.finished, QList<bool>{true});
    }

    void shownAgainWhileLoadingLoadsOnceMore()
    {
        ScriptedPlatform platform;
        auto main = m_server.connection();
        Tab tab;
        tab.grid.setTable(&tab.dataset);
        TabLoader::Spec spec = tab.spec(QStringLiteral("A,B"));
        // inside counts fetches running right now, most holds the highest value inside reached,
        // and fetches counts every fetch started.
        std::atomic<int> inside{0}, most{0}, fetches{0};
        spec.fetch = [&](TServerMethods1Client &client, DataTable &table) {
            most = std::max(most.load(), ++inside);
            ++fetches;
            echoRows(client, table, QStringLiteral("A,B"));
            --inside;
        };
        TabLoader loader(*main, spec);
        QSignalSpy loaded(&loader, &TabLoader::loaded);
        loader.load();
        loader.load(); // shown again twice while the first runs
        loader.load();
        // Three load calls give two loads: the two calls made while the first load runs fold into
        // one more.
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 2, 10000);
        QVERIFY(!loader.isRunning());
        QCOMPARE(fetches.load(), 2);
        QCOMPARE(most.load(), 1); // never two fills of the dataset at once
        QCOMPARE(tab.grid.visibleRowCount(), 2);
    }

    void errorsCaughtOrReported_data()
    {
        QTest::addColumn<bool>("caught");
        QTest::addColumn<QString>("message");
        // With errors caught, the user gets baglantiKurulamiyor; otherwise the RemoteError's own
        // text reaches the message.
        QTest::newRow("caught") << true << QString::fromUtf16(baglantiKurulamiyor);
        QTest::newRow("not caught") << false << QStringLiteral("Stok listesi okunamadı");
    }
    void errorsCaughtOrReported()
    {
        QFETCH(bool, caught);
        QFETCH(QString, message);
        ScriptedPlatform platform;
        auto main = m_server.connection();
        Tab tab;
        tab.grid.setTable(&tab.dataset);
        // The text is never used, because the fetch is replaced below with one that always throws.
        TabLoader::Spec spec = tab.spec(QString());
        spec.catchErrors = caught;
        spec.fetch = [](TServerMethods1Client &, DataTable &) {
            throw RemoteError(QStringLiteral("Stok listesi okunamadı"));
        };
        TabLoader loader(*main, spec);
        QSignalSpy loaded(&loader, &TabLoader::loaded);
        loader.load();
        QVERIFY(loaded.wait(10000));
        // loaded reports a failure whether or not the error was caught, and finish is told the
        // same.
        QCOMPARE(loaded.at(0).at(0).toBool(), true); // failed, caught or not
        QCOMPARE(tab.finished, QList<bool>{true});
        QTRY_COMPARE_WITH_TIMEOUT(platform.messages.size(), 1, 5000);
        QCOMPARE(platform.messages.at(0).text, message);
        // Either way the view is usable again.
        QVERIFY(tab.grid.isEnabled());
        QVERIFY(tab.grid.isAttached());
        QVERIFY(tab.busy.isHidden());
    }
};

// Builds the application and runs the slots in order, with initTestCase first.
QTEST_MAIN(TestTabLoad)
#include "tst_tabload.moc"
