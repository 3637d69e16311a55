/*
 * Runs the import command, which checks its options, fills an imports::Options and hands that to
 * imports::run. The help text lists every kind with its key and columns, gathered from the kind
 * tables. The command installs a progress callback that draws a bar on a terminal or writes
 * occasional lines elsewhere. After the run it prints the notes and where the rejected rows went.
 * When asked, and only if the run changed something, it asks the local server to refresh its
 * clients. Finally it reports the summary counts.
 */
#include "commandline.h"
#include "commands.h"
#include "importer.h"
#include "importkinds.h"

#include <QElapsedTimer>

#include <cstdio>
#include <unistd.h>

namespace {

// Lists the table kinds, then each document kind's header, then the receipts, pictures, balances
// and order-state kinds. A required field is marked with a star, so a required field code shows as
// "code*".
QString kindsHelp()
{
    QString text = QStringLiteral("KIND is one of, in the order a new database is best filled:\n");
    QList<const imports::KindSpec *> kinds;
    for (const imports::KindSpec &k : imports::tableKinds())
        kinds << &k;
    for (const imports::DocumentSpec &d : imports::documentKinds())
        kinds << &d.header;
    kinds << &imports::receiptsKind() << &imports::picturesKind() << &imports::balancesKind().header
          << &imports::orderStatesKind();
    for (const imports::KindSpec *kind : kinds) {
        const imports::KindSpec &k = *kind;
        QStringList fields;
        for (const imports::FieldSpec &f : k.fields)
            fields << QLatin1StringView(f.name) + (f.required ? QStringLiteral("*") : QString());
        // One line per kind: its name, description in parentheses, key field and comma-joined
        // columns.
        text += QStringLiteral("  %1 (%2), key %3; columns: %4\n")
                    .arg(QLatin1StringView(k.name), QLatin1StringView(k.description), QLatin1StringView(k.keyField),
                         fields.join(QStringLiteral(", ")));
    }
    return text + QStringLiteral("(* required). docs/import.md tells each kind.");
}

} // namespace

int runImportCommand(const QStringList &words)
{
    admin::CommandLine line(
        QStringLiteral("import"),
        QStringLiteral("Imports an ERP export (CSV: UTF-8 or Windows-1254, separated by ; , or tab; or an XLSX sheet) into the "
                       "database, "
                       "upserting each row by the ERP's key. The whole file is checked first and imported in one "
                       "transaction, or not at all; rejected rows go to FILE.rejected.csv with their line, column and "
                       "reason, to be fixed and imported again.\n") +
            kindsHelp());
    line.addPositional(QStringLiteral("KIND"), QStringLiteral("What the file holds."));
    line.addPositional(QStringLiteral("FILE"), QStringLiteral("The file."));
    const QCommandLineOption dryOpt(QStringLiteral("dry-run"),
                                    QStringLiteral("Only say what would change (row by row with --report); change "
                                                   "nothing."));
    const QCommandLineOption fullOpt(QStringLiteral("full"),
                                     QStringLiteral("The file lists everything of its kind: what it no longer lists is "
                                                    "deactivated (never deleted)."));
    const QCommandLineOption deltaOpt(QStringLiteral("delta"),
                                      QStringLiteral("The file lists changes only and is number SEQ of its kind: one "
                                                     "not above the last imported is refused."),
                                      QStringLiteral("SEQ"));
    const QCommandLineOption keepOpt(QStringLiteral("keep-good"),
                                     QStringLiteral("Import the good rows even when others are rejected."));
    const QCommandLineOption forceOpt(QStringLiteral("force"),
                                      QStringLiteral("Let a full file deactivate more than --max-deactivate."));
    const QCommandLineOption maxOpt(QStringLiteral("max-deactivate"),
                                    QStringLiteral("The share of a table a full file may deactivate without --force, "
                                                   "in percent (default 10)."),
                                    QStringLiteral("PCT"), QStringLiteral("10"));
    const QCommandLineOption mappingOpt(QStringLiteral("mapping"),
                                        QStringLiteral("A file of \"file column = field\" lines, for headers that are "
                                                       "not the default column names."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption reportOpt(QStringLiteral("report"),
                                       QStringLiteral("Write the plan as CSV: each row's action, each changed field "
                                                      "before and after."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption rejectsOpt(QStringLiteral("rejects"),
                                        QStringLiteral("Where rejected rows go (default FILE.rejected.csv)."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption decimalOpt(QStringLiteral("decimal"),
                                        QStringLiteral("The file's decimal sign, comma or point, where a number alone "
                                                       "cannot tell (\"1.234\")."),
                                        QStringLiteral("SIGN"));
    const QCommandLineOption sheetOpt(QStringLiteral("sheet"), QStringLiteral("The sheet of an XLSX workbook."),
                                      QStringLiteral("NAME"));
    const QCommandLineOption notifyOpt(QStringLiteral("notify"),
                                       QStringLiteral("Once imported, have the server of this database on this machine "
                                                      "(the port of --config, else 9090) tell its clients to refresh "
                                                      "now; without it they see the change at their next refresh."));
    const QCommandLineOption memoryOpt(QStringLiteral("memory"),
                                       QStringLiteral("The memory the plan of the rows may take before it goes to "
                                                      "temporary files, in MB (default 256)."),
                                       QStringLiteral("MB"), QStringLiteral("256"));
    for (const QCommandLineOption &o : {memoryOpt, notifyOpt, dryOpt, fullOpt, deltaOpt, keepOpt, forceOpt, maxOpt, mappingOpt, reportOpt,
                                        rejectsOpt, decimalOpt, sheetOpt})
        line.addOption(o);
    if (const auto done = line.parse(words))
        return *done;
    return admin::runGuarded(QStringLiteral("import"), [&] {
        const QCommandLineParser &p = line.parser();
        imports::Options o;
        o.kind = line.positionalAt(0, QStringLiteral("the KIND"));
        o.file = line.positionalAt(1, QStringLiteral("the FILE"));
        // A third positional is refused rather than ignored.
        if (line.positional().size() > 2)
            throw admin::UsageError(QStringLiteral("one KIND and one FILE"));
        // The kind is checked before any file is read, and the message lists the valid names.
        if (!imports::kindNames().contains(o.kind))
            throw admin::UsageError(QStringLiteral("no kind %1 (one of: %2)")
                                        .arg(o.kind, imports::kindNames().join(QStringLiteral(", "))));
        if (p.isSet(fullOpt) && p.isSet(deltaOpt))
            throw admin::UsageError(QStringLiteral("a file is --full or --delta, not both"));
        if (p.isSet(fullOpt))
            o.mode = imports::Mode::Full;
        if (p.isSet(deltaOpt)) {
            bool ok = false;
            // The sequence must parse and be at least 1, so "0" or "x" are refused.
            o.sequence = p.value(deltaOpt).toLongLong(&ok);
            if (!ok || o.sequence < 1)
                throw admin::UsageError(QStringLiteral("--delta takes the file's sequence number, 1 or more"));
            o.mode = imports::Mode::Delta;
        }
        bool ok = false;
        // The percentage becomes a share: the default 10 is stored as 0.1, and values outside 0 to
        // 100 are refused.
        const double share = p.value(maxOpt).toDouble(&ok);
        if (!ok || share < 0 || share > 100)
            throw admin::UsageError(QStringLiteral("--max-deactivate takes a percentage"));
        o.maxDeactivateShare = share / 100;
        // Without --decimal, o.decimal keeps whatever value Options starts with.
        if (p.isSet(decimalOpt)) {
            const QString d = p.value(decimalOpt);
            if (d != QLatin1String("comma") && d != QLatin1String("point"))
                throw admin::UsageError(QStringLiteral("--decimal takes comma or point"));
            o.decimal = d == QLatin1String("comma") ? imports::Decimal::Comma : imports::Decimal::Point;
        }
        // Megabytes become bytes by shifting left 20: the default 256 gives 268,435,456.
        const qint64 memory = p.value(memoryOpt).toLongLong(&ok);
        if (!ok || memory < 1)
            throw admin::UsageError(QStringLiteral("--memory takes megabytes, 1 or more"));
        o.memoryLimit = memory << 20;
        o.dryRun = p.isSet(dryOpt);
        o.keepGood = p.isSet(keepOpt);
        o.force = p.isSet(forceOpt);
        o.mappingFile = p.value(mappingOpt);
        o.reportFile = p.value(reportOpt);
        o.rejectsFile = p.value(rejectsOpt);
        o.sheet = p.value(sheetOpt);
        o.who = admin::CommandLine::who();
        // A bar on a terminal; a line per phase in a pipe or the journal.
        const bool terminal = ::isatty(STDERR_FILENO) == 1;
        QElapsedTimer clock;
        clock.start();
        QString printedPhase;
        qint64 lastLineMs = 0;
        // The callback refers to clock, printedPhase and lastLineMs by reference; these live until
        // imports::run returns within this lambda.
        o.progress = [&](const QString &phase, qint64 rows, double done) {
            // Elapsed time is floored at 1 ms, so the rows-per-second division never divides by
            // zero.
            const double seconds = qMax(0.001, clock.elapsed() / 1000.0);
            if (terminal) {
                // The fraction done fills a 30-cell bar: done 0.5 draws 15 '#' and 15 spaces and
                // shows 50%. The leading \r redraws the same terminal line each time.
                const int filled = int(done * 30);
                std::fprintf(stderr, "\r%-10s [%s%s] %3d%%  %lld rows  %.0f rows/s   ", qPrintable(phase),
                             QByteArray(filled, '#').constData(), QByteArray(30 - filled, ' ').constData(),
                             int(done * 100), static_cast<long long>(rows), double(rows) / seconds);
                std::fflush(stderr);
            } else if (clock.elapsed() >= 1000 && (phase != printedPhase || clock.elapsed() - lastLineMs >= 10000)) {
                // A quick import says nothing on the way; a long one a line a phase, and every 10 s.
                std::fprintf(stderr, "%s: %lld rows after %.1f s\n", qPrintable(phase), static_cast<long long>(rows),
                             seconds);
                lastLineMs = clock.elapsed();
                printedPhase = phase;
            }
        };
        imports::Summary summary;
        // A failing run still ends the progress line before the error is rethrown, so the error
        // message does not land on the bar.
        try {
            summary = imports::run(line.db(), o);
        } catch (...) {
            if (terminal)
                std::fprintf(stderr, "\n");
            throw;
        }
        if (terminal)
            std::fprintf(stderr, "\n");
        for (const QString &note : summary.notes)
            std::fprintf(stderr, "note: %s\n", qPrintable(note));
        if (!summary.rejectsFile.isEmpty())
            std::fprintf(stderr, "rejected rows: %s\n", qPrintable(summary.rejectsFile));
        // Stays an empty QVariant when notification was not asked for, not needed, or failed, and
        // the report carries it as such.
        QVariant notified; // how many clients, when asked to
        // No notification is sent for a run that was not applied or that created, updated and
        // deactivated nothing.
        if (p.isSet(notifyOpt) && summary.applied && summary.created + summary.updated + summary.deactivated > 0) {
            // The import stands whatever the notification does: the clients see it later.
            try {
                const admin::NotifyResult result = admin::notifyServer(line.server(), QStringLiteral("refresh"));
                notified = result.notified;
                std::fprintf(stderr, "notified %d of %d registered clients\n", result.notified, result.channels);
            } catch (const TrelvanError &e) {
                std::fprintf(stderr, "imported, but the clients were not notified (they see it at their next "
                                     "refresh): %s\n", qPrintable(e.message()));
            }
        }
        line.report(imports::describe(o.kind, summary, o.dryRun),
                    {{QStringLiteral("kind"), o.kind},
                     {QStringLiteral("read"), summary.read},
                     {QStringLiteral("created"), summary.created},
                     {QStringLiteral("updated"), summary.updated},
                     {QStringLiteral("unchanged"), summary.unchanged},
                     {QStringLiteral("deactivated"), summary.deactivated},
                     {QStringLiteral("rejected"), summary.rejected},
                     {QStringLiteral("applied"), summary.applied},
                     {QStringLiteral("rejectsFile"), summary.rejectsFile},
                     {QStringLiteral("notified"), notified}});
        return admin::exitDone;
    });
}
