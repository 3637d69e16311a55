/*
 * Shows a DataTable to Qt item views as a flat table: counts come from the table, display text and
 * raw values from its cell accessors, and alignment from the column's type. Each method first
 * checks for a detached (null) table and then answers as an empty model. Cell edits go through
 * setCell, which writes to the table and then signals the views.
 */
#include "datatablemodel.h"

DataTableModel::DataTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void DataTableModel::attach(DataTable *table)
{
    // The reset wraps the pointer swap so views drop their cached counts and indexes before the
    // new table, or none, is shown.
    beginResetModel();
    m_table = table;
    endResetModel();
}

void DataTableModel::setCell(int row, int column, const QVariant &value)
{
    if (!m_table)
        return;
    m_table->setValue(row, column, value);
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i);
}

int DataTableModel::columnOf(QStringView field) const
{
    return m_table ? m_table->indexOf(field) : -1;
}

int DataTableModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has rows; a valid parent gives 0, which keeps the model flat rather
    // than a tree.
    return m_table && !parent.isValid() ? m_table->rowCount() : 0;
}

int DataTableModel::columnCount(const QModelIndex &parent) const
{
    return m_table && !parent.isValid() ? m_table->columnCount() : 0;
}

QVariant DataTableModel::data(const QModelIndex &index, int role) const
{
    // Out-of-range indexes return an invalid QVariant instead of reaching the table's checked
    // accessors.
    if (!m_table || !index.isValid() || index.row() >= m_table->rowCount() ||
        index.column() >= m_table->columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: return m_table->displayText(index.row(), index.column());
    case Qt::EditRole:
    // An editor gets the typed value (invalid for null), not the formatted display text.
    case ValueRole: return m_table->value(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        const FieldType type = m_table->columnDef(index.column()).type;
        // For example, a column that isNumericType accepts gives AlignVCenter|AlignRight, and a
        // string column gives AlignVCenter|AlignLeft.
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (isNumericType(type) ? Qt::AlignRight : Qt::AlignLeft));
    }
    default: return {};
    }
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display headers come from the table; vertical headers and other roles fall
    // back to the base class.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !m_table || section < 0 ||
        section >= m_table->columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_table->columnDef(section).name;
}
