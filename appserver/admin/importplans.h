#pragma once

// What an import holds of a file while it plans it: each row's plan, and the rows' keys to
// find one the file has twice. Both stay in memory up to a limit and go to temporary files
// beyond it, so a file of millions of rows is planned in bounded memory.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace imports::detail {

// Line: a further row of a document whose first row carries its plan.
enum class Action : quint8 { Create, Update, Unchanged, Deactivate, Reject, Line };
QString actionName(Action a);

struct Change
{
    QString field, before, after;
    qint64 target = 0; // the row it changes, where that is not the plan's own (an order line)
};

struct RowPlan
{
    qint64 line = 0;
    QString key;
    Action action = Action::Unchanged;
    qint64 number = 0;      // the existing row's
    QVariantList values;    // per field of the kind, merged with what the row had
    QList<Change> changes;
    QString column, reason; // Reject
    QStringList cells;      // the original cells, for the rejects file
};

// The plans in the order of the file.
class PlanList
{
public:
    // Plans held beyond about bytes go to a temporary file; 0 keeps them all in memory, for
    // the kinds whose rows are checked against each other.
    void setMemoryLimit(qsizetype bytes) { m_limit = bytes; }

    void append(RowPlan &&plan);
    qsizetype size() const { return m_spilled + m_held.size(); }
    bool isEmpty() const { return size() == 0; }

    // A plan by its index, while none has gone to the file.
    RowPlan &operator[](qsizetype i);
    const RowPlan &at(qsizetype i) const;
    Action actionAt(qsizetype i) const;

    // Rejects the plan at i wherever it is, unless it is rejected already.
    void reject(qsizetype i, const QString &column, const QString &reason);
    // Every plan in order.
    void forEach(const std::function<void(const RowPlan &)> &fn) const;

private:
    void spill();

    qsizetype m_limit = 0, m_heldBytes = 0, m_spilled = 0;
    QList<RowPlan> m_held;
    // Of the plans in the file: their actions (a byte a row), and what rejected them since.
    std::vector<Action> m_spilledActions;
    QHash<qsizetype, std::pair<QString, QString>> m_rejectedSince;
    std::unique_ptr<QTemporaryFile> m_file;
};

// The keys of the rows, to find the rows that repeat an earlier row's key.
class KeyIndex
{
public:
    struct Entry
    {
        QString key;
        qsizetype index = 0;
        qint64 line = 0;
        bool rejected = false; // the row was rejected for another reason
    };

    void setMemoryLimit(qsizetype bytes) { m_limit = bytes; }
    void add(Entry entry);
    bool spilled() const { return !m_parts.empty(); }
    // For each row not rejected otherwise whose key an earlier row has: first, later.
    void forEachRepeat(const std::function<void(const Entry &first, const Entry &later)> &fn);

private:
    void spill();
    void write(const Entry &entry);

    qsizetype m_limit = 0, m_heldBytes = 0;
    QHash<QString, Entry> m_first;
    QList<std::pair<Entry, Entry>> m_repeats;
    std::vector<std::unique_ptr<QTemporaryFile>> m_parts; // by the key's hash
};

} // namespace imports::detail
