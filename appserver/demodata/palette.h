#pragma once

// Reduces pictures to 256 colours for GIF. Our drawings are mostly flat
// colours: the most frequent colours are kept exactly, the rare ones (edges, gradients)
// take the nearest kept colour. No dithering, so flat areas stay flat and pack well.

#include <QHash>
#include <QImage>
#include <QList>
#include <QRgb>

struct Palette
{
    QList<QRgb> colours;    // at most 256
    QHash<QRgb, int> index; // every colour of the pictures -> its palette entry
};

// The palette of a set of RGB32 pictures; the same pictures give the same palette.
Palette popularPalette(const QList<QImage> &images);
