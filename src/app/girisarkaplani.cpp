/*
 * Paints the login background in a fixed 368 by 550 space that is scaled to the widget. It draws a
 * gradient, then faint rings, the mark, two lines of text and translucent panels, and each later
 * shape covers the earlier ones.
 */
#include "girisarkaplani.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

GirisArkaPlani::GirisArkaPlani(QWidget *parent) : QWidget(parent)
{
    // Opaque painting is allowed because the first fillRect covers every pixel, so nothing needs
    // clearing behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Drawn for 368 x 550 and scaled to the widget.
void GirisArkaPlani::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Width and height scale separately, so a 736 by 550 widget draws everything, text included,
    // twice as wide.
    p.scale(width() / 368.0, height() / 550.0);

    QLinearGradient gok(0, 0, 0, 550);
    gok.setColorAt(0, QColor(0x0b, 0x3d, 0x91));
    gok.setColorAt(0.5, QColor(0x15, 0x65, 0xc0));
    gok.setColorAt(1, QColor(0xe3, 0xec, 0xf7));
    p.fillRect(QRectF(0, 0, 368, 550), gok);

    // save and restore keep the 0.12 opacity and the white pen to the three rings.
    p.save();
    p.setOpacity(0.12);
    p.setPen(QPen(Qt::white, 10));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(300, 120), 90, 90);
    p.drawEllipse(QPointF(300, 120), 45, 45);
    p.drawEllipse(QPointF(40, 250), 60, 60);
    p.restore();

    // The mark: a T in a white tile, with an orange ring around its foot.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 242));
    p.drawRoundedRect(QRectF(114, 40, 140, 140), 30, 30);
    QPainterPath t;
    t.addPolygon(QPolygonF({{140, 72},
                            {228, 72},
                            {228, 92},
                            {196, 92},
                            {196, 158},
                            {172, 158},
                            {172, 92},
                            {140, 92}}));
    t.closeSubpath();
    p.fillPath(t, QColor(0x00, 0x40, 0x80));
    QPainterPath halka;
    const QRectF cember(214.1 - 28, 113.2 - 28, 56, 56);
    // Without arcMoveTo the path would begin with a line from the origin to the arc's start. The
    // 248.9-degree sweep leaves a 111.1-degree gap in the ring.
    halka.arcMoveTo(cember, -106.8);
    halka.arcTo(cember, -106.8, 248.9);
    p.strokePath(halka, QPen(QColor(0xff, 0xb3, 0x00), 8, Qt::SolidLine, Qt::RoundCap));

    QFont ad(QStringLiteral("Arial"));
    ad.setPixelSize(30);
    ad.setBold(true);
    p.setFont(ad);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 192, 368, 36), Qt::AlignHCenter | Qt::AlignBottom,
               QStringLiteral("TRELVAN"));
    QFont alt(QStringLiteral("Arial"));
    alt.setPixelSize(14);
    alt.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    p.setFont(alt);
    p.setPen(QColor(0xe3, 0xf2, 0xfd));
    p.drawText(QRectF(0, 230, 368, 22), Qt::AlignHCenter | Qt::AlignBottom,
               QStringLiteral("OTOMOTİV B2B"));

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 140));
    p.drawRoundedRect(QRectF(18, 278, 332, 162), 10, 10);
    p.setBrush(QColor(255, 255, 255, 153));
    p.drawRect(QRectF(0, 444, 368, 106));
}
