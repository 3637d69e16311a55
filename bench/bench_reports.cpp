// The salesman's report of orders received, grouped by salesman: 50,000 orders over forty
// salesmen loaded into the reports window (to the rows painted, and the longest
// window-thread stall meanwhile: grouping, footers and first paint), then every group
// opened and closed again, each to its rows painted.
//
//   bench_reports [--reps N] [--orders N] [--db PATH]

#include "demoserver.h"
#include "benchutil.h"
#include "database.h"
#include "demodata.h"
#include "listgrid.h"
#include "records.h"
#include "traporform.h"
#include "tsqlconnection.h"
#include "viewload.h"

#include <QApplication>
#include <QDateEdit>
#include <QTableView>
#include <QTemporaryDir>

using namespace bench;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const int reps = repsFromArgs(argc, argv, 7);
    DemoOptions demo;
    demo.stocks = 500;
    demo.reportOrders = argValue(argc, argv, "--orders", QStringLiteral("50000")).toInt();
    QTemporaryDir dir;
    ServerProcess server;
    if (!startDemoServer(server, demo, dir, QStringLiteral("reports.sqlite"), argValue(argc, argv, "--db", {})))
        return 1;
    TSQLConnection bagc;
    bagc.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    bagc.SetParam(QStringLiteral("Port"), QString::number(server.port));
    server.logIn(bagc, QStringLiteral("TEMSILCI"), QStringLiteral("TEMSILCI1"));
    TSonucBilgisi temsilci;
    temsilci.SetSirano(2);
    temsilci.SetADI(QStringLiteral("TEMSILCI"));
    temsilci.SetCARINO(1001);
    temsilci.SetMusteriTipi(1);

    Traporform form(bagc, temsilci);
    form.resize(1400, 900);
    form.show();
    form.tarih1()->setDate(QDate::currentDate().addDays(-30));
    const Yukleme y = yuklemeleriOlc(
        reps, &form, &Traporform::yuklendi, [&] { form.GosterClick(); }, server,
        QStringLiteral("RaporAlinanSiparisler"));
    ListGrid *grid = form.siparisler();
    std::printf("orders received: %d orders in %d groups, %d runs\n", grid->table()->rowCount(),
                grid->groupCount(), reps);
    yuklemeYaz(y);

    // Each group opened and closed, the rows painted after each.
    std::vector<double> open, close;
    for (int g = 0; g < grid->groupCount(); ++g) {
        for (const bool expanded : {true, false}) {
            QElapsedTimer t;
            t.start();
            grid->setGroupExpanded(g, expanded);
            grid->view()->viewport()->repaint();
            (expanded ? open : close).push_back(double(t.nsecsElapsed()) / 1e9);
        }
    }
    // A header filter that leaves a third of the rows, and its removal.
    std::vector<double> filterT;
    const int durum = grid->table()->indexOf(u"DURUM");
    const QString birDurum = grid->table()->displayText(0, durum);
    for (int i = 0; i < reps; ++i) {
        QElapsedTimer t;
        t.start();
        grid->setFilter(QStringLiteral("DURUM"), {birDurum});
        grid->clearFilters();
        grid->view()->viewport()->repaint();
        filterT.push_back(double(t.nsecsElapsed()) / 1e9);
    }
    report("a filter set and cleared on the grouped grid", filterT);
    report("a group opened, to its rows painted", open, "  target: at once");
    report("a group closed, to the rows painted", close, "  target: at once");
    return 0;
}
