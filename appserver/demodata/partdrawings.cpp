/*
 * Draws stylised pictures of parts with QPainter, each laid out in its own 100 by 100 box.
 * drawPart fits that box into the caller's rectangle and picks the drawing by kind. The drawings
 * share the metal and shaded gradient brushes, the polar point helper and the ink outline colour,
 * and most take an accent colour for a band, label or part. Shapes are painted in order, so later
 * ones cover earlier ones, which several drawings rely on.
 */
#include "partdrawings.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// Every drawing works in a 100 x 100 box.
const QColor ink(40, 40, 45);

// A four-stop gradient along from to to: bright at the start, a dark band just before the middle,
// a lighter band just after, dark at the end. Its points are box coordinates, so it scales with
// the drawing.
QBrush metal(QPointF from, QPointF to)
{
    QLinearGradient g(from, to);
    g.setColorAt(0, QColor(238, 239, 242));
    g.setColorAt(0.45, QColor(158, 162, 170));
    g.setColorAt(0.55, QColor(192, 195, 200));
    g.setColorAt(1, QColor(108, 112, 120));
    return g;
}

// Lights c to 150% at the start and darkens it by a factor of 1.7 at the end, with c itself at
// 40%.
QBrush shaded(const QColor &c, QPointF from, QPointF to)
{
    QLinearGradient g(from, to);
    g.setColorAt(0, c.lighter(150));
    g.setColorAt(0.4, c);
    g.setColorAt(1, c.darker(170));
    return g;
}

// The point at radius and angle from centre; Qt's y axis points down, so positive angles turn
// clockwise on screen. polar((50, 50), 13, -90) gives (50, 37), straight above the centre.
QPointF polar(QPointF centre, double radius, double degrees)
{
    const double a = qDegreesToRadians(degrees);
    return centre + QPointF(radius * std::cos(a), radius * std::sin(a));
}

// A brake disc: metal face with three faint rings, 24 dark holes every 15 degrees at radius 39, a
// metal hub of radius 21, five white bolt holes 72 degrees apart starting at the top, and a white
// bore.
void disc(QPainter &p)
{
    const QPointF c(50, 50);
    p.setPen(QPen(ink, 1.2));
    p.setBrush(metal({5, 5}, {95, 95}));
    p.drawEllipse(c, 45, 45);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(110, 110, 118, 140), 0.6));
    for (const double r : {41.0, 37.0, 33.0})
        p.drawEllipse(c, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 66));
    for (int i = 0; i < 24; ++i)
        p.drawEllipse(polar(c, 39, i * 15), 1.6, 1.6);
    p.setPen(QPen(ink, 1.2));
    p.setBrush(metal({30, 30}, {70, 70}));
    p.drawEllipse(c, 21, 21);
    p.setBrush(Qt::white);
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(polar(c, 13, i * 72 - 90), 2.8, 2.8);
    p.drawEllipse(c, 7, 7);
}

// Two brake pads, each a ring segment round a centre below the box so that only the top arc shows.
// The plate spans Qt arc angles 52 to 128 (counter-clockwise from 3 o'clock, so the top) on radii
// 74 and 39; the lining sits inside it from 58 to 122 on 70 and 42. The second pad is drawn after
// the first and covers it where they overlap.
void pads(QPainter &p, const QColor &accent)
{
    for (const QPointF c : {QPointF(42, 95), QPointF(58, 112)}) {
        const double R = 70, r = 42;
        QPainterPath plate;
        plate.arcMoveTo(QRectF(c.x() - R - 4, c.y() - R - 4, 2 * R + 8, 2 * R + 8), 52);
        plate.arcTo(QRectF(c.x() - R - 4, c.y() - R - 4, 2 * R + 8, 2 * R + 8), 52, 76);
        plate.arcTo(QRectF(c.x() - r + 3, c.y() - r + 3, 2 * r - 6, 2 * r - 6), 128, -76);
        plate.closeSubpath();
        p.setPen(QPen(ink, 1));
        p.setBrush(metal(c - QPointF(40, 60), c + QPointF(40, -30)));
        p.drawPath(plate);
        QPainterPath lining;
        lining.arcMoveTo(QRectF(c.x() - R, c.y() - R, 2 * R, 2 * R), 58);
        lining.arcTo(QRectF(c.x() - R, c.y() - R, 2 * R, 2 * R), 58, 64);
        lining.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 122, -64);
        lining.closeSubpath();
        p.setBrush(shaded(QColor(60, 52, 48), c - QPointF(0, R), c - QPointF(0, r)));
        p.drawPath(lining);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        // A 10 by 3 accent tab centred on the top of the lining: polar at 270 degrees gives the
        // point straight above c.
        p.drawRect(QRectF(polar(c, R + 1, 270) - QPointF(5, 2), QSizeF(10, 3)));
    }
}

// An oil filter: shaded accent can with a darker base ellipse, a metal top plate with a dark ring
// and threaded centre, five darker grip lines from y 28 to 36, and a white label with three grey
// text lines at y 52, 57 and 62.
void filter(QPainter &p, const QColor &accent)
{
    p.setPen(QPen(ink, 1.2));
    p.setBrush(shaded(accent, {28, 0}, {72, 0}));
    p.drawRoundedRect(QRectF(28, 22, 44, 66), 4, 4);
    p.setBrush(shaded(accent.darker(130), {28, 0}, {72, 0}));
    p.drawEllipse(QRectF(28, 82, 44, 10));
    p.setBrush(metal({28, 16}, {72, 28}));
    p.drawEllipse(QRectF(28, 15, 44, 13));
    p.setBrush(QColor(70, 70, 75));
    p.drawEllipse(QRectF(39, 18, 22, 7));
    p.setBrush(metal({45, 19}, {55, 24}));
    p.drawEllipse(QRectF(45, 19.5, 10, 4));
    p.setPen(QPen(accent.darker(160), 0.8));
    for (double y = 28; y <= 36; y += 2)
        p.drawLine(QPointF(29, y), QPointF(71, y));
    p.setPen(QPen(ink, 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(34, 46, 32, 22));
    p.setPen(QPen(QColor(150, 150, 150), 1.5));
    for (double y = 52; y <= 64; y += 5)
        p.drawLine(QPointF(37, y), QPointF(63, y));
}

// A panel filter: a shaded accent frame holding 19 pleats, 4 units wide from x 13 to 89,
// alternating two paper shades; the 20 separator lines cover every pleat edge including both ends.
void panelFilter(QPainter &p, const QColor &accent)
{
    p.setPen(QPen(ink, 1.2));
    p.setBrush(shaded(accent, {0, 24}, {0, 76}));
    p.drawRoundedRect(QRectF(8, 24, 84, 52), 3, 3);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 19; ++i) {
        p.setBrush(i % 2 ? QColor(214, 204, 178) : QColor(246, 240, 218));
        p.drawRect(QRectF(13 + i * 4, 29, 4, 42));
    }
    p.setPen(QPen(QColor(150, 140, 115), 0.5));
    for (int i = 0; i <= 19; ++i)
        p.drawLine(QPointF(13 + i * 4, 29), QPointF(13 + i * 4, 71));
}

// A coil spring in two passes: the top halves of all eight turns first (Qt arcs in sixteenths of a
// degree, 0 to 180 degrees is the upper half), then the lower halves with a highlight gradient.
// Turns are 9.5 apart but 13 tall, so each front stroke covers the back strokes it crosses.
void spring(QPainter &p, const QColor &accent)
{
    const QColor coil = accent.darker(110);
    for (int i = 0; i < 8; ++i) {
        const QRectF turn(22, 12 + i * 9.5, 56, 13);
        p.setPen(QPen(coil.darker(160), 4.5, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(turn, 0, 180 * 16);
    }
    for (int i = 0; i < 8; ++i) {
        const QRectF turn(22, 12 + i * 9.5, 56, 13);
        QLinearGradient g(22, 0, 78, 0);
        g.setColorAt(0, coil.darker(140));
        g.setColorAt(0.35, coil.lighter(150));
        g.setColorAt(1, coil.darker(140));
        p.setPen(QPen(QBrush(g), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(turn, 180 * 16, 180 * 16);
    }
}

// A shock absorber: metal rod, open eyes at top and bottom, a shaded accent body, and a metal
// spring seat drawn after the body so it sits over the body's top edge.
void shock(QPainter &p, const QColor &accent)
{
    p.setPen(QPen(ink, 1));
    p.setBrush(metal({46, 0}, {54, 0}));
    p.drawRect(QRectF(46.5, 10, 7, 36));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(90, 92, 98), 3));
    p.drawEllipse(QPointF(50, 8), 5, 5);
    p.drawEllipse(QPointF(50, 93), 4.5, 4.5);
    p.setPen(QPen(ink, 1));
    p.setBrush(shaded(accent, {37, 0}, {63, 0}));
    p.drawRoundedRect(QRectF(37, 44, 26, 46), 3, 3);
    p.setBrush(metal({28, 40}, {72, 50}));
    p.drawEllipse(QRectF(28, 41, 44, 8));
    p.setPen(QPen(accent.lighter(160), 1));
    p.drawLine(QPointF(41, 52), QPointF(41, 86));
}

// A three-pulley belt drive. The belt is a dark disc 3.5 larger than each pulley plus straight
// runs between them, and the pulleys are painted last on top; the third pulley is filled with
// accent.
void belt(QPainter &p, const QColor &accent)
{
    struct Pulley
    {
        QPointF c;
        double r;
    };
    const Pulley pulleys[] = {{{30, 60}, 20}, {{76, 28}, 13}, {{74, 74}, 9}};
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(35, 35, 38));
    for (const Pulley &q : pulleys)
        p.drawEllipse(q.c, q.r + 3.5, q.r + 3.5);
    // Outer tangents between consecutive pulleys, clockwise round the loop.
    for (int i = 0; i < 3; ++i) {
        const Pulley &a = pulleys[i], &b = pulleys[(i + 1) % 3];
        const QPointF d = b.c - a.c;
        const double len = std::hypot(d.x(), d.y());
        const double theta = std::atan2(d.y(), d.x());
        // Outer tangent of two circles of radius a.r + 1.75 and b.r + 1.75, half the 3.5 belt
        // width. For the first pair the centres are about 56.04 apart and the radii differ by 7,
        // so alpha = acos(0.125), about 82.8 degrees; with theta about -34.8 the normal points at
        // about -117.6. This holds only while the centre distance exceeds the radius difference,
        // as it does for these three.
        const double alpha = std::acos(((a.r + 1.75) - (b.r + 1.75)) / len);
        const double ang = theta - alpha;
        const QPointF n(std::cos(ang), std::sin(ang));
        p.setPen(QPen(QColor(35, 35, 38), 3.5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(a.c + n * (a.r + 1.75), b.c + n * (b.r + 1.75));
        // A thin dashed line drawn over the dark run gives the belt a texture.
        p.setPen(QPen(QColor(120, 120, 125), 1, Qt::DashLine, Qt::FlatCap));
        p.drawLine(a.c + n * (a.r + 1.75), b.c + n * (b.r + 1.75));
    }
    p.setPen(QPen(ink, 0.8));
    for (int i = 0; i < 3; ++i) {
        const Pulley &q = pulleys[i];
        p.setBrush(i == 2 ? QBrush(accent)
                          : metal(q.c - QPointF(q.r, q.r), q.c + QPointF(q.r, q.r)));
        p.drawEllipse(q.c, q.r, q.r);
        p.setBrush(QColor(80, 80, 86));
        p.drawEllipse(q.c, q.r * 0.3, q.r * 0.3);
    }
}

// A bulb: glass outline from an ellipse joined to a neck rectangle, merged by simplified() into
// one path without an inner seam, then a filament, leads, a threaded metal base and a dark
// contact.
void bulb(QPainter &p)
{
    QRadialGradient glass(QPointF(44, 30), 30);
    glass.setColorAt(0, QColor(255, 255, 255, 250));
    glass.setColorAt(1, QColor(250, 236, 170, 200));
    QPainterPath shape;
    shape.addEllipse(QPointF(50, 36), 22, 26);
    shape.addRect(QRectF(40, 50, 20, 16));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.setBrush(glass);
    p.drawPath(shape.simplified());
    p.setPen(QPen(QColor(200, 110, 20), 1.2));
    QPolygonF coil;
    for (int i = 0; i <= 8; ++i)
        coil << QPointF(43 + i * 1.75, i % 2 ? 36 : 40);
    p.drawPolyline(coil);
    p.setPen(QPen(QColor(90, 90, 90), 0.9));
    p.drawLine(QPointF(43, 40), QPointF(43, 66));
    p.drawLine(QPointF(57, 40), QPointF(57, 66));
    p.setPen(QPen(ink, 1));
    p.setBrush(metal({38, 0}, {62, 0}));
    p.drawRect(QRectF(38, 64, 24, 18));
    for (double y = 68; y < 82; y += 4)
        p.drawLine(QPointF(38, y), QPointF(62, y));
    p.setBrush(QColor(60, 60, 60));
    p.drawRect(QRectF(44, 82, 12, 6));
}

// A spark plug, top to bottom: metal terminal, ceramic insulator with five ribs and an accent
// band, a metal hex with two face edges, a threaded body with slanted lines, then the centre
// electrode and an L-shaped ground hook.
void sparkPlug(QPainter &p, const QColor &accent)
{
    p.setPen(QPen(ink, 1));
    p.setBrush(metal({45, 0}, {55, 0}));
    p.drawRect(QRectF(45.5, 4, 9, 9));
    QLinearGradient ceramic(41, 0, 59, 0);
    ceramic.setColorAt(0, QColor(250, 250, 250));
    ceramic.setColorAt(1, QColor(200, 200, 205));
    p.setBrush(ceramic);
    p.drawRoundedRect(QRectF(41, 13, 18, 37), 4, 4);
    for (double y = 17; y < 30; y += 3)
        p.drawLine(QPointF(42, y), QPointF(58, y));
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawRect(QRectF(41.5, 34, 17, 4));
    p.setPen(QPen(ink, 1));
    p.setBrush(metal({33, 0}, {67, 0}));
    p.drawRect(QRectF(33, 50, 34, 13));
    p.drawLine(QPointF(44, 50), QPointF(44, 63));
    p.drawLine(QPointF(56, 50), QPointF(56, 63));
    p.drawRect(QRectF(40, 63, 20, 23));
    p.setPen(QPen(QColor(90, 90, 95), 0.9));
    for (double y = 65; y < 86; y += 2.5)
        p.drawLine(QPointF(40, y + 1.5), QPointF(60, y));
    p.setPen(QPen(QColor(70, 70, 70), 2));
    p.drawLine(QPointF(50, 86), QPointF(50, 91));
    p.drawPolyline(QPolygonF{QPointF(43, 86), QPointF(43, 94), QPointF(50, 94)});
}

// A fluid bottle: the handle hole is subtracted from the body path so the background shows through
// it, then a dark cap and a white label under an accent band with three grey lines.
void bottle(QPainter &p, const QColor &accent)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(24, 24, 52, 70), 6, 6);
    QPainterPath handle;
    handle.addRoundedRect(QRectF(56, 30, 14, 12), 4, 4);
    body = body.subtracted(handle);
    p.setPen(QPen(ink, 1.2));
    p.setBrush(shaded(accent, {24, 0}, {76, 0}));
    p.drawPath(body);
    p.setBrush(QColor(45, 45, 48));
    p.drawRect(QRectF(30, 13, 16, 11));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(30, 50, 40, 36), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(accent.darker(130));
    p.drawRect(QRectF(30, 50, 40, 9));
    p.setPen(QPen(QColor(150, 150, 150), 1.8));
    for (double y = 66; y <= 80; y += 7)
        p.drawLine(QPointF(35, y), QPointF(65, y));
}

// A radiator: a core with fins every 2 units and tubes every 6, then dark tanks drawn over its top
// and bottom edges, with an inlet and an outlet on opposite corners.
void radiator(QPainter &p)
{
    p.setPen(QPen(ink, 1));
    p.setBrush(QColor(205, 208, 212));
    p.drawRect(QRectF(14, 24, 72, 52));
    p.setPen(QPen(QColor(140, 144, 150), 0.6));
    for (double x = 16; x < 86; x += 2)
        p.drawLine(QPointF(x, 24), QPointF(x, 76));
    p.setPen(QPen(QColor(120, 124, 130), 0.8));
    for (double y = 30; y < 76; y += 6)
        p.drawLine(QPointF(14, y), QPointF(86, y));
    p.setPen(QPen(ink, 1));
    p.setBrush(QColor(45, 45, 50));
    p.drawRoundedRect(QRectF(10, 15, 80, 10), 2, 2);
    p.drawRoundedRect(QRectF(10, 75, 80, 10), 2, 2);
    p.drawRoundedRect(QRectF(76, 5, 9, 11), 2, 2);
    p.drawRoundedRect(QRectF(16, 84, 9, 11), 2, 2);
}

// A ball bearing: metal outer race, dark gap, twelve balls every 30 degrees at radius 30.5, each
// lit from its upper left, a metal inner race, a white bore, and an accent ring at 40.5 between
// the outer race's edge and the gap.
void bearing(QPainter &p, const QColor &accent)
{
    const QPointF c(50, 50);
    p.setPen(QPen(ink, 1));
    p.setBrush(metal({6, 6}, {94, 94}));
    p.drawEllipse(c, 44, 44);
    p.setBrush(QColor(70, 70, 76));
    p.drawEllipse(c, 36.5, 36.5);
    for (int i = 0; i < 12; ++i) {
        const QPointF b = polar(c, 30.5, i * 30);
        QRadialGradient g(b - QPointF(1.5, 1.5), 5.5);
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, QColor(120, 122, 130));
        p.setBrush(g);
        p.drawEllipse(b, 5, 5);
    }
    p.setBrush(metal({25, 25}, {75, 75}));
    p.drawEllipse(c, 25, 25);
    p.setBrush(Qt::white);
    p.drawEllipse(c, 16, 16);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(accent, 1.5));
    p.drawEllipse(c, 40.5, 40.5);
}

// A car battery: dark case, accent lid, red terminal on the left and dark on the right, with + and
// − under them on the lid and 12V on a white label. The 9 pixel font is set in box units, so text
// scales with the drawing.
void battery(QPainter &p, const QColor &accent)
{
    p.setPen(QPen(ink, 1));
    p.setBrush(shaded(QColor(55, 58, 64), {14, 0}, {86, 0}));
    p.drawRoundedRect(QRectF(14, 32, 72, 54), 3, 3);
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(12, 24, 76, 10), 2, 2);
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(22, 16, 11, 8));
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(QRectF(67, 16, 11, 8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(24, 46, 52, 26));
    QFont f = p.font();
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(22, 24, 11, 10), Qt::AlignCenter, QStringLiteral("+"));
    p.drawText(QRectF(67, 24, 11, 10), Qt::AlignCenter, QStringLiteral("−"));
    p.setPen(accent.darker(120));
    p.drawText(QRectF(24, 46, 52, 26), Qt::AlignCenter, QStringLiteral("12V"));
}

// A wiper: the blade curve stroked thick and dark, a thinner lighter copy 4 units lower for its
// edge, a grey arm, and an accent clip where arm and blade meet.
void wiper(QPainter &p, const QColor &accent)
{
    QPainterPath blade;
    blade.moveTo(6, 66);
    blade.quadTo(50, 46, 94, 66);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(30, 30, 32), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(blade);
    p.setPen(QPen(QColor(90, 90, 96), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(blade.translated(0, 4));
    p.setPen(QPen(QColor(150, 152, 158), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(50, 52), QPointF(74, 10));
    p.setPen(QPen(ink, 1));
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(43, 50, 14, 8), 2, 2);
}

// A headlamp: dark housing, an inset lens with a pale vertical gradient, and two reflectors with
// radial gradients and bright centres at 28% of their radius.
void lamp(QPainter &p)
{
    const QPolygonF outline{{8, 38}, {66, 24}, {92, 40}, {88, 72}, {16, 74}};
    p.setPen(QPen(ink, 1.2));
    p.setBrush(QColor(55, 58, 64));
    p.drawPolygon(outline);
    QLinearGradient lens(0, 24, 0, 74);
    lens.setColorAt(0, QColor(235, 245, 252, 230));
    lens.setColorAt(1, QColor(190, 210, 225, 230));
    p.setBrush(lens);
    p.drawPolygon(QPolygonF{{13, 41}, {65, 29}, {87, 43}, {84, 68}, {19, 70}});
    for (const auto &[c, r] :
         {std::pair{QPointF(36, 52), 14.0}, std::pair{QPointF(67, 50), 11.0}}) {
        QRadialGradient g(c, r);
        g.setColorAt(0, Qt::white);
        g.setColorAt(0.6, QColor(190, 194, 200));
        g.setColorAt(1, QColor(120, 124, 130));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
        p.setBrush(QColor(255, 250, 220));
        p.drawEllipse(c, r * 0.28, r * 0.28);
    }
}

// A hose: one cubic curve stroked 13 wide with flat ends, a thin lighter copy shifted up and left
// as a highlight, and metal fittings drawn last over both ends, which lie inside them.
void hose(QPainter &p)
{
    QPainterPath path;
    path.moveTo(14, 28);
    path.cubicTo(55, 6, 42, 94, 86, 72);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(30, 30, 33), 13, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(path);
    p.setPen(QPen(QColor(105, 105, 112), 2.5, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(path.translated(-1.5, -3));
    p.setPen(QPen(ink, 1));
    p.setBrush(metal({0, 20}, {0, 36}));
    p.drawRoundedRect(QRectF(10, 19, 8, 18), 2, 2);
    p.setBrush(metal({0, 63}, {0, 81}));
    p.drawRoundedRect(QRectF(81, 63, 8, 18), 2, 2);
}

// A head gasket: a metal strip with four white bores 20.5 apart from x 19, each with two small
// bolt holes to its right, above and below.
void gasket(QPainter &p)
{
    p.setPen(QPen(ink, 1));
    p.setBrush(metal({6, 28}, {94, 72}));
    p.drawRoundedRect(QRectF(5, 30, 90, 40), 6, 6);
    for (int i = 0; i < 4; ++i) {
        const QPointF c(19 + i * 20.5, 50);
        p.setPen(QPen(QColor(60, 60, 66), 2));
        p.setBrush(Qt::white);
        p.drawEllipse(c, 8.5, 8.5);
        p.setPen(QPen(ink, 0.8));
        p.drawEllipse(c + QPointF(10.2, -13), 1.8, 1.8);
        p.drawEllipse(c + QPointF(10.2, 13), 1.8, 1.8);
    }
}

// A carton in three shades for top, side and front, an accent band wrapping front and side, and a
// white label on the band.
void box(QPainter &p, const QColor &accent)
{
    p.setPen(QPen(ink, 1));
    p.setBrush(QColor(222, 196, 150));
    p.drawPolygon(QPolygonF{{20, 36}, {36, 22}, {84, 22}, {68, 36}});
    p.setBrush(QColor(196, 166, 118));
    p.drawPolygon(QPolygonF{{68, 36}, {84, 22}, {84, 72}, {68, 86}});
    p.setBrush(QColor(210, 182, 134));
    p.drawRect(QRectF(20, 36, 48, 50));
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawRect(QRectF(20, 50, 48, 14));
    p.drawPolygon(QPolygonF{{68, 50}, {84, 36}, {84, 50}, {68, 64}});
    p.setBrush(Qt::white);
    p.drawRect(QRectF(26, 54, 30, 6));
}

} // namespace

// Fits the 100 by 100 box into rect: s is the shorter side over 100 and the box is centred. For a
// 200 by 120 rect at the origin, s is 1.2 and the box spans x 40 to 160, y 0 to 120.
void drawPart(QPainter &p, Drawing kind, const QRectF &rect, const QColor &accent)
{
    // save and restore keep antialiasing, the transform, pen, brush and font set here or by a
    // drawing from reaching the caller's painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double s = qMin(rect.width(), rect.height()) / 100.0;
    p.translate(rect.center() - QPointF(50 * s, 50 * s));
    p.scale(s, s);
    // A kind not listed here draws nothing.
    switch (kind) {
    case Drawing::Disc:
        disc(p);
        break;
    case Drawing::Pads:
        pads(p, accent);
        break;
    case Drawing::Filter:
        filter(p, accent);
        break;
    case Drawing::PanelFilter:
        panelFilter(p, accent);
        break;
    case Drawing::Spring:
        spring(p, accent);
        break;
    case Drawing::Shock:
        shock(p, accent);
        break;
    case Drawing::Belt:
        belt(p, accent);
        break;
    case Drawing::Bulb:
        bulb(p);
        break;
    case Drawing::SparkPlug:
        sparkPlug(p, accent);
        break;
    case Drawing::Bottle:
        bottle(p, accent);
        break;
    case Drawing::Radiator:
        radiator(p);
        break;
    case Drawing::Bearing:
        bearing(p, accent);
        break;
    case Drawing::Battery:
        battery(p, accent);
        break;
    case Drawing::Wiper:
        wiper(p, accent);
        break;
    case Drawing::Lamp:
        lamp(p);
        break;
    case Drawing::Hose:
        hose(p);
        break;
    case Drawing::Gasket:
        gasket(p);
        break;
    case Drawing::Box:
        box(p, accent);
        break;
    }
    p.restore();
}
