/*
 * Runs the export-orders command, which delivers dealers' orders to the ERP and records the ERP's
 * answers through the outbox functions in the database. Parsing allows at most one of
 * --unacknowledged, --ack, --reject and --resend; each of these does its own job and returns
 * before any export. A plain export first records the answers found in DIR/done, then tidies DIR,
 * then asks the outbox for due orders. It writes each due order as its own file or prints them
 * all. Only then, in one transaction, does it mark the delivered orders sent and audit the export.
 */
#include "audit.h"
#include "commandline.h"
#include "commands.h"
#include "orderoutbox.h"
#include "sqlsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>

namespace {

// Accepts only a positive whole number, so "0", "-3" or "12a" throw a UsageError; inside the --ack
// loop that throw leaves before tx.commit() is reached.
qint64 orderNumber(const QString &text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok || n <= 0)
        throw admin::UsageError(QStringLiteral("%1 is not an order number").arg(text));
    return n;
}

// The ERP's answers left in DIR/done: a delivered file moved there (siparis-N.csv or .json)
// or siparis-N.ok holding the ERP's order number accepts N; siparis-N.red holding the reason
// rejects it. Answers already recorded change nothing. Returns how many were recorded.
int readAnswers(QSqlDatabase db, const QString &doneFolder, const QString &who)
{
    // Group 1 is N and group 2 the kind of answer; files with other names in done are skipped.
    static const QRegularExpression name(QStringLiteral("^siparis-(\\d+)\\.(csv|json|ok|red)$"));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    int recorded = 0;
    WriteTransaction tx(db);
    // QDir::Files leaves out folders, and QDir::Name gives each run the same order.
    for (const QFileInfo &file : QDir(doneFolder).entryInfoList(QDir::Files, QDir::Name)) {
        const auto m = name.match(file.fileName());
        if (!m.hasMatch())
            continue;
        const qint64 number = m.captured(1).toLongLong();
        const QString kind = m.captured(2);
        // An empty state means the outbox has no order N, so the file only earns a note and
        // nothing is written.
        const QString state = outbox::stateOf(db, number);
        if (state.isEmpty()) {
            std::fprintf(stderr, "note: %s answers order %lld, which is not in the outbox\n",
                         qPrintable(file.fileName()), static_cast<long long>(number));
            continue;
        }
        // Orders already in state kabul or red are skipped, so an answer file left in done is not
        // recorded or audited twice on later runs.
        if (state == QLatin1String("kabul") || state == QLatin1String("red"))
            continue;
        // Text is read only for .ok and .red, capped at 4096 bytes and trimmed; if the file cannot
        // be opened, the text stays empty and a rejection is recorded with an empty reason.
        QString text;
        if (kind == QLatin1String("ok") || kind == QLatin1String("red")) {
            QFile f(file.filePath());
            if (f.open(QIODevice::ReadOnly))
                text = QString::fromUtf8(f.read(4096)).trimmed();
        }
        if (kind == QLatin1String("red")) {
            outbox::reject(db, number, text, now);
            audit::record(db, who, QStringLiteral("order-reject"), QString::number(number),
                          {{QStringLiteral("reason"), text}, {QStringLiteral("from"), file.fileName()}});
        } else {
            // Only the first line of a .ok file is taken as the ERP number: "A-77\nnote" gives
            // "A-77". A moved .csv or .json accepts with no ERP number, while the audit keeps the
            // whole text.
            outbox::accept(db, number, kind == QLatin1String("ok") ? text.section(u'\n', 0, 0) : QString(), now);
            audit::record(db, who, QStringLiteral("order-accept"), QString::number(number),
                          {{QStringLiteral("erpNumber"), text}, {QStringLiteral("from"), file.fileName()}});
        }
        // Counts only the answers recorded in this call, not files skipped above.
        ++recorded;
    }
    // All answers of one run are committed together; a throw before this line leaves commit
    // unreached.
    tx.commit();
    return recorded;
}

// The outbox folder holds what the ERP has yet to acknowledge: files of acknowledged orders
// go. Returns how many.
int tidy(QSqlDatabase db, const QString &folder)
{
    // Only order files are considered; the .ok and .red answers are matched in done, not here.
    static const QRegularExpression name(QStringLiteral("^siparis-(\\d+)\\.(csv|json)$"));
    int removed = 0;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        const auto m = name.match(file.fileName());
        if (!m.hasMatch())
            continue;
        const QString state = outbox::stateOf(db, m.captured(1).toLongLong());
        // A file leaves only when its order is answered (kabul or red) and the removal succeeds,
        // so pending orders and orders unknown to the outbox keep their files for the ERP.
        if ((state == QLatin1String("kabul") || state == QLatin1String("red")) && QFile::remove(file.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace

int runExportCommand(const QStringList &words)
{
    admin::CommandLine line(
        QStringLiteral("export-orders"),
        QStringLiteral(
            "Delivers the dealers' orders to the ERP, exactly once as far as the ERP is concerned: every order is "
            "delivered, and again under the same order number (siparisno) until the ERP acknowledges it, never "
            "after. With --outbox DIR each order is one file written whole into DIR (siparis-N.csv or .json); the "
            "ERP acknowledges by moving it to DIR/done, or by a file DIR/done/siparis-N.ok holding its own order "
            "number (siparis-N.red holding a reason rejects); the files of acknowledged orders then leave DIR. Without "
            "--outbox the orders are printed. An order is marked sent only once it is delivered whole."));
    const QCommandLineOption formatOpt(QStringLiteral("format"), QStringLiteral("csv (default) or json."),
                                       QStringLiteral("FORMAT"), QStringLiteral("csv"));
    const QCommandLineOption outboxOpt(QStringLiteral("outbox"), QStringLiteral("Write one file per order into DIR."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption resendOpt(QStringLiteral("resend-after"),
                                       QStringLiteral("Deliver a sent order again when the ERP has not acknowledged it "
                                                      "for this many minutes (default 60)."),
                                       QStringLiteral("MINUTES"), QStringLiteral("60"));
    const QCommandLineOption ackOpt(QStringLiteral("ack"),
                                    QStringLiteral("Acknowledge the orders given as arguments (N or N=ERPNUMBER): "
                                                   "accepted by the ERP."));
    const QCommandLineOption rejectOpt(QStringLiteral("reject"),
                                       QStringLiteral("Record that the ERP rejected the order given, with --reason."));
    const QCommandLineOption reasonOpt(QStringLiteral("reason"), QStringLiteral("Why the ERP rejected it."),
                                       QStringLiteral("TEXT"));
    const QCommandLineOption againOpt(QStringLiteral("resend"),
                                      QStringLiteral("Deliver the orders given again at the next export."));
    const QCommandLineOption unackOpt(QStringLiteral("unacknowledged"),
                                      QStringLiteral("List the orders sent at least HOURS ago that the ERP has not "
                                                     "acknowledged; deliver nothing."),
                                      QStringLiteral("HOURS"));
    for (const QCommandLineOption &o : {formatOpt, outboxOpt, resendOpt, ackOpt, rejectOpt, reasonOpt, againOpt, unackOpt})
        line.addOption(o);
    // Order numbers are taken only together with --ack, --reject or --resend; the checks below
    // enforce that.
    line.addPositional(QStringLiteral("ORDER"), QStringLiteral("Order numbers, with --ack, --reject or --resend."),
                       QStringLiteral("[ORDER...]"));
    // A value here means parsing already ended the command, and that value is its exit code.
    if (const auto done = line.parse(words))
        return *done;
    return admin::runGuarded(QStringLiteral("export-orders"), [&] {
        const QCommandLineParser &p = line.parser();
        const QString who = admin::CommandLine::who();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        QSqlDatabase db = line.db();
        // Adding the flags as ints counts how many actions were asked for; for example, --ack with
        // --resend gives 2 and is refused.
        const int actions = int(p.isSet(ackOpt)) + int(p.isSet(rejectOpt)) + int(p.isSet(againOpt)) +
                            int(p.isSet(unackOpt));
        if (actions > 1)
            throw admin::UsageError(QStringLiteral("--ack, --reject, --resend and --unacknowledged go one at a time"));
        if (actions == 0 && !line.positional().isEmpty())
            throw admin::UsageError(QStringLiteral("order numbers go with --ack, --reject or --resend"));

        if (p.isSet(unackOpt)) {
            bool ok = false;
            // Hours may be fractional: 1.5 becomes 1.5*3600*1000 = 5,400,000 ms, and the cast to
            // qint64 drops any fraction of a millisecond.
            const double hours = p.value(unackOpt).toDouble(&ok);
            if (!ok || hours < 0)
                throw admin::UsageError(QStringLiteral("--unacknowledged takes a number of hours"));
            admin::Listing listing{{QStringLiteral("order"), QStringLiteral("dealer"), QStringLiteral("ordered"),
                                    QStringLiteral("firstSent"), QStringLiteral("lastSent"), QStringLiteral("deliveries")},
                                   {QStringLiteral("ORDER"), QStringLiteral("DEALER"), QStringLiteral("ORDERED"),
                                    QStringLiteral("FIRST SENT"), QStringLiteral("LAST SENT"), QStringLiteral("DELIVERIES")},
                                   {}};
            for (const outbox::Entry &e : outbox::unacknowledged(db, qint64(hours * 3600 * 1000), now))
                listing.rows.append({e.number, e.dealerCode, e.ordered.toString(Qt::ISODate),
                                     e.firstSent.toString(Qt::ISODate), e.lastSent.toString(Qt::ISODate), e.deliveries});
            line.print(listing);
            return admin::exitDone;
        }
        if (p.isSet(ackOpt) || p.isSet(rejectOpt) || p.isSet(againOpt)) {
            if (line.positional().isEmpty())
                throw admin::UsageError(QStringLiteral("which orders?"));
            // A reason is demanded only for --reject; given with --ack or --resend, it is ignored.
            if (p.isSet(rejectOpt) && p.value(reasonOpt).trimmed().isEmpty())
                throw admin::UsageError(QStringLiteral("--reject needs its --reason"));
            // Every order given is recorded in one transaction with its audit entry.
            WriteTransaction tx(db);
            for (const QString &word : line.positional()) {
                // For "42=ERP-9", the number is 42 and the ERP number is "ERP-9"; a word without
                // '=' gives an empty ERP number. The part after '=' counts only for --ack.
                const qint64 number = orderNumber(word.section(u'=', 0, 0));
                if (p.isSet(ackOpt)) {
                    outbox::accept(db, number, word.section(u'=', 1).trimmed(), now);
                    audit::record(db, who, QStringLiteral("order-accept"), QString::number(number),
                                  {{QStringLiteral("erpNumber"), word.section(u'=', 1).trimmed()}});
                } else if (p.isSet(rejectOpt)) {
                    outbox::reject(db, number, p.value(reasonOpt).trimmed(), now);
                    audit::record(db, who, QStringLiteral("order-reject"), QString::number(number),
                                  {{QStringLiteral("reason"), p.value(reasonOpt).trimmed()}});
                } else {
                    outbox::resend(db, number);
                    audit::record(db, who, QStringLiteral("order-resend"), QString::number(number));
                }
            }
            tx.commit();
            // The count is the number of words given, so a number repeated on the command line is
            // counted twice.
            line.report(QStringLiteral("%1 %2 order(s)")
                            .arg(p.isSet(ackOpt)      ? QStringLiteral("accepted")
                                 : p.isSet(rejectOpt) ? QStringLiteral("rejected")
                                                      : QStringLiteral("will deliver again"))
                            .arg(line.positional().size()),
                        {{QStringLiteral("orders"), line.positional()}});
            return admin::exitDone;
        }

        const QString formatName = p.value(formatOpt);
        // The format is checked only on the export path; the actions above never render an order.
        if (formatName != QLatin1String("csv") && formatName != QLatin1String("json"))
            throw admin::UsageError(QStringLiteral("--format takes csv or json"));
        const outbox::Format format = formatName == QLatin1String("csv") ? outbox::Format::Csv : outbox::Format::Json;
        bool ok = false;
        // Minutes become milliseconds for outbox::due: the default 60 gives 3,600,000 ms.
        const double minutes = p.value(resendOpt).toDouble(&ok);
        if (!ok || minutes < 0)
            throw admin::UsageError(QStringLiteral("--resend-after takes a number of minutes"));

        int answers = 0;
        const QString folder = p.value(outboxOpt);
        if (!folder.isEmpty()) {
            // mkpath creates DIR and DIR/done together; if that fails, the command refuses before
            // reading answers or delivering anything.
            if (!QDir().mkpath(folder + QStringLiteral("/done")))
                throw admin::Refusal(QStringLiteral("cannot make the outbox folder %1/done").arg(folder));
            // Answers are recorded before tidy, so files of orders answered in this run already
            // leave DIR, and before the due orders are read.
            answers = readAnswers(db, folder + QStringLiteral("/done"), who);
            tidy(db, folder);
        }
        const QList<outbox::Order> orders = outbox::due(db, qint64(minutes * 60 * 1000), now);
        QList<qint64> delivered;
        QString failure;
        if (!folder.isEmpty()) {
            for (const outbox::Order &o : orders) {
                // Whole or not at all: the ERP never sees half an order under its final name.
                QSaveFile file(QDir(folder).filePath(outbox::fileName(o, format)));
                // The first failure ends the loop. Orders already written stay in delivered and
                // are marked sent below, and the rest wait for a later run.
                if (!file.open(QIODevice::WriteOnly) || file.write(outbox::render({o}, format)) < 0 || !file.commit()) {
                    failure = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
                    break;
                }
                delivered << o.number;
            }
        } else if (!orders.isEmpty()) {
            // Printed orders go out as one text: a short write or a failed flush marks none of
            // them sent.
            const QByteArray text = outbox::render(orders, format);
            if (std::fwrite(text.constData(), 1, size_t(text.size()), stdout) != size_t(text.size()) ||
                std::fflush(stdout) != 0)
                failure = QStringLiteral("the orders could not be printed whole; none is marked sent");
            else
                for (const outbox::Order &o : orders)
                    delivered << o.number;
        }
        // Counts delivered orders that had earlier deliveries. For example, three orders
        // delivered, one with deliveries 2, give again = 1.
        int again = 0;
        for (const outbox::Order &o : orders)
            again += o.deliveries > 0 && delivered.contains(o.number);
        // Marking happens even when failure is set, because the files written before the failure
        // are already in DIR under their final names.
        if (!delivered.isEmpty()) {
            WriteTransaction tx(db);
            outbox::markSent(db, delivered, now);
            QVariantList numbers;
            for (const qint64 n : delivered)
                numbers << n;
            audit::record(db, who, QStringLiteral("export"), folder.isEmpty() ? QStringLiteral("(printed)") : folder,
                          {{QStringLiteral("orders"), numbers}, {QStringLiteral("again"), again},
                           {QStringLiteral("format"), formatName}});
            tx.commit();
        }
        // The failure is raised only after the delivered orders are committed.
        if (!failure.isEmpty())
            throw admin::Refusal(failure);
        const QString said = QStringLiteral("%1 order(s) delivered%2 (%3 again); %4 answer(s) of the ERP recorded")
                                 .arg(delivered.size())
                                 .arg(folder.isEmpty() ? QString() : QStringLiteral(" to ") + folder)
                                 .arg(again)
                                 .arg(answers);
        // Printed runs put the summary on stderr, so stdout holds nothing but the orders.
        if (folder.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(said));
        else
            line.report(said, {{QStringLiteral("delivered"), delivered.size()},
                               {QStringLiteral("again"), again},
                               {QStringLiteral("answers"), answers}});
        return admin::exitDone;
    });
}
