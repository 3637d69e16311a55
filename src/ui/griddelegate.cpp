/*
 * Paints the list grid's cells. m_toTable maps a view index to a table index, and m_looks, keyed
 * by table column, chooses between text, icon, check box and custom painter, and whether the text
 * wraps. Every cell gets the same selection colour with black text. Non-text cells get a fixed
 * size hint and are drawn over the normal background. Text cells whose text does not fit show it
 * in a tooltip.
 */
#include "griddelegate.h"

#include "datatablemodel.h"
#include "listgrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

GridDelegate::GridDelegate(std::function<QModelIndex(const QModelIndex &)> toTable,
                           const DataTableModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_toTable(std::move(toTable)), m_model(model)
{
}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QModelIndex source = m_toTable(index);
    // An index that maps to no table cell, or a column without an entry, counts as plain text
    // without wrapping.
    const auto it = source.isValid() ? m_looks.constFind(source.column()) : m_looks.cend();
    if (it != m_looks.cend() && it->wrap)
        option->features |= QStyleOptionViewItem::WrapText;
    // The selected row keeps black text on light blue, focused or not.
    option->palette.setColor(QPalette::Active, QPalette::Highlight, selectionColor());
    option->palette.setColor(QPalette::Inactive, QPalette::Highlight, selectionColor());
    option->palette.setColor(QPalette::Active, QPalette::HighlightedText, Qt::black);
    option->palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    const QModelIndex source = m_toTable(index);
    const auto it = source.isValid() ? m_looks.constFind(source.column()) : m_looks.cend();
    const auto kind = it == m_looks.cend() ? GridCellKind::Text : GridCellKind(it->kind);
    if (kind == GridCellKind::Text) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    // Background and selection as for text, then the cell's own content.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The text is cleared so the style draws the background, selection and focus but no text under
    // the cell's own content.
    opt.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const DataTable *table = m_model->table();
    // With no table behind the model, only the background is drawn.
    if (!table)
        return;
    const int row = source.row();
    switch (kind) {
    case GridCellKind::Icon: {
        // A code without an entry in icons gives a null icon, so nothing is drawn for it.
        const QIcon icon = it->icons.value(int(table->toInt(row, source.column())));
        if (icon.isNull())
            return;
        const int side = qMin(24, qMin(option.rect.width(), option.rect.height()) - 4);
        const QRect r(0, 0, side, side);
        icon.paint(painter, QStyle::alignedRect(option.direction, Qt::AlignCenter, r.size(),
                                                option.rect));
        return;
    }
    case GridCellKind::Check: {
        QStyleOptionButton check;
        check.state = QStyle::State_Enabled |
                      (table->toInt(row, source.column()) == 1 ? QStyle::State_On : QStyle::State_Off);
        const QSize s(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget),
                      style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget));
        check.rect = QStyle::alignedRect(option.direction, Qt::AlignCenter, s, option.rect);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, widget);
        return;
    }
    case GridCellKind::Custom:
        if (it->painter) {
            // save and restore keep the custom painter's pen, brush or clip from leaking into the
            // next cell. The painter gets opt, with the colours set above.
            painter->save();
            it->painter(painter, opt, *table, row);
            painter->restore();
        }
        return;
    case GridCellKind::Text:
        break;
    }
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QModelIndex source = m_toTable(index);
    const auto it = source.isValid() ? m_looks.constFind(source.column()) : m_looks.cend();
    if (it != m_looks.cend() && GridCellKind(it->kind) != GridCellKind::Text)
        return QSize(32, 40);
    return QStyledItemDelegate::sizeHint(option, index);
}

bool GridDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                             const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const QModelIndex source = m_toTable(index);
    const auto it = source.isValid() ? m_looks.constFind(source.column()) : m_looks.cend();
    const bool text = it == m_looks.cend() || GridCellKind(it->kind) == GridCellKind::Text;
    // Only text cells get the tooltip; other cells fall through to the default help.
    if (event && event->type() == QEvent::ToolTip && text) {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *widget = opt.widget;
        const QStyle *style = widget ? widget->style() : QApplication::style();
        // The room the item view leaves its text, less the margin it keeps either side.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget)
                               .adjusted(margin, 0, -margin, 0);
        const bool wraps = opt.features & QStyleOptionViewItem::WrapText;
        // Wrapped text counts as cut when its wrapped height exceeds the room; single-line text
        // counts as cut when its width does.
        const bool cut = wraps ? opt.fontMetrics.boundingRect(room, Qt::TextWordWrap, opt.text).height() > room.height()
                               : opt.fontMetrics.horizontalAdvance(opt.text) > room.width();
        if (!opt.text.isEmpty() && cut) {
            // Passing the cell's rect keeps the tooltip up only while the mouse stays inside that
            // cell.
            QToolTip::showText(event->globalPos(), opt.text, view->viewport(), option.rect);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
