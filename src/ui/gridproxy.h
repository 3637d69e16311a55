#pragma once

// Sorting and header filters of the list grid, read straight from the DataTable so that a
// sort of 50,000 rows does not build a QVariant per comparison.

#include <QHash>
#include <QSet>
#include <QSortFilterProxyModel>

class DataTableModel;

class GridProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit GridProxy(QObject *parent = nullptr);

    void setTableModel(DataTableModel *model);
    DataTableModel *tableModel() const { return m_model; }

    // Rows whose column shows one of texts; an empty set removes the filter.
    void setColumnFilter(int column, const QSet<QString> &texts);
    QSet<QString> columnFilter(int column) const { return m_filters.value(column); }
    void clearFilters();
    bool hasFilters() const { return !m_filters.isEmpty(); }

    // How the declared columns show, by table column: header caption, alignment, and
    // whether the cell's text is painted (icon, check and drawn cells show none).
    struct ColumnShow
    {
        QString caption;
        Qt::Alignment alignment;
        bool text = true;
    };
    void setColumnShows(QHash<int, ColumnShow> shows);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    DataTableModel *m_model = nullptr;
    QHash<int, QSet<QString>> m_filters;
    QHash<int, ColumnShow> m_shows;
};
