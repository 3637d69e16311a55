/*
 * Draws a synthetic scan of a card terminal's merchant slip and works out its size. slipScanBand
 * paints the print (text, dashed rules and a signature stroke derived from the receipt number)
 * onto a paper-grey band, scaled so that the image width spans 80 mm. It then adds per-pixel grain
 * seeded from the receipt number and the absolute row, so a band gives the same pixels however the
 * slip is cut. slipScanSize chooses a pixel size for a JPEG byte count, using the PDF bytes per
 * grain pixel, which are measured once. The setting under slipScanKey holds "<sirano>
 * <width>x<height>": slipScanSetting writes it, and attachedSlipScan and describeSlipScan read it
 * back.
 */
#include "slipscan.h"

#include "database.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSqlQuery>

#include <cmath>

namespace {

// The 80 by 200 mm proportion also fixes the image's aspect in slipScanSize.
constexpr double widthMm = 80, lengthMm = 200;
// The grain adds -32 to 31, so paper stays within 180..243 and ink within 16..79, and neither
// clamps.
constexpr int paper = 212, ink = 48; // grey levels, with room for the grain either side

// SplitMix64 of a pair: the start of a row's grain, or of the signature's strokes.
quint64 mix(quint64 a, quint64 b)
{
    quint64 z = (a << 32 ^ b) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

QFont mono(double mm, double k, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    // Never smaller than one pixel, even at very small scales.
    f.setPixelSize(qMax(1, int(mm * k)));
    f.setBold(bold);
    return f;
}

// The terminal's print, in millimetres from the slip's top left (k pixels a millimetre).
void print(QPainter &p, const SlipFacts &f, double k)
{
    const auto mm = [k](double v) { return v * k; };
    // The line height is 1.6 times the font size, and right-hand text is drawn in the same
    // rectangle, aligned right.
    const auto text = [&](double y, const QString &left, const QString &right = {}, double size = 3,
                          bool bold = false) {
        p.setFont(mono(size, k, bold));
        const QRectF r(mm(4), mm(y), mm(widthMm - 8), mm(size * 1.6));
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, left);
        if (!right.isEmpty())
            p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, right);
    };
    const auto centred = [&](double y, const QString &line, double size = 3, bool bold = false) {
        p.setFont(mono(size, k, bold));
        p.drawText(QRectF(mm(2), mm(y), mm(widthMm - 4), mm(size * 1.6)), Qt::AlignCenter, line);
    };
    const auto dashes = [&](double y) {
        p.setPen(QPen(QColor(ink, ink, ink), mm(0.3), Qt::DashLine));
        p.drawLine(QPointF(mm(4), mm(y)), QPointF(mm(widthMm - 4), mm(y)));
        p.setPen(QColor(ink, ink, ink));
    };

    p.setPen(QColor(ink, ink, ink));
    // Positions are millimetres from the top. The last line is at 151 mm, which leaves bare paper
    // below it down to 200 mm.
    centred(8, f.banka.toUpper(), 5, true);
    centred(17, QStringLiteral("TRELVAN OTOMOTİV SAN. VE TİC. A.Ş."));
    centred(22, QStringLiteral("İKİTELLİ OSB BAŞAKŞEHİR / İSTANBUL"));
    text(30, QStringLiteral("İŞYERİ NO: 000012884406"), QStringLiteral("TRM: TRV00017"));
    text(36, QStringLiteral("TARİH: ") + f.tarih.toString(QStringLiteral("dd.MM.yyyy")),
         QStringLiteral("SAAT: ") + f.tarih.toString(QStringLiteral("HH:mm:ss")));
    dashes(45);
    centred(50, QStringLiteral("SATIŞ"), 5, true);
    text(60, f.kartno);
    text(66, f.kartsahibi);
    text(75, QStringLiteral("TUTAR:"), f.tutar + QStringLiteral(" TL"), 4.5, true);
    text(84,
         f.taksit <= 1 ? QStringLiteral("TEK ÇEKİM") : QStringLiteral("%1 TAKSİT").arg(f.taksit));
    text(90, QStringLiteral("ONAY KODU: ") + f.onaykodu,
         QStringLiteral("REF: %1").arg(f.sirano, 8, 10, QChar(u'0')));
    dashes(99);
    centred(103, QStringLiteral("KARŞILIĞI MAL VEYA HİZMET ALDIM"));

    // The dealer's signature: a few loops of one stroke, the same for the same payment.
    quint64 s = mix(quint64(f.sirano), 0x5167);
    // Each call advances s through mix, keeps its top 53 bits as a fraction in [0, 1) and scales
    // that into [lo, hi). Because the calls come in a fixed order, the same sirano always gives
    // the same stroke.
    const auto draw = [&s](double lo, double hi) {
        s = mix(s, 1);
        return lo + (hi - lo) * double(s >> 11) * 0x1.0p-53;
    };
    QPainterPath stroke(QPointF(mm(18), mm(draw(120, 126))));
    // Each segment moves 5 to 11 mm to the right until it passes 58 mm, so the stroke ends between
    // 58 and 69 mm. Its control points pull up to 110..118 mm and then down to 124..132 mm.
    for (double x = 18; x < 58;) {
        const double next = x + draw(5, 11);
        stroke.cubicTo(mm(x + draw(0, 6)), mm(draw(110, 118)), mm(next - draw(0, 6)),
                       mm(draw(124, 132)), mm(next), mm(draw(118, 126)));
        x = next;
    }
    p.setPen(QPen(QColor(ink, ink, ink), mm(0.5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stroke);
    p.setPen(QPen(QColor(ink, ink, ink), mm(0.2)));
    p.drawLine(QPointF(mm(14), mm(134)), QPointF(mm(widthMm - 14), mm(134)));
    centred(135, QStringLiteral("İMZA"));
    dashes(143);
    centred(146, QStringLiteral("BU BELGEYİ SAKLAYINIZ"));
    centred(151, QStringLiteral("İŞYERİ NÜSHASI"));
}

// The scanner's grain: 64 grey levels around every pixel, drawn row by row so that a band
// is the same wherever it is cut.
void grain(QImage &band, int sirano, int top)
{
    for (int r = 0; r < band.height(); ++r) {
        // Seeding from the absolute row (top + r) makes a row's grain independent of where the
        // band starts. Setting the low bit keeps the xorshift state non-zero, since a zero state
        // would stay zero.
        quint32 s = quint32(mix(quint64(sirano), quint64(top + r))) | 1;
        QRgb *line = reinterpret_cast<QRgb *>(band.scanLine(r));
        for (int x = 0; x < band.width(); ++x) {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            // The pixel is read from its red channel, because the band is grey at this point.
            const int v = qBound(0, qRed(line[x]) + int(s & 63) - 32, 255);
            line[x] = qRgb(v, v, v);
        }
    }
}

// Returns the size of a one-page PDF, with the band drawn into it or empty when band is null; the
// difference between the two is the image's own cost.
qint64 pdfBytes(const QImage *band)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(96);
    QPainter p(&writer);
    if (band)
        p.drawImage(QRectF(0, 0, 200, 100), *band);
    p.end();
    return bytes.size();
}

// What a pixel of grain on bare paper takes in a PDF, from a band below the print.
double grainBytesPerPixel()
{
    // Computed once per process. The band is the bottom slipBandRows rows of a 1024 by 2560 image,
    // which is 12.8 pixels a millimetre over the full 200 mm.
    static const double measured = [] {
        const QSize size(1024, 2560);
        const QImage band = slipScanBand({}, size, size.height() - slipBandRows, slipBandRows);
        return double(pdfBytes(&band) - pdfBytes(nullptr)) / (band.width() * band.height());
    }();
    return measured;
}

} // namespace

QString slipScanSetting(int sirano, QSize pixels)
{
    // For example, receipt 17 at 640 by 1600 pixels gives "17 640x1600".
    return QStringLiteral("%1 %2x%3").arg(sirano).arg(pixels.width()).arg(pixels.height());
}

QSize attachedSlipScan(QSqlDatabase db, int sirano)
{
    QSqlQuery q = database::query(db, QStringLiteral("SELECT deger FROM ayarlar WHERE anahtar = ?"),
                                  {slipScanKey});
    if (!q.next())
        return {};
    // Returns an empty QSize when there is no setting, the setting names another receipt, or the
    // size is not two parts. Non-numeric parts become 0.
    const QStringList parts = q.value(0).toString().split(u' ');
    const QStringList size = parts.value(1).split(u'x');
    if (parts.value(0).toInt() != sirano || size.size() != 2)
        return {};
    return QSize(size[0].toInt(), size[1].toInt());
}

QString describeSlipScan(QSqlDatabase db)
{
    // "<receipt> <width>x<height>": the receipt number read here, not by a cast of the
    // text, which only SQLite would make of its leading digits.
    QSqlQuery setting = database::query(db, QStringLiteral("SELECT deger FROM ayarlar WHERE anahtar = ?"),
                                        {slipScanKey});
    if (!setting.next())
        return {};
    const QString deger = setting.value(0).toString();
    // Finishes the first query before the second one runs on the same connection.
    setting.finish();
    bool ok = false;
    // ok is false when the first word is not an integer.
    const int sirano = deger.section(u' ', 0, 0).toInt(&ok);
    if (!ok)
        return {};
    QSqlQuery q = database::query(
        db,
        QStringLiteral("SELECT p.sirano, t.idno, t.evrakno, t.carino FROM sanalposodemeleri p"
                       "  JOIN tahsilatlar t ON t.idno = p.tahsilat WHERE p.sirano = ?"),
        {sirano});
    if (!q.next())
        return {};
    return QStringLiteral(
               "Card receipt with a scanned slip: SAnalPosPdfVer %1 (collection idno %2, "
               "%3, account %4; scan %5 pixels)\n")
        .arg(q.value(0).toInt())
        .arg(q.value(1).toInt())
        .arg(q.value(2).toString())
        .arg(q.value(3).toInt())
        .arg(deger.section(u' ', 1));
}

QSize slipScanSize(qint64 jpegBytes)
{
    // A little over: the print's edges only add to what bare grain takes.
    const double pixels = std::ceil(double(jpegBytes) * 1.01 / grainBytesPerPixel());
    // The width comes from the area and the 80:200 aspect, w = sqrt(pixels x 0.4): 1,000,000
    // pixels give a width of 632 and a height of ceil(1,000,000 / 632) = 1583. The width is at
    // least 16.
    const int width = qMax(16, int(std::lround(std::sqrt(pixels * widthMm / lengthMm))));
    return QSize(width, int(std::ceil(pixels / width)));
}

QImage slipScanBand(const SlipFacts &facts, QSize size, int top, int rows)
{
    // RGB32 so that grain can read each scan line as QRgb.
    QImage band(size.width(), rows, QImage::Format_RGB32);
    band.fill(QColor(paper, paper, paper));
    {
        QPainter p(&band);
        p.setRenderHint(QPainter::Antialiasing);
        // Shifting by -top makes the band show rows top to top + rows of the full slip.
        p.translate(0, -top);
        print(p, facts, size.width() / widthMm);
    }
    // Grain runs only after the painter's scope has closed, once painting onto the image has
    // ended.
    grain(band, facts.sirano, top);
    return band;
}
