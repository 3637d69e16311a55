#pragma once

// invoices, collections and balances: a row per document line with the document's own
// fields repeated. The rows of one document (by its number) make it whole; its fields must
// agree on every row, a total given must be what its lines come to, and a rejected line
// rejects the document. An imported document replaces its lines.

#include "importrun.h"

namespace imports::detail {

class DocumentImport : public Import
{
public:
    DocumentImport(QSqlDatabase db, const Options &options, const DocumentSpec &spec);

protected:
    void prepare() override;
    bool uniqueKeys() const override { return false; } // a row per line

    void planRow(RowPlan &plan, const QVariantList &values) override;

    void finishPlans() override;

    qint64 applyPlans() override;
    // A document whose rows agree: created, changed or unchanged against the database (or
    // rejected, all its rows).
    virtual void planAgainstDatabase(RowPlan &head, const QList<qsizetype> &rows);

    // What the invoice comes to with VAT, as its lines add up; a collection: its entries.
    double totalOf(const QList<qsizetype> &rows) const;

    double value(const QVariantList &values, const char *field) const;

    QList<Change> changesAgainstDatabase(const QList<qsizetype> &rows);

private:
    // Plans the document whose rows are rows: rejected whole when a row is, then as
    // planAgainstDatabase says.
    void planDocument(const QList<qsizetype> &rows);

protected:
    const DocumentSpec &m_spec;
    QList<int> m_headerFields, m_lineFields;
    int m_totalIndex = -1;
    QHash<QString, qint64> m_numberOf;           // the documents the database has, by key
    QHash<QString, qsizetype> m_firstRowOf;      // the file's documents: their first row
    QList<std::pair<qsizetype, QList<qsizetype>>> m_documents; // planned: first row, all rows
};

} // namespace imports::detail
