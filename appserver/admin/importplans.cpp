/*
 * Holds an import's row plans and keys in memory until a rough byte count passes the limit, then
 * writes them with QDataStream to temporary files. PlanList keeps each written plan's action in
 * memory, so actionAt and reject work without reading the file; rejections made afterwards are
 * kept apart and applied as forEach reads the plans back. KeyIndex, once over its limit, spreads
 * every key over 64 files by hash and finds repeated keys only in forEachRepeat, one file at a
 * time. A failure to create, write or read a temporary file throws admin::Refusal.
 */
#include "importplans.h"

#include "commandline.h"

#include <QDataStream>

namespace imports::detail {
namespace {

// A rough account of what a plan holds, to know when to write the held ones away.
qsizetype bytesOf(const RowPlan &p)
{
    // Two bytes a character: a plan with a 10-character key, no other text, 3 values and no cells
    // or changes counts 200 + 20 + 96 = 316 bytes.
    qsizetype bytes = 200 + 2 * (p.key.size() + p.column.size() + p.reason.size()) + 32 * p.values.size();
    for (const QString &cell : p.cells)
        bytes += 40 + 4 * cell.size(); // the cell and the value made of it
    for (const Change &c : p.changes)
        bytes += 120 + 2 * (c.field.size() + c.before.size() + c.after.size());
    return bytes;
}

// A value as written and read back: a null keeps its type (an empty whole number is not 0).
void writeValue(QDataStream &out, const QVariant &v)
{
    // The type id and null flag come first so readValue can rebuild a null of the same type.
    out << qint32(v.typeId()) << v.isNull();
    if (!v.isNull())
        out << v;
}

QVariant readValue(QDataStream &in)
{
    qint32 type = 0;
    bool null = false;
    in >> type >> null;
    // A null keeps its stored type instead of becoming an invalid QVariant.
    if (null)
        return QVariant(QMetaType(type));
    QVariant v;
    in >> v;
    return v;
}

// The order of fields here must match operator>> exactly; the stream carries no field names to
// realign by.
QDataStream &operator<<(QDataStream &out, const RowPlan &p)
{
    out << p.line << p.key << qint32(p.action) << p.number << qint32(p.values.size());
    for (const QVariant &v : p.values)
        writeValue(out, v);
    out << qint32(p.changes.size());
    for (const Change &c : p.changes)
        out << c.field << c.before << c.after << c.target;
    return out << p.column << p.reason << p.cells;
}

QDataStream &operator>>(QDataStream &in, RowPlan &p)
{
    qint32 action = 0, count = 0;
    in >> p.line >> p.key >> action >> p.number >> count;
    p.action = Action(action);
    // forEach reuses one RowPlan, so the lists are cleared before appending; every other member is
    // simply overwritten.
    p.values.clear();
    for (qint32 i = 0; i < count; ++i)
        p.values << readValue(in);
    in >> count;
    p.changes.clear();
    for (qint32 i = 0; i < count; ++i) {
        Change c;
        in >> c.field >> c.before >> c.after >> c.target;
        p.changes << c;
    }
    return in >> p.column >> p.reason >> p.cells;
}

std::unique_ptr<QTemporaryFile> temporaryFile()
{
    auto file = std::make_unique<QTemporaryFile>();
    // Opened at once, so lack of room shows before any plan is written.
    if (!file->open())
        throw admin::Refusal(QStringLiteral("no room for the import's temporary file: %1").arg(file->errorString()));
    return file;
}

// Checked once after a whole batch, since a failed write sets the stream's status and it stays
// set.
void checkWritten(const QDataStream &stream, const QTemporaryFile &file)
{
    if (stream.status() != QDataStream::Ok)
        throw admin::Refusal(QStringLiteral("cannot write the import's temporary file %1 (disk full?); nothing was "
                                            "imported")
                                 .arg(file.fileName()));
}

} // namespace

QString actionName(Action a)
{
    switch (a) {
    case Action::Create: return QStringLiteral("create");
    case Action::Update: return QStringLiteral("update");
    case Action::Unchanged: return QStringLiteral("unchanged");
    case Action::Deactivate: return QStringLiteral("deactivate");
    case Action::Reject: return QStringLiteral("reject");
    case Action::Line: return QStringLiteral("line");
    }
    return {};
}

void PlanList::append(RowPlan &&plan)
{
    m_heldBytes += bytesOf(plan);
    m_held.append(std::move(plan));
    // With a limit of 0 nothing is ever written away.
    if (m_limit > 0 && m_heldBytes > m_limit)
        spill();
}

void PlanList::spill()
{
    // Created on the first spill only; later spills seek to its end and append after the earlier
    // plans.
    if (!m_file)
        m_file = temporaryFile();
    m_file->seek(m_file->size());
    QDataStream out(m_file.get());
    for (const RowPlan &p : std::as_const(m_held)) {
        out << p;
        // The action stays in memory, one byte a row, so actionAt needs no read.
        m_spilledActions.push_back(p.action);
    }
    checkWritten(out, *m_file);
    m_spilled += m_held.size();
    m_held.clear();
    // squeeze frees the held list's capacity, not only its contents.
    m_held.squeeze();
    m_heldBytes = 0;
}

RowPlan &PlanList::operator[](qsizetype i)
{
    // Valid only while nothing is in the file; asserted in debug builds.
    Q_ASSERT(m_spilled == 0);
    return m_held[i];
}

const RowPlan &PlanList::at(qsizetype i) const
{
    Q_ASSERT(m_spilled == 0);
    return m_held.at(i);
}

Action PlanList::actionAt(qsizetype i) const
{
    // With 1000 plans in the file, index 1005 is held plan 5.
    return i < m_spilled ? m_spilledActions.at(size_t(i)) : m_held.at(i - m_spilled).action;
}

void PlanList::reject(qsizetype i, const QString &column, const QString &reason)
{
    // The first rejection wins; a later column and reason are dropped.
    if (actionAt(i) == Action::Reject)
        return;
    if (i >= m_spilled) {
        RowPlan &p = m_held[i - m_spilled];
        p.action = Action::Reject;
        p.column = column;
        p.reason = reason;
        return;
    }
    // The file's copy is not rewritten; the reason waits in m_rejectedSince until forEach reads
    // that plan.
    m_spilledActions[size_t(i)] = Action::Reject;
    m_rejectedSince.insert(i, {column, reason});
}

void PlanList::forEach(const std::function<void(const RowPlan &)> &fn) const
{
    // Reads the file from its start in the order written, then the held plans, so the whole
    // follows the file's row order.
    if (m_spilled > 0) {
        m_file->seek(0);
        QDataStream in(m_file.get());
        RowPlan p;
        for (qsizetype i = 0; i < m_spilled; ++i) {
            in >> p;
            if (in.status() != QDataStream::Ok)
                throw admin::Refusal(QStringLiteral("cannot read back the import's temporary file %1; nothing was "
                                                    "imported")
                                         .arg(m_file->fileName()));
            if (const auto since = m_rejectedSince.constFind(i); since != m_rejectedSince.constEnd()) {
                p.action = Action::Reject;
                p.column = since->first;
                p.reason = since->second;
            }
            fn(p);
        }
    }
    for (const RowPlan &p : m_held)
        fn(p);
}

void KeyIndex::add(Entry entry)
{
    // Once spilled, every key, repeat or not, goes to a part file and is matched only in
    // forEachRepeat.
    if (spilled()) {
        write(entry);
        return;
    }
    const auto first = m_first.constFind(entry.key);
    if (first != m_first.constEnd()) {
        // A rejected later row is not reported, but a rejected first row still counts as the first
        // of its key.
        if (!entry.rejected)
            m_repeats.append({*first, entry});
        return;
    }
    m_heldBytes += 120 + 2 * entry.key.size();
    m_first.insert(entry.key, std::move(entry));
    if (m_limit > 0 && m_heldBytes > m_limit)
        spill();
}

void KeyIndex::spill()
{
    // Enough parts that each, read back alone, fits in about the limit again.
    constexpr int parts = 64;
    // All 64 files at once, since from now on write picks a part by the key's hash.
    for (int i = 0; i < parts; ++i)
        m_parts.push_back(temporaryFile());
    for (const Entry &e : std::as_const(m_first))
        write(e);
    // Repeats already found stay in m_repeats and are reported before the parts'.
    m_first.clear();
    m_first.squeeze();
    m_heldBytes = 0;
}

void KeyIndex::write(const Entry &entry)
{
    // A key hashes to the same part throughout a run, so all rows of one key meet in one file.
    QTemporaryFile &part = *m_parts.at(qHash(entry.key) % m_parts.size());
    QDataStream out(&part);
    out << entry.key << qint64(entry.index) << entry.line << entry.rejected;
    checkWritten(out, part);
}

void KeyIndex::forEachRepeat(const std::function<void(const Entry &, const Entry &)> &fn)
{
    // Repeats found in memory come first, then those of each part, so the calls are not in row
    // order.
    for (const auto &[first, later] : std::as_const(m_repeats))
        fn(first, later);
    for (const auto &part : m_parts) {
        // A part holds its keys' first rows (written when the index went to the files) and
        // the rows after, in no particular order: the earliest row of a key is its first.
        part->seek(0);
        QDataStream in(part.get());
        QHash<QString, QList<Entry>> rows;
        while (!in.atEnd()) {
            Entry e;
            qint64 index = 0;
            in >> e.key >> index >> e.line >> e.rejected;
            if (in.status() != QDataStream::Ok)
                throw admin::Refusal(QStringLiteral("cannot read back the import's temporary file %1; nothing was "
                                                    "imported")
                                         .arg(part->fileName()));
            e.index = qsizetype(index);
            rows[e.key].append(std::move(e));
        }
        for (QList<Entry> &same : rows) {
            // A key with one row has no repeat.
            if (same.size() < 2)
                continue;
            // A part's entries are not in row order (the first rows went out in hash order), so
            // sorting by index makes the earliest row the first.
            std::sort(same.begin(), same.end(), [](const Entry &a, const Entry &b) { return a.index < b.index; });
            for (qsizetype i = 1; i < same.size(); ++i)
                if (!same.at(i).rejected)
                    fn(same.first(), same.at(i));
        }
    }
}

} // namespace imports::detail
