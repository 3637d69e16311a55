/*
 * Paints group bands over a QTableView and turns clicks and keys on a band into opening or closing
 * its group. Band handling applies only while the view's model is the GridGroups given to
 * setGroups, and isBand checks this on each call. paintEvent first lets the table paint. It then
 * either draws the empty text over an empty grid, or repaints each visible band row by hand:
 * background, selection tint, branch arrow and bold elided text.
 */
#include "gridview.h"

#include "gridgroups.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOption>

bool GridView::isBand(int row) const
{
    // Both checks are needed: setGroups does not install the model, so m_groups can be set while
    // the view still shows another model.
    return m_groups && model() == m_groups && m_groups->rowKind(row) == GridGroups::RowKind::Band;
}

void GridView::setEmptyText(const QString &text)
{
    m_emptyText = text;
    // Screen readers get the same text through the accessible description.
    setAccessibleDescription(text);
    viewport()->update();
}

void GridView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // The empty text takes precedence over bands, and a view with no model also counts as empty.
    if (!m_emptyText.isEmpty() && (!model() || model()->rowCount() == 0)) {
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(viewport()->rect().adjusted(16, 16, -16, -16),
                         Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
        return;
    }
    if (!m_groups || model() != m_groups || m_groups->rowCount() == 0)
        return;
    QPainter painter(viewport());
    // rowAt gives -1 outside the rows. first is clamped to 0, and a last of -1 means the rows end
    // before the viewport does, so painting runs to the final row.
    const int first = qMax(0, rowAt(0));
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = m_groups->rowCount() - 1;
    // The band stops at the last section's right edge. For example, sections 500 long, scrolled by
    // 100, in a 600-wide viewport give a width of 400.
    const int width = qMin(viewport()->width(), horizontalHeader()->length() - horizontalOffset());
    for (int row = first; row <= last; ++row) {
        if (m_groups->rowKind(row) != GridGroups::RowKind::Band)
            continue;
        const int group = m_groups->groupOfRow(row);
        const QRect band(0, rowViewportPosition(row), qMax(width, 0), rowHeight(row));
        const QModelIndex cell = m_groups->index(row, 0);
        painter.fillRect(band, m_groups->data(cell, Qt::BackgroundRole).value<QBrush>());
        // A selected band gets a translucent tint over its own background, because the cells under
        // it are empty and would not show the selection.
        if (selectionModel() && selectionModel()->isRowSelected(row, {}))
            painter.fillRect(band, QColor(210, 240, 249, 170));

        QStyleOption branch;
        branch.initFrom(this);
        branch.rect = QRect(band.left() + 4, band.top(), 16, band.height());
        branch.state = QStyle::State_Children | QStyle::State_Item;
        if (m_groups->isExpanded(group))
            branch.state |= QStyle::State_Open;
        style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, &painter, this);

        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(palette().color(QPalette::Text));
        // The text starts 26 px in, clear of the 16 px branch arrow that sits 4 px in.
        const QRect text = band.adjusted(26, 0, -4, 0);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(bold).elidedText(m_groups->data(cell, GridGroups::BandTextRole).toString(),
                                                       Qt::ElideRight, text.width()));
    }
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && isBand(index.row())) {
        const int group = m_groups->groupOfRow(index.row());
        // The band becomes current before the toggle, so Enter, Left and Right then act on this
        // same group.
        setCurrentIndex(index);
        m_groups->setExpanded(group, !m_groups->isExpanded(group));
        event->accept();
        // Returning here keeps the base view from handling the click as a press on a cell.
        return;
    }
    QTableView::mousePressEvent(event);
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && isBand(current.row())) {
        const int group = m_groups->groupOfRow(current.row());
        const bool open = m_groups->isExpanded(group);
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_groups->setExpanded(group, !open);
            // Keys handled here never reach the base view; all other keys fall through to its
            // normal navigation.
            return;
        case Qt::Key_Right:
            m_groups->setExpanded(group, true);
            return;
        case Qt::Key_Left:
            m_groups->setExpanded(group, false);
            return;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(event);
}
