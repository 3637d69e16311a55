#pragma once

// The one list grid of the program: a read-only table view over a DataTable with the
// house look (40 px dark-blue header with white bold 13 px Arial, rows of at least 40 px
// alternating (239,239,239)/white, selection (210,240,249) with black text, white grid
// lines), incremental search while typing, a filter button in every header section, a
// column chooser that offers only the columns declared selectable, footer summaries,
// best fit, begin/end update with the data detached, icon and check-box columns,
// custom-drawn cells and the width rules of the views.
//
// A grid's columns are declared once, as a table of GridColumn next to the view.

#include "datatable.h"

#include <QIcon>
#include <QMap>
#include <QWidget>

#include <functional>

class GridFilterPopup;
class QMenu;
class QPainter;
class QSortFilterProxyModel;
class QStyleOptionViewItem;
class QTableView;
class DataTableModel;

enum class GridCellKind {
    Text,   // display text of the field (display formats apply)
    Check,  // read-only check box: value 1 checked
    Icon,   // an icon chosen by the field's integer value (setIcons)
    Custom, // painted by the cell painter (setCellPainter)
};

struct GridColumn
{
    QString field;           // the DataTable field it shows
    QString caption;         // header text; empty shows the field name
    bool shown = true;       // visible by default
    bool selectable = false; // offered in the column chooser
    int weight = 1;          // share in the weight and tag width rules
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    GridCellKind kind = GridCellKind::Text;
    bool wrap = false; // wrap long text inside the cell
    // A code read digit by digit (stock code, barcode, OEM number): never narrower than
    // its widest value. Set by the grid for the code fields it knows (isCodeField).
    bool code = false;
    int minimumWidth = 0; // pixels a drawn cell needs whatever the width rule
};

// Stock codes, barcodes, OEM numbers and the other codes of the program's tables.
bool isCodeField(QStringView field);

// The two kinds of column most tables declare: shown (and offered in the chooser), and
// hidden (offered or not).
GridColumn GorunenKolon(const char *field, const QString &caption, int weight,
                        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
                        GridCellKind kind = GridCellKind::Text);
GridColumn GizliKolon(const char *field, const QString &caption, bool selectable, int weight = 1);

enum class GridSummary { Count, Sum };

class ListGrid : public QWidget
{
    Q_OBJECT
public:
    using CellPainter =
        std::function<void(QPainter *, const QStyleOptionViewItem &, const DataTable &, int row)>;

    explicit ListGrid(QWidget *parent = nullptr);
    ~ListGrid() override;

    // Columns in display order; fields of the table not declared stay hidden and are never offered.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const;
    void setIcons(const QString &field, const QMap<int, QIcon> &icons);
    void setCellPainter(const QString &field, CellPainter painter);

    // Data. The grid does not own the table.
    void setTable(DataTable *table); // attaches it
    DataTable *table() const;
    void detach(); // shows nothing until attach(); the table may be refilled
    void attach(); // shows the table again (one refresh)
    bool isAttached() const;
    void beginUpdate(); // no repaint until endUpdate()
    void endUpdate();
    void refresh(); // after the table changed under an attached grid; keeps the focused cell

    // Visible columns (the user's choice included).
    bool isColumnShown(const QString &field) const;
    void setColumnShown(const QString &field, bool shown);
    QStringList chooserFields() const; // the selectable columns, shown or not

    // What the user arranges (column order, dragged widths, columns shown or hidden in the
    // chooser) is kept under name in the current DuzenDeposu and comes back with the grid
    // next time. A saved arrangement that does not fit the declared columns is ignored.
    // Without a name or a current store nothing is kept.
    void setLayoutName(const QString &name);
    QString layoutName() const;
    // "Varsayılan Düzen": the declared order, the width rule's widths and the program's
    // choice of columns again; the saved arrangement is forgotten.
    void restoreDefaultLayout();

    // Rows as shown (filtered and sorted); the current row as a table row index, -1 if none.
    int visibleRowCount() const;
    int tableRow(int visibleRow) const;
    int currentRow() const;
    void setCurrentRow(int tableRow);
    QString currentField() const; // the field of the focused cell
    void sortBy(const QString &field, Qt::SortOrder order);
    // Whether a header click sorts (on by default). Off for lists whose order is their
    // meaning, such as a statement with its running balance; sortBy then does nothing.
    void setSortable(bool sortable);
    bool isSortable() const;

    // Header filter: rows whose field shows one of the chosen texts. Empty list: no filter.
    void setFilter(const QString &field, const QStringList &displayTexts);
    void clearFilters();
    // Incremental search: moves to the first row from the current one whose focused field
    // starts with text (case-insensitive); false when none does.
    bool incrementalSearch(const QString &text);

    // Groups: the rows gathered by the display text of field, in ascending order, each group
    // under a band that opens and closes it (a click, or Enter, Right and Left) and over a
    // footer with the grid's footer summaries over the group. Empty field: no groups. The
    // grid's own footer and the visible-row functions keep to all rows.
    void setGroupBy(const QString &field);
    int groupCount() const;
    QString groupText(int group) const;
    bool isGroupExpanded(int group) const;
    void setGroupExpanded(int group, bool expanded);
    void setAllGroupsExpanded(bool expanded);
    QString groupFooterText(int group, const QString &underField) const;

    // Footer summaries: shown under the column of `underField`.
    void setFooterSummary(const QString &underField, GridSummary kind, const QString &ofField = {},
                          const QString &format = QStringLiteral("#,###,##0.00"));
    QString footerText(const QString &underField) const;
    void setFooterVisible(bool visible);
    // While a header filter hides rows: "Süzülen: <shown> / <all> satır", at the footer's
    // left (the footer shows while a filter is on); empty without a filter.
    QString filterNote() const;

    // Widths. The last rule applied is applied again when data is attached; the weight rule
    // also when a column is shown or hidden.
    void bestFit(); // every visible column fitted to header and cells
    // unit = trunc((grid width - margin) / sum of the visible columns' weights); each
    // visible column gets weight * unit; one of weight 0 is fitted to its content. A zero
    // sum cannot be divided: best fit instead. Under either rule no column is narrower
    // than its caption beside the filter button, nor a code column than its widest value;
    // what does not fit the grid scrolls sideways.
    void applyWeightWidths(int margin = 30);
    // The views' switch: weights when switchWidth (the screen's or the window's width) is
    // more than 1152 px, best fit otherwise.
    void applyWidthRule(int switchWidth, int margin = 30);
    static constexpr int wideThreshold = 1152;
    // The narrowest the width rules make the field's column (see applyWeightWidths); 0
    // when the attached table has no such field.
    int minimumColumnWidth(const QString &field) const;
    void setDataRowHeight(int pixels); // at least 40
    // The grid's height that shows rows data rows below the header, with the footer and a
    // sideways scroll bar.
    int heightForRows(int rows) const;
    int dataRowHeight() const;

    // The column chooser (also on the header's context menu) and a header's filter
    // drop-down; both are non-modal popups, returned for callers that drive them.
    QMenu *showColumnChooser(const QPoint &globalPos);
    GridFilterPopup *showFilter(const QString &field);

    // A hint drawn in the grid while it has no rows; empty for none.
    void setEmptyText(const QString &text);
    QString emptyText() const;

    QTableView *view() const;
    DataTableModel *model() const;
    QSortFilterProxyModel *proxy() const;

signals:
    void rowDoubleClicked(int tableRow, const QString &field);
    void currentRowChanged(int tableRow);
    // The grid's size changed, or its default layout came back: views that lay out
    // widths of their own do it again.
    void resized();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followCurrentRow();
    void filterInOneGo(const std::function<void()> &change);
    void syncGroups();
    void applyColumns();
    void reapplyWidthRule();
    void markFilteredSections();
    void refreshFooter();
    void setColumnShownByUser(const QString &field, bool shown);
    void showColumn(const GridColumn &col);
    void applyUserWidths();
    void loadLayout();
    void saveLayout();
    void takeUserArrangement();

    struct Private;
    std::unique_ptr<Private> d;
};
