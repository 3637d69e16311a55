// The stock search as the dealer sees it: Enter in the main window's search box to the
// stock list re-attached and painted, for a text that matches about 20,000 of 100,000
// stocks, against the server's own time for the call plus a raw loopback transfer of the
// same reply bytes, in the same run; the longest stall of the window thread meanwhile. And
// a basket of 500 lines: load, totals, "Hepsini Seç".
//
//   bench_stocklist [--reps N] [--stocks N] [--text TEXT] [--db PATH]

#include "benchserver.h"
#include "benchutil.h"
#include "database.h"
#include "demodata.h"
#include "frame.h"
#include "katalogbaglantisi.h"
#include "listgrid.h"
#include "methodcatalog.h"
#include "recordjson.h"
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
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>
#include <thread>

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

// Seconds to move n bytes from one loopback socket to another, the writer on its own thread.
double rawTransfer(qsizetype n)
{
    QTcpServer listener;
    listener.listen(QHostAddress::LocalHost);
    const quint16 port = listener.serverPort();
    const QByteArray bytes(n, 'x');
    std::thread writer([port, &bytes] {
        QTcpSocket out;
        out.connectToHost(QHostAddress::LocalHost, port);
        if (!out.waitForConnected(5000))
            return;
        out.write(bytes);
        while (out.bytesToWrite() > 0 && out.waitForBytesWritten(5000)) {
        }
        out.waitForDisconnected(5000);
    });
    if (!listener.waitForNewConnection(5000)) {
        writer.join();
        return -1;
    }
    QTcpSocket *in = listener.nextPendingConnection();
    QElapsedTimer t;
    t.start();
    qsizetype got = 0;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    while (got < n && (in->bytesAvailable() > 0 || in->waitForReadyRead(5000)))
        got += in->read(buffer.data(), buffer.size());
    const double s = double(t.nsecsElapsed()) / 1e9;
    in->disconnectFromHost();
    writer.join();
    return got == n ? s : -1;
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
    if (const QString error = database::prepare(db, demo); !error.isEmpty()) {
        std::fprintf(stderr, "bench_stocklist: %s\n", qPrintable(error));
        return 1;
    }
    ServerProcess server;
    if (!server.start(db))
        return 1;

    // The reply's bytes, for the raw transfer.
    qsizetype replyBytes = 0;
    {
        TSQLConnection con;
        con.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        con.SetParam(QStringLiteral("Port"), QString::number(server.port));
        server.logIn(con);
        con.Open();
        const QByteArray request =
            rpc::encodeCall(methodInfo(MethodId::TrelvanStokAraGetir),
                            {text, QString::fromUtf8(recordToJson(oturum()))});
        replyBytes = con.Exchange(request).size();
        (void)server.nextLoggedCall(QStringLiteral("TrelvanStokAraGetir"));
    }

    Yapilandirma config;
    config.GenelSunucu = config.YerelSunucu = QStringLiteral("127.0.0.1");
    config.port = QString::number(server.port);
    TForm1 form(config);
    form.bagc().SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    form.bagc().SetParam(QStringLiteral("Port"), config.port);
    server.logIn(form.bagc());
    form.sbilgi().Kopyala(oturum());
    StokListesi *list = KatalogBagla(form, {});
    form.resize(1280, 900);
    form.show();

    std::vector<double> enterToPaint, serverTime, rawTime, stalls;
    int rows = 0;
    for (int i = 0; i < reps + 1; ++i) {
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
        if (failed) {
            std::fprintf(stderr, "bench_stocklist: the search failed\n");
            return 1;
        }
        form.repaint(); // painted, not only scheduled
        const double total = double(t.nsecsElapsed()) / 1e9;
        const auto logged = server.nextLoggedCall(QStringLiteral("TrelvanStokAraGetir"));
        const double raw = rawTransfer(replyBytes);
        rows = list->grid()->visibleRowCount();
        if (!logged || raw < 0) {
            std::fprintf(stderr, "bench_stocklist: %s\n%s\n",
                         !logged ? "no server log line" : "raw transfer failed",
                         qPrintable(server.log().right(1500)));
            return 1;
        }
        if (i == 0)
            continue; // warm-up
        enterToPaint.push_back(total);
        serverTime.push_back(*logged);
        rawTime.push_back(raw);
        stalls.push_back(stall);
    }
    const double floor = median(serverTime) + median(rawTime);
    std::printf("search \"%s\": %d rows, reply %.1f MB, %d runs\n", qPrintable(text), rows,
                double(replyBytes) / 1e6, int(enterToPaint.size()));
    std::printf("  Enter to list re-attached and painted   %9.1f ms\n", median(enterToPaint) * 1e3);
    std::printf("  server's own time (its log)              %9.1f ms\n", median(serverTime) * 1e3);
    std::printf("  raw loopback transfer of the reply       %9.1f ms\n", median(rawTime) * 1e3);
    std::printf("  ratio to server + raw                    %9.2f x   (target <= 1.5)\n",
                median(enterToPaint) / floor);
    std::printf("  longest window-thread stall              %9.1f ms  (max %.1f; target < 50)\n",
                median(stalls) * 1e3, *std::max_element(stalls.begin(), stalls.end()) * 1e3);

    // A basket of 500 lines.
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
