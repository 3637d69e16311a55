#pragma once

// A small GIF89a writer for the animated top banner: Qt reads GIF but cannot write it.
// Every frame covers the whole picture and shares one global palette; the animation
// loops forever.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>

class GifWriter
{
public:
    // Adds a frame shown for delayCs hundredths of a second. Every frame must have the
    // size of the first.
    void addFrame(const QImage &frame, int delayCs);

    // The whole file. The 256 most frequent colours over all frames are kept exactly,
    // any others become the nearest of them.
    QByteArray encode() const;

private:
    struct Frame
    {
        QImage image;
        int delayCs;
    };
    QList<Frame> m_frames;
};

// The LZW-compressed image data of one frame of palette indices (minimum code size 8),
// as GIF sub-blocks ending with the empty block. Public for the tests.
QByteArray gifLzwBlocks(const QByteArray &indices);
