#pragma once

// Imports one ERP export into the database: each row upserted by the ERP's key, checked
// before anything changes, the whole file in one transaction (or only its good rows when
// asked), with a plan of what each row does that a dry run shows without changing anything.
//
// A full file deactivates what it no longer lists (never deletes it: orders and documents
// keep referring to it) and is refused when that would take more than a set share of the
// table, the classic wrong file. A delta file changes only what it lists and carries a
// sequence number: one not above the last imported of its kind is refused, so a replay
// changes nothing.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace imports {

enum class Mode { Plain, Full, Delta };
enum class Decimal { Auto, Comma, Point };

struct Options
{
    QString kind;
    QString file;
    QString sheet;        // XLSX
    QString mappingFile;  // "column = field" lines
    QString reportFile;   // the plan as CSV
    QString rejectsFile;  // default: FILE.rejected.csv beside the file
    Mode mode = Mode::Plain;
    qint64 sequence = 0;  // Delta
    bool dryRun = false;
    bool keepGood = false;
    bool force = false;   // a full file may deactivate more than maxDeactivateShare
    double maxDeactivateShare = 0.10;
    Decimal decimal = Decimal::Auto;
    QString who;
    // What the plan of the rows may hold in memory before it goes to temporary files.
    qint64 memoryLimit = qint64(256) << 20;
    // Called now and then while reading and writing: the phase, rows so far, 0..1 done.
    std::function<void(const QString &phase, qint64 rows, double done)> progress;
};

struct Summary
{
    qint64 read = 0, created = 0, updated = 0, unchanged = 0, deactivated = 0, rejected = 0;
    bool applied = false;
    QString rejectsFile;  // written when rows were rejected
    QStringList notes;    // columns not imported, and the like
};

// Runs the import; a file that cannot be imported at all (unreadable, a missing column, a
// replayed delta, a full file that would deactivate too much, rejected rows without
// keepGood) throws admin::Refusal after writing the rejected rows' file, and nothing changes.
Summary run(QSqlDatabase db, const Options &options);

// The one-line account of what an import did or would do.
QString describe(const QString &kind, const Summary &summary, bool dryRun);

// A number as the ERP writes it: "1.234,56", "1234,56", "1234.56", "1,234.56". A single
// separator followed by exactly three digits is ambiguous ("1.234") unless decimal says
// which sign the file's decimals use. Returns false and why when it is not a number.
bool parseNumber(const QString &text, Decimal decimal, double *value, QString *why);

} // namespace imports
