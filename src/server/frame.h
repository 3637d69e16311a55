#pragma once

#include <QByteArray>

class QIODevice;

// Framing: a 4-byte unsigned big-endian length N, then N bytes holding one CBOR item.
namespace frame {

inline constexpr quint32 maxSize = 256u * 1024 * 1024;

QByteArray encode(QByteArrayView payload); // header and payload; throws ProtocolError if too big

// Reads one whole frame's payload, waiting at most timeoutMs for each next piece (a slow
// peer that keeps sending is not a hung one). Throws ConnectionError when the peer closes
// before a frame starts or goes quiet, ProtocolError for an oversized or truncated frame.
// The caller closes the connection after any throw.
// Works on any device whose waitForReadyRead() blocks for data (sockets); on other devices
// the end of the data counts as the peer closing.
QByteArray read(QIODevice &socket, int timeoutMs);
void write(QIODevice &socket, QByteArrayView payload, int timeoutMs);

} // namespace frame
