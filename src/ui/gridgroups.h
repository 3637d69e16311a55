#pragma once

// The list grid's rows gathered under the values of one field: a band row per group that
// opens and closes it, the group's rows in the grid's order under it, and a footer row with
// the grid's summaries over the group. A flat model over the grid's sort and filter proxy,
// so the columns, formats, header menus and the grid's own footer stay the grid's.

#include <QAbstractProxyModel>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <vector>

class DataTable;
class GridProxy;

class GridGroups : public QAbstractProxyModel
{
    Q_OBJECT
public:
    enum class RowKind { Data, Band, Footer };
    static constexpr int RowKindRole = Qt::UserRole + 40; // int(RowKind)
    static constexpr int BandTextRole = Qt::UserRole + 41; // "FIELD: value" of a band

    // The summaries a footer row shows: under a table column, the count of the group's rows
    // or the sum of a column, formatted.
    struct Summary
    {
        int under = -1;
        bool count = false;
        int of = -1;
        QString format;
    };

    explicit GridGroups(GridProxy *source, QObject *parent = nullptr);

    // Groups by the table column's display text, ascending; -1 shows the rows ungrouped.
    void setGroupColumn(int tableColumn);
    int groupColumn() const { return m_groupColumn; }
    void setSummaries(QList<Summary> summaries);

    // A change of many rows below (a filter): source signals are not followed one by one;
    // the rows are regrouped once at its end.
    void beginBatch();
    void endBatch();

    int groupCount() const { return int(m_groups.size()); }
    QString groupText(int group) const;
    int groupRowCount(int group) const;
    // The footer text of group under the table column; empty where no summary is.
    QString footerText(int group, int tableColumn) const;
    bool isExpanded(int group) const;
    void setExpanded(int group, bool expanded);
    void setAllExpanded(bool expanded);
    // The group a view row belongs to (its band, rows and footer); -1 for none.
    int groupOfRow(int row) const;
    RowKind rowKind(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &) const override { return {}; }
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Group
    {
        QString text;
        std::vector<int> sourceRows; // proxy rows, in the proxy's order
        std::vector<int> tableRows;  // the same as rows of the table
        bool expanded = false;
        // Footer texts by table column, made when first painted.
        mutable QHash<int, QString> footer;
        mutable bool footerMade = false;
    };
    struct Row
    {
        RowKind kind;
        int group;
        int sourceRow; // for data rows
    };

    const DataTable *table() const;
    void sourceResetting();
    void sourceReset();
    void sourceChanging();
    void sourceChanged();
    void regroup(); // groups from the proxy's rows, keeping which were open
    void layRows(); // rows from the groups
    void footersChanged();
    int bandRow(int group) const;

    GridProxy *m_source;
    int m_groupColumn = -1;
    QList<Summary> m_summaries;
    std::vector<Group> m_groups;
    std::vector<Row> m_rows;
    std::vector<int> m_rowOfSource; // view row of a proxy row, -1 when its group is closed
    std::vector<int> m_bandRows;     // view row of each group's band
    QSet<QString> m_open;            // texts of the open groups, across reloads
    int m_changing = 0;
    int m_batch = 0;
    bool m_resetting = false;
    // Across a change of the rows below: what each persistent index (the view's current
    // row, its selection) pointed at, to point it there again.
    struct Held
    {
        QPersistentModelIndex source; // a data row's cell below
        int group = -1;               // a band's or footer's group
        RowKind kind = RowKind::Data;
        int column = 0;
        QString groupText;
    };
    QModelIndexList m_heldIndexes;
    QList<Held> m_held;
};
