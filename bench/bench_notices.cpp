// The main window's refresh with heavy notices: a bottom banner of 2 MB and 30
// announcements. A refresh (header, ticker, both banners, ad count, counters, the ads at
// the end) from its start to its end, and the announcements tab's load to its pictures
// painted, each with the longest window-thread stall meanwhile.
//
//   bench_notices [--reps N] [--banner-bytes N] [--announcements N] [--db PATH]

#include "demoserver.h"
#include "benchutil.h"
#include "database.h"
#include "demodata.h"
#include "duyurubaglantisi.h"
#include "duyurugorunumu.h"
#include "resimbicimleri.h"
#include "stallprobe.h"
#include "kayanserit.h"
#include "tacilisreklam.h"
#include "tform1.h"
#include "tsqlconnection.h"

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>

using namespace bench;

namespace {

// Reject every visible Tacilisreklam top-level window after a refresh, so ad dialogs do not pile
// up across the repetitions.
void closeAds()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<Tacilisreklam *>(w); d && d->isVisible())
            d->reject();
}

// Prints the median and the largest value in milliseconds, followed by the target text if one is
// given.
void print(const char *what, const std::vector<double> &seconds, const char *target = "")
{
    std::printf("  %-52s %8.1f ms  (max %.1f)%s\n", what, median(seconds) * 1e3,
                *std::max_element(seconds.begin(), seconds.end()) * 1e3, target);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const GifBicimKaydi gif;
    const int reps = repsFromArgs(argc, argv, 7);
    DemoOptions demo;
    // Only 500 stocks, since this bench loads notices rather than the catalogue.
    demo.stocks = 500;
    demo.announcements = argValue(argc, argv, "--announcements", QStringLiteral("30")).toInt();
    // The default 2097152 is 2 x 1024 x 1024 bytes, the 2 MB banner.
    demo.bottomBannerBytes = argValue(argc, argv, "--banner-bytes", QStringLiteral("2097152")).toInt();
    QTemporaryDir dir;
    ServerProcess server;
    if (!startDemoServer(server, demo, dir, QStringLiteral("notices.sqlite"), argValue(argc, argv, "--db", {})))
        return 1;

    Yapilandirma config;
    config.GenelSunucu = QStringLiteral("127.0.0.1");
    config.port = QString::number(server.port);
    config.sunucuParmakIzi = server.fingerprint;
    TForm1 form(config);
    // Host, port and the server's fingerprint trust are put on the form's connection before the
    // login, which uses them.
    form.bagc().SetParam(QStringLiteral("HostName"), config.GenelSunucu);
    form.bagc().SetParam(QStringLiteral("Port"), config.port);
    config.SunucuyaGuven(form.bagc());
    server.logIn(form.bagc());
    // The session is the demo dealer BAYI (sirano 1, account 1001, type 0), the same dealer the
    // other benches price for.
    form.sbilgi().SetSirano(1);
    form.sbilgi().SetADI(QStringLiteral("BAYI"));
    form.sbilgi().SetCARINO(1001);
    form.sbilgi().SetMusteriTipi(0);
    DuyurulariBagla(form, nullptr);
    form.resize(1400, 900);
    form.show();

    std::vector<double> refreshT, refreshStall;
    // This loop runs reps+1 times. The first run is a warm-up and is dropped at the continue.
    for (int i = 0; i < reps + 1; ++i) {
        double stall = 0;
        // t is the time until Yenileme::bitti after GeriBildirimAlQue starts the refresh, and
        // stall receives the stall measured meanwhile.
        const double t = untilSignal(form.yenileme(), &Yenileme::bitti, [&] { form.GeriBildirimAlQue(); }, &stall);
        // The repaint comes after the measurement, so refresh times exclude it.
        form.repaint();
        closeAds();
        if (i == 0)
            continue; // warm-up
        refreshT.push_back(t);
        refreshStall.push_back(stall);
    }
    std::printf("refresh: bottom banner %d bytes shown at %d px, %d runs\n", demo.bottomBannerBytes,
                form.RealTimeMarquee1->height(), reps);
    print("a refresh, start to end", refreshT);
    print("longest window-thread stall", refreshStall, "  target < 50");

    // The announcements view uses the form's logged-in connection.
    DuyuruGorunumu duyurular(form.bagc(), nullptr);
    duyurular.resize(1280, 800);
    duyurular.show();
    std::vector<double> tabT, tabStall;
    for (int i = 0; i < reps + 1; ++i) {
        double stall = 0;
        // Unlike the refresh, this clock is read after the viewport repaint, so the tab's time
        // includes painting the pictures. The return value of untilSignal is not used.
        QElapsedTimer t;
        t.start();
        untilSignal(&duyurular, &DuyuruGorunumu::yuklendi, [&] { duyurular.yukle(); }, &stall);
        duyurular.view()->viewport()->repaint();
        if (i == 0)
            continue;
        tabT.push_back(double(t.nsecsElapsed()) / 1e9);
        tabStall.push_back(stall);
    }
    // The count printed comes from the model after the last load.
    std::printf("announcements tab: %d announcements, %d runs\n", duyurular.model()->rowCount(), reps);
    print("load to the pictures painted", tabT);
    print("longest window-thread stall", tabStall, "  target < 50");
    return 0;
}
