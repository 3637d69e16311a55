// The list grid over a 50,000-row stock table: attaching and the first paint, scrolling,
// an incremental-search keystroke to its repaint, footer sums, a sort; and the longest
// stall of the window thread while a tab load fills a detached table on a worker.
//
//   QT_QPA_PLATFORM=offscreen bench_grid [--reps N]
//
// The tab load talks to a real trelvan-appserver on loopback (started here) over its own
// connection and builds the 50,000 rows on the worker, as a load decodes them.

#include "benchserver.h"
#include "benchutil.h"
#include "datasethelpers.h"
#include "listgrid.h"
#include "resimbicimleri.h"
#include "stocktable.h"
#include "tabload.h"
#include "tgifresim.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

using namespace bench;

namespace {

// Both grids get this same column set, so the attach, the sort and the tab load are all measured
// on one layout. The numeric columns are right-aligned, and DURUM is drawn as an icon looked up in
// stateIcons.
QList<GridColumn> gridColumns()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    return {
        {QStringLiteral("STOK_KODU"), QStringLiteral("Stok Kodu"), true, false, 2},
        {QStringLiteral("STOK_ADI"), QStringLiteral("Stok Adı"), true, false, 5, Qt::AlignLeft | Qt::AlignVCenter,
         GridCellKind::Text, true},
        {QStringLiteral("MARKA"), QStringLiteral("Marka"), true, true, 2},
        {QStringLiteral("ARAC_MODEL"), QStringLiteral("Model"), true, true, 3},
        {QStringLiteral("OEM_NO1"), QStringLiteral("OEM 1"), true, true, 2},
        {QStringLiteral("URETICI_KODU"), QStringLiteral("Üretici Kodu"), false, true, 2},
        {QStringLiteral("BIRIM"), QStringLiteral("Birim"), true, false, 1},
        {QStringLiteral("LISTE_FIYATI"), QStringLiteral("Liste Fiyatı"), true, false, 2, right},
        {QStringLiteral("NET_FIYAT"), QStringLiteral("Net Fiyat"), true, false, 2, right},
        {QStringLiteral("KDV_ORANI"), QStringLiteral("KDV"), true, false, 1, right},
        {QStringLiteral("MIKTAR"), QStringLiteral("Kalan"), true, false, 1, right},
        {QStringLiteral("DURUM"), QStringLiteral("Durum"), true, false, 1, Qt::AlignCenter, GridCellKind::Icon},
    };
}

// Builds seven solid 16x16 swatches, one per DURUM value 0..6. Each has hue s*50, so state 3 gets
// hue 150. A DURUM value outside 0..6 has no entry in the map.
QMap<int, QIcon> stateIcons()
{
    QMap<int, QIcon> icons;
    for (int s = 0; s <= 6; ++s) {
        QPixmap p(16, 16);
        p.fill(QColor::fromHsv(s * 50, 200, 200));
        icons.insert(s, QIcon(p));
    }
    return icons;
}

// Renders the visible rows now, exposed window or not.
void paintNow(ListGrid &grid) { (void)grid.view()->viewport()->grab(); }

// Takes durations in seconds and prints their median and 90th percentile in milliseconds, with the
// sample count.
void report(const char *what, const std::vector<double> &seconds)
{
    std::printf("%-44s median %8.2f ms   p90 %8.2f ms   (%zu runs)\n", what, median(seconds) * 1e3,
                percentile(seconds, 90) * 1e3, seconds.size());
}

// The longest gap between window-thread timer ticks while fn's work runs elsewhere.
struct StallMeter
{
    // clock counts from start(). last is the nanosecond time of the latest tick and longest is the
    // widest gap between ticks. A 1 ms timer can only tick late when the window thread was busy,
    // so longest is the stall.
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer timer;
    // The timeout lambda captures this, so the meter must stay in the object where it was built.
    StallMeter()
    {
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
    }
    // Starting the clock before the timer and zeroing last makes the first gap count from the
    // start() call itself.
    void start()
    {
        clock.start();
        last = 0;
        longest = 0;
        timer.start();
    }
};

} // namespace

int main(int argc, char **argv)
{
    // An existing platform setting is kept; otherwise offscreen is used, and grab() still renders
    // without a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The default locale makes Qt's number formatting use Turkish separators in the cell texts.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    GifBicimKaydi gif;
    const int reps = repsFromArgs(argc, argv, 7);

    DataTable table = makeStockTable();
    OndalikBicimle(table);
    std::printf("grid over %d rows x %d columns\n", table.rowCount(), table.columnCount());

    ListGrid grid;
    grid.setColumns(gridColumns());
    grid.setIcons(QStringLiteral("DURUM"), stateIcons());
    // These two footers give footerText something to compute later: a count over OEM_NO1 and the
    // NET_FIYAT sum that gets timed.
    grid.setFooterSummary(QStringLiteral("OEM_NO1"), GridSummary::Count);
    grid.setFooterSummary(QStringLiteral("NET_FIYAT"), GridSummary::Sum);
    grid.resize(1400, 900);
    grid.show();
    grid.applyWidthRule(1400);

    // Each run detaches first, so every repetition attaches from scratch. paintNow forces the
    // render, so painting is part of the time.
    report("attach + first paint", timeRuns(reps, [&] {
               grid.detach();
               grid.setTable(&table);
               paintNow(grid);
           }));

    // Sorting descending before timing makes the static toggle alternate. Run 1 sorts ascending,
    // run 2 descending, and so on, so no run re-sorts an order that is already in place.
    grid.sortBy(QStringLiteral("MIKTAR"), Qt::DescendingOrder);
    report("sort on a float column (50,000 rows)", timeRuns(reps, [&] {
               static bool down = false;
               down = !down;
               grid.sortBy(QStringLiteral("MIKTAR"), down ? Qt::AscendingOrder : Qt::DescendingOrder);
               paintNow(grid);
           }));

    QScrollBar *bar = grid.view()->verticalScrollBar();
    std::vector<double> pages;
    // Each repetition goes back to the top and then times 50 page steps one by one, so pages holds
    // reps*50 samples.
    for (int r = 0; r < reps; ++r) {
        bar->setValue(0);
        for (int step = 0; step < 50; ++step) {
            QElapsedTimer t;
            t.start();
            bar->setValue(bar->value() + bar->pageStep());
            paintNow(grid);
            pages.push_back(double(t.nsecsElapsed()) / 1e9);
        }
    }
    report("scroll one page + repaint", pages);

    // A stock code near the end of the view: the search walks most of the rows.
    grid.sortBy(QStringLiteral("STOK_NO"), Qt::AscendingOrder);
    // The target is the STOK_KODU text of view row rowCount-3, the third row from the bottom in
    // STOK_NO order (view row 49,997 of 50,000). tableRow maps a view row to its table row.
    const int nameColumn = table.indexOf(u"STOK_KODU");
    const QString target = table.displayText(grid.tableRow(table.rowCount() - 3), nameColumn);
    report("incremental search keystroke + repaint", timeRuns(reps, [&] {
               // Every run resets the current row and index to view row 0 in the searched column,
               // so each keystroke walks from the top down to the target.
               grid.setCurrentRow(grid.tableRow(0));
               grid.view()->setCurrentIndex(grid.view()->model()->index(0, nameColumn));
               if (!grid.incrementalSearch(target) || grid.currentRow() != grid.tableRow(table.rowCount() - 3))
                   std::printf("search did not land on its row\n");
               paintNow(grid);
           }));

    // The NET_FIYAT sum's text is discarded; only the time over all rows matters.
    report("footer sum over all rows", timeRuns(reps, [&] { (void)grid.footerText(QStringLiteral("NET_FIYAT")); }));
    // The filter is set once before timing, so every timed run sets the same filter (the first
    // row's BIRIM) again.
    grid.setFilter(QStringLiteral("BIRIM"), {table.displayText(0, table.indexOf(u"BIRIM"))});
    report("header filter + repaint", timeRuns(reps, [&] {
               grid.setFilter(QStringLiteral("BIRIM"), {table.displayText(0, table.indexOf(u"BIRIM"))});
               paintNow(grid);
           }));
    grid.clearFilters();

    // The tab load: a real server on loopback, the rows built on the worker.
    QTemporaryDir dir;
    bench::ServerProcess server;
    // The server only needs 200 stocks. The 50,000 rows come from makeStockTable inside fetch, not
    // from the server. If the server does not start, main returns 1.
    if (!server.start(dir.filePath(QStringLiteral("bench.sqlite")),
                      {QStringLiteral("--stocks"), QStringLiteral("200")}))
        return 1;
    const quint16 port = server.port;
    TSQLConnection main;
    main.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    main.SetParam(QStringLiteral("Port"), QString::number(port));
    // The connection is logged in here, before TabLoader receives it.
    server.logIn(main);

    DataTable loaded;
    BusyIndicator busy(&grid);
    ListGrid tabGrid;
    tabGrid.setColumns(gridColumns());
    tabGrid.setIcons(QStringLiteral("DURUM"), stateIcons());
    tabGrid.resize(1400, 900);
    tabGrid.show();
    // tabGrid is attached to the still empty table and sorted by MIKTAR. When the rows arrive, the
    // repaint shows a sorted 50,000-row view.
    tabGrid.setTable(&loaded);
    tabGrid.sortBy(QStringLiteral("MIKTAR"), Qt::DescendingOrder);
    TabLoader::Spec spec;
    spec.grid = &tabGrid;
    spec.busy = &busy;
    spec.dataset = &loaded;
    // Each load makes one EchoString round trip to the server and then builds the whole stock
    // table into the dataset, so both costs count.
    spec.fetch = [](TServerMethods1Client &client, DataTable &t) {
        (void)client.EchoString(QStringLiteral("stok"));
        t = makeStockTable();
    };
    TabLoader loader(main, spec);
    std::vector<double> stalls, totals;
    StallMeter meter;
    for (int r = 0; r < reps; ++r) {
        QEventLoop loop;
        // A fresh event loop per run quits on the loaded signal, so loop.exec() returns when the
        // load finishes.
        QObject::connect(&loader, &TabLoader::loaded, &loop, &QEventLoop::quit);
        QElapsedTimer total;
        total.start();
        // The meter starts just before load(), so a stall at the very start of the load is
        // measured too.
        meter.start();
        loader.load();
        loop.exec();
        // The first paint after the continuation belongs to the load too.
        paintNow(tabGrid);
        meter.timer.stop();
        // No tick may follow the last stall, such as one caused by the final paint. The time since
        // the last tick (tail) is therefore compared with longest as well.
        const qint64 tail = meter.clock.nsecsElapsed() - meter.last;
        stalls.push_back(double(std::max(meter.longest, tail)) / 1e9);
        // The total is read after paintNow, so it includes the first paint.
        totals.push_back(double(total.nsecsElapsed()) / 1e9);
    }
    report("tab load of 50,000 rows, whole", totals);
    report("tab load: longest window-thread stall", stalls);
    return 0;
}
