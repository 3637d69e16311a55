/*
 * Turns the sort-and-filter proxy's rows into one flat list of band, data and footer rows, with
 * one band and one footer for each distinct display text of the group column. regroup builds the
 * groups from the proxy, and layRows lays them into m_rows, m_bandRows and m_rowOfSource, which
 * every lookup and mapping reads. Source signals become a reset or a layout change of this model.
 * Open groups are remembered by text, so they stay open across regrouping. beginBatch and endBatch
 * wrap many source changes in one reset.
 */
#include "gridgroups.h"

#include "datatablemodel.h"
#include "gridproxy.h"
#include "numberpattern.h"

#include <QBrush>
#include <QCollator>
#include <QFont>
#include <QHash>
#include <QLocale>

#include <algorithm>

GridGroups::GridGroups(GridProxy *source, QObject *parent)
    : QAbstractProxyModel(parent), m_source(source)
{
    setSourceModel(source);
    // Any change of the rows below regroups them all: a reload or a sort reorders every
    // group, and regrouping 50,000 rows is a few milliseconds.
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &GridGroups::sourceResetting);
    connect(source, &QAbstractItemModel::modelReset, this, &GridGroups::sourceReset);
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, &GridGroups::sourceChanging);
    connect(source, &QAbstractItemModel::layoutChanged, this, &GridGroups::sourceChanged);
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, &GridGroups::sourceChanging);
    connect(source, &QAbstractItemModel::rowsInserted, this, &GridGroups::sourceChanged);
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, &GridGroups::sourceChanging);
    connect(source, &QAbstractItemModel::rowsRemoved, this, &GridGroups::sourceChanged);
    connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this, &GridGroups::sourceChanging);
    connect(source, &QAbstractItemModel::columnsInserted, this, &GridGroups::sourceChanged);
    connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this, &GridGroups::sourceChanging);
    connect(source, &QAbstractItemModel::columnsRemoved, this, &GridGroups::sourceChanged);
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                // During a batch, endBatch's reset repaints everything anyway, so single edits are
                // ignored.
                if (m_batch > 0)
                    return;
                // An edit of the grouping field moves its row to another group.
                if (m_groupColumn >= from.column() && m_groupColumn <= to.column()) {
                    // Calling this pair back to back regroups immediately and carries persistent
                    // indexes along, as for a sort.
                    sourceChanging();
                    sourceChanged();
                    return;
                }
                // The rows may sit in any order here, and footers sum what changed: all of it.
                for (const Group &g : m_groups)
                    g.footerMade = false;
                if (rowCount() > 0)
                    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
            });
    connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    // Builds groups for whatever the source already holds, so a model created over a filled proxy
    // shows its rows at once.
    regroup();
}

const DataTable *GridGroups::table() const
{
    return m_source->tableModel() ? m_source->tableModel()->table() : nullptr;
}

void GridGroups::sourceResetting()
{
    // A batch has already begun a reset, and a repeated notice is ignored, so that each
    // beginResetModel here is paired with exactly one endResetModel.
    if (m_batch > 0 || m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void GridGroups::sourceReset()
{
    // Only ends a reset that sourceResetting began; a notice that arrived during a batch is ended
    // by endBatch instead.
    if (!m_resetting)
        return;
    m_resetting = false;
    regroup();
    endResetModel();
}

// Sorts, filters and rows coming and going below: a change of layout here, with the
// current row and the selection kept on what they showed.
void GridGroups::sourceChanging()
{
    // m_changing counts nested about-to-change signals. Only the outermost one emits
    // layoutAboutToBeChanged, and sourceChanged acts only when the count drops back to zero.
    if (m_batch > 0 || m_resetting || m_changing++ > 0)
        return;
    emit layoutAboutToBeChanged();
    m_heldIndexes = persistentIndexList();
    m_held.clear();
    // Data rows are held through a persistent index of the proxy, which follows the row through
    // the change. Band and footer rows are held by their group's text, because group numbers shift
    // when groups appear or vanish.
    for (const QModelIndex &i : std::as_const(m_heldIndexes)) {
        Held h;
        h.kind = rowKind(i.row());
        h.column = i.column();
        if (h.kind == RowKind::Data)
            h.source = mapToSource(i);
        else
            h.groupText = groupText(groupOfRow(i.row()));
        m_held.append(h);
    }
}

void GridGroups::sourceChanged()
{
    // A change signal without a matching about-to-change one, with the count already zero, is
    // dropped instead of pushing the count below zero.
    if (m_batch > 0 || m_resetting || m_changing == 0 || --m_changing > 0)
        return;
    regroup();
    QModelIndexList now;
    for (const Held &h : std::as_const(m_held)) {
        QModelIndex to;
        if (h.kind == RowKind::Data) {
            // A data row whose group is now closed maps to an invalid index, which drops it from
            // the current row or selection.
            to = mapFromSource(h.source);
        } else {
            // A band or footer finds its group again by text; if that text is gone, to stays
            // invalid. A footer lands after the band and, when open, the group's rows: a band at 5
            // with 3 open rows puts the footer at 9.
            for (int g = 0; g < groupCount(); ++g) {
                if (m_groups[size_t(g)].text != h.groupText)
                    continue;
                const int band = bandRow(g);
                to = index(h.kind == RowKind::Band ? band : band + 1 + (m_groups[size_t(g)].expanded
                                                                           ? groupRowCount(g) : 0),
                           h.column);
            }
        }
        now.append(to);
    }
    changePersistentIndexList(m_heldIndexes, now);
    m_heldIndexes.clear();
    m_held.clear();
    emit layoutChanged();
}

void GridGroups::beginBatch()
{
    // Only the outermost begin resets the model; nested batches just count, and source signals in
    // between are ignored through m_batch.
    if (m_batch++ == 0)
        beginResetModel();
}

void GridGroups::endBatch()
{
    // An end without a begin does nothing. The last end regroups once from the source's final
    // rows.
    if (m_batch == 0 || --m_batch > 0)
        return;
    regroup();
    endResetModel();
}

void GridGroups::setGroupColumn(int tableColumn)
{
    beginResetModel();
    m_groupColumn = tableColumn;
    regroup();
    endResetModel();
}

void GridGroups::setSummaries(QList<Summary> summaries)
{
    m_summaries = std::move(summaries);
    footersChanged();
}

void GridGroups::footersChanged()
{
    // Footer texts are cached per group. Clearing footerMade makes footerText recompute them on
    // the next read, and one dataChanged over the whole model asks views to read again.
    for (const Group &g : m_groups)
        g.footerMade = false;
    if (!m_summaries.isEmpty() && rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridGroups::regroup()
{
    // Before the groups are discarded, their open state goes into m_open by text, so a rebuilt
    // group with the same text opens again. Texts that vanish stay in m_open and reopen if they
    // return.
    for (const Group &g : m_groups) {
        if (g.expanded)
            m_open.insert(g.text);
        else
            m_open.remove(g.text);
    }
    m_groups.clear();
    const DataTable *t = table();
    const int rows = m_source->rowCount();
    // With no table or a column of -1, m_groups stays empty and layRows shows flat rows. A column
    // at or past the table's count also leaves the groups empty, and then no rows are laid out.
    if (t && m_groupColumn >= 0 && m_groupColumn < t->columnCount()) {
        // Each distinct text once, then the rows by the index of their text.
        QHash<QString, int> ids;
        std::vector<int> idOfRow(size_t(rows), 0), tableRows(size_t(rows), 0);
        QStringList texts;
        for (int r = 0; r < rows; ++r) {
            // Each proxy row's text is read from the table row under it, so grouping follows the
            // table's display text.
            const int tableRow = m_source->mapToSource(m_source->index(r, 0)).row();
            tableRows[size_t(r)] = tableRow;
            const QString text = t->displayText(tableRow, m_groupColumn);
            auto it = ids.constFind(text);
            // Ids are given in order of first appearance and sorted by text only afterwards, so
            // the scan never has to renumber them.
            if (it == ids.cend()) {
                it = ids.insert(text, int(texts.size()));
                texts << text;
            }
            idOfRow[size_t(r)] = *it;
        }
        // Group order follows the current locale's collation rather than character codes.
        QCollator collator{QLocale()};
        std::vector<int> order(size_t(texts.size()));
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return collator.compare(texts[a], texts[b]) < 0; });
        std::vector<int> groupOfId(order.size());
        m_groups.resize(order.size());
        // groupOfId inverts the sort. With texts B and A as ids 0 and 1, order is 1, 0, so id 1
        // becomes group 0 and id 0 becomes group 1.
        for (size_t g = 0; g < order.size(); ++g) {
            groupOfId[size_t(order[g])] = int(g);
            m_groups[g].text = texts[order[g]];
            m_groups[g].expanded = m_open.contains(m_groups[g].text);
        }
        // Scanning proxy rows in order keeps each group's rows in the proxy's sort order.
        for (int r = 0; r < rows; ++r) {
            Group &g = m_groups[size_t(groupOfId[size_t(idOfRow[size_t(r)])])];
            g.sourceRows.push_back(r);
            g.tableRows.push_back(tableRows[size_t(r)]);
        }
    }
    layRows();
}

void GridGroups::layRows()
{
    m_rows.clear();
    m_bandRows.clear();
    const int sourceRows = m_source->rowCount();
    // Every proxy row starts unmapped at -1; only rows laid out in the flat list or in an open
    // group get a view row.
    m_rowOfSource.assign(size_t(sourceRows), -1);
    // Ungrouped, view rows match proxy rows one for one. Grouped with no groups, which happens
    // when the source has no rows, nothing is laid out.
    if (m_groupColumn < 0 || m_groups.empty()) {
        if (m_groupColumn < 0) {
            for (int r = 0; r < sourceRows; ++r) {
                m_rowOfSource[size_t(r)] = r;
                m_rows.push_back({RowKind::Data, -1, r});
            }
        }
        return;
    }
    // Each group is laid out as its band, then its rows when open, then its footer, so a closed
    // group takes two rows.
    for (int g = 0; g < int(m_groups.size()); ++g) {
        const Group &group = m_groups[size_t(g)];
        m_bandRows.push_back(int(m_rows.size()));
        m_rows.push_back({RowKind::Band, g, -1});
        if (group.expanded) {
            for (const int r : group.sourceRows) {
                m_rowOfSource[size_t(r)] = int(m_rows.size());
                m_rows.push_back({RowKind::Data, g, r});
            }
        }
        m_rows.push_back({RowKind::Footer, g, -1});
    }
}

int GridGroups::bandRow(int group) const
{
    return group >= 0 && group < int(m_bandRows.size()) ? m_bandRows[size_t(group)] : -1;
}

QString GridGroups::groupText(int group) const
{
    return group >= 0 && group < groupCount() ? m_groups[size_t(group)].text : QString();
}

int GridGroups::groupRowCount(int group) const
{
    return group >= 0 && group < groupCount() ? int(m_groups[size_t(group)].sourceRows.size()) : 0;
}

QString GridGroups::footerText(int group, int tableColumn) const
{
    const DataTable *t = table();
    if (!t || group < 0 || group >= groupCount())
        return {};
    const Group &g = m_groups[size_t(group)];
    // Summaries are computed once per group and kept until footerMade is cleared. The footer
    // fields are mutable so that this const read can fill them.
    if (!g.footerMade) {
        g.footer.clear();
        for (const Summary &s : m_summaries) {
            if (s.count) {
                g.footer.insert(s.under, QLocale().toString(qlonglong(g.tableRows.size())));
            } else if (s.of >= 0 && s.of < t->columnCount()) {
                double sum = 0;
                for (const int r : g.tableRows)
                    sum += t->toDouble(r, s.of);
                g.footer.insert(s.under, FormatFloat(s.format, sum));
            }
        }
        g.footerMade = true;
    }
    // A column without a summary gets an empty string.
    return g.footer.value(tableColumn);
}

bool GridGroups::isExpanded(int group) const
{
    return group >= 0 && group < groupCount() && m_groups[size_t(group)].expanded;
}

void GridGroups::setExpanded(int group, bool expanded)
{
    if (group < 0 || group >= groupCount() || m_groups[size_t(group)].expanded == expanded)
        return;
    Group &g = m_groups[size_t(group)];
    const int first = bandRow(group) + 1;
    const int count = int(g.sourceRows.size());
    // An empty group has no rows to insert or remove, so only its flag changes.
    if (count == 0) {
        g.expanded = expanded;
        return;
    }
    // Only the group's own rows come and go: the view keeps its place and the others.
    if (expanded)
        beginInsertRows({}, first, first + count - 1);
    else
        beginRemoveRows({}, first, first + count - 1);
    // The begin call above must precede layRows so views still see the old rows. The rows go right
    // after the band: a band at 4 with 3 rows inserts rows 5 to 7.
    g.expanded = expanded;
    layRows();
    if (expanded)
        endInsertRows();
    else
        endRemoveRows();
    // The band repaints because its accessible text reports whether the group is open.
    const QModelIndex band = index(first - 1, 0);
    emit dataChanged(band, band.siblingAtColumn(columnCount() - 1));
}

void GridGroups::setAllExpanded(bool expanded)
{
    // Every group may change, so a single reset replaces one insert or remove per group.
    beginResetModel();
    for (Group &g : m_groups)
        g.expanded = expanded;
    layRows();
    endResetModel();
}

int GridGroups::groupOfRow(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].group : -1;
}

GridGroups::RowKind GridGroups::rowKind(int row) const
{
    // Out-of-range rows report Data, so callers check the range before treating a row as a data
    // row.
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].kind : RowKind::Data;
}

int GridGroups::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GridGroups::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_source->columnCount();
}

QModelIndex GridGroups::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GridGroups::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.row() >= int(m_rows.size()))
        return {};
    const Row &row = m_rows[size_t(proxyIndex.row())];
    // Band and footer rows have no source cell and map to an invalid index.
    return row.kind == RowKind::Data ? m_source->index(row.sourceRow, proxyIndex.column()) : QModelIndex();
}

QModelIndex GridGroups::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.row() >= int(m_rowOfSource.size()))
        return {};
    const int row = m_rowOfSource[size_t(sourceIndex.row())];
    // A proxy row in a closed group has no view row.
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

QVariant GridGroups::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row &row = m_rows[size_t(index.row())];
    if (role == RowKindRole)
        return int(row.kind);
    switch (row.kind) {
    case RowKind::Data:
        // Data rows pass every role through to the proxy unchanged.
        return m_source->data(mapToSource(index), role);
    case RowKind::Band: {
        // The band text joins the field's header caption and the group's text; for example,
        // caption Status and text Open give "Status: Open".
        const QString field = m_source->headerData(m_groupColumn, Qt::Horizontal).toString();
        const Group &g = m_groups[size_t(row.group)];
        const QString band = QStringLiteral("%1: %2").arg(field, g.text);
        // Painted across the row by the grid; each cell reads it to a screen reader, with
        // whether the group is open.
        if (role == Qt::AccessibleTextRole)
            return QStringLiteral("%1 (%2 satır, %3)")
                .arg(band)
                .arg(g.tableRows.size())
                .arg(g.expanded ? QStringLiteral("açık") : QStringLiteral("kapalı"));
        if (role == Qt::ToolTipRole || role == BandTextRole)
            return band;
        if (role == Qt::AccessibleDescriptionRole)
            return QStringLiteral("Enter ile açılır ve kapanır");
        if (role == Qt::BackgroundRole)
            return QBrush(QColor(214, 226, 240));
        return {};
    }
    case RowKind::Footer:
        // Footer cells show the summary under their own column and are empty elsewhere.
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return footerText(row.group, index.column());
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        if (role == Qt::BackgroundRole)
            return QBrush(QColor(236, 242, 248));
        return {};
    }
    return {};
}

QVariant GridGroups::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Columns are the proxy's, so horizontal headers pass through. Vertical ones use the base
    // class because rows here are not the proxy's.
    if (orientation == Qt::Horizontal)
        return m_source->headerData(section, orientation, role);
    return QAbstractProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridGroups::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (rowKind(index.row()) == RowKind::Data)
        return m_source->flags(mapToSource(index));
    // Band and footer rows can be selected and become current but not edited, so keyboard
    // navigation can reach a band.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
