// The stock search as the dealer sees it: Enter in the main window's search box to the
// stock list re-attached and painted, for a text that matches about 20,000 of 100,000
// stocks, with the server's own time for the call; replies plain and compressed, side by
// side in one run, over loopback or a simulated dealer's line (--line MBIT/RTT_MS); the
// longest stall of the window thread meanwhile. And on loopback a basket of 500 lines:
// load, totals, "Hepsini Seç".
//
//   bench_stocklist [--reps N] [--stocks N] [--text TEXT] [--db PATH] [--line 20/40]

#include "benchserver.h"
#include "benchutil.h"
#include "dealerline.h"
#include "errors.h"
#include "database.h"
#include "demodata.h"
#include "frame.h"
#include "katalogbaglantisi.h"
#include "listgrid.h"
#include "methodcatalog.h"
#include "recordjson.h"
#include "replycoding.h"
#include "records.h"
#include "resimbicimleri.h"
#include "rpcmessage.h"
#include "sepetgorunumu.h"
#include "stallprobe.h"
#include "stoklistesi.h"
#include "tform1.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>

using namespace bench;

namespace {

constexpr int bayiSirano = 1; // the demo login BAYI and its account
constexpr int bayiCarino = 1001;

TSonucBilgisi oturum()
{
    TSonucBilgisi s;
    s.SetSirano(bayiSirano);
    s.SetADI(QStringLiteral("BAYI"));
    s.SetCARINO(bayiCarino);
    s.SetMusteriTipi(0);
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const GifBicimKaydi gif;
    const int reps = repsFromArgs(argc, argv, 7);
    const QString text = argValue(argc, argv, "--text", QStringLiteral("FORD"));
    DemoOptions demo;
    demo.stocks = argValue(argc, argv, "--stocks", QStringLiteral("100000")).toInt();
    QTemporaryDir dir;
    const QString db =
        argValue(argc, argv, "--db", dir.filePath(QStringLiteral("stocklist.sqlite")));
    if (const QString error = prepareDemoDatabase(db, demo); !error.isEmpty()) {
        std::fprintf(stderr, "bench_stocklist: %s\n", qPrintable(error));
        return 1;
    }
    QString lineError;
    const std::optional<LineShape> shape = lineFromArgs(argc, argv, &lineError);
    if (!lineError.isEmpty()) {
        std::fprintf(stderr, "bench_stocklist: %s\n", qPrintable(lineError));
        return 64;
    }
    ServerProcess server;
    if (!server.start(db))
        return 1;
    std::optional<DealerLine> line;
    if (shape)
        line.emplace(*shape, server.port);
    const QString port = QString::number(line ? line->port() : server.port);
    const QString compressed = coding::supported().join(u',');

    // The reply's bytes on the wire, plain and compressed.
    qsizetype replyBytes = 0, compressedBytes = 0;
    for (const QString &codings : {QString(), compressed}) {
        TSQLConnection con;
        con.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        con.SetParam(QStringLiteral("Port"), port);
        con.SetParam(QStringLiteral("Codings"), codings);
        server.logIn(con);
        con.Open();
        const QByteArray request =
            rpc::encodeCall(methodInfo(MethodId::TrelvanStokAraGetir),
                            {text, QString::fromUtf8(recordToJson(oturum()))});
        con.Exchange(request);
        (codings.isEmpty() ? replyBytes : compressedBytes) = con.LastExchange().received;
        (void)server.nextLoggedCall(QStringLiteral("TrelvanStokAraGetir"));
    }

    Yapilandirma config;
    config.GenelSunucu = config.YerelSunucu = QStringLiteral("127.0.0.1");
    config.port = port;
    TForm1 form(config);
    form.bagc().SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    form.bagc().SetParam(QStringLiteral("Port"), config.port);
    server.logIn(form.bagc());
    form.sbilgi().Kopyala(oturum());
    StokListesi *list = KatalogBagla(form, {});
    form.resize(1280, 900);
    form.show();

    // Enter to painted with the client's connections offering codings (empty: plain).
    struct Runs
    {
        std::vector<double> enterToPaint, serverTime, stalls;
    };
    int rows = 0;
    const auto search = [&](const QString &codings, Runs *runs) {
        form.bagc().SetParam(QStringLiteral("Codings"), codings);
        list->Bosalt();
        form.araedit->setText(text);
        double stall = 0;
        QElapsedTimer t;
        t.start();
        bool failed = false;
        auto note =
            QObject::connect(list, &StokListesi::aramaBitti, [&failed](bool f) { failed = f; });
        untilSignal(
            list, &StokListesi::aramaBitti, [&] { form.arabuton->click(); }, &stall);
        QObject::disconnect(note);
        if (failed)
            throw ConnectionError(QStringLiteral("the search failed"));
        form.repaint(); // painted, not only scheduled
        const double total = double(t.nsecsElapsed()) / 1e9;
        const auto logged = server.nextLoggedCall(QStringLiteral("TrelvanStokAraGetir"));
        if (!logged)
            throw ConnectionError(QStringLiteral("no server log line:\n") + server.log().right(1500));
        rows = list->grid()->visibleRowCount();
        if (!runs)
            return; // warm-up
        runs->enterToPaint.push_back(total);
        runs->serverTime.push_back(*logged);
        runs->stalls.push_back(stall);
    };
    Runs plain, coded;
    try {
        search(QString(), nullptr);
        search(compressed, nullptr);
        // Interleaved, so a burst of load from elsewhere hits both alike.
        for (int i = 0; i < reps; ++i) {
            search(QString(), &plain);
            search(compressed, &coded);
        }
    } catch (const TrelvanError &e) {
        std::fprintf(stderr, "bench_stocklist: %s\n", qPrintable(e.message()));
        return 1;
    }
    const auto ms = [](const std::vector<double> &v) { return median(v) * 1e3; };
    std::printf("search \"%s\": %d rows, reply %.2f MB plain, %.2f MB compressed; %s; %d runs each\n",
                qPrintable(text), rows, double(replyBytes) / 1e6, double(compressedBytes) / 1e6,
                shape ? qPrintable(shape->text()) : "loopback", reps);
    for (const auto &[name, r] : {std::pair{"plain", &plain}, std::pair{"compressed", &coded}}) {
        std::printf("  %-10s Enter to list painted          %9.1f ms  (p90 %.1f)\n", name,
                    ms(r->enterToPaint), percentile(r->enterToPaint, 90) * 1e3);
        std::printf("  %-10s server's own time (its log)    %9.1f ms\n", name, ms(r->serverTime));
        std::printf("  %-10s longest window-thread stall    %9.1f ms  (max %.1f; target < 50)\n", name,
                    ms(r->stalls), *std::max_element(r->stalls.begin(), r->stalls.end()) * 1e3);
    }
    std::printf("  compressed / plain                          %9.2f x\n",
                median(coded.enterToPaint) / median(plain.enterToPaint));
    if (shape) {
        // What the line allows at best: the server's time, the bytes at the line's rate and
        // one round trip for the call.
        const double bound = median(coded.serverTime) +
                             double(compressedBytes) * 8 / (shape->megabitsPerSecond * 1e6) +
                             shape->roundTripMs / 1e3;
        std::printf("  line bound: server + bytes / rate + RTT    %9.1f ms\n", bound * 1e3);
        std::printf("  compressed / line bound                     %9.2f x   (target <= 1.25)\n",
                    median(coded.enterToPaint) / bound);
        std::printf("  plain / compressed                          %9.2f x   (target >= 3)\n",
                    median(plain.enterToPaint) / median(coded.enterToPaint));
    }

    // A basket of 500 lines, on loopback only: over a line its 1,500 calls take minutes and
    // say nothing new.
    if (shape)
        return 0;
    {
        TSQLConnection con;
        con.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        con.SetParam(QStringLiteral("Port"), config.port);
        server.logIn(con);
        con.Open();
        TServerMethods1Client client(&con, false);
        auto kopya = [] {
            auto k = std::make_unique<TSonucBilgisi>();
            k->Kopyala(oturum());
            return k;
        };
        client.SepetHepsiniSil(kopya());
        const DataTable found = list->stok();
        auto value = [&found](int row, QStringView name) {
            return found.toDouble(row % found.rowCount(), found.indexOf(name));
        };
        // At the dealer's own prices, as the list shows them: the server takes no better.
        for (int r = 0; r < 500; ++r)
            client.SepetEkle2(kopya(), bayiCarino, int(value(r, u"STOK_STOKNO")), QString(),
                              QString(), 1 + r % 5, int(value(r, u"KDV")), value(r, u"FIYAT"),
                              value(r, u"IND1"), bayiSirano, 0, value(r, u"IND2"),
                              value(r, u"IND3"), value(r, u"IND4"));
    }
    SepetGorunumu basket(form.bagc(), form.sbilgi());
    basket.resize(1280, 700);
    basket.show();
    const auto load = timeRuns(reps, [&] { basket.SepetYukle(); });
    const auto totals = timeRuns(reps, [&] { basket.SepetToplamHesapla(); });
    const auto all = timeRuns(3, [&] { basket.Button4Click(); });
    std::printf("basket of %d lines\n", basket.sepet().rowCount());
    std::printf("  load (SepetYukle)                        %9.1f ms\n", median(load) * 1e3);
    std::printf("  totals (SepetToplamHesapla)              %9.3f ms\n", median(totals) * 1e3);
    std::printf("  \"Hepsini Seç\" (one call per line)       %9.1f ms\n", median(all) * 1e3);
    return 0;
}
