/*
 * Sorts and filters the grid's rows by reading the DataTable behind the attached DataTableModel.
 * It also overrides display text, alignment and horizontal captions per table column from a hash
 * of ColumnShow entries. Until setTableModel provides a model with a table, every row is accepted
 * and no pair compares less. Filters are sets of display texts keyed by table column, and a row
 * stays only when every filter holds its text.
 */
#include "gridproxy.h"

#include "datatablemodel.h"

GridProxy::GridProxy(QObject *parent) : QSortFilterProxyModel(parent)
{
    setSortRole(DataTableModel::ValueRole);
}

void GridProxy::setTableModel(DataTableModel *model)
{
    m_model = model;
    setSourceModel(model);
}

void GridProxy::setColumnFilter(int column, const QSet<QString> &texts)
{
    if (texts.isEmpty())
        m_filters.remove(column);
    else
        m_filters.insert(column, texts);
    // invalidateFilter makes the proxy run filterAcceptsRow again over the source rows.
    invalidateFilter();
}

void GridProxy::setColumnShows(QHash<int, ColumnShow> shows)
{
    m_shows = std::move(shows);
    // An empty model has no sections, so the range 0 to -1 is not announced.
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant GridProxy::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::TextAlignmentRole) {
        // m_shows is keyed by table column, so the proxy index is mapped back first. headerData
        // below uses the section directly, since the proxy does not filter columns.
        const auto it = m_shows.constFind(mapToSource(index).column());
        if (it != m_shows.cend()) {
            if (role == Qt::TextAlignmentRole)
                return QVariant::fromValue(it->alignment);
            // A column whose text flag is false gets no display text, so the delegate draws its
            // icon, check or picture alone. Other roles still come from the model.
            if (!it->text)
                return {};
        }
    }
    return QSortFilterProxyModel::data(index, role);
}

QVariant GridProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal) {
        const auto it = m_shows.constFind(section);
        if (it != m_shows.cend() && !it->caption.isEmpty())
            return it->caption;
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

void GridProxy::clearFilters()
{
    if (m_filters.isEmpty())
        return;
    m_filters.clear();
    invalidateFilter();
}

bool GridProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const DataTable *t = m_model ? m_model->table() : nullptr;
    if (!t || m_filters.isEmpty())
        return true;
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it) {
        // A filter on a column the table does not have rejects every row. For example, a filter on
        // column 5 of a 3-column table empties the grid.
        if (it.key() >= t->columnCount() || !it.value().contains(t->displayText(sourceRow, it.key())))
            return false;
    }
    return true;
}

bool GridProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const DataTable *t = m_model ? m_model->table() : nullptr;
    if (!t)
        return false;
    const int c = left.column();
    const int a = left.row(), b = right.row();
    // Nulls first, as the original order of an ascending sort would show them.
    const bool na = t->isNull(a, c), nb = t->isNull(b, c);
    // With both cells null this is false both ways, so the two rows count as equal.
    if (na || nb)
        return na && !nb;
    const FieldType type = t->columnDef(c).type;
    if (isNumericType(type) || isDateType(type) || type == FieldType::Boolean)
        return t->toDouble(a, c) < t->toDouble(b, c);
    // Blobs never compare less, so the stable sort leaves them in their previous relative order.
    if (type == FieldType::Blob)
        return false;
    return QString::localeAwareCompare(t->toString(a, c), t->toString(b, c)) < 0;
}
