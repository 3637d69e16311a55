/*
 * A horizontal header that draws a funnel filter button at the right of each section wide enough
 * for it, and keeps centred captions clear of that button. A press on the button is remembered in
 * m_pressedButton and becomes filterButtonClicked on release instead of a sort. Other presses go
 * to QHeaderView; when they resize or move sections, the gesture ends with arrangedByUser. A right
 * click asks for the column chooser at the pointer.
 */
#include "gridheader.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <utility>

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
    const auto changed = [this] {
        // Only resizes and moves during a press count as the user's. The same signals from
        // programmatic changes arrive while m_mouseDown is false and are ignored.
        if (m_mouseDown)
            m_arranged = true;
    };
    connect(this, &QHeaderView::sectionResized, this, changed);
    connect(this, &QHeaderView::sectionMoved, this, changed);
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
    // The caption plus sideRoom on both sides, so a centred caption clears the button on either
    // side.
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
    const QFontMetrics metrics(captionFont());
    // elidedText measures in fractions and cuts a caption that fits to the whole pixel.
    if (metrics.horizontalAdvance(caption) <= room)
        return caption;
    return metrics.elidedText(caption, Qt::ElideRight, qMax(0, room));
}

void GridHeader::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // The style draws the shortened caption instead of eliding it by its own rule.
    option->text = shownCaption(logicalIndex);
}

void GridHeader::setFilteredSections(const QSet<int> &sections)
{
    m_filtered = sections;
    // Only the viewport is repainted, which is where the buttons are drawn.
    viewport()->update();
}

QRect GridHeader::buttonRectIn(const QRect &section) const
{
    const int h = 14;
    // The button sits at the section's right edge, 3 px narrower than buttonWidth and 14 px high,
    // centred vertically.
    return QRect(section.right() - buttonWidth, section.center().y() - h / 2, buttonWidth - 3, h);
}

QRect GridHeader::filterButtonRect(int logicalIndex) const
{
    const int x = sectionViewportPosition(logicalIndex);
    // A hidden or zero-width section reports no button rectangle.
    if (x < 0 && sectionSize(logicalIndex) == 0)
        return {};
    return buttonRectIn(QRect(x, 0, sectionSize(logicalIndex), height()));
}

void GridHeader::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    // The buttons over the painted sections: what paintSection draws after the style does
    // not reach the screen with Qt 6.4.
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    // Walks visual order from the first visible section and stops at the first section past the
    // right edge.
    for (int visual = visualIndexAt(0); visual >= 0 && visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        if (isSectionHidden(logical))
            continue;
        const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height());
        if (section.left() > viewport()->width())
            break;
        // Sections narrower than two buttons get no button, so narrow sections keep their caption.
        if (section.width() >= buttonWidth * 2)
            paintButton(&painter, buttonRectIn(section), m_filtered.contains(logical));
    }
}

// A funnel: white outline, filled yellow while the column is filtered.
void GridHeader::paintButton(QPainter *painter, const QRect &b, bool filtered) const
{
    QPainterPath funnel;
    funnel.moveTo(b.left() + 1, b.top() + 2);
    funnel.lineTo(b.right() - 1, b.top() + 2);
    funnel.lineTo(b.center().x() + 2, b.center().y() + 1);
    funnel.lineTo(b.center().x() + 2, b.bottom() - 1);
    funnel.lineTo(b.center().x() - 1, b.bottom() - 2);
    funnel.lineTo(b.center().x() - 1, b.center().y() + 1);
    funnel.closeSubpath();
    painter->setPen(QPen(Qt::white, 1.5));
    painter->setBrush(filtered ? QBrush(QColor(255, 200, 0)) : Qt::NoBrush);
    painter->drawPath(funnel);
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
    m_mouseDown = true;
    m_arranged = false;
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click on a section's edge fits it: the user's width too.
    m_mouseDown = true;
    m_arranged = false;
    QHeaderView::mouseDoubleClickEvent(event);
    endArranging();
}

void GridHeader::endArranging()
{
    m_mouseDown = false;
    // Emits once per gesture and resets the flag for the next gesture.
    if (std::exchange(m_arranged, false))
        emit arrangedByUser();
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that began on a button ends as a click on release wherever the pointer is, and never
    // reaches the base class.
    if (m_pressedButton >= 0) {
        const int section = m_pressedButton;
        m_pressedButton = -1;
        emit filterButtonClicked(section);
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
    endArranging();
}

void GridHeader::contextMenuEvent(QContextMenuEvent *event)
{
    // Every right click on the header goes to the column chooser with the pointer's global
    // position.
    emit chooserRequested(event->globalPos());
}
