// The dealer's account statement at 50,000 movements and a 20 MB document: the tab
// "Cari Ekstre" from its load to the rows painted (the running balance computed on the
// worker in one pass), the longest window-thread stall meanwhile and the balance's own
// time; then the big card receipt fetched, stored and opened, with the memory it took at
// its peak against the document's size.
//
//   bench_statement [--reps N] [--movements N] [--receipt-mb N] [--db PATH]

#include "belgealac.h"
#include "benchutil.h"
#include "cariekstre.h"
#include "database.h"
#include "datasethelpers.h"
#include "demodata.h"
#include "ekstrehesabi.h"
#include "platform.h"
#include "records.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"
#include "viewload.h"

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstring>

using namespace bench;

namespace {

// Resident memory now and at its peak since the last reset, in bytes (Linux).
qint64 statusBytes(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key))).trimmed().split(' ').value(0).toLongLong() *
                   1024;
    return -1;
}

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Opens nothing: the benchmark counts only what the client does.
class QuietPlatform final : public Platform
{
public:
    int execMessageBox(QMessageBox &) override { return 0; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    std::optional<Dates> pickDates(QWidget *, bool, QDate, QDate) override { return {}; }
    bool openUrl(const QUrl &) override { return true; }
    bool startProgram(const QString &, const QStringList &) override { return true; }
    void exitProcess(int) override {}
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int reps = repsFromArgs(argc, argv, 7);
    DemoOptions demo;
    demo.statementMovements = argValue(argc, argv, "--movements", QStringLiteral("50000")).toInt();
    demo.largeReceiptMb = argValue(argc, argv, "--receipt-mb", QStringLiteral("20")).toInt();
    QTemporaryDir dir;
    const QString db =
        argValue(argc, argv, "--db", dir.filePath(QStringLiteral("statement.sqlite")));
    if (const QString error = prepareDemoDatabase(db, demo); !error.isEmpty()) {
        std::fprintf(stderr, "bench_statement: %s\n", qPrintable(error));
        return 1;
    }
    ServerProcess server;
    if (!server.start(db, bench::serverTlsArgs(argc, argv)))
        return 1;
    TSQLConnection bagc;
    bagc.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    bagc.SetParam(QStringLiteral("Port"), QString::number(server.port));
    server.logIn(bagc);
    TSonucBilgisi bayi;
    bayi.SetSirano(1);
    bayi.SetADI(QStringLiteral("BAYI"));
    bayi.SetCARINO(1001);

    {
        CariEkstre tab(bagc, bayi, nullptr);
        tab.resize(1280, 800);
        tab.show();
        const Yukleme y = yuklemeleriOlc(
            reps, &tab, &CariEkstre::yuklendi, [&] { tab.sccariekstreShow(); }, server,
            QStringLiteral("CariEkstreVer"));
        std::printf("statement: %d movements, %d runs\n", tab.ekstre().rowCount(), reps);
        yuklemeYaz(y);

        // The balance alone, on a copy: twice the rows should take twice the time.
        DataTable kopya = tab.ekstre();
        const auto bir = timeRuns(reps, [&] { BakiyeHesapla(kopya); });
        DataTable iki = kopya;
        for (int r = 0; r < kopya.rowCount(); ++r) {
            QVariantList row;
            for (int c = 0; c < kopya.columnCount(); ++c)
                row << kopya.value(r, c);
            iki.appendRow(row);
        }
        const auto ikiKat = timeRuns(reps, [&] { BakiyeHesapla(iki); });
        report("running balance (worker)", bir);
        std::printf("  %-44s %8.2f x\n", "the same at twice the rows",
                    median(ikiKat) / median(bir));
    }

    // The big receipt: fetched, stored, opened.
    QuietPlatform quiet;
    Platform::install(&quiet);
    // The documents folder of this run: the system's comes from the user's XDG folders.
    QTemporaryDir belgeler;
    {
        QFile dirs(belgeler.filePath(QStringLiteral("user-dirs.dirs")));
        dirs.open(QIODevice::WriteOnly);
        dirs.write("XDG_DOCUMENTS_DIR=\"" + belgeler.path().toLocal8Bit() + "/Belgeler\"\n");
        qputenv("XDG_CONFIG_HOME", belgeler.path().toLocal8Bit());
    }
    int sirano = 0;
    sirano = argValue(argc, argv, "--receipt", QString()).toInt();
    if (sirano <= 0) {
        // The newest card receipt of the account carries the scan.
        QSqlDatabase sql =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("b"));
        sql.setDatabaseName(db);
        sql.open();
        QSqlQuery q(sql);
        q.exec(QStringLiteral("SELECT deger FROM ayarlar WHERE anahtar = 'slipgoruntusu'"));
        if (q.next())
            sirano = q.value(0).toString().section(u' ', 0, 0).toInt();
    }
    if (sirano <= 0) {
        std::fprintf(stderr, "bench_statement: no receipt with a scan\n");
        return 1;
    }
    std::vector<double> sureler, tepeler;
    qint64 boyut = 0;
    for (int i = 0; i < 3; ++i) {
        const qint64 once = statusBytes("VmRSS:");
        resetPeak();
        QElapsedTimer t;
        t.start();
        const QString yol = BelgeAlAc(bagc, QStringLiteral("sanalposodeme%1.pdf").arg(sirano),
                                      [sirano](TServerMethods1Client &c, qint64 &boy) {
                                          return c.SAnalPosPdfVer(sirano, boy);
                                      });
        sureler.push_back(double(t.nsecsElapsed()) / 1e9);
        tepeler.push_back(double(statusBytes("VmHWM:") - once));
        boyut = QFile(yol).size();
        if (yol.isEmpty()) {
            std::fprintf(stderr, "bench_statement: the receipt was not stored\n");
            return 1;
        }
    }
    std::printf("receipt %d: %.1f MB stored and opened, 3 runs\n", sirano, mb(double(boyut)));
    report("fetch, store, open", sureler);
    std::printf("  %-44s %8.1f MB  (%.2f x the document; target < 2)\n",
                "peak memory above the start", mb(median(tepeler)),
                median(tepeler) / double(boyut));
    Platform::install(nullptr);
    return 0;
}
