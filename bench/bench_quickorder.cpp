// Quick order as the dealer meets it: a list of 500 part codes (barcodes of the catalogue)
// pasted into the window, looked up against 100,000 stocks with several searches in flight,
// then sent into the basket; the time of each and the longest stall of the window thread.
//
//   bench_quickorder [--reps N] [--stocks N] [--lines N] [--db PATH]

#include "benchserver.h"
#include "benchutil.h"
#include "demoserver.h"
#include "hizlisatirlar.h"
#include "hizlisiparis.h"
#include "records.h"
#include "stallprobe.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

using namespace bench;

namespace {

// Builds the demo dealer's session: row 1, name BAYI, account 1001, customer type 0. The same
// account number 1001 is the one whose basket is read back after each send.
TSonucBilgisi oturum()
{
    TSonucBilgisi s;
    s.SetSirano(1); // the demo login BAYI and its account
    s.SetADI(QStringLiteral("BAYI"));
    s.SetCARINO(1001);
    s.SetMusteriTipi(0);
    return s;
}

// Each call below that takes a session is handed its own heap record, filled by Kopyala from a
// fresh oturum(), because the call takes the pointer.
std::unique_ptr<TSonucBilgisi> kopya()
{
    auto k = std::make_unique<TSonucBilgisi>();
    k->Kopyala(oturum());
    return k;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is set only when the environment names none, so a run can still
    // choose a real one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int reps = repsFromArgs(argc, argv, 3);
    const int lines = argValue(argc, argv, "--lines", QStringLiteral("500")).toInt();
    DemoOptions demo;
    demo.stocks = argValue(argc, argv, "--stocks", QStringLiteral("100000")).toInt();
    QTemporaryDir dir;
    ServerProcess server;
    if (!startDemoServer(server, demo, dir, QStringLiteral("quick.sqlite"),
                         argValue(argc, argv, "--db", {})))
        return 1;
    // The connection outlives both the client and every HizliSiparis built on it in the loop,
    // since each of them works through it.
    auto bagc = std::make_unique<TSQLConnection>();
    bagc->SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    bagc->SetParam(QStringLiteral("Port"), QString::number(server.port));
    server.logIn(*bagc);
    bagc->Open();
    TServerMethods1Client client(bagc.get(), false);

    // Barcodes spread over a broad answer: each names one stock.
    const DataTable genis = client.TrelvanStokAraGetir(QStringLiteral("FORD"), kopya());
    const int barkod = genis.indexOf(u"BARKOD");
    QString liste;
    QSet<QString> alinan;
    // The step spreads the picks over the whole answer. For example, 20,000 rows and 500 lines
    // give a step of 40: rows 0, 40, 80 and so on. qMax keeps the step at 1 when there are fewer
    // rows than lines, since 0 would never advance the loop.
    const int adim = qMax(1, genis.rowCount() / lines);
    // The loop ends at the last row or after `lines` distinct codes. The list can therefore be
    // shorter than asked, which is why the count printed is the size of alinan.
    for (int r = 0; r < genis.rowCount() && alinan.size() < lines; r += adim) {
        const QString kod = genis.displayText(r, barkod);
        // Codes shorter than three characters, and codes already taken, are skipped, so each line
        // names a different stock.
        if (kod.size() < 3 || alinan.contains(kod))
            continue;
        alinan.insert(kod);
        // Each pasted line is "code<TAB>quantity\n", with quantities cycling from 1 to 5. For
        // example, row 41 gives 1 + 41 % 5 = 2.
        liste += kod + QStringLiteral("\t%1\n").arg(1 + r % 5);
    }
    std::printf("quick order of %lld codes against %d stocks (%d searches at once)\n",
                qlonglong(alinan.size()), demo.stocks, HizliSiparis::aramaSiniri);

    TSonucBilgisi sbilgi = oturum();
    std::vector<double> cozum, cozumDurus, gonderim, gonderimDurus;
    for (int rep = 0; rep < reps; ++rep) {
        // The basket is emptied before each run, so the count read after sending covers only this
        // run's lines.
        client.SepetHepsiniSil(kopya());
        HizliSiparis p(*bagc, sbilgi);
        double durus = 0;
        double ekleme = 0;
        // cozum is the time from the paste to the cozumlendi signal, which includes the searches
        // in flight. ekleme covers only the synchronous part of metinEkle. durus receives the
        // stall reported as the longest window-thread stall.
        cozum.push_back(untilSignal(&p, &HizliSiparis::cozumlendi, [&] {
            QElapsedTimer t;
            t.start();
            p.metinEkle(liste);
            ekleme = double(t.nsecsElapsed()) / 1e6;
        }, &durus));
        std::printf("  pasting took %.1f ms of the window thread\n", ekleme);
        cozumDurus.push_back(durus);
        int bulunan = 0;
        // Only rows whose state is Bulundu count as resolved; the rest are shown against the
        // total.
        for (int r = 0; r < p.satirlar()->satirSayisi(); ++r)
            bulunan += p.satirlar()->satir(r).durum == HizliSatir::Bulundu;
        // The same durus is reused and overwritten for the send, after its resolve value was
        // stored.
        gonderim.push_back(untilSignal(&p, &HizliSiparis::gonderildi, [&] { p.SepeteEkle(); }, &durus));
        gonderimDurus.push_back(durus);
        const int sepette = client.SepetVer2(1001).rowCount();
        std::printf("  run %d: resolved %d of %d in %.2f s, sent %d lines in %.2f s\n", rep + 1,
                    bulunan, p.satirlar()->satirSayisi(), cozum.back(), sepette, gonderim.back());
    }
    // Stalls are multiplied by 1e3 to print milliseconds. The longest of all runs is reported, not
    // the median, against fixed targets of 10 s and 50 ms.
    std::printf("resolve: median %.2f s (target 10), longest window-thread stall %.0f ms (target 50)\n",
                median(cozum), *std::max_element(cozumDurus.begin(), cozumDurus.end()) * 1e3);
    std::printf("send:    median %.2f s (target 10), longest window-thread stall %.0f ms (target 50)\n",
                median(gonderim), *std::max_element(gonderimDurus.begin(), gonderimDurus.end()) * 1e3);
    return 0;
}
