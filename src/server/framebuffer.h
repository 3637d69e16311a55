#pragma once

#include <QByteArray>

#include <optional>

class QIODevice;

// Splits the bytes of a connection that is read as data arrives (signal-driven, not
// blocking) into frames: a 4-byte unsigned big-endian length N, then N bytes.
class FrameBuffer
{
public:
    // Frames above maxSize are refused before any of their bytes are kept.
    explicit FrameBuffer(quint32 maxSize);

    // Appends what the device has ready to read.
    void readFrom(QIODevice &device);
    void append(QByteArrayView bytes) { m_bytes.append(bytes); }

    // The next whole frame's payload, or nullopt while it has not arrived completely.
    // Throws ProtocolError for a frame over the limit; the caller closes the connection.
    std::optional<QByteArray> take();

    // Bytes received that do not yet make a whole frame.
    qsizetype pending() const { return m_bytes.size() - m_start; }

private:
    QByteArray m_bytes;
    qsizetype m_start = 0;
    quint32 m_maxSize;
};
