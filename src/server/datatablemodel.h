#pragma once

// An item model over a DataTable for views. The model does not own the table: the view's
// dataset does. Detach while a worker refills the table, attach when it is done.

#include "datatable.h"

#include <QAbstractTableModel>

class DataTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Raw cell value (QVariant of the column's type; invalid for null).
    static constexpr int ValueRole = Qt::UserRole + 1;

    explicit DataTableModel(QObject *parent = nullptr);

    DataTable *table() const { return m_table; }
    // Shows table (or nothing when null); the table must outlive the model or be detached.
    void attach(DataTable *table);
    void detach() { attach(nullptr); }
    bool isAttached() const { return m_table != nullptr; }

    // Edits one cell and tells the views.
    void setCell(int row, int column, const QVariant &value);
    // Column index by field name, -1 when absent or detached.
    int columnOf(QStringView field) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    DataTable *m_table = nullptr;
};
