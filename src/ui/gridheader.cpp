#include "gridheader.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Room either side of a centred caption: the filter button and a little air.
constexpr int sideRoom = GridHeader::buttonWidth + 6;

} // namespace

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    setFixedHeight(40);
    setFont(captionFont());
}

QFont GridHeader::captionFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    f.setBold(true);
    return f;
}

int GridHeader::minimumSectionWidth(int logicalIndex) const
{
    const QString caption = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    return QFontMetrics(captionFont()).horizontalAdvance(caption) + 2 * sideRoom;
}

QSize GridHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    size.setWidth(qMax(size.width(), minimumSectionWidth(logicalIndex)));
    return size;
}

QString GridHeader::shownCaption(int logicalIndex) const
{
    const QString caption = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    // Cut at the end, never in the middle or on both sides, and never under the button.
    const int room = sectionSize(logicalIndex) - 2 * sideRoom;
    return QFontMetrics(captionFont()).elidedText(caption, Qt::ElideRight, qMax(0, room));
}

void GridHeader::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    option->text = shownCaption(logicalIndex);
}

void GridHeader::setFilteredSections(const QSet<int> &sections)
{
    m_filtered = sections;
    viewport()->update();
}

QRect GridHeader::buttonRectIn(const QRect &section) const
{
    const int h = 14;
    return QRect(section.right() - buttonWidth, section.center().y() - h / 2, buttonWidth - 3, h);
}

QRect GridHeader::filterButtonRect(int logicalIndex) const
{
    const int x = sectionViewportPosition(logicalIndex);
    if (x < 0 && sectionSize(logicalIndex) == 0)
        return {};
    return buttonRectIn(QRect(x, 0, sectionSize(logicalIndex), height()));
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QHeaderView::paintSection(painter, rect, logicalIndex);
    if (rect.width() < buttonWidth * 2)
        return;
    // A small funnel; filled while the column is filtered.
    const QRect b = buttonRectIn(rect);
    QPainterPath funnel;
    funnel.moveTo(b.left() + 1, b.top() + 2);
    funnel.lineTo(b.right() - 1, b.top() + 2);
    funnel.lineTo(b.center().x() + 2, b.center().y() + 1);
    funnel.lineTo(b.center().x() + 2, b.bottom() - 1);
    funnel.lineTo(b.center().x() - 1, b.bottom() - 2);
    funnel.lineTo(b.center().x() - 1, b.center().y() + 1);
    funnel.closeSubpath();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Qt::white, 1));
    painter->setBrush(m_filtered.contains(logicalIndex) ? QBrush(QColor(255, 200, 0)) : Qt::NoBrush);
    painter->drawPath(funnel);
    painter->restore();
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    const int section = logicalIndexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && section >= 0 &&
        filterButtonRect(section).adjusted(-2, -4, 2, 4).contains(event->position().toPoint())) {
        m_pressedButton = section;
        return; // not a sort
    }
    m_pressedButton = -1;
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressedButton >= 0) {
        const int section = m_pressedButton;
        m_pressedButton = -1;
        emit filterButtonClicked(section);
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void GridHeader::contextMenuEvent(QContextMenuEvent *event)
{
    emit chooserRequested(event->globalPos());
}
