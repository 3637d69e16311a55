#pragma once

// Product pictures (stokresimleri): a drawing of the part with a label of brand, code and
// name, as PNG or JPEG.

#include "demoworld.h"

#include <QImage>

// The picture of one stock, 320 x 240.
QImage productPicture(const DemoStock &stock);

// Writes pictures for about a third of the stocks (at most maxPictures) and returns how
// many it wrote.
int makeProductPictures(const DemoContext &ctx, const QList<DemoStock> &stocks);

// Image bytes in the given format ("PNG", "JPEG", "BMP").
QByteArray encodeImage(const QImage &image, const char *format, int quality = -1);
