/*
 * Puts a DataTable on screen as a sortable, filterable, optionally grouped grid, and keeps the
 * user's column arrangement between runs. Rows pass from the table through DataTableModel and
 * GridProxy, and optionally GridGroups, to GridView; the Private helpers map indexes along that
 * chain. applyColumns pushes the declared GridColumns to the header, proxy and delegate whenever
 * the table, columns, icons or painters change. Width rules are applied again on attach and on
 * column changes, and the user's dragged widths always go on last. The user's order, widths and
 * shown flags move through the current DuzenDeposu under a key built from layoutName.
 */
#include "listgrid.h"

#include "datatablemodel.h"
#include "duzendeposu.h"
#include "griddelegate.h"
#include "gridfilterpopup.h"
#include "gridfooter.h"
#include "gridgroups.h"
#include "gridheader.h"
#include "gridlayout.h"
#include "gridproxy.h"
#include "gridview.h"
#include "numberpattern.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// A column that shows from the start and that the user may hide in the chooser.
GridColumn GorunenKolon(const char *field, const QString &caption, int weight,
                        Qt::Alignment alignment, GridCellKind kind)
{
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.caption = caption;
    c.shown = true;
    c.selectable = true;
    c.weight = weight;
    c.alignment = alignment;
    c.kind = kind;
    return c;
}

// A hidden column. selectable decides whether the chooser lets the user show it. Alignment and
// kind keep GridColumn's defaults.
GridColumn GizliKolon(const char *field, const QString &caption, bool selectable, int weight)
{
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.caption = caption;
    c.shown = false;
    c.selectable = selectable;
    c.weight = weight;
    return c;
}

namespace {

// Typed letters pause this long before they start a new search text.
constexpr qint64 searchPauseMs = 1500;

// Search upper-cases text under Turkish rules, so dotted and dotless i fold the Turkish way on
// both sides of the comparison.
QString searchFold(const QString &text)
{
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    return turkish.toUpper(text);
}

// The header's right padding leaves room at each section's right for GridHeader's 16 px filter
// button.
const QString gridStyleSheet =
    QStringLiteral("QTableView { gridline-color: white; background: white;"
                   "  alternate-background-color: rgb(239,239,239);"
                   "  selection-background-color: rgb(210,240,249); selection-color: black; }"
                   "QHeaderView::section { background-color: rgb(0,64,128); color: white;"
                   "  font-family: Arial; font-size: 13px; font-weight: bold;"
                   "  border: 0px; border-right: 1px solid white; padding: 2px 18px 2px 4px; }");

} // namespace

struct ListGrid::Private
{
    struct Summary
    {
        QString under;
        GridSummary kind;
        QString of;
        QString format;
    };
    enum class WidthRule { None, Weights, BestFit };

    GridView *view = nullptr;
    GridHeader *header = nullptr;
    DataTableModel *model = nullptr;
    GridProxy *proxy = nullptr;
    GridGroups *groups = nullptr; // over proxy, once the rows are grouped
    QString groupField;
    bool filtering = false;
    bool footerWanted = false; // summaries, or the view's own choice; a filter shows it too
    GridDelegate *delegate = nullptr;
    GridFooter *footer = nullptr;

    QList<GridColumn> columns;
    QHash<QString, QMap<int, QIcon>> icons; // by field, upper case
    QHash<QString, CellPainter> painters;   // by field, upper case
    QHash<QString, bool> shown;             // the program's choice, by field, upper case
    // The user's arrangement (see GridLayout), kept under layoutName in the current store.
    QString layoutName;
    QStringList userOrder;             // fields, upper case, as the user ordered them
    QHash<QString, int> userWidths;    // by field, upper case
    QHash<QString, bool> userShown;    // by field, upper case; selectable columns only
    QList<Summary> summaries;
    DataTable *table = nullptr;
    // False after detach even while table is kept. Methods that read rows check it, so a detached
    // model is not read.
    bool attached = false;
    // Nesting depth of beginUpdate and endUpdate; painting comes back only when it returns to 0.
    int updateDepth = 0;
    // Never below 40, because setDataRowHeight clamps to that.
    int rowHeight = 40;
    WidthRule widthRule = WidthRule::None;
    int widthMargin = 30;

    QString searchText;
    // Used with searchClock by eventFilter to decide when typed letters start a new search text.
    int searchColumn = -1;
    QElapsedTimer searchClock;

    const GridColumn *declared(const QString &field) const
    {
        for (const GridColumn &c : columns) {
            if (c.field.compare(field, Qt::CaseInsensitive) == 0)
                return &c;
        }
        return nullptr;
    }
    // -1 when there is no table or the table has no such field; callers skip columns that give -1.
    int tableColumn(const QString &field) const { return table ? table->indexOf(field) : -1; }
    bool isShown(const GridColumn &col) const
    {
        const QString key = col.field.toUpper();
        // A user choice counts only on a selectable column. Otherwise the program's setColumnShown
        // choice decides, and failing that the declared flag.
        if (col.selectable && userShown.contains(key))
            return userShown.value(key);
        return shown.value(key, col.shown);
    }
    // The declared columns in the user's order; those the user never placed keep their
    // declared order after the placed ones.
    QList<const GridColumn *> orderedColumns() const
    {
        QList<const GridColumn *> out;
        for (const QString &field : userOrder)
            if (const GridColumn *c = declared(field))
                out << c;
        for (const GridColumn &c : columns)
            if (!out.contains(&c))
                out << &c;
        return out;
    }
    // The narrowest a width rule may make a table column.
    int minimumWidth(int column) const;
    int widestCode(int column) const;
    // widestCode by table column, until the rows change: window resizes ask again and again.
    mutable QHash<int, int> widestCodes;

    // The view shows the proxy's rows, or the groups' made of them.
    QAbstractItemModel *viewModel() const
    {
        return groups ? static_cast<QAbstractItemModel *>(groups) : proxy;
    }
    QModelIndex toProxy(const QModelIndex &viewIndex) const
    {
        return groups ? groups->mapToSource(viewIndex) : viewIndex;
    }
    // Invalid for a group's band and footer.
    QModelIndex toTable(const QModelIndex &viewIndex) const
    {
        return proxy->mapToSource(toProxy(viewIndex));
    }
    QModelIndex toView(const QModelIndex &tableIndex) const
    {
        // Invalid when the row is filtered out or its group is closed.
        const QModelIndex p = proxy->mapFromSource(tableIndex);
        return groups ? groups->mapFromSource(p) : p;
    }
};

ListGrid::ListGrid(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>())
{
    d->view = new GridView(this);
    d->header = new GridHeader(d->view);
    d->view->setHorizontalHeader(d->header);
    d->model = new DataTableModel(this);
    d->proxy = new GridProxy(this);
    d->proxy->setTableModel(d->model);
    d->view->setModel(d->proxy);
    // The delegate gets a mapping to table indexes, because the view's model may be either the
    // proxy or the groups.
    d->delegate = new GridDelegate([this](const QModelIndex &index) { return d->toTable(index); },
                                   d->model, this);
    d->view->setItemDelegate(d->delegate);
    d->footer = new GridFooter(d->view, this);

    QTableView *v = d->view;
    v->setStyleSheet(gridStyleSheet);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setAlternatingRowColors(true);
    v->setSortingEnabled(true);
    // Rows keep the server's order until someone sorts.
    d->header->setSortIndicator(-1, Qt::AscendingOrder);
    // A sort column of -1 makes the proxy keep the source order.
    d->proxy->sort(-1);
    v->setWordWrap(false);
    v->setTextElideMode(Qt::ElideRight);
    v->verticalHeader()->hide();
    // Fixed rows: 50,000 rows must not be measured one by one.
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setDefaultSectionSize(d->rowHeight);
    v->horizontalHeader()->setSectionsMovable(true);
    v->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    v->horizontalHeader()->setSortIndicatorShown(true);
    // Size hints sample up to 200 rows instead of every row.
    v->horizontalHeader()->setResizeContentsPrecision(200);
    // Key presses on the view pass through eventFilter first, for type-ahead search.
    v->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(v);
    layout->addWidget(d->footer);
    // Hidden until refreshFooter finds a reason to show it.
    d->footer->hide();

    connect(v, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        const QModelIndex source = d->toTable(index);
        if (d->table && source.isValid())
            emit rowDoubleClicked(source.row(), d->table->columnDef(source.column()).name);
    });
    // Must come after setModel, because the connection is made on the selection model the view has
    // now.
    followCurrentRow();
    connect(d->header, &GridHeader::filterButtonClicked, this, [this](int section) {
        // Sections are table columns; a section past the table's columns opens no popup.
        if (d->table && section < d->table->columnCount())
            showFilter(d->table->columnDef(section).name);
    });
    connect(d->header, &GridHeader::chooserRequested, this, &ListGrid::showColumnChooser);
    connect(d->header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // Only the user's drags are remembered. Resizes by width rules and by applyUserWidths also
        // arrive here and are ignored.
        if (!d->header->isUserArranging() || !d->table || section >= d->table->columnCount())
            return;
        d->userWidths.insert(d->table->columnDef(section).name.toUpper(), size);
    });
    connect(d->header, &GridHeader::arrangedByUser, this, &ListGrid::takeUserArrangement);

    // While filterInOneGo runs, rows leave and return in many runs; the footer is refreshed once
    // at its end instead of on each signal.
    auto summaries = [this] {
        if (!d->filtering)
            refreshFooter();
    };
    connect(d->proxy, &QAbstractItemModel::modelReset, this, summaries);
    connect(d->proxy, &QAbstractItemModel::layoutChanged, this, summaries);
    connect(d->proxy, &QAbstractItemModel::rowsInserted, this, summaries);
    connect(d->proxy, &QAbstractItemModel::rowsRemoved, this, summaries);
    connect(d->proxy, &QAbstractItemModel::dataChanged, this, summaries);
}

ListGrid::~ListGrid() = default;

// The view's selection model is new with every model it is given.
void ListGrid::followCurrentRow()
{
    // A band or group footer maps to an invalid table index, so currentRowChanged then carries -1.
    connect(d->view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { emit currentRowChanged(d->toTable(current).row()); });
}

void ListGrid::setGroupBy(const QString &field)
{
    d->groupField = field;
    // The groups model is made only once. Installing it replaces the view's selection model, so
    // the current-row connection has to be made again.
    if (!d->groups) {
        d->groups = new GridGroups(d->proxy, this);
        d->view->setGroups(d->groups);
        d->view->setModel(d->groups);
        followCurrentRow();
    }
    syncGroups();
}

// The group column and the footer summaries as table columns of the attached table.
void ListGrid::syncGroups()
{
    if (!d->groups)
        return;
    QList<GridGroups::Summary> summaries;
    // Summaries name fields, but GridGroups works in table columns, so each field is resolved
    // against the current table; an absent field gives -1.
    for (const Private::Summary &s : d->summaries)
        summaries.append({d->tableColumn(s.under), s.kind == GridSummary::Count, d->tableColumn(s.of),
                          s.format});
    d->groups->setSummaries(summaries);
    const int column = d->groupField.isEmpty() ? -1 : d->tableColumn(d->groupField);
    // The groups are regrouped only when the column actually changes.
    if (column != d->groups->groupColumn())
        d->groups->setGroupColumn(column);
}

int ListGrid::groupCount() const
{
    // 0 while detached, even when groups exist.
    return d->groups && d->attached ? d->groups->groupCount() : 0;
}

QString ListGrid::groupText(int group) const
{
    return d->groups ? d->groups->groupText(group) : QString();
}

bool ListGrid::isGroupExpanded(int group) const
{
    return d->groups && d->groups->isExpanded(group);
}

void ListGrid::setGroupExpanded(int group, bool expanded)
{
    if (d->groups)
        d->groups->setExpanded(group, expanded);
}

void ListGrid::setAllGroupsExpanded(bool expanded)
{
    if (d->groups)
        d->groups->setAllExpanded(expanded);
}

QString ListGrid::groupFooterText(int group, const QString &underField) const
{
    return d->groups ? d->groups->footerText(group, d->tableColumn(underField)) : QString();
}

bool isCodeField(QStringView field)
{
    static const QStringList codes{
        QStringLiteral("KOD"),       QStringLiteral("STOKKODU"),  QStringLiteral("STOK_KODU"),
        QStringLiteral("BARKOD"),    QStringLiteral("OEMNO"),     QStringLiteral("OEM1"),
        QStringLiteral("OEM2"),      QStringLiteral("OEM3"),      QStringLiteral("OEM4"),
        QStringLiteral("URETICIKODU"), QStringLiteral("FINISHKOD"), QStringLiteral("CARIKOD")};
    return codes.contains(field, Qt::CaseInsensitive);
}

void ListGrid::setColumns(const QList<GridColumn> &columns)
{
    d->columns = columns;
    for (GridColumn &c : d->columns)
        c.code = c.code || isCodeField(c.field);
    d->shown.clear();
    for (const GridColumn &c : columns)
        d->shown.insert(c.field.toUpper(), c.shown);
    loadLayout(); // the saved arrangement is checked against these columns
}

const QList<GridColumn> &ListGrid::columns() const
{
    return d->columns;
}

void ListGrid::setIcons(const QString &field, const QMap<int, QIcon> &icons)
{
    d->icons.insert(field.toUpper(), icons);
    // Takes effect at once when attached; otherwise at the next attach, through applyColumns.
    applyColumns();
}

void ListGrid::setCellPainter(const QString &field, CellPainter painter)
{
    d->painters.insert(field.toUpper(), std::move(painter));
    applyColumns();
}

// Header order, visibility, captions and cell looks for the attached table.
void ListGrid::applyColumns()
{
    if (!d->table || !d->attached)
        return;
    QHash<int, GridProxy::ColumnShow> shows;
    QHash<int, GridDelegate::ColumnLook> looks;
    QHeaderView *h = d->view->horizontalHeader();
    const int count = d->table->columnCount();
    // Every section is hidden first, so table columns that no declared column names stay hidden.
    for (int c = 0; c < count; ++c)
        h->setSectionHidden(c, true);
    int visual = 0;
    for (const GridColumn *column : d->orderedColumns()) {
        const GridColumn &col = *column;
        const int c = d->tableColumn(col.field);
        if (c < 0)
            continue;
        // Moving each declared column into the next visual slot lays the columns out in
        // orderedColumns order. For example, with a user order of C, A, column C goes to slot 0, A
        // to slot 1, and the rest follow.
        h->moveSection(h->visualIndex(c), visual++);
        h->setSectionHidden(c, !d->isShown(col));
        // The text flag is false for every kind except Text, so the proxy gives such cells no
        // display text.
        shows.insert(c, {col.caption, col.alignment, col.kind == GridCellKind::Text});
        GridDelegate::ColumnLook look;
        look.kind = int(col.kind);
        look.wrap = col.wrap;
        look.icons = d->icons.value(col.field.toUpper());
        look.painter = d->painters.value(col.field.toUpper());
        looks.insert(c, look);
    }
    d->proxy->setColumnShows(shows);
    d->delegate->setLooks(looks);
    d->view->viewport()->update();
}

void ListGrid::setTable(DataTable *table)
{
    d->table = table;
    attach();
}

DataTable *ListGrid::table() const
{
    return d->table;
}

void ListGrid::detach()
{
    // The table pointer is kept, so attach can take the same table up again.
    d->attached = false;
    d->model->detach();
}

void ListGrid::attach()
{
    // Cached code widths belong to the old rows.
    d->widestCodes.clear();
    d->attached = d->table != nullptr;
    // The header of an empty model has no sections to remember a sort on.
    const int sortSection = d->header->sortIndicatorSection();
    const Qt::SortOrder sortOrder = d->header->sortIndicatorOrder();
    syncGroups(); // columns of this table, while the rows are still few
    d->model->attach(d->table);
    applyColumns();
    // The remembered sort is applied again only if its section exists in the new table.
    if (d->table && sortSection >= 0 && sortSection < d->table->columnCount())
        d->view->sortByColumn(sortSection, sortOrder);
    // Widths come after the columns have been placed and shown, because the weight rule counts
    // only visible sections.
    reapplyWidthRule();
    refreshFooter();
}

void ListGrid::reapplyWidthRule()
{
    switch (d->widthRule) {
    case Private::WidthRule::Weights:
        applyWeightWidths(d->widthMargin);
        break;
    case Private::WidthRule::BestFit:
        bestFit();
        break;
    case Private::WidthRule::None:
        break;
    }
}

bool ListGrid::isAttached() const
{
    return d->attached;
}

void ListGrid::beginUpdate()
{
    // Only the outermost beginUpdate turns painting off.
    if (d->updateDepth++ == 0)
        d->view->setUpdatesEnabled(false);
}

void ListGrid::endUpdate()
{
    // An endUpdate without a matching beginUpdate is ignored, so the depth never goes negative.
    if (d->updateDepth == 0)
        return;
    if (--d->updateDepth == 0) {
        applyUserWidths(); // over what the view set between begin and end
        d->view->setUpdatesEnabled(true);
        d->view->viewport()->update();
    }
}

void ListGrid::refresh()
{
    if (!d->attached)
        return;
    // The focused cell stays where it was, as long as its row is still there.
    const QModelIndex odak = d->toTable(d->view->currentIndex());
    d->widestCodes.clear();
    d->model->attach(d->table);
    applyColumns();
    refreshFooter();
    if (odak.isValid()) {
        // The focused cell is found again by its table row and column, because sorting, filters
        // and groups may have moved it in the view.
        const QModelIndex yeni = d->toView(d->model->index(odak.row(), odak.column()));
        if (yeni.isValid())
            d->view->setCurrentIndex(yeni);
    }
}

bool ListGrid::isColumnShown(const QString &field) const
{
    const int c = d->tableColumn(field);
    // While attached, the header's state decides; otherwise the declared flag and the recorded
    // choices do.
    if (c >= 0 && d->attached)
        return !d->view->horizontalHeader()->isSectionHidden(c);
    const GridColumn *col = d->declared(field);
    return col && d->isShown(*col);
}

void ListGrid::setColumnShown(const QString &field, bool shown)
{
    const GridColumn *col = d->declared(field);
    if (!col)
        return; // undeclared fields never show
    // This is the program's choice; a user choice on a selectable column still overrides it in
    // isShown.
    d->shown.insert(col->field.toUpper(), shown);
    showColumn(*col);
}

void ListGrid::setColumnShownByUser(const QString &field, bool shown)
{
    const GridColumn *col = d->declared(field);
    if (!col || !col->selectable)
        return;
    // Saved at once, so the choice survives the next run.
    d->userShown.insert(col->field.toUpper(), shown);
    showColumn(*col);
    saveLayout();
}

// Applies the column's shown state, with what that does to the widths.
void ListGrid::showColumn(const GridColumn &col)
{
    const bool shown = d->isShown(col);
    const int c = d->tableColumn(col.field);
    if (c >= 0 && d->attached) {
        d->view->horizontalHeader()->setSectionHidden(c, !shown);
        // The shares of the weight rule change with the columns shown; under best fit the
        // column shown is fitted (hidden ones were not).
        if (d->widthRule == Private::WidthRule::Weights)
            applyWeightWidths(d->widthMargin);
        else if (shown && d->widthRule == Private::WidthRule::BestFit)
            d->view->resizeColumnToContents(c);
        // The user's dragged widths then override whatever the rule just set.
        applyUserWidths();
    }
    refreshFooter();
}

QStringList ListGrid::chooserFields() const
{
    QStringList fields;
    for (const GridColumn &c : d->columns) {
        if (c.selectable)
            fields << c.field;
    }
    return fields;
}

QMenu *ListGrid::showColumnChooser(const QPoint &globalPos)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("kolonSecici"));
    // The menu frees itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const GridColumn &c : d->columns) {
        if (!c.selectable)
            continue;
        // A column without a caption is listed by its field name.
        QAction *a = menu->addAction(c.caption.isEmpty() ? c.field : c.caption);
        a->setCheckable(true);
        a->setChecked(isColumnShown(c.field));
        const QString field = c.field;
        // Each toggle counts as the user's choice: it shows or hides the column and saves the
        // layout.
        connect(a, &QAction::toggled, this,
                [this, field](bool on) { setColumnShownByUser(field, on); });
    }
    menu->addSeparator();
    QAction *varsayilan = menu->addAction(QStringLiteral("Varsayılan Düzen"));
    varsayilan->setObjectName(QStringLiteral("varsayilanDuzen"));
    connect(varsayilan, &QAction::triggered, this, &ListGrid::restoreDefaultLayout);
    menu->popup(globalPos);
    return menu;
}

int ListGrid::visibleRowCount() const
{
    return d->attached ? d->proxy->rowCount() : 0;
}

int ListGrid::tableRow(int visibleRow) const
{
    // visibleRow counts proxy rows, not view rows, so bands and group footers are not counted.
    return d->proxy->mapToSource(d->proxy->index(visibleRow, 0)).row();
}

int ListGrid::currentRow() const
{
    return d->toTable(d->view->currentIndex()).row();
}

void ListGrid::setCurrentRow(int tableRow)
{
    // Keeps the focused column, or column 0 when no cell is current.
    const int column = qMax(0, d->view->currentIndex().column());
    const QModelIndex source = d->model->index(tableRow, column);
    QModelIndex index = d->toView(source);
    if (!index.isValid() && d->groups) {
        // A row of a closed group: the group opens to show it.
        const QModelIndex p = d->proxy->mapFromSource(source);
        // The closed group is found by comparing its text with the row's display text in the group
        // column. A row the filters removed (p invalid) opens no group.
        for (int g = 0; p.isValid() && g < d->groups->groupCount(); ++g) {
            if (d->groups->groupText(g) == d->table->displayText(tableRow, d->groups->groupColumn())) {
                d->groups->setExpanded(g, true);
                break;
            }
        }
        index = d->toView(source);
    }
    if (index.isValid())
        d->view->setCurrentIndex(index);
}

QString ListGrid::currentField() const
{
    const QModelIndex source = d->toTable(d->view->currentIndex());
    return d->table && source.isValid() ? d->table->columnDef(source.column()).name : QString();
}

void ListGrid::setSortable(bool sortable)
{
    d->view->setSortingEnabled(sortable);
    d->view->horizontalHeader()->setSortIndicatorShown(sortable);
    if (!sortable) {
        // The indicator is cleared as well, so the header shows no arrow for the dropped sort.
        d->header->setSortIndicator(-1, Qt::AscendingOrder);
        d->proxy->sort(-1); // back to the table's own order
    }
}

bool ListGrid::isSortable() const
{
    return d->view->isSortingEnabled();
}

void ListGrid::sortBy(const QString &field, Qt::SortOrder order)
{
    if (!isSortable())
        return;
    const int c = d->tableColumn(field);
    if (c >= 0)
        d->view->sortByColumn(c, order);
}

void ListGrid::setFilter(const QString &field, const QStringList &displayTexts)
{
    const int c = d->tableColumn(field);
    if (c < 0)
        return;
    // The texts become a set, so duplicates collapse; an empty list removes the column's filter.
    filterInOneGo([&] { d->proxy->setColumnFilter(c, QSet<QString>(displayTexts.begin(), displayTexts.end())); });
}

void ListGrid::clearFilters()
{
    filterInOneGo([&] { d->proxy->clearFilters(); });
}

// A filter takes rows out and puts them back a run at a time; the groups and the footer
// follow once at the end, not once per run.
void ListGrid::filterInOneGo(const std::function<void()> &change)
{
    d->filtering = true;
    if (d->groups)
        d->groups->beginBatch();
    change();
    if (d->groups)
        d->groups->endBatch();
    d->filtering = false;
    refreshFooter();
    // Afterwards every column with a filter has its header button drawn filled.
    markFilteredSections();
}

void ListGrid::markFilteredSections()
{
    QSet<int> filtered;
    if (d->table) {
        for (int c = 0; c < d->table->columnCount(); ++c) {
            if (!d->proxy->columnFilter(c).isEmpty())
                filtered.insert(c);
        }
    }
    d->header->setFilteredSections(filtered);
}

GridFilterPopup *ListGrid::showFilter(const QString &field)
{
    const int c = d->tableColumn(field);
    if (c < 0 || !d->attached)
        return nullptr;
    // The texts the column shows across all rows, so a filter can be widened again.
    QSet<QString> distinct;
    // The loop stops once the set has grown past maxValues, so at most maxValues + 1 texts are
    // passed on.
    for (int r = 0; r < d->table->rowCount() && distinct.size() <= GridFilterPopup::maxValues; ++r)
        distinct.insert(d->table->displayText(r, c));
    QStringList values(distinct.begin(), distinct.end());
    std::sort(values.begin(), values.end(), [](const QString &a, const QString &b) {
        return QString::localeAwareCompare(a, b) < 0;
    });
    auto *popup = new GridFilterPopup(values, d->proxy->columnFilter(c), this);
    // The field is captured by name and resolved to a column again when the filter is applied.
    connect(popup, &GridFilterPopup::applied, this, [this, field](const QSet<QString> &texts) {
        setFilter(field, QStringList(texts.begin(), texts.end()));
    });
    const QRect button = d->header->filterButtonRect(c);
    // The popup opens at the bottom-left corner of the column's filter button.
    popup->move(d->header->viewport()->mapToGlobal(button.bottomLeft()));
    popup->show();
    return popup;
}

bool ListGrid::incrementalSearch(const QString &text)
{
    if (!d->attached || text.isEmpty())
        return false;
    QModelIndex current = d->view->currentIndex();
    QAbstractItemModel *shown = d->viewModel();
    const int rows = shown->rowCount();
    if (rows == 0)
        return false;
    int column = current.isValid() ? current.column() : -1;
    if (column < 0) {
        // No focused cell yet: the first visible column.
        column = d->view->horizontalHeader()->logicalIndex(0);
        for (int v = 0; v < shown->columnCount(); ++v) {
            const int logical = d->view->horizontalHeader()->logicalIndex(v);
            if (!d->view->horizontalHeader()->isSectionHidden(logical)) {
                column = logical;
                break;
            }
        }
    }
    const QString wanted = searchFold(text);
    // The search starts at the current row itself, so a longer prefix that still matches keeps the
    // same row. It wraps past the end: with 10 rows and the current row 7, it checks 7, 8, 9, 0
    // and on to 6.
    const int start = current.isValid() ? current.row() : 0;
    for (int i = 0; i < rows; ++i) {
        const int r = (start + i) % rows;
        // Bands and group footers map to invalid indexes and are skipped. column also serves as
        // the table column, because sections are table columns.
        const QModelIndex source = d->toTable(shown->index(r, column));
        if (source.isValid() && searchFold(d->table->displayText(source.row(), column)).startsWith(wanted)) {
            d->view->setCurrentIndex(shown->index(r, column));
            d->view->scrollTo(shown->index(r, column));
            return true;
        }
    }
    return false;
}

bool ListGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != d->view || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const int column = d->view->currentIndex().column();
    // The search text starts over on the first key, after a pause longer than searchPauseMs, or
    // when the focused column changes. For example, typing A, waiting 2 s, then typing B searches
    // for B alone.
    if (!d->searchClock.isValid() || d->searchClock.elapsed() > searchPauseMs ||
        column != d->searchColumn)
        d->searchText.clear();
    if (key->key() == Qt::Key_Backspace && !d->searchText.isEmpty()) {
        d->searchText.chop(1);
    } else if (key->key() == Qt::Key_Escape) {
        d->searchText.clear();
        // Escape empties the search text but still reaches the view.
        return false;
    } else if (!key->text().isEmpty() && key->text().at(0).isPrint() &&
               !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        d->searchText += key->text();
    } else {
        return false; // navigation keys belong to the view
    }
    d->searchClock.start();
    d->searchColumn = column;
    // A Backspace that empties the text is still consumed, but nothing is searched.
    if (!d->searchText.isEmpty())
        incrementalSearch(d->searchText);
    // Consumed, so the view's own keyboard search does not also run.
    return true;
}

void ListGrid::setFooterSummary(const QString &underField, GridSummary kind, const QString &ofField,
                                const QString &format)
{
    // With no ofField given, the summary is computed over its own column.
    d->summaries.append({underField, kind, ofField.isEmpty() ? underField : ofField, format});
    d->footerWanted = true;
    refreshFooter();
    // The groups get the new summary for their own footers.
    syncGroups();
}

QString ListGrid::footerText(const QString &underField) const
{
    if (!d->attached)
        return {};
    for (const Private::Summary &s : d->summaries) {
        if (s.under.compare(underField, Qt::CaseInsensitive) != 0)
            continue;
        // Counts and sums cover the proxy's rows, so they follow the filters. For example, 120
        // rows filtered down to 30 give a count of 30.
        const int rows = d->proxy->rowCount();
        if (s.kind == GridSummary::Count)
            return QLocale().toString(rows);
        const int c = d->tableColumn(s.of);
        if (c < 0)
            return {};
        double sum = 0;
        for (int r = 0; r < rows; ++r)
            sum += d->table->toDouble(d->proxy->mapToSource(d->proxy->index(r, c)).row(), c);
        return FormatFloat(s.format, sum);
    }
    return {};
}

void ListGrid::refreshFooter()
{
    QMap<int, QString> texts;
    for (const Private::Summary &s : d->summaries) {
        const int c = d->tableColumn(s.under);
        if (c >= 0)
            texts.insert(c, footerText(s.under));
    }
    d->footer->setTexts(texts);
    d->footer->setNote(filterNote());
    // An active filter shows the footer for its note even when neither a summary nor
    // setFooterVisible asked for it.
    d->footer->setVisible(d->footerWanted || !filterNote().isEmpty());
}

QString ListGrid::filterNote() const
{
    if (!d->attached || !d->table || !d->proxy->hasFilters())
        return {};
    // The rows left after filtering over all rows of the table, for example 30 / 120.
    return QStringLiteral("Süzülen: %1 / %2 satır")
        .arg(QLocale().toString(d->proxy->rowCount()), QLocale().toString(d->table->rowCount()));
}

void ListGrid::setFooterVisible(bool visible)
{
    d->footerWanted = visible;
    refreshFooter();
}

void ListGrid::bestFit()
{
    d->widthRule = Private::WidthRule::BestFit;
    if (d->attached)
        d->view->resizeColumnsToContents(); // the header's size hint keeps the caption whole
    // The user's dragged widths then override the fit.
    applyUserWidths();
}

// Codes are about as wide as they are long: the longest texts of all rows are measured (a
// few dozen at most: laying out text is the cost), not only the rows the view samples for
// its size hints.
int ListGrid::Private::widestCode(int column) const
{
    if (!table)
        return 0;
    if (const auto it = widestCodes.constFind(column); it != widestCodes.cend())
        return *it;
    // Lengths in UTF-8 bytes pick the candidate rows without laying text out. Only rows within 2
    // bytes of the longest are measured, at most 48 of them. For example, with a longest length of
    // 12, rows of 12, 11 and 10 bytes are measured.
    qsizetype longest = 0;
    for (int r = 0; r < table->rowCount(); ++r)
        longest = qMax(longest, table->utf8View(r, column).size());
    const QFontMetrics metrics(view->font());
    int widest = 0, measured = 0;
    for (qsizetype length = longest; length >= qMax<qsizetype>(0, longest - 2) && measured < 48; --length)
        for (int r = 0; r < table->rowCount() && measured < 48; ++r)
            if (table->utf8View(r, column).size() == length) {
                widest = qMax(widest, metrics.horizontalAdvance(table->displayText(r, column)));
                ++measured;
            }
    // The item view's text margins and the grid line.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // Kept per column until attach or refresh clears widestCodes.
    return widestCodes[column] = widest + 2 * margin + 8;
}

int ListGrid::minimumColumnWidth(const QString &field) const
{
    const int c = d->tableColumn(field);
    return c < 0 ? 0 : d->minimumWidth(c);
}

int ListGrid::Private::minimumWidth(int column) const
{
    // Starts at the header's caption-and-button width, then raises it to the column's declared
    // minimum and, for a code column, to its widest code.
    int w = header->minimumSectionWidth(column);
    for (const GridColumn &col : columns) {
        if (tableColumn(col.field) != column)
            continue;
        w = qMax(w, col.minimumWidth);
        if (col.code)
            w = qMax(w, widestCode(column));
    }
    return w;
}

void ListGrid::applyWeightWidths(int margin)
{
    d->widthRule = Private::WidthRule::Weights;
    d->widthMargin = margin;
    if (!d->attached)
        return;
    QHeaderView *h = d->view->horizontalHeader();
    int sum = 0;
    for (const GridColumn &col : d->columns) {
        const int c = d->tableColumn(col.field);
        // Only visible columns share the width, so hiding one widens the others.
        if (c >= 0 && !h->isSectionHidden(c))
            sum += col.weight;
    }
    if (sum <= 0) {
        // Nothing to divide by: fit the columns rather than hide them all.
        d->view->resizeColumnsToContents();
        applyUserWidths();
        return;
    }
    // Each weight point gets an equal share of the width less the margin, using integer division.
    // For example, width 1030, margin 30 and weights 3 and 2 give a unit of 200, so 600 and 400,
    // each then raised to its column's minimum.
    const int unit = (width() - margin) / sum;
    for (const GridColumn &col : d->columns) {
        const int c = d->tableColumn(col.field);
        if (c < 0 || h->isSectionHidden(c))
            continue;
        // A column of weight 0 that the user showed would be shown at width 0: fit it.
        if (col.weight == 0)
            d->view->resizeColumnToContents(c);
        else
            h->resizeSection(c, qMax(d->minimumWidth(c), col.weight * unit));
    }
    applyUserWidths();
}

// The widths the user dragged win over every rule.
void ListGrid::applyUserWidths()
{
    if (!d->attached || d->userWidths.isEmpty())
        return;
    for (auto it = d->userWidths.cbegin(); it != d->userWidths.cend(); ++it) {
        const int c = d->tableColumn(it.key());
        // Widths of fields the current table lacks are kept but not applied.
        if (c >= 0)
            d->view->horizontalHeader()->resizeSection(c, it.value());
    }
}

void ListGrid::setLayoutName(const QString &name)
{
    d->layoutName = name;
    // A new name loads that name's arrangement and drops the previous one's.
    loadLayout();
}

QString ListGrid::layoutName() const
{
    return d->layoutName;
}

static QString layoutKey(const QString &name)
{
    return QStringLiteral("tablolar/") + name;
}

// The saved arrangement, when there is a store, a name and a layout that fits the columns
// declared now; anything else leaves the grid as declared.
void ListGrid::loadLayout()
{
    // Cleared first, so a missing or unfitting saved layout keeps none of the previous user
    // choices.
    d->userOrder.clear();
    d->userWidths.clear();
    d->userShown.clear();
    DuzenDeposu *store = DuzenDeposu::current();
    if (!d->layoutName.isEmpty() && store && !d->columns.isEmpty()) {
        const QString text = store->value(layoutKey(d->layoutName)).toString();
        QStringList declared;
        for (const GridColumn &c : d->columns)
            declared << c.field;
        if (const std::optional<GridLayout> layout = parseGridLayout(text, declared)) {
            for (const GridLayoutColumn &c : layout->columns) {
                const QString key = c.field.toUpper();
                d->userOrder << key;
                if (c.width > 0)
                    d->userWidths.insert(key, c.width);
                // parseGridLayout accepts only declared fields, so declared() finds this one.
                // Shown flags of columns that are not selectable are dropped.
                if (c.shown >= 0 && d->declared(c.field)->selectable)
                    d->userShown.insert(key, c.shown == 1);
            }
        } else if (!text.isEmpty()) {
            qWarning("The saved layout of the grid %s does not fit its columns; the grid "
                     "starts as declared.", qPrintable(d->layoutName));
        }
    }
    applyColumns();
    // Order and visibility come first, and the saved widths then go over them.
    applyUserWidths();
}

// The arrangement on screen into the store, if the grid has a name there.
void ListGrid::saveLayout()
{
    DuzenDeposu *store = DuzenDeposu::current();
    if (d->layoutName.isEmpty() || !store)
        return;
    GridLayout layout;
    // Every declared column is written in its current order, including columns the user never
    // placed.
    for (const GridColumn *col : d->orderedColumns()) {
        const QString key = col->field.toUpper();
        GridLayoutColumn c;
        c.field = col->field;
        // A width of 0 and a shown value of -1 record that the user made no choice, as
        // GridLayoutColumn defines.
        c.width = d->userWidths.value(key, 0);
        c.shown = d->userShown.contains(key) ? int(d->userShown.value(key)) : -1;
        layout.columns << c;
    }
    store->setValue(layoutKey(d->layoutName), gridLayoutText(layout));
}

// After the user moved or resized sections: the order on screen becomes the user's.
void ListGrid::takeUserArrangement()
{
    if (!d->table || !d->attached)
        return;
    QHeaderView *h = d->view->horizontalHeader();
    QList<QPair<int, QString>> placed;
    for (const GridColumn &col : d->columns) {
        const int c = d->tableColumn(col.field);
        // Columns the table lacks get INT_MAX and go to the end, and stable_sort keeps them in
        // their declared order among themselves.
        placed.append({c >= 0 ? h->visualIndex(c) : INT_MAX, col.field.toUpper()});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    d->userOrder.clear();
    for (const auto &p : placed)
        d->userOrder << p.second;
    // Widths recorded by sectionResized during the drag are saved here too.
    saveLayout();
}

void ListGrid::restoreDefaultLayout()
{
    d->userOrder.clear();
    d->userWidths.clear();
    d->userShown.clear();
    if (DuzenDeposu *store = DuzenDeposu::current(); store && !d->layoutName.isEmpty())
        store->remove(layoutKey(d->layoutName));
    applyColumns();
    reapplyWidthRule();
    refreshFooter();
    emit resized(); // the views lay their widths out again
}

void ListGrid::applyWidthRule(int switchWidth, int margin)
{
    // Above wideThreshold the weights share the width; at or below it the columns fit their
    // contents.
    if (switchWidth > wideThreshold)
        applyWeightWidths(margin);
    else
        bestFit();
}

void ListGrid::setDataRowHeight(int pixels)
{
    d->rowHeight = qMax(40, pixels);
    d->view->verticalHeader()->setDefaultSectionSize(d->rowHeight);
}

int ListGrid::heightForRows(int rows) const
{
    const int footer = d->footerWanted ? d->footer->sizeHint().height() : 0;
    // Header, rows, the footer when wanted, the horizontal scroll bar and the frame on both sides.
    // For example, header 30, 5 rows of 40, no footer, scroll bar 17 and frame 1 give 249.
    return d->header->height() + rows * d->rowHeight + footer +
           d->view->horizontalScrollBar()->sizeHint().height() + 2 * d->view->frameWidth();
}

int ListGrid::dataRowHeight() const
{
    return d->rowHeight;
}

void ListGrid::setEmptyText(const QString &text)
{
    d->view->setEmptyText(text);
}

QString ListGrid::emptyText() const
{
    return d->view->emptyText();
}

QTableView *ListGrid::view() const
{
    return d->view;
}
DataTableModel *ListGrid::model() const
{
    return d->model;
}
QSortFilterProxyModel *ListGrid::proxy() const
{
    return d->proxy;
}

void ListGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Lets the views that listen to resized lay their widths out again for the new size.
    emit resized();
}
