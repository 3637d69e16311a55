/*
 * Builds a GIF palette from pixel counts over all pictures: each colour is counted with its alpha
 * forced opaque, colours are ranked by count, the 256 most frequent become entries mapped to
 * themselves, and each rarer colour maps to the entry nearest by weighted RGB distance.
 */
#include "palette.h"

#include <algorithm>
#include <climits>

Palette popularPalette(const QList<QImage> &images)
{
    QHash<QRgb, qint64> counts;
    for (const QImage &image : images)
        for (int y = 0; y < image.height(); ++y) {
            // Reads each scanline as 32-bit pixels, so the pictures must be in a 32-bit format.
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                ++counts[line[x] | 0xff000000u];
        }
    // Most frequent first, ties by value: QHash order differs from run to run.
    QList<QPair<qint64, QRgb>> byCount;
    byCount.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byCount << qMakePair(-it.value(), it.key());
    std::sort(byCount.begin(), byCount.end());

    Palette palette;
    for (qsizetype i = 0; i < qMin<qsizetype>(256, byCount.size()); ++i) {
        palette.index.insert(byCount[i].second, int(i));
        palette.colours << byCount[i].second;
    }
    for (qsizetype i = palette.colours.size(); i < byCount.size(); ++i) {
        const QRgb c = byCount[i].second;
        int best = 0, bestDistance = INT_MAX;
        for (int j = 0; j < palette.colours.size(); ++j) {
            const QRgb p = palette.colours[j];
            const int dr = qRed(c) - qRed(p), dg = qGreen(c) - qGreen(p), db = qBlue(c) - qBlue(p);
            const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db; // the eye weighs green most
            if (d < bestDistance) {
                bestDistance = d;
                best = j;
            }
        }
        palette.index.insert(c, best);
    }
    return palette;
}
