/*
 * Imports documents that have one header and several lines, where each file row holds one line
 * plus a copy of the header fields, and writes them to a header table and a line table. Rows with
 * the same key form one document. planRow marks every row after the first as a line and rejects it
 * when its header or total differs from the first row. finishPlans groups the rows, rejects a
 * whole document if any row is rejected or its total is wrong, and compares the rest with the
 * database. applyPlans then writes each header and replaces its lines, using the numbers that
 * prepare loaded by key.
 */
#include "documentimport.h"

#include "commandline.h"
#include "database.h"
#include "invoicefigures.h"
#include "pricing.h" // RoundCents

#include <QSqlError>
#include <QSqlQuery>

namespace imports::detail {
// Sorts the kind's fields into three groups: line fields (those named in spec.lineFields), the one
// total field, and header fields (all the rest). The total field is kept out of both lists.
DocumentImport::DocumentImport(QSqlDatabase db, const Options &options, const DocumentSpec &spec)
    : Import(std::move(db), options, spec.header), m_spec(spec)
{
    m_plans.setMemoryLimit(0); // a document's rows are checked together, wherever they stand in the file
    for (int i = 0; i < m_kind.fields.size(); ++i) {
        const QString name = QLatin1StringView(m_kind.fields.at(i).name);
        if (spec.lineFields.contains(name))
            m_lineFields << i;
        else if (!spec.totalField || name != QLatin1StringView(spec.totalField))
            m_headerFields << i;
        else
            m_totalIndex = i;
    }
}

void DocumentImport::prepare()
{
    // Maps each existing document's key to its number. If a key is read twice, QHash::insert keeps
    // the number read last.
    QSqlQuery q = database::query(m_db, QStringLiteral("SELECT %1, %2 FROM %3")
                                            .arg(QLatin1StringView(m_kind.numberColumn),
                                                 QLatin1StringView(m_kind.keyField), QLatin1StringView(m_kind.table)));
    while (q.next())
        m_numberOf.insert(q.value(1).toString(), q.value(0).toLongLong());
}

// Fields with no column in the file get their empty value first. The first row seen for a key is
// recorded as the document's head and keeps its action. Each later row with that key becomes a
// Line.
void DocumentImport::planRow(RowPlan &plan, const QVariantList &values)
{
    plan.values = values;
    for (int i = 0; i < m_kind.fields.size(); ++i)
        if (m_columnOf[i] < 0)
            plan.values[i] = emptyOf(m_kind.fields.at(i));
    takeEmptyFrom(plan.values, [this](int i) { return m_columnOf[i] < 0; });
    const auto first = m_firstRowOf.constFind(plan.key);
    if (first == m_firstRowOf.constEnd()) {
        m_firstRowOf.insert(plan.key, m_plans.size());
        return;
    }
    const RowPlan &head = m_plans.at(*first);
    plan.action = Action::Line;
    // Checks the header fields and the total against the head. An index of -1 (no total field) is
    // skipped, and so is a field the file has no column for. If the head is already rejected, the
    // check is skipped because planDocument rejects the whole document. Example: head total 100
    // and this row 100.5 rejects this row and names the head's line.
    for (const int i : m_headerFields + QList<int>{m_totalIndex}) {
        if (i < 0 || m_columnOf[i] < 0 || head.action == Action::Reject)
            continue;
        if (!same(head.values.at(i), values.at(i), m_kind.fields.at(i).type)) {
            reject(plan, m_header.at(m_columnOf[i]),
                   QStringLiteral("%1 differs from line %2 of the same document (%3, not %4)")
                       .arg(QLatin1StringView(m_kind.fields.at(i).name))
                       .arg(head.line)
                       .arg(shown(values.at(i)), shown(head.values.at(i))));
            return;
        }
    }
}

void DocumentImport::finishPlans()
{
    if (m_options.mode == Mode::Full && !takesFullFiles())
        throw admin::Refusal(QStringLiteral("documents are never deactivated: import %1 without --full")
                                 .arg(QLatin1StringView(m_kind.name)));
    // The rows of each document, its first row first.
    QHash<QString, QList<qsizetype>> rows;
    // Rows with an empty key join no document. Rows are added in increasing order, so each list
    // starts with the document's first row. Documents are then planned in hash order.
    for (qsizetype r = 0; r < m_plans.size(); ++r)
        if (!m_plans.at(r).key.isEmpty())
            rows[m_plans.at(r).key].append(r);
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        planDocument(it.value());
    planDeactivations();
}

qint64 DocumentImport::applyPlans()
{
    QStringList headerColumns, lineColumns;
    for (const int i : m_headerFields)
        headerColumns << m_kind.fields.at(i).columnName();
    for (const int i : m_lineFields)
        lineColumns << m_kind.fields.at(i).columnName();
    // A changed document keeps what the file has no column for.
    QStringList assignments;
    // Holds the header fields that have a file column, in the same order as the assignments, so
    // the values bind to the right placeholders.
    QList<int> updated;
    for (const int i : m_headerFields)
        if (m_columnOf[i] >= 0) {
            assignments << m_kind.fields.at(i).columnName() + QStringLiteral(" = ?");
            updated << i;
        }
    const QString table = QLatin1StringView(m_kind.table), number = QLatin1StringView(m_kind.numberColumn);
    QSqlQuery insert(m_db), update(m_db), removeLines(m_db), insertLine(m_db);
    const auto prepare = [this](QSqlQuery &q, const QString &sql) {
        if (!q.prepare(sql))
            database::fail(m_db, q.lastError());
    };
    // An insert binds every header field. Fields with no column hold the empty values set in
    // planRow.
    prepare(insert, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, headerColumns.join(QStringLiteral(", ")),
                             QStringList(headerColumns.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    prepare(update, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, assignments.join(QStringLiteral(", ")), number));
    prepare(removeLines, QStringLiteral("DELETE FROM %1 WHERE idno = ?").arg(QLatin1StringView(m_spec.lineTable)));
    prepare(insertLine, QStringLiteral("INSERT INTO %1 (idno, %2) VALUES (?, %3)")
                            .arg(QLatin1StringView(m_spec.lineTable), lineColumns.join(QStringLiteral(", ")),
                                 QStringList(lineColumns.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    qint64 done = 0;
    // done counts the rows of every planned document, including Unchanged ones that are not
    // written.
    for (const auto &[first, lines] : m_documents) {
        const RowPlan &head = m_plans.at(first);
        done += lines.size();
        if (head.action != Action::Create && head.action != Action::Update)
            continue;
        qint64 documentNumber = head.number;
        QSqlQuery &write = head.action == Action::Create ? insert : update;
        for (const int i : head.action == Action::Create ? m_headerFields : updated)
            write.addBindValue(head.values.at(i));
        if (head.action == Action::Update)
            write.addBindValue(documentNumber);
        database::exec(write);
        if (head.action == Action::Create) {
            // Its number as the database gave it (no driver tells it alike on both).
            QSqlQuery made = database::query(m_db, QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = ?")
                                                       .arg(number, table, QLatin1StringView(m_kind.keyField)),
                                             {head.key});
            made.next();
            documentNumber = made.value(0).toLongLong();
        }
        // An updated document has all its lines deleted and inserted again in file order, even
        // when only its header changed.
        removeLines.addBindValue(documentNumber);
        database::exec(removeLines);
        for (const qsizetype r : lines) {
            insertLine.addBindValue(documentNumber);
            for (const int i : m_lineFields)
                insertLine.addBindValue(m_plans.at(r).values.at(i));
            database::exec(insertLine);
        }
    }
    return done;
}

void DocumentImport::planDocument(const QList<qsizetype> &rows)
{
    // The first rejected row found causes every other row to be rejected with a reference to its
    // line, and the document is dropped.
    RowPlan &head = m_plans[rows.first()];
    for (const qsizetype r : rows) {
        if (m_plans.at(r).action != Action::Reject)
            continue;
        for (const qsizetype other : rows)
            if (m_plans.at(other).action != Action::Reject)
                reject(m_plans[other], QString(),
                       QStringLiteral("line %1 of the same document is rejected").arg(m_plans.at(r).line));
        return;
    }
    // The total is checked only when the file has a total column and the first row's cell is not
    // blank.
    if (m_totalIndex >= 0 && m_columnOf[m_totalIndex] >= 0 &&
        !head.cells.value(m_columnOf[m_totalIndex]).trimmed().isEmpty()) {
        const double given = head.values.at(m_totalIndex).toDouble(), computed = totalOf(rows);
        // The tolerance is half a cent. A given total of 100.00 against a computed 100.004 passes,
        // while 100.01 rejects every row.
        if (std::abs(given - computed) > 0.005) {
            for (const qsizetype r : rows)
                reject(m_plans[r], m_header.at(m_columnOf[m_totalIndex]),
                       QStringLiteral("the document's total %1 is not what its lines come to (%2)")
                           .arg(shown(given), shown(computed)));
            return;
        }
    }
    planAgainstDatabase(head, rows);
    if (head.action != Action::Reject)
        m_documents.append({rows.first(), rows});
}

void DocumentImport::planAgainstDatabase(RowPlan &head, const QList<qsizetype> &rows)
{
    // A key not found in the database means Create. Otherwise the document keeps its existing
    // number and becomes Update only if some change was found.
    const auto existing = m_numberOf.constFind(head.key);
    if (existing == m_numberOf.constEnd()) {
        head.action = Action::Create;
        return;
    }
    head.number = *existing;
    head.changes = changesAgainstDatabase(rows);
    head.action = head.changes.isEmpty() ? Action::Unchanged : Action::Update;
}

double DocumentImport::totalOf(const QList<qsizetype> &rows) const
{
    // For this line table the total is the kdvDahil that InvoiceTotals builds from six named
    // fields of each line. For other line tables it is the sum of "tutar".
    if (QLatin1StringView(m_spec.lineTable) == QLatin1String("faturasatirlari")) {
        InvoiceTotals totals;
        for (const qsizetype r : rows) {
            const QVariantList &v = m_plans.at(r).values;
            totals.add(invoiceLineFigures(value(v, "birimfiyat"), value(v, "miktar"), value(v, "ind1"),
                                          value(v, "ind2"), value(v, "masraf"), value(v, "kdv")));
        }
        return totals.kdvDahil;
    }
    double sum = 0;
    for (const qsizetype r : rows)
        sum = RoundCents(sum + value(m_plans.at(r).values, "tutar"));
    return sum;
}

// Looks up a field by name. A name the kind lacks returns 0, so a kind without "tutar" would total
// 0.
double DocumentImport::value(const QVariantList &values, const char *field) const
{
    for (int i = 0; i < m_kind.fields.size(); ++i)
        if (QLatin1StringView(m_kind.fields.at(i).name) == QLatin1StringView(field))
            return values.at(i).toDouble();
    return 0;
}

QList<Change> DocumentImport::changesAgainstDatabase(const QList<qsizetype> &rows)
{
    QList<Change> changes;
    const RowPlan &head = m_plans.at(rows.first());
    QStringList headerColumns, lineColumns;
    for (const int i : m_headerFields)
        headerColumns << m_kind.fields.at(i).columnName();
    for (const int i : m_lineFields)
        lineColumns << m_kind.fields.at(i).columnName();
    // Selected columns follow m_headerFields, so column c holds field m_headerFields[c]. If no
    // header row is found, no header changes are reported.
    QSqlQuery h = database::query(m_db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                            .arg(headerColumns.join(QStringLiteral(", ")),
                                                 QLatin1StringView(m_kind.table), QLatin1StringView(m_kind.numberColumn)),
                                  {head.number});
    if (h.next())
        for (qsizetype c = 0; c < m_headerFields.size(); ++c) {
            const int i = m_headerFields.at(c);
            if (m_columnOf[i] >= 0 && !same(h.value(int(c)), head.values.at(i), m_kind.fields.at(i).type))
                changes.append({QLatin1StringView(m_kind.fields.at(i).name), shown(h.value(int(c))),
                                shown(head.values.at(i))});
        }
    // Ends the header query before the line query runs on the same connection.
    h.finish();
    QSqlQuery l = database::query(m_db, QStringLiteral("SELECT %1 FROM %2 WHERE idno = ? ORDER BY sirano")
                                            .arg(lineColumns.join(QStringLiteral(", ")), QLatin1StringView(m_spec.lineTable)),
                                  {head.number});
    qsizetype lines = 0;
    bool sameLines = true;
    // Database lines are read in sirano order and compared by position with the file rows.
    // Database lines beyond the file's row count are only counted.
    while (l.next()) {
        if (lines < rows.size())
            for (qsizetype c = 0; c < m_lineFields.size(); ++c) {
                const int i = m_lineFields.at(c);
                sameLines = sameLines && (m_columnOf[i] < 0 || same(l.value(int(c)), m_plans.at(rows.at(lines)).values.at(i),
                                                                   m_kind.fields.at(i).type));
            }
        ++lines;
    }
    // Example: 3 stored lines against 4 file rows records "3 lines" → "4 lines". Equal counts with
    // different values record "3 lines" → "3 lines, changed".
    if (lines != rows.size() || !sameLines)
        changes.append({QStringLiteral("lines"), QStringLiteral("%1 lines").arg(lines),
                        QStringLiteral("%1 lines%2").arg(rows.size()).arg(lines == rows.size() ? QStringLiteral(", changed")
                                                                                               : QString())});
    return changes;
}


// Builds the import for one document kind and returns the summary from its run.
Summary runDocuments(QSqlDatabase db, const Options &options, const DocumentSpec &spec)
{
    DocumentImport import(db, options, spec);
    return import.run();
}

} // namespace imports::detail
