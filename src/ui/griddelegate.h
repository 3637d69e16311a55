#pragma once

// Paints the list grid's cells: the selection colours, icon and check columns, wrapped
// text, and the cells a view draws itself; the whole text of a cut one in its tooltip.

#include <QHash>
#include <QIcon>
#include <QMap>
#include <QStyledItemDelegate>

#include <functional>

class DataTable;
class DataTableModel;

class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using CellPainter =
        std::function<void(QPainter *, const QStyleOptionViewItem &, const DataTable &, int row)>;

    struct ColumnLook
    {
        int kind = 0; // GridCellKind
        bool wrap = false;
        QMap<int, QIcon> icons;
        CellPainter painter;
    };

    // toTable: the table model's index of a view's index (invalid for rows of no table row).
    GridDelegate(std::function<QModelIndex(const QModelIndex &)> toTable, const DataTableModel *model,
                 QObject *parent);

    // Looks by table column index; cleared when another table is attached.
    void setLooks(QHash<int, ColumnLook> looks) { m_looks = std::move(looks); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A text cell cut short shows its whole text as a tooltip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    static QColor selectionColor() { return QColor(210, 240, 249); }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    std::function<QModelIndex(const QModelIndex &)> m_toTable;
    const DataTableModel *m_model;
    QHash<int, ColumnLook> m_looks;
};
