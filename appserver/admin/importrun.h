#pragma once

// The run every import shares: the file read row by row against the kind's fields, each
// row's plan (create, update with before and after, unchanged, deactivate, reject), the
// rejected rows' file and the plan's report, and the plans written in one transaction with
// the delta's sequence and the audit entry. Import itself upserts the rows of a table kind;
// the kinds read differently (order states, pictures) derive from it.

#include "importer.h"
#include "importkinds.h"
#include "importplans.h"
#include "tablefile.h"

#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>

#include <functional>
#include <memory>

namespace imports::detail {

// Header names compared as people write them: case, Turkish letters, blanks and signs aside.
QString normalName(const QString &name);
// A value as the report shows it.
QString shown(const QVariant &v);
bool same(const QVariant &a, const QVariant &b, FieldType type);
// A cell as the field stores it; why not in *why. references: the codes of a Reference field.
QVariant typedValue(const FieldSpec &f, const QString &raw, Decimal decimal, const QHash<QString, qint64> *references,
                    QString *why);
// "column = field" lines: which of the file's columns holds which field.
QHash<QString, QString> readMapping(const QString &path, const KindSpec &kind);
// A CSV file with Excel's UTF-8 mark, written whole or not at all.
void writeCsv(const QString &path, const QStringList &header, const std::function<void(QSaveFile &)> &rows);

class Import
{
public:
    Import(QSqlDatabase db, const Options &options, const KindSpec &kind)
        : m_db(std::move(db)), m_options(options), m_kind(kind)
    {
        for (int i = 0; i < kind.fields.size(); ++i)
            if (kind.keyField == QLatin1StringView(kind.fields.at(i).name))
                m_keyIndex = i;
        m_plans.setMemoryLimit(options.memoryLimit / 2);
        m_keys.setMemoryLimit(options.memoryLimit / 4);
    }
    virtual ~Import() = default;

    Summary run();

protected:
    // Where the rows come from.
    virtual std::unique_ptr<TableFile> openSource(QString *error)
    {
        return openTableFile(m_options.file, m_options.sheet, error);
    }
    // Whether a full file may end what it no longer lists (m_existing, as the rows' keys).
    virtual bool takesFullFiles() const { return m_kind.activeColumn != nullptr; }
    // What the kind reads of the database before the rows come.
    virtual void prepare() { loadExisting(); }
    // What a row that passed its fields' checks does: plan.action and its changes.
    virtual void planRow(RowPlan &plan, const QVariantList &fileValues) { planTableRow(plan, fileValues); }
    // Whether a key may be on one row of the file only.
    virtual bool uniqueKeys() const { return true; }
    // What follows from the rows together (a full file's deactivations).
    virtual void finishPlans() { planDeactivations(); }
    // Writes the plans inside the import's transaction; returns how many rows it went through.
    virtual qint64 applyPlans() { return applyTablePlans(); }

    void say(const QString &phase, qint64 rows, double done);
    void checkSequence();
    void openFile();
    void loadReferences();
    QString selectList() const;

    void loadExisting();
    // Keeps the rows q selected (selectList()) in m_existing.
    void keepExisting(QSqlQuery &q);
    // Reads the rows of keys, when rows are looked up by key.
    void lookUp(const QStringList &keys);
    // Plans a read row and keeps it.
    void keepRow(RowPlan &&plan, const QVariantList &fileValues);
    // Rejects the rows whose key another row of the file has.
    void rejectRepeatedKeys();
    void reject(RowPlan &plan, const QString &column, const QString &reason);
    void readRows();
    void planTableRow(RowPlan &plan, const QVariantList &fileValues);
    QVariant valueOf(const RowPlan &plan, const char *field) const;
    // The field that is the table's active column, or -1.
    int activeField() const;
    // The field named name, or -1.
    int fieldIndex(const QString &name) const;
    // The stocks' fields their search text is made of (searchTextOf).
    static const QStringList &searchTextFields();
    // Fills the fields that take another's value when empty (FieldSpec::emptyFrom), where
    // empty(i) says field i is.
    void takeEmptyFrom(QVariantList &values, const std::function<bool(int)> &empty) const;

    static QVariant emptyOf(const FieldSpec &f);
    void planDeactivations();
    Summary count() const;

    void writeReports(Summary &summary);
    QString searchTextOf(const RowPlan &plan) const;

    qint64 applyTablePlans();
    void apply(Summary &summary);

    struct Existing
    {
        qint64 number = 0;
        QVariantList values;
        bool active = true;
        bool listed = false; // by a row of the file
    };

    QSqlDatabase m_db;
    const Options &m_options;
    const KindSpec &m_kind;
    int m_keyIndex = 0;
    std::unique_ptr<TableFile> m_file;
    QStringList m_header;
    QList<int> m_columnOf; // per field, the file's column or -1
    bool m_fileSetsActive = false; // the file has the column a full file would clear
    Decimal m_decimal = Decimal::Auto; // what the file's numbers use, where they cannot tell
    QStringList m_notes;
    QHash<QString, QHash<QString, qint64>> m_references;
    QHash<QString, Existing> m_existing;
    QSet<QString> m_ambiguous;
    bool m_lookUpEach = false; // the file is small beside the table: rows read by key
    QSet<QString> m_lookedUp;
    KeyIndex m_keys;
    PlanList m_plans;
    QList<RowPlan> m_deactivations;
};

// The kinds read differently.
Summary runOrderStates(QSqlDatabase db, const Options &options);
Summary runPictures(QSqlDatabase db, const Options &options);
Summary runReceipts(QSqlDatabase db, const Options &options);
Summary runBalances(QSqlDatabase db, const Options &options);
Summary runDocuments(QSqlDatabase db, const Options &options, const DocumentSpec &spec);

} // namespace imports::detail
