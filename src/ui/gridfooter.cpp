/*
 * Paints summary texts right-aligned inside the horizontal header's sections, and a note at the
 * left in the space before the leftmost summary. Positions are recomputed from the header on every
 * paint, so the constructor only asks for a repaint when sections are resized or moved or the view
 * scrolls.
 */
#include "gridfooter.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

GridFooter::GridFooter(QTableView *view, QWidget *parent) : QWidget(parent), m_view(view)
{
    QHeaderView *header = view->horizontalHeader();
    auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0, 64, 128));
    setPalette(p);
}

void GridFooter::setTexts(const QMap<int, QString> &texts)
{
    // Equal texts are skipped so that callers setting the same summaries again cause no repaint.
    if (texts == m_texts)
        return;
    m_texts = texts;
    update();
}

void GridFooter::setNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    update();
}

QSize GridFooter::sizeHint() const { return QSize(100, 28); }

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    const QHeaderView *header = m_view->horizontalHeader();
    // The viewport is a cousin, not a child: compare both through the window.
    const int offset = m_view->viewport()->mapTo(window(), QPoint(0, 0)).x() -
                       mapTo(window(), QPoint(0, 0)).x();
    // Starts at the full width, so without a non-empty summary the note has the whole strip.
    int freeUntil = width(); // where the leftmost summary's text begins
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        if (header->isSectionHidden(it.key()))
            continue;
        // Section positions are in viewport coordinates, and offset moves them into this widget's.
        // For example, a viewport starting 30 px right of the footer puts a section at viewport x
        // 0 at footer x 30.
        const int x = header->sectionViewportPosition(it.key()) + offset;
        const QRect cell(x + 4, 0, header->sectionSize(it.key()) - 8, height());
        p.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, it.value());
        if (!it.value().isEmpty())
            freeUntil = qMin(freeUntil, cell.right() - p.fontMetrics().horizontalAdvance(it.value()));
    }
    // The note at the left, never over a summary; cut short where the room ends.
    const QRect room(8, 0, freeUntil - 16, height());
    // Below 40 px the note is dropped rather than squeezed into a few elided characters.
    if (!m_note.isEmpty() && room.width() >= 40) {
        p.setPen(QColor(255, 200, 0)); // the colour of a filtered column's button
        p.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(m_note, Qt::ElideRight, room.width()));
    }
}
