/*
 * Reads a tabular import file for one kind of record and checks and converts each cell against
 * that kind's field specs. For every row it plans whether to create, update, leave unchanged or
 * reject a database row. Import::run drives a fixed order: sequence check, opening and column
 * matching, reference codes, reading and planning rows, reports, and only then writing inside one
 * transaction. Existing rows come either from one whole-table read or, for a small file against a
 * large table, from batched lookups by key. Both paths fill m_existing, which row planning and
 * full-file deactivation read. Reports go to CSV files that are written whole or not at all.
 */
#include "importrun.h"

#include "audit.h"
#include "commandline.h"
#include "csvrecord.h"
#include "database.h"
#include "daycount.h"
#include "directory.h"
#include "importkinds.h"
#include "passwords.h"
#include "pricing.h" // foldForSearch
#include "searchindex.h"
#include "sqlsupport.h"
#include "tablefile.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace imports::detail {

// Folds the text with foldForSearch, then keeps only letters and digits, so header cells, mapping
// entries and field names that differ only in spacing or punctuation compare equal.
QString normalName(const QString &name)
{
    QString out;
    for (const QChar c : foldForSearch(name))
        if (c.isLetterOrNumber())
            out += c;
    return out;
}

// Renders a value for the change report: null as empty text, byte arrays by their size only,
// doubles without trailing zeros.
QString shown(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("%1 bytes").arg(v.toByteArray().size());
    if (v.typeId() == QMetaType::Double) { // 12.5 rather than 12.5000000000
        // Ten decimals and then trimming: 3.0 gives "3.0000000000", loses its zeros to become
        // "3.", then loses the point to become "3".
        QString text = QString::number(v.toDouble(), 'f', 10);
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
        return text;
    }
    return v.toString();
}

// Decides whether a file value differs from the stored one; a null equals only another null.
bool same(const QVariant &a, const QVariant &b, FieldType type)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    switch (type) {
    case FieldType::Text: return a.toString() == b.toString();
    case FieldType::Amount:
    case FieldType::Percent:
    // Amounts and rates count as equal within 1e-9, so a stored 12.5 and a parsed 12.5 never show
    // as a change through rounding noise.
    case FieldType::VatRate: return std::abs(a.toDouble() - b.toDouble()) < 1e-9;
    // Every other field type compares as a whole number.
    default: return a.toLongLong() == b.toLongLong();
    }
}

// A null that still carries the 64-bit integer type, used for blank integer and reference cells so
// they bind as integer NULLs.
QVariant nullInt()
{
    return QVariant(QMetaType(QMetaType::LongLong));
}

// Converts one raw cell into the value stored for field f, or returns an invalid QVariant and sets
// *why. readRows tests why rather than the value, since a valid result may itself be null.
// references must point at the code table when f is a Reference field and the text is not blank.
QVariant typedValue(const FieldSpec &f, const QString &raw, Decimal decimal,
                    const QHash<QString, qint64> *references, QString *why)
{
    // A blank cell takes the field's whenEmpty text, if it has one, before any check; all other
    // text is trimmed.
    const QString text = raw.trimmed().isEmpty() && f.whenEmpty ? QString::fromUtf8(f.whenEmpty) : raw.trimmed();
    switch (f.type) {
    case FieldType::Text:
        if (text.size() > f.maxLength) {
            *why = QStringLiteral("longer than %1 characters (%2)").arg(f.maxLength).arg(text.size());
            return {};
        }
        if (looksConvertedTwice(text)) {
            *why = QStringLiteral("\"%1\" looks like Turkish text converted twice (Ã‡ for Ç): export the file again "
                                  "in one encoding").arg(text.left(40));
            return {};
        }
        return notNull(text);
    case FieldType::Amount:
    case FieldType::Percent:
    case FieldType::VatRate: {
        // Blank numbers become 0.0 rather than null.
        if (text.isEmpty())
            return 0.0;
        double v = 0;
        if (!parseNumber(text, decimal, &v, why))
            return {};
        if (v < 0) {
            *why = QStringLiteral("negative (%1)").arg(text);
            return {};
        }
        if (f.type == FieldType::Amount && v > 1e12) {
            *why = QStringLiteral("too large (%1)").arg(text);
            return {};
        }
        if (f.type == FieldType::Percent && v > 100) {
            *why = QStringLiteral("a rate above 100 (%1)").arg(text);
            return {};
        }
        // A VAT rate must be exactly one of vatRates(); the message lists the allowed ones.
        if (f.type == FieldType::VatRate && !vatRates().contains(v)) {
            QStringList allowed;
            for (double r : vatRates())
                allowed << QString::number(r);
            *why = QStringLiteral("%1 is not a VAT rate (%2)").arg(text, allowed.join(QStringLiteral(", ")));
            return {};
        }
        return v;
    }
    case FieldType::Whole: {
        // Blank becomes a typed integer null, not zero.
        if (text.isEmpty())
            return nullInt();
        bool ok = false;
        const qint64 v = text.toLongLong(&ok);
        // Both bounds are inclusive: with minimum 1 and maximum 12, "12" passes and "13" is
        // refused.
        if (!ok || v < f.minimum || v > f.maximum) {
            *why = QStringLiteral("not a whole number from %1 to %2 (%3)").arg(f.minimum).arg(f.maximum).arg(text);
            return {};
        }
        return v;
    }
    case FieldType::Flag: {
        static const QStringList yes{QStringLiteral("1"), QStringLiteral("EVET"), QStringLiteral("E"),
                                     QStringLiteral("YES"), QStringLiteral("Y"), QStringLiteral("TRUE"),
                                     QStringLiteral("AKTIF"), QStringLiteral("")};
        static const QStringList no{QStringLiteral("0"), QStringLiteral("HAYIR"), QStringLiteral("H"),
                                    QStringLiteral("NO"), QStringLiteral("N"), QStringLiteral("FALSE"),
                                    QStringLiteral("PASIF")};
        // The cell is folded with foldForSearch before it is looked up in the two lists; text in
        // neither list is refused.
        const QString folded = foldForSearch(text);
        if (yes.contains(folded))
            return qint64(1);
        if (no.contains(folded))
            return qint64(0);
        *why = QStringLiteral("neither yes (1, evet) nor no (0, hayır): %1").arg(text);
        return {};
    }
    case FieldType::Reference: {
        // Blank becomes a typed integer null, not zero.
        if (text.isEmpty())
            return nullInt();
        // The code must be present in the table loaded by loadReferences; the stored value is that
        // row's number.
        const auto it = references->constFind(text);
        if (it == references->constEnd()) {
            *why = QStringLiteral("no %1 has the code %2").arg(QLatin1StringView(f.refTable), text);
            return {};
        }
        return *it;
    }
    case FieldType::Date: {
        // A blank date is stored as 0.0.
        if (text.isEmpty())
            return 0.0;
        bool serial = false;
        // A plain number is taken as a workbook serial day only when the decimal mark is a point,
        // so "45000" passes through as 45000 days. With any other decimal setting, only the text
        // formats below are tried.
        const double days = decimal == Decimal::Point ? text.toDouble(&serial) : 0;
        if (serial && days > 0 && days < 2958466) // a workbook's date: days since 1899-12-30, as ours
            return days;
        static const QStringList formats{QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy"),
                                         QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy HH:mm"),
                                         QStringLiteral("dd.MM.yyyy HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm"),
                                         QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss")};
        // Formats are tried in order, and the first valid parse with a year from 1900 to 9999
        // wins; its day count comes from toDayCount.
        for (const QString &format : formats) {
            const QDateTime when = QDateTime::fromString(text, format);
            if (when.isValid() && when.date().year() >= 1900 && when.date().year() <= 9999)
                return toDayCount(when);
        }
        *why = QStringLiteral("not a date (dd.mm.yyyy or yyyy-mm-dd): %1").arg(text);
        return {};
    }
    }
    return {};
}

// Reads a mapping file of "column = field" lines, skipping blank lines and # comments, and returns
// each normalized column name with its field name. A line without a column before the first '=' or
// a field after it, or a line naming a field the kind lacks, refuses the whole import with the
// file name and line number.
QHash<QString, QString> readMapping(const QString &path, const KindSpec &kind)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw admin::Refusal(QStringLiteral("cannot read the mapping file %1: %2").arg(path, file.errorString()));
    QHash<QString, QString> mapping;
    int number = 0;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        ++number;
        // trimmed also drops a trailing carriage return, so files with CRLF line ends read the
        // same.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // With no '=' at all, eq is -1 and field would be the whole line; the eq <= 0 test below
        // refuses such a line either way.
        const QString field = line.mid(eq + 1).trimmed();
        if (eq <= 0 || field.isEmpty())
            throw admin::Refusal(QStringLiteral("%1:%2: expected column = field").arg(path).arg(number));
        bool known = false;
        for (const FieldSpec &f : kind.fields)
            known = known || field == QLatin1StringView(f.name);
        if (!known)
            throw admin::Refusal(QStringLiteral("%1:%2: %3 has no field %4").arg(path).arg(number).arg(
                QLatin1StringView(kind.name), field));
        // Only the column side is normalized, and a later line for the same column replaces an
        // earlier one.
        mapping.insert(normalName(line.left(eq)), field);
    }
    return mapping;
}

// Writes a CSV file through QSaveFile: a byte order mark, the header record, then whatever rows
// writes. The target changes only at commit, so a failure or exception inside rows leaves any
// previous file in place.
void writeCsv(const QString &path, const QStringList &header, const std::function<void(QSaveFile &)> &rows)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw admin::Refusal(QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
    out.write("\xEF\xBB\xBF"); // Excel opens UTF-8 by its mark
    out.write(csvRecord(header));
    rows(out);
    if (!out.commit())
        throw admin::Refusal(QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
}


// Columns must be matched before references and rows are read, and rows planned before counting.
// Reports are written before the dry-run return and before the rejection refusal, so a refused run
// still leaves its rejects file to read.
Summary Import::run()
{
    checkSequence();
    openFile();
    loadReferences();
    prepare();
    readRows();
    finishPlans();
    Summary summary = count();
    writeReports(summary);
    if (m_options.dryRun)
        return summary;
    // Any rejected row stops the whole import unless keepGood is set; with it, rejected rows are
    // skipped and the rest applied.
    if (summary.rejected > 0 && !m_options.keepGood)
        throw admin::Refusal(QStringLiteral("%1 of %2 rows rejected (see %3); nothing was imported (--keep-good "
                                            "imports the others)")
                                 .arg(summary.rejected)
                                 .arg(summary.read)
                                 .arg(summary.rejectsFile));
    apply(summary);
    summary.applied = true;
    return summary;
}

// Progress goes to the caller's callback only when one was given; done is a fraction from 0 to 1.
void Import::say(const QString &phase, qint64 rows, double done)
{
    if (m_options.progress)
        m_options.progress(phase, rows, done);
}

// Delta imports must arrive in rising sequence per kind. A stored sequence equal to or above the
// given one refuses the run: after delta 7, both 7 and 5 are refused and 8 goes on. With no stored
// row, any sequence is accepted.
void Import::checkSequence()
{
    if (m_options.mode != Mode::Delta)
        return;
    QSqlQuery q = database::query(m_db, QStringLiteral("SELECT sira, zaman FROM aktarimsirasi WHERE tur = ?"),
                                  {QLatin1StringView(m_kind.name)});
    if (q.next() && q.value(0).toLongLong() >= m_options.sequence)
        throw admin::Refusal(QStringLiteral("delta %1 of %2 comes too late: delta %3 was imported on %4; nothing "
                                            "was changed")
                                 .arg(m_options.sequence)
                                 .arg(QLatin1StringView(m_kind.name))
                                 .arg(q.value(0).toLongLong())
                                 .arg(QDateTime::fromMSecsSinceEpoch(q.value(1).toLongLong())
                                          .toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
}

void Import::openFile()
{
    QString error;
    m_file = openSource(&error);
    if (!m_file)
        throw admin::Refusal(error);
    const QHash<QString, QString> mapping = m_options.mappingFile.isEmpty()
                                                ? QHash<QString, QString>()
                                                : readMapping(m_options.mappingFile, m_kind);
    m_header = m_file->header();
    // An explicit decimal option wins; otherwise the mark is Point only if the file reports point
    // decimals, else Auto.
    m_decimal = m_options.decimal != Decimal::Auto ? m_options.decimal
                : m_file->pointDecimals()          ? Decimal::Point
                                                   : Decimal::Auto;
    // m_columnOf maps each field index to its header column, or -1 for none.
    m_columnOf.fill(-1, m_kind.fields.size());
    QStringList ignored;
    for (int c = 0; c < m_header.size(); ++c) {
        const QString name = normalName(m_header.at(c));
        // A mapping entry renames a column; without one, the header name itself is matched against
        // the field names, both normalized.
        const QString field = mapping.value(name, name);
        bool used = false;
        for (int i = 0; i < m_kind.fields.size(); ++i) {
            if (normalName(QLatin1StringView(m_kind.fields.at(i).name)) != normalName(field))
                continue;
            // Two columns for one field refuse the import instead of letting the later column win
            // silently.
            if (m_columnOf[i] >= 0)
                throw admin::Refusal(QStringLiteral("%1: the columns \"%2\" and \"%3\" both hold %4")
                                         .arg(m_options.file, m_header.at(m_columnOf[i]), m_header.at(c),
                                              QLatin1StringView(m_kind.fields.at(i).name)));
            m_columnOf[i] = c;
            used = true;
        }
        // Blank header cells are left out of the note of ignored columns.
        if (!used && !m_header.at(c).trimmed().isEmpty())
            ignored << m_header.at(c);
    }
    for (int i = 0; i < m_kind.fields.size(); ++i)
        if (m_kind.fields.at(i).required && m_columnOf[i] < 0)
            throw admin::Refusal(QStringLiteral("%1 has no column for %2, which %3 need (its columns: %4)")
                                     .arg(m_options.file, QLatin1StringView(m_kind.fields.at(i).name),
                                          QLatin1StringView(m_kind.name), m_header.join(QStringLiteral(", "))));
    if (!ignored.isEmpty())
        m_notes << QStringLiteral("columns not imported: %1").arg(ignored.join(QStringLiteral(", ")));
    // Records whether the file itself carries the active flag; when it does, planTableRow leaves
    // reactivation to the file.
    m_fileSetsActive = activeField() >= 0 && m_columnOf[activeField()] >= 0;
}

// Loads every code of the referenced table with its number, once per Reference field, so
// typedValue resolves codes without a query per cell. If the table repeats a code, the row read
// last wins.
void Import::loadReferences()
{
    for (const FieldSpec &f : m_kind.fields) {
        if (f.type != FieldType::Reference || m_references.contains(QLatin1StringView(f.name)))
            continue;
        QHash<QString, qint64> codes;
        QSqlQuery q = database::query(m_db, QStringLiteral("SELECT %1, %2 FROM %3")
                                                .arg(QLatin1StringView(f.refCode), QLatin1StringView(f.refNumber),
                                                     QLatin1StringView(f.refTable)));
        while (q.next())
            codes.insert(q.value(0).toString(), q.value(1).toLongLong());
        m_references.insert(QLatin1StringView(f.name), codes);
    }
}

// Columns read for each existing row: the number column, each field's column in field order, then
// the active column, or the constant 1 so kinds without one read as active. keepExisting relies on
// this order.
QString Import::selectList() const
{
    QStringList columns{QLatin1StringView(m_kind.numberColumn)};
    for (const FieldSpec &f : m_kind.fields)
        columns << f.columnName();
    columns << (m_kind.activeColumn ? QString(QLatin1StringView(m_kind.activeColumn)) : QStringLiteral("1"));
    return columns.join(QStringLiteral(", "));
}

void Import::loadExisting()
{
    // A file of a few rows against a large table looks its rows up one by one; otherwise the
    // table is read once, whole.
    if (m_options.mode != Mode::Full) {
        // The highest number for the count: rows are deactivated, never deleted, and it is read
        // from the key's index where COUNT(*) reads the table.
        QSqlQuery count = database::query(m_db, QStringLiteral("SELECT MAX(%1) FROM %2")
                                                    .arg(QLatin1StringView(m_kind.numberColumn), QLatin1StringView(m_kind.table)));
        // An empty table yields NULL, read as 0, so the whole table is read.
        const qint64 tableRows = count.next() ? count.value(0).toLongLong() : 0;
        // Example: a 4,000-byte file counts as 100 rows; against a highest number of 5,000, 100 ×
        // 20 = 2,000 is below 5,000, so rows are looked up by key.
        const qint64 fileRows = QFileInfo(m_options.file).size() / 40; // at most: rows are longer
        m_lookUpEach = fileRows * 20 < tableRows;
        if (m_lookUpEach)
            return;
    }
    // A full import always gets here, since deactivation must see every active row of the table.
    say(QStringLiteral("reading the database"), 0, 0);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1 FROM %2").arg(selectList(), QLatin1StringView(m_kind.table))))
        database::fail(m_db, q.lastError());
    keepExisting(q);
}

// Stores each result row in m_existing under its key text. A key seen twice goes into m_ambiguous,
// so planTableRow refuses rows with that key; the row read last is the one kept.
void Import::keepExisting(QSqlQuery &q)
{
    const int n = int(m_kind.fields.size());
    while (q.next()) {
        Existing e;
        e.number = q.value(0).toLongLong();
        e.values.reserve(n);
        for (int i = 0; i < n; ++i)
            e.values << q.value(1 + i);
        // Only exactly 1 counts as active.
        e.active = q.value(1 + n).toInt() == 1;
        const QString key = e.values.at(m_keyIndex).toString();
        if (m_existing.contains(key))
            m_ambiguous.insert(key);
        m_existing.insert(key, std::move(e));
    }
}

// Fetches existing rows for keys not seen before and adds them to m_existing through keepExisting.
// Empty keys are skipped, and each key is marked as looked up before the query, so a key absent
// from the table is not asked for again.
void Import::lookUp(const QStringList &keys)
{
    if (!m_lookUpEach)
        return;
    QStringList wanted;
    for (const QString &key : keys)
        if (!key.isEmpty() && !m_lookedUp.contains(key)) {
            m_lookedUp.insert(key);
            wanted << key;
        }
    // Many keys per statement: one statement per key made the lookups most of a delta's time.
    constexpr qsizetype perStatement = 500;
    // Example: 1,200 new keys run as three statements, with 500, 500 and 200 placeholders.
    for (qsizetype from = 0; from < wanted.size(); from += perStatement) {
        const QStringList some = wanted.mid(from, perStatement);
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
                           .arg(selectList(), QLatin1StringView(m_kind.table),
                                m_kind.fields.at(m_keyIndex).columnName(),
                                QStringList(some.size(), QStringLiteral("?")).join(u','))))
            database::fail(m_db, q.lastError());
        for (const QString &key : some)
            q.addBindValue(key);
        database::exec(q);
        keepExisting(q);
    }
}

// Marks the plan rejected, with the header of the offending column and the reason for the reports;
// a later call replaces an earlier reason.
void Import::reject(RowPlan &plan, const QString &column, const QString &reason)
{
    plan.action = Action::Reject;
    plan.column = column;
    plan.reason = reason;
}

// Reads every data row into a RowPlan. A row with a source problem, a blank required cell, a cell
// typedValue refuses, or stray text past the header is rejected; the rest are planned through
// keepRow.
void Import::readRows()
{
    QStringList cells;
    qint64 line = 0;
    QElapsedTimer tick;
    tick.start();
    const int n = int(m_kind.fields.size());
    // Rows whose keys are looked up together before they are planned.
    QList<std::pair<RowPlan, QVariantList>> waiting;
    const auto planWaiting = [&] {
        QStringList keys;
        for (const auto &[plan, values] : waiting)
            keys << plan.key;
        lookUp(keys);
        for (auto &[plan, values] : waiting)
            keepRow(std::move(plan), values);
        waiting.clear();
    };
    while (m_file->next(cells, line)) {
        RowPlan plan;
        plan.line = line;
        plan.cells = cells;
        if (const QString problem = m_file->rowProblem(); !problem.isEmpty())
            reject(plan, QString(), problem);
        QVariantList fileValues(n);
        // Conversion stops at the first rejected cell, so a row's reason names only its first bad
        // column.
        for (int i = 0; i < n && plan.action != Action::Reject; ++i) {
            const int c = m_columnOf[i];
            if (c < 0)
                continue;
            const FieldSpec &f = m_kind.fields.at(i);
            const QString raw = cells.value(c);
            if (f.required && raw.trimmed().isEmpty()) {
                reject(plan, m_header.at(c), QStringLiteral("empty, but %1 is required").arg(QLatin1StringView(f.name)));
                break;
            }
            QString why;
            const auto codes = m_references.constFind(QLatin1StringView(f.name));
            const QVariant v = typedValue(f, raw, m_decimal,
                                          codes == m_references.constEnd() ? nullptr : &*codes, &why);
            if (!why.isEmpty())
                reject(plan, m_header.at(c), why);
            // Kept even when refused, since the row is rejected anyway.
            fileValues[i] = v;
        }
        // Blank cells of fields with emptyFrom take the converted value of the field they name.
        takeEmptyFrom(fileValues, [&](int i) { return m_columnOf[i] >= 0 && cells.value(m_columnOf[i]).trimmed().isEmpty(); });
        // Extra cells beyond the header reject the row only when they hold text; trailing empty
        // cells are tolerated.
        if (cells.size() > m_header.size() && plan.action != Action::Reject &&
            !cells.mid(m_header.size()).join(QString()).trimmed().isEmpty())
            reject(plan, QString(), QStringLiteral("%1 cells, but the header names %2 columns: a separator inside "
                                                   "a cell without quotes?")
                                        .arg(cells.size())
                                        .arg(m_header.size()));
        // The key is the raw trimmed cell, not the converted value.
        plan.key = cells.value(m_columnOf[m_keyIndex]).trimmed();
        if (m_lookUpEach) {
            // In look-up mode, rows wait in batches of 500 so their keys are fetched in bulk;
            // keepRow needs those rows already in m_existing.
            waiting.append({std::move(plan), std::move(fileValues)});
            if (waiting.size() >= 500)
                planWaiting();
        } else {
            keepRow(std::move(plan), fileValues);
        }
        // Reports progress at most every 200 ms.
        if (tick.elapsed() >= 200) {
            say(QStringLiteral("reading"), m_plans.size(), m_file->progress());
            tick.restart();
        }
    }
    // Flushes the last partial batch before repeated keys are checked, because that check needs
    // every row kept.
    planWaiting();
    rejectRepeatedKeys();
    // A read error found at the end refuses the run even though rows were planned.
    if (!m_file->error().isEmpty())
        throw admin::Refusal(QStringLiteral("%1: %2; nothing was imported").arg(m_options.file, m_file->error()));
    if (m_plans.isEmpty())
        throw admin::Refusal(QStringLiteral("%1 has a header but no rows; nothing was imported").arg(m_options.file));
    say(QStringLiteral("read"), m_plans.size(), 1);
}

// Plans a row not already rejected and appends it to m_plans. A non-empty key marks its existing
// row as listed even when the file row is rejected, so a full file never deactivates a row it
// names. The key index entry takes m_plans.size() before the append, which is the plan's own
// index.
void Import::keepRow(RowPlan &&plan, const QVariantList &fileValues)
{
    if (plan.action != Action::Reject)
        planRow(plan, fileValues);
    if (!plan.key.isEmpty()) {
        if (const auto it = m_existing.find(plan.key); it != m_existing.end())
            it->listed = true;
        if (uniqueKeys())
            m_keys.add({plan.key, m_plans.size(), plan.line, plan.action == Action::Reject});
    }
    m_plans.append(std::move(plan));
}

// Rejects both rows of each repeated key, each naming the other's line, so neither copy is
// applied.
void Import::rejectRepeatedKeys()
{
    const QString column = m_header.value(m_columnOf.value(m_keyIndex, -1));
    m_keys.forEachRepeat([&](const KeyIndex::Entry &first, const KeyIndex::Entry &later) {
        m_plans.reject(later.index, column, QStringLiteral("the key %1 is on line %2 too").arg(later.key).arg(first.line));
        m_plans.reject(first.index, column, QStringLiteral("the key %1 is on line %2 too").arg(first.key).arg(later.line));
    });
}

// Plans a row against m_existing: a new key becomes Create, a known key Update or Unchanged, and
// an ambiguous key Reject.
void Import::planTableRow(RowPlan &plan, const QVariantList &fileValues)
{
    const int n = int(m_kind.fields.size());
    if (m_ambiguous.contains(plan.key)) {
        reject(plan, m_header.at(m_columnOf[m_keyIndex]),
               QStringLiteral("several rows of the database have the key %1").arg(plan.key));
        return;
    }
    const auto it = m_existing.constFind(plan.key);
    if (it == m_existing.constEnd()) {
        plan.action = Action::Create;
        plan.values = fileValues;
        // Fields with no column in the file take their blank value first; emptyFrom copies then
        // apply to those same fields.
        for (int i = 0; i < n; ++i)
            if (m_columnOf[i] < 0)
                plan.values[i] = emptyOf(m_kind.fields.at(i));
        takeEmptyFrom(plan.values, [this](int i) { return m_columnOf[i] < 0; });
    } else {
        plan.number = it->number;
        // Starts from the stored values and replaces only mapped fields that differ, so unmapped
        // fields keep what the database holds.
        plan.values = it->values;
        for (int i = 0; i < n; ++i) {
            if (m_columnOf[i] < 0)
                continue;
            const FieldSpec &f = m_kind.fields.at(i);
            if (!same(it->values.at(i), fileValues.at(i), f.type)) {
                // Each difference is recorded with both values as shown text; the change report
                // and the choice of update columns both use it.
                plan.changes.append({QLatin1StringView(f.name), shown(it->values.at(i)), shown(fileValues.at(i))});
                plan.values[i] = fileValues.at(i);
            }
        }
        // Listed again: active again, unless the file says otherwise.
        if (m_kind.activeColumn && !it->active && !m_fileSetsActive) {
            // When the kind has no field for the active column, applyTablePlans writes this change
            // as the column set to 1 directly.
            plan.changes.append({QLatin1StringView(m_kind.activeColumn), QStringLiteral("0"), QStringLiteral("1")});
            if (const int i = activeField(); i >= 0)
                plan.values[i] = qint64(1);
        }
        plan.action = plan.changes.isEmpty() ? Action::Unchanged : Action::Update;
    }
    // For kinds carrying a user password, the planned type and the presence of the two code fields
    // must pass directory::typeProblem; otherwise the row is rejected, even if it is otherwise
    // unchanged.
    if (m_kind.userPassword) {
        const int type = int(valueOf(plan, "musteritipi").toLongLong());
        const QString problem = directory::typeProblem(type, !valueOf(plan, "carikod").isNull(),
                                                       !valueOf(plan, "saticikod").isNull());
        if (!problem.isEmpty())
            reject(plan, QString(), problem);
    }
}

// For each field that names another in emptyFrom and is judged empty by the predicate, copies the
// other field's current value in. Fields are handled in order, so a source that is itself filled
// this way must come earlier to pass on its copied value.
void Import::takeEmptyFrom(QVariantList &values, const std::function<bool(int)> &empty) const
{
    for (int i = 0; i < m_kind.fields.size(); ++i) {
        const char *from = m_kind.fields.at(i).emptyFrom;
        if (!from || !empty(i))
            continue;
        for (int j = 0; j < m_kind.fields.size(); ++j)
            if (QLatin1StringView(m_kind.fields.at(j).name) == QLatin1StringView(from))
                values[i] = values.value(j);
    }
}

// Field names whose values make up the search text; a change to any of them rewrites it.
const QStringList &Import::searchTextFields()
{
    static const QStringList fields{QStringLiteral("kod"),     QStringLiteral("barkod"),      QStringLiteral("adi"),
                                    QStringLiteral("digeradi"), QStringLiteral("marka"),      QStringLiteral("model"),
                                    QStringLiteral("ureticikodu"), QStringLiteral("finishkod"), QStringLiteral("ozelkod"),
                                    QStringLiteral("anagrup"), QStringLiteral("altgrup"),     QStringLiteral("oemno"),
                                    QStringLiteral("oem1"),    QStringLiteral("oem2"),        QStringLiteral("oem3"),
                                    QStringLiteral("oem4")};
    return fields;
}

int Import::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_kind.fields.size(); ++i)
        if (QLatin1StringView(m_kind.fields.at(i).name) == name)
            return i;
    return -1;
}

// Index of the field whose column is the kind's active column, or -1 when the kind has none or no
// field maps to it.
int Import::activeField() const
{
    for (int i = 0; m_kind.activeColumn && i < m_kind.fields.size(); ++i)
        if (m_kind.fields.at(i).columnName() == QLatin1StringView(m_kind.activeColumn))
            return i;
    return -1;
}

// Planned value of the named field, or an invalid QVariant when the kind lacks that field.
QVariant Import::valueOf(const RowPlan &plan, const char *field) const
{
    for (int i = 0; i < m_kind.fields.size(); ++i)
        if (QLatin1StringView(m_kind.fields.at(i).name) == QLatin1StringView(field))
            return plan.values.value(i);
    return {};
}

// The value a field gets when the file has no column for it: what typedValue returns for an empty
// cell, whenEmpty included. The reason text is discarded.
QVariant Import::emptyOf(const FieldSpec &f)
{
    QString why;
    return typedValue(f, QString(), Decimal::Auto, nullptr, &why);
}

// In full mode, every active existing row that no file row listed becomes a Deactivate plan; other
// modes deactivate nothing.
void Import::planDeactivations()
{
    if (m_options.mode != Mode::Full)
        return;
    if (!takesFullFiles())
        throw admin::Refusal(QStringLiteral("%1 cannot be imported as a full file").arg(QLatin1StringView(m_kind.name)));
    qint64 active = 0;
    for (auto it = m_existing.cbegin(); it != m_existing.cend(); ++it) {
        if (!it->active)
            continue;
        ++active;
        if (it->listed)
            continue;
        RowPlan plan;
        plan.key = it.key();
        plan.number = it->number;
        plan.action = Action::Deactivate;
        m_deactivations.append(plan);
    }
    // Example: with 1,000 active rows and a share of 0.1, the limit is floor(100) = 100, so 101
    // deactivations refuse the run unless force is given. A dry run passes, so its report shows
    // the full count.
    const qint64 limit = qint64(std::floor(double(active) * m_options.maxDeactivateShare));
    if (m_deactivations.size() > limit && !m_options.force && !m_options.dryRun)
        throw admin::Refusal(QStringLiteral("this full file would deactivate %1 of %2 active %3 (more than %4 %): "
                                            "the wrong file? Check with --dry-run, then import with --force; "
                                            "nothing was changed")
                                 .arg(m_deactivations.size())
                                 .arg(active)
                                 .arg(QLatin1StringView(m_kind.name))
                                 .arg(m_options.maxDeactivateShare * 100));
}

// Tallies the planned actions; deactivations are counted from their own list, since they are not
// in m_plans.
Summary Import::count() const
{
    Summary s;
    s.notes = m_notes;
    s.read = m_plans.size();
    for (qsizetype i = 0; i < m_plans.size(); ++i) {
        const Action a = m_plans.actionAt(i);
        s.created += a == Action::Create;
        s.updated += a == Action::Update;
        s.unchanged += a == Action::Unchanged;
        s.rejected += a == Action::Reject;
    }
    s.deactivated = m_deactivations.size();
    return s;
}

// Writes the rejects file whenever rows were rejected, by default beside the source with
// ".rejected.csv" appended. The change report is written only when a path was given.
void Import::writeReports(Summary &summary)
{
    if (summary.rejected > 0) {
        summary.rejectsFile = m_options.rejectsFile.isEmpty() ? m_options.file + QStringLiteral(".rejected.csv")
                                                              : m_options.rejectsFile;
        writeCsv(summary.rejectsFile, m_header + QStringList{QStringLiteral("line"), QStringLiteral("column"),
                                                             QStringLiteral("reason")},
                 [this](QSaveFile &out) {
                     m_plans.forEach([&](const RowPlan &p) {
                         if (p.action != Action::Reject)
                             return;
                         // Rejected rows are padded or cut to the header's width, so line, column
                         // and reason always land in the last three columns.
                         QStringList cells = p.cells;
                         while (cells.size() < m_header.size())
                             cells << QString();
                         out.write(csvRecord(cells.mid(0, m_header.size()) +
                                            QStringList{QString::number(p.line), p.column, p.reason}));
                     });
                 });
    }
    if (m_options.reportFile.isEmpty())
        return;
    writeCsv(m_options.reportFile,
             {QStringLiteral("line"), QStringLiteral("key"), QStringLiteral("action"), QStringLiteral("field"),
              QStringLiteral("before"), QStringLiteral("after")},
             [this](QSaveFile &out) {
                 const auto write = [&out](const RowPlan &p) {
                     // Deactivation plans have no file line, so their line cell stays empty.
                     const QString line = p.line > 0 ? QString::number(p.line) : QString();
                     // An update writes one record per changed field; every other action writes
                     // one record.
                     if (p.action == Action::Update) {
                         for (const Change &c : p.changes)
                             out.write(csvRecord({line, p.key, actionName(p.action), c.field, c.before, c.after}));
                     } else if (p.action == Action::Reject) {
                         out.write(csvRecord({line, p.key, actionName(p.action), p.column, QString(), p.reason}));
                     } else {
                         out.write(csvRecord({line, p.key, actionName(p.action), QString(), QString(), QString()}));
                     }
                 };
                 m_plans.forEach(write);
                 for (const RowPlan &p : m_deactivations)
                     write(p);
             });
}

// Builds the search text from the planned values; fields the kind lacks read as empty text. The
// second list passes the code fields separately to searchindex::searchText.
QString Import::searchTextOf(const RowPlan &plan) const
{
    QStringList texts, codes;
    for (const QString &f : searchTextFields())
        texts << valueOf(plan, f.toLatin1().constData()).toString();
    for (const char *f : {"ureticikodu", "oemno", "oem1", "oem2", "oem3", "oem4"})
        codes << valueOf(plan, f).toString();
    return searchindex::searchText(texts, codes);
}

// Applies everything in one write transaction: the planned rows, the kind's afterApply statements,
// the new sequence for a delta, and an audit record, then commits. The sequence is written on the
// same connection inside that transaction, so a delta is marked imported only together with its
// data.
void Import::apply(Summary &summary)
{
    WriteTransaction tx(m_db);
    const qint64 done = applyPlans();
    for (const QString &sql : m_kind.afterApply)
        database::exec(m_db, sql);
    if (m_options.mode == Mode::Delta)
        database::query(m_db,
                        QStringLiteral("INSERT INTO aktarimsirasi (tur, sira, zaman) VALUES (?, ?, ?) "
                                       "ON CONFLICT (tur) DO UPDATE SET sira = excluded.sira, zaman = excluded.zaman"),
                        {QLatin1StringView(m_kind.name), m_options.sequence, QDateTime::currentMSecsSinceEpoch()});
    audit::record(m_db, m_options.who, QStringLiteral("import"), QFileInfo(m_options.file).absoluteFilePath(),
                  {{QStringLiteral("kind"), QLatin1StringView(m_kind.name)},
                   {QStringLiteral("mode"), m_options.mode == Mode::Full    ? QStringLiteral("full")
                                            : m_options.mode == Mode::Delta ? QStringLiteral("delta %1").arg(m_options.sequence)
                                                                            : QStringLiteral("plain")},
                   {QStringLiteral("read"), summary.read},
                   {QStringLiteral("created"), summary.created},
                   {QStringLiteral("updated"), summary.updated},
                   {QStringLiteral("deactivated"), summary.deactivated},
                   {QStringLiteral("rejected"), summary.rejected}});
    say(QStringLiteral("committing"), done, 1);
    tx.commit();
}

// Writes the plans: creates go through one prepared insert, updates through statements cached per
// set of changed columns, and deactivations come last. Returns the number of plans passed,
// rejected and unchanged ones included.
qint64 Import::applyTablePlans()
{
    QStringList insertColumns;
    for (const FieldSpec &f : m_kind.fields)
        insertColumns << f.columnName();
    // The extra columns follow the fields, and each insert binds in this same order: field values,
    // search text, password.
    if (m_kind.searchText)
        insertColumns << QStringLiteral("arama");
    if (m_kind.userPassword)
        insertColumns << QStringLiteral("sifre");
    QSqlQuery insert(m_db), searchText(m_db);
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(QLatin1StringView(m_kind.table), insertColumns.join(QStringLiteral(", ")),
                                 QStringList(insertColumns.size(), QStringLiteral("?")).join(QStringLiteral(", ")))))
        database::fail(m_db, insert.lastError());
    if (m_kind.searchText &&
        !searchText.prepare(QStringLiteral("UPDATE %1 SET arama = ? WHERE %2 = ?")
                                .arg(QLatin1StringView(m_kind.table), QLatin1StringView(m_kind.numberColumn))))
        database::fail(m_db, searchText.lastError());
    // An update sets only what changed: a price alone touches no trigger and no search index.
    // One statement per set of changed columns, prepared once.
    QHash<QString, QSqlQuery> updates;
    QElapsedTimer tick;
    tick.start();
    qint64 done = 0;
    m_plans.forEach([&](const RowPlan &p) {
        ++done;
        if (p.action == Action::Create) {
            for (const QVariant &v : p.values)
                insert.addBindValue(v);
            if (m_kind.searchText)
                insert.addBindValue(searchTextOf(p));
            if (m_kind.userPassword)
                insert.addBindValue(QString::fromLatin1(passwords::noPassword));
            database::exec(insert);
        } else if (p.action == Action::Update) {
            QStringList assignments;
            QVariantList values;
            bool searched = false;
            for (const Change &c : p.changes) {
                const int i = fieldIndex(c.field);
                if (i < 0) { // the active column of a kind without a field for it: listed, so active
                    assignments << c.field + QStringLiteral(" = 1");
                    continue;
                }
                assignments << m_kind.fields.at(i).columnName() + QStringLiteral(" = ?");
                values << p.values.at(i);
                // Only a change to a search field needs the search text rewritten.
                searched = searched || searchTextFields().contains(c.field);
            }
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                    .arg(QLatin1StringView(m_kind.table), assignments.join(QStringLiteral(", ")),
                                         QLatin1StringView(m_kind.numberColumn));
            // Rows that each change the same single column produce identical SQL text and reuse
            // one prepared statement.
            auto it = updates.find(sql);
            if (it == updates.end()) {
                QSqlQuery prepared(m_db);
                if (!prepared.prepare(sql))
                    database::fail(m_db, prepared.lastError());
                it = updates.insert(sql, prepared);
            }
            QSqlQuery &update = *it;
            for (const QVariant &v : values)
                update.addBindValue(v);
            update.addBindValue(p.number);
            database::exec(update);
            // After the row: the database's own triggers may have written their text first.
            if (m_kind.searchText && searched) {
                searchText.addBindValue(searchTextOf(p));
                searchText.addBindValue(p.number);
                database::exec(searchText);
            }
        }
        if (tick.elapsed() >= 200) {
            say(QStringLiteral("writing"), done, double(done) / double(m_plans.size()));
            tick.restart();
        }
    });
    // Deactivation only clears the active column; no row is deleted from the table.
    if (!m_deactivations.isEmpty()) {
        QSqlQuery off(m_db);
        off.prepare(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %3 = ?")
                        .arg(QLatin1StringView(m_kind.table), QLatin1StringView(m_kind.activeColumn),
                             QLatin1StringView(m_kind.numberColumn)));
        for (const RowPlan &p : m_deactivations) {
            off.addBindValue(p.number);
            database::exec(off);
        }
        // Whoever worked for a dealer or as a user no longer listed is out at once.
        if (QLatin1StringView(m_kind.table) == QLatin1String("kullanicilar"))
            database::exec(m_db, QStringLiteral("DELETE FROM oturumlar WHERE kullanici IN "
                                                "(SELECT sirano FROM kullanicilar WHERE aktif <> 1)"));
    }
    return done;
}
} // namespace imports::detail
