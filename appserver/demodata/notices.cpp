/*
 * Fills the demo database with the portal's notices, banners and ticker text. makeNotices writes a
 * duyurular row for each entry of the notices table, each with a JPEG picture drawn by
 * noticePicture, then adds numbered copies of the announcements until the requested count is
 * reached. It then stores the top banner, an animated GIF made from topBannerFrames. It also
 * stores the bottom brand strip as a BMP, widened by tiling when asked. Last comes the ticker
 * markup in ayarlar. Pictures are painted with QPainter from the Drawing shapes of partdrawings
 * and the brand colours of demowords.
 */
#include "notices.h"

#include "gifwriter.h"
#include "partdrawings.h"
#include "pictures.h"

#include <QPainter>

namespace {

struct Notice
{
    // Also picks the per-type sequence counter in makeNotices.
    int tur; // 0 announcement, 1 opening ad
    const char *baslik;
    const char *altyazi;
    // An empty target leaves out the footer's call to click.
    const char *arama;
    const char *rozet; // badge text, may be empty
    Drawing drawing;
    QRgb colour;
};

// Targets: the campaign list, the new-stock list, a search text (written as the search
// box sends it: capitals without Turkish letters), or none.
const Notice notices[] = {
    {0, "Fren Sistemlerinde Bahar Kampanyası", "Seçili balata ve disklerde %25'e varan indirim",
     "#KAMPANYA#", "%25", Drawing::Disc, qRgb(190, 20, 30)},
    {0, "Yeni Gelen Ürünler", "Bu ay kataloğa eklenen parçaları Yeni Stoklar sekmesinde inceleyin",
     "#YENİ#", "YENİ", Drawing::Box, qRgb(0, 84, 150)},
    {0, "Silecek Süpürgelerinde Kış Hazırlığı",
     "BOSCH, VALEO ve HELLA silecekler tüm ölçülerde stokta", "SILECEK", "", Drawing::Wiper,
     qRgb(20, 110, 80)},
    {0, "Triger Setlerinde Orijinal Kalite",
     "GATES, CONTITECH ve DAYCO triger setleri uygun fiyatlarla", "TRIGER SETI", "", Drawing::Belt,
     qRgb(60, 60, 70)},
    {0, "Kargo Saatlerimiz", "Saat 16:00'ya kadar verilen siparişler aynı gün kargoya verilir", "",
     "", Drawing::Box, qRgb(0, 64, 128)},
    {0, "Akü Değişiminde Doğru Seçim", "VARTA, MUTLU ve İNCİ aküler montaj desteğiyle", "AKU", "",
     Drawing::Battery, qRgb(200, 120, 0)},
    {1, "Ayın Kampanyası: Amortisörler", "SACHS ve MONROE amortisörlerde özel kampanya fiyatları",
     "#KAMPANYA#", "%20", Drawing::Shock, qRgb(0, 75, 145)},
    {1, "Filtre Bakım Setleri", "Yağ, hava ve polen filtresi bir arada, tek siparişte",
     "FILTRE SETI", "", Drawing::Filter, qRgb(0, 132, 61)},
    {1, "Yeni Ürünler Stoklarımızda",
     "Aydınlatma grubunda yeni ürünler: Yeni Stoklar sekmesine bakınız", "#YENİ#", "YENİ",
     Drawing::Bulb, qRgb(90, 40, 140)},
};

// Pixel sizes, so text is laid out in image pixels whatever the screen resolution.
QFont font(int pixels, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A 605 x 405 card: a gradient of the accent colour, translucent circles, and a white tile with
// the part drawing on the left. The title sits bottom-aligned above the subtitle on the right,
// with an optional badge at the top right and a dark footer strip.
QImage noticePicture(const Notice &n)
{
    const QColor accent = QColor::fromRgb(n.colour);
    QImage image(605, 405, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient bg(0, 0, 605, 405);
    bg.setColorAt(0, accent.lighter(125));
    bg.setColorAt(1, accent.darker(220));
    p.fillRect(image.rect(), bg);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawEllipse(QPointF(520, 330), 190, 190);
    p.drawEllipse(QPointF(80, 40), 120, 120);

    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(30, 60, 250, 250), 24, 24);
    drawPart(p, n.drawing, QRectF(45, 75, 220, 220), accent);

    p.setPen(Qt::white);
    p.setFont(font(30, true));
    p.drawText(QRectF(305, 60, 280, 150), Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap,
               QString::fromUtf8(n.baslik));
    p.setPen(QColor(255, 255, 255, 225));
    p.setFont(font(18, false));
    p.drawText(QRectF(305, 222, 280, 100), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QString::fromUtf8(n.altyazi));

    // An empty badge text skips the badge.
    if (*n.rozet) {
        p.setPen(QPen(QColor(150, 20, 20), 3));
        p.setBrush(QColor(255, 214, 0));
        p.drawEllipse(QPointF(535, 58), 46, 46);
        p.setPen(QColor(150, 20, 20));
        p.setFont(font(24, true));
        p.drawText(QRectF(489, 12, 92, 92), Qt::AlignCenter, QString::fromUtf8(n.rozet));
    }

    p.fillRect(QRectF(0, 355, 605, 50), QColor(0, 40, 80));
    p.setPen(Qt::white);
    p.setFont(font(16, true));
    p.drawText(QRectF(20, 355, 380, 50), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("TRELVAN OTOMOTİV  •  B2B"));
    // The footer's call to click appears only for notices with a target.
    if (*n.arama) {
        p.setFont(font(14, false));
        p.drawText(QRectF(330, 355, 255, 50), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Ayrıntılar için tıklayın ›"));
    }
    return image;
}

// One top-banner frame per message. topBannerFrames indexes its six icons by the same number, so a
// new message needs a new icon.
const char *const bannerMessages[] = {
    "TRELVAN OTOMOTİV B2B SİPARİŞ SİSTEMİ",
    "Fren balata ve disklerinde %25'e varan indirim",
    "16:00'ya kadar verilen siparişler aynı gün kargoda",
    "Yeni ürünler için Yeni Stoklar sekmesine bakınız",
    "Orijinal ve OES kalitede binlerce parça stokta",
    "Sorularınız için temsilcinizi arayın",
};

QImage bottomBanner()
{
    const char *const shown[] = {"BOSCH", "MANN",  "VALEO", "SACHS",   "LUK",   "TRW",    "GATES",
                                 "SKF",   "HELLA", "NGK",   "CASTROL", "MAHLE", "BREMBO", "VARTA"};
    QImage image(1400, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font(15, true));
    p.setPen(QColor(0, 64, 128));
    double x = 12;
    const QString lead = QStringLiteral("Bayisi olduğumuz markalar:");
    p.drawText(QRectF(x, 0, 260, 40), Qt::AlignLeft | Qt::AlignVCenter, lead);
    x += p.fontMetrics().horizontalAdvance(lead) + 16;
    for (const char *name : shown) {
        // A name not among the brands gets the first brand's colour.
        const QColor c = QColor::fromRgb(demowords::brand(name).colour);
        const QString text = QString::fromUtf8(name);
        const double w = p.fontMetrics().horizontalAdvance(text) + 22;
        // The first chip that would come within 8 px of the right edge ends the row, and later
        // names are dropped.
        if (x + w > image.width() - 8)
            break;
        p.setPen(QPen(c, 2));
        // A pale tint of the brand colour: an eighth of it on white.
        p.setBrush(
            QColor((c.red() + 7 * 255) / 8, (c.green() + 7 * 255) / 8, (c.blue() + 7 * 255) / 8));
        p.drawRoundedRect(QRectF(x, 6, w, 28), 6, 6);
        p.setPen(c.darker(130));
        p.drawText(QRectF(x, 6, w, 28), Qt::AlignCenter, text);
        x += w + 10;
    }
    return image;
}

// Rich-text markup, stored as it stands under the setting kayanyazi.
const char *const ticker =
    "<b>Trelvan Otomotiv</b> &nbsp;•&nbsp; <font color=\"#c00000\"><b>Fren balata ve disklerinde "
    "%25'e varan "
    "indirim!</b></font> &nbsp;•&nbsp; Saat 16:00'ya kadar verilen siparişler aynı gün kargoda. "
    "&nbsp;•&nbsp; <i>Yeni ürünler için \"Yeni Stoklar\" sekmesine bakınız.</i> &nbsp;•&nbsp; "
    "Vadesi geçen bakiyeleriniz için <u>temsilcinizle</u> görüşünüz.";

// The frames of the top banner, 960 x 60.
QList<QImage> topBannerFrames()
{
    static const Drawing icons[] = {Drawing::Disc, Drawing::Pads,   Drawing::Box,
                                    Drawing::Bulb, Drawing::Filter, Drawing::SparkPlug};
    QList<QImage> frames;
    const int count = int(std::size(bannerMessages));
    for (int i = 0; i < count; ++i) {
        QImage image(960, 60, QImage::Format_RGB32);
        image.fill(QColor(0, 64, 128));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // A light band that moves along from frame to frame.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 84, 160));
        // The band moves 140 px a frame, from x 120 in the first frame to 820 in the sixth.
        const double bx = 120 + i * 140;
        p.drawPolygon(QPolygonF{{bx, 0}, {bx + 90, 0}, {bx + 60, 60}, {bx - 30, 60}});
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(12, 6, 48, 48));
        drawPart(p, icons[i], QRectF(16, 10, 40, 40), QColor(226, 0, 21));
        p.setPen(Qt::white);
        p.setFont(font(24, true));
        p.drawText(QRectF(76, 0, 800, 60), Qt::AlignCenter, QString::fromUtf8(bannerMessages[i]));
        // One dot per frame, 11 px apart from x 892, with the current frame's dot in yellow.
        for (int d = 0; d < count; ++d) {
            p.setBrush(d == i ? QColor(255, 214, 0) : QColor(120, 150, 190));
            p.drawEllipse(QPointF(892 + d * 11, 30), 3.5, 3.5);
        }
        frames << image;
    }
    return frames;
}

} // namespace

void makeNotices(const DemoContext &ctx, int announcements, int bottomBannerBytes)
{
    RowWriter rows(ctx.db, QStringLiteral("duyurular"),
                   {"sirano", "tur", "sira", "baslik", "arama", "resim"});
    // sirano numbers all rows, and sira numbers each type from 1 on its own. Every entry of the
    // table is written even when announcements is smaller.
    int sirano = 0, sira[2] = {};
    for (const Notice &n : notices)
        rows.add({++sirano, n.tur, ++sira[n.tur], QString::fromUtf8(n.baslik),
                  QString::fromUtf8(n.arama), encodeImage(noticePicture(n), "JPEG", 85)});
    // E.g. the table's six announcements with announcements = 10 leave sira[0] at 6. Copy 1 then
    // adds four titles ending in " (1)".
    for (int copy = 1; sira[0] < announcements; ++copy) {
        for (const Notice &n : notices) {
            if (n.tur != 0 || sira[0] >= announcements)
                continue;
            rows.add({++sirano, 0, ++sira[0], QStringLiteral("%1 (%2)").arg(QString::fromUtf8(n.baslik)).arg(copy),
                      QString::fromUtf8(n.arama), encodeImage(noticePicture(n), "JPEG", 85)});
        }
    }

    GifWriter gif;
    for (const QImage &frame : topBannerFrames())
        gif.addFrame(frame, 250);
    RowWriter banners(ctx.db, QStringLiteral("bannerlar"), {"konum", "veri"});
    banners.add({QStringLiteral("ust"), gif.encode()});
    QImage alt = bottomBanner();
    if (bottomBannerBytes > 0) {
        // Tiled to the width that gives about that many bytes of 32-bit BMP.
        QImage wide(qMax(alt.width(), bottomBannerBytes / (4 * alt.height())), alt.height(), QImage::Format_RGB32);
        QPainter p(&wide);
        // Copies of the strip side by side; the last copy is clipped at the right edge.
        for (int x = 0; x < wide.width(); x += alt.width())
            p.drawImage(x, 0, alt);
        p.end();
        alt = wide;
    }
    // No quality is given, since BMP is not compressed.
    banners.add({QStringLiteral("alt"), encodeImage(alt, "BMP")});

    RowWriter settings(ctx.db, QStringLiteral("ayarlar"), {"anahtar", "deger"});
    settings.add({QStringLiteral("kayanyazi"), QString::fromUtf8(ticker)});
}
