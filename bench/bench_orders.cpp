// The dealer's previous orders and a board account's outstanding balances on a big account:
// BAYI with 5,000 orders in the tab "Önceki Siparişler", and the 3,000 balance lines of a
// dealer of TEMSILCI in the balances window. For each: show to the first rows painted and
// the longest window-thread stall meanwhile; then focus moves through the balances, each
// fetching its order's footer, with the stall and the time until the last footer is shown.
//
//   bench_orders [--reps N] [--orders N] [--balances N] [--db PATH]

#include "demoserver.h"
#include "benchutil.h"
#include "database.h"
#include "demodata.h"
#include "listgrid.h"
#include "oncekisiparisler.h"
#include "records.h"
#include "tbakiyesiparisler.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"
#include "viewload.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>
#include <functional>

using namespace bench;

namespace {

constexpr int bayiCarino = 1001;
constexpr int panoCarino = 1005; // the demo's account that --board-balances fills

TSonucBilgisi oturum(int sirano, const char *adi, int carino, int tip)
{
    TSonucBilgisi s;
    s.SetSirano(sirano);
    s.SetADI(QString::fromLatin1(adi));
    s.SetCARINO(carino);
    s.SetMusteriTipi(tip);
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int reps = repsFromArgs(argc, argv, 7);
    DemoOptions demo;
    demo.dealerOrders = argValue(argc, argv, "--orders", QStringLiteral("5000")).toInt();
    demo.boardBalances = argValue(argc, argv, "--balances", QStringLiteral("3000")).toInt();
    QTemporaryDir dir;
    ServerProcess server;
    if (!startDemoServer(server, demo, dir, QStringLiteral("orders.sqlite"), argValue(argc, argv, "--db", {})))
        return 1;
    TSQLConnection bagc;
    bagc.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    bagc.SetParam(QStringLiteral("Port"), QString::number(server.port));
    server.logIn(bagc);

    // The previous orders tab.
    {
        const TSonucBilgisi bayi = oturum(1, "BAYI", bayiCarino, 0);
        OncekiSiparisler tab(bagc, bayi, nullptr);
        tab.resize(1280, 800);
        tab.show();
        const Yukleme y = yuklemeleriOlc(
            reps, &tab, &OncekiSiparisler::yuklendi, [&] { tab.soncekiShow(); }, server,
            QStringLiteral("OncekiSiparisler"));
        std::printf("previous orders: %d orders, %d runs\n", tab.oncekiler().rowCount(), reps);
        yuklemeYaz(y);
    }

    // The balances of a board account, as the representative who chose it.
    {
        TSQLConnection temsilciBagc;
        temsilciBagc.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        temsilciBagc.SetParam(QStringLiteral("Port"), QString::number(server.port));
        server.logIn(temsilciBagc, QStringLiteral("TEMSILCI"), QStringLiteral("TEMSILCI1"));
        const TSonucBilgisi temsilci = oturum(2, "TEMSILCI", bayiCarino, 1);
        TSonucBilgisi cari;
        cari.Kopyala(temsilci);
        cari.SetCARINO(panoCarino);
        Tbakiyesiparisler w(temsilciBagc, cari, BakiyeGirisi::CariPanosu);
        w.resize(1280, 900);
        w.show();
        const Yukleme y = yuklemeleriOlc(
            reps, &w, &Tbakiyesiparisler::yuklendi, [&] { w.BakiyeAlalim(); }, server,
            QStringLiteral("BakiyelerVer2"));
        std::printf("balances: %d lines, %d runs\n", w.bakiyeler().rowCount(), reps);
        yuklemeYaz(y);

        // A salesman holding the arrow key: one line further every 10 ms.
        // 300 lines, or as many as a small --balances gives.
        const int adimlar = std::min(300, w.bakiyeler().rowCount());
        if (adimlar == 0) {
            std::fprintf(stderr, "bench_orders: the board account has no balances\n");
            return 1;
        }
        const int idno = w.bakiyeler().indexOf(u"IDNO");
        std::vector<double> settle, moveStalls;
        int written = 0;
        QObject::connect(&w, &Tbakiyesiparisler::dipYazildi, [&written] { ++written; });
        for (int i = 0; i < reps; ++i) {
            const int bas = (i * adimlar) % qMax(1, w.bakiyeler().rowCount() - adimlar + 1);
            const int sonIdno = int(w.bakiyeler().toInt(bas + adimlar - 1, idno));
            written = 0;
            QTimer adim;
            adim.setInterval(10);
            int n = 0;
            QObject::connect(&adim, &QTimer::timeout, [&] {
                w.grid()->setCurrentRow(bas + n);
                if (++n == adimlar)
                    adim.stop();
            });
            // Until the footer of the last line is on the panel.
            QTimer bitis, kontrol;
            bitis.setSingleShot(true);
            kontrol.setInterval(1);
            QObject::connect(&kontrol, &QTimer::timeout, [&] {
                if (n == adimlar && !w.DipYukleniyor() && w.GosterilenDip() == sonIdno) {
                    kontrol.stop();
                    bitis.start(0);
                }
            });
            double stall = 0;
            QElapsedTimer t;
            t.start();
            untilSignal(
                &bitis, &QTimer::timeout,
                [&] {
                    adim.start();
                    kontrol.start();
                },
                &stall);
            settle.push_back(double(t.nsecsElapsed()) / 1e9 - (adimlar - 1) * 0.010);
            moveStalls.push_back(stall);
        }
        std::printf("  %d focus moves 10 ms apart: %d footers written in the last run\n", adimlar,
                    written);
        report("last move to its footer shown", settle);
        report("longest window-thread stall while moving", moveStalls, "  target < 50");
    }
    return 0;
}
