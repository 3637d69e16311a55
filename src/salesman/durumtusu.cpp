/*
 * Draws a tool button in three layers: the style's frame with its text and icon cleared, the SVG
 * centred in a square 12 px smaller than the button's shorter side, and the text as a
 * white-outlined red path near the bottom right.
 */
#include "durumtusu.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QSvgRenderer>

// The renderer is parented to the button and is freed with it.
DurumTusu::DurumTusu(const QString &resim, const QString &ipucu, QWidget *parent)
    : QToolButton(parent), m_resim(resim), m_svg(new QSvgRenderer(resim, this))
{
    setToolTip(ipucu);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize DurumTusu::sizeHint() const
{
    return {110, 72};
}

QSize DurumTusu::minimumSizeHint() const
{
    return {64, 72};
}

void DurumTusu::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // The frame only: picture and number are drawn below, the number over the picture.
    opt.text.clear();
    opt.icon = QIcon();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);

    const int kenar = qMin(height(), width()) - 12;
    const QRect resimAlani((width() - kenar) / 2, (height() - kenar) / 2, kenar, kenar);
    p.setRenderHint(QPainter::Antialiasing);
    m_svg->render(&p, QRectF(resimAlani));

    if (text().isEmpty())
        return;
    QFont font = p.font();
    font.setBold(true);
    // At the 110x72 size hint, kenar is 60, the picture spans x 25..84, and the figure is 24 px
    // high (60*2/5).
    font.setPixelSize(qMax(12, kenar * 2 / 5));
    // A white outline keeps the figure readable on any part of the picture.
    const QFontMetrics fm(font);
    const int genislik = fm.horizontalAdvance(text());
    // The figure ends a third of a line height past the picture's right edge, never nearer than 4
    // px to the button's right edge, and never starts left of x 4.
    const qreal x =
        qMin(resimAlani.right() - genislik + fm.height() / 3.0, width() - 4.0 - genislik);
    const QPointF taban(qMax(4.0, x), height() - 4.0 - fm.descent());
    QPainterPath yol;
    yol.addText(taban, font, text());
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(yol);
    p.fillPath(yol, QColor(220, 0, 0));
}
