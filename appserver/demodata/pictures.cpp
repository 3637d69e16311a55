#include "pictures.h"

#include "demowords.h"
#include "partdrawings.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

namespace {

constexpr double pictureShare = 0.3;
// Past this many the catalogue is a load test; its pictures would only make the file big.
constexpr int maxPictures = 3000;

QFont labelFont(int pixels, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Draws the pictures; the part of a picture without its label is the same for every
// stock of one kind of drawing and brand colour, so it is drawn once per pair.
class PictureMaker
{
public:
    QImage picture(const DemoStock &stock);

private:
    const QImage &base(Drawing drawing, QRgb colour);
    QHash<QPair<int, QRgb>, QImage> m_bases;
};

const QImage &PictureMaker::base(Drawing drawing, QRgb colour)
{
    const auto key = qMakePair(int(drawing), colour);
    auto it = m_bases.find(key);
    if (it != m_bases.end())
        return *it;
    const QColor accent = QColor::fromRgb(colour);
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 238, 242)); // the floor the part stands on
    p.drawEllipse(QRectF(70, 148, 180, 20));
    drawPart(p, drawing, QRectF(60, 6, 200, 164), accent);
    p.fillRect(QRectF(0, 174, 320, 66), QColor(246, 247, 249));
    p.fillRect(QRectF(0, 174, 320, 3), accent);
    p.end();
    return *m_bases.insert(key, image);
}

QImage PictureMaker::picture(const DemoStock &stock)
{
    const PartKind &part = demowords::parts()[stock.part];
    const QRgb colour = demowords::brand(stock.marka.toUtf8().constData()).colour;
    QImage image = base(part.drawing, colour).copy();
    const QColor accent = QColor::fromRgb(colour);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(accent.darker(115));
    p.setFont(labelFont(16, true));
    p.drawText(QRectF(10, 180, 170, 22), Qt::AlignLeft | Qt::AlignVCenter, stock.marka);
    p.setPen(QColor(90, 90, 96));
    p.setFont(labelFont(12, false));
    p.drawText(QRectF(150, 180, 160, 22), Qt::AlignRight | Qt::AlignVCenter, stock.kod);
    p.setPen(QColor(20, 20, 24));
    p.setFont(labelFont(12, true));
    p.drawText(QRectF(10, 206, 300, 26), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(stock.adi, Qt::ElideRight, 300));
    return image;
}

} // namespace

QByteArray encodeImage(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        return {};
    return bytes;
}

QImage productPicture(const DemoStock &stock)
{
    return PictureMaker().picture(stock);
}

int makeProductPictures(const DemoContext &ctx, const QList<DemoStock> &stocks)
{
    DemoRandom rng(ctx.seed, "pictures");
    RowWriter rows(ctx.db, QStringLiteral("stokresimleri"), {"stokno", "mime", "veri"});
    PictureMaker maker;
    int written = 0;
    for (const DemoStock &s : stocks) {
        if (written == maxPictures)
            break;
        if (!rng.chance(pictureShare))
            continue;
        const bool png = rng.chance(1.0 / 3);
        const QImage image = maker.picture(s);
        // Quality 80 is zlib's fastest level: three times quicker than the default for a
        // little more size.
        const QByteArray bytes =
            png ? encodeImage(image, "PNG", 80) : encodeImage(image, "JPEG", 82);
        rows.add(
            {s.stokno, png ? QStringLiteral("image/png") : QStringLiteral("image/jpeg"), bytes});
        ++written;
    }
    return written;
}
