/*
 * Blocking length-prefixed framing over a QIODevice. encode prepends a 4-byte big-endian length;
 * write sends the frame and waits until the device has flushed it; read collects the header and
 * then the payload piece by piece. Every read waits through waitForData, which tells more data
 * from a clean end and from a timeout. Its midFrame flag picks the timeout message. Failures
 * surface as ConnectionError or ProtocolError.
 */
#include "frame.h"

#include "errors.h"

#include <QAbstractSocket>
#include <QtEndian>

namespace frame {
namespace {

// Waits for more bytes; false when the peer has closed.
bool connected(const QIODevice &device)
{
    const auto *socket = qobject_cast<const QAbstractSocket *>(&device);
    // A socket counts as connected only in ConnectedState; any other device counts as connected
    // while it is open.
    return socket ? socket->state() == QAbstractSocket::ConnectedState : device.isOpen();
}

bool waitForData(QIODevice &socket, int timeoutMs, bool midFrame)
{
    if (socket.bytesAvailable() > 0)
        return true;
    // A closed peer, or a non-sequential device such as a buffer that is at its end, will bring no
    // more bytes, so this returns false without waiting.
    if (!connected(socket) || (socket.atEnd() && !socket.isSequential()))
        return false;
    if (!socket.waitForReadyRead(timeoutMs)) {
        if (socket.bytesAvailable() > 0)
            return true;
        // A timeout while a sequential device is still connected means the peer went quiet, so it
        // throws here; a plain false leaves the caller to choose the error.
        if (socket.isSequential() && connected(socket))
            throw ConnectionError(midFrame ? QStringLiteral("The peer stopped sending in the middle of a message")
                                           : QStringLiteral("No answer within %1 seconds").arg(timeoutMs / 1000.0));
        return false;
    }
    return true;
}

} // namespace

QByteArray encode(QByteArrayView payload)
{
    if (quint64(payload.size()) > maxSize)
        throw ProtocolError(QStringLiteral("A message of %1 bytes is over the 256 MiB limit").arg(payload.size()));
    QByteArray out(4 + payload.size(), Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), out.data());
    if (!payload.isEmpty()) // an empty view may hold a null pointer, which memcpy may not get
        memcpy(out.data() + 4, payload.data(), size_t(payload.size()));
    return out;
}

QByteArray read(QIODevice &socket, int timeoutMs)
{
    char header[4];
    qint64 have = 0;
    while (have < 4) {
        // Passing have > 0 means silence after part of a header is reported as a stalled message,
        // and silence before any byte as no answer.
        if (!waitForData(socket, timeoutMs, have > 0)) {
            if (have == 0)
                throw ConnectionError(QStringLiteral("The connection was closed by the peer"));
            throw ProtocolError(QStringLiteral("Truncated frame: the connection closed inside its header"));
        }
        // read may return fewer bytes than asked, so the loop repeats until all four header bytes
        // are in.
        const qint64 n = socket.read(header + have, 4 - have);
        if (n < 0)
            throw ConnectionError(socket.errorString());
        have += n;
    }
    const quint32 size = qFromBigEndian<quint32>(header);
    if (size > maxSize)
        throw ProtocolError(QStringLiteral("A frame of %1 bytes is over the 256 MiB limit").arg(size));

    QByteArray payload;
    // Grow with the data rather than trusting the header with a large allocation.
    payload.reserve(qMin<qsizetype>(size, 1 << 20));
    while (payload.size() < qsizetype(size)) {
        if (!waitForData(socket, timeoutMs, true))
            throw ProtocolError(QStringLiteral("Truncated frame: %1 of %2 bytes arrived").arg(payload.size()).arg(size));
        // This takes only bytes that are ready and that belong to this frame, so the next frame's
        // bytes stay in the device.
        const qint64 take = qMin<qint64>(socket.bytesAvailable(), qint64(size) - payload.size());
        const qsizetype at = payload.size();
        payload.resize(at + take);
        const qint64 n = socket.read(payload.data() + at, take);
        if (n < 0)
            throw ConnectionError(socket.errorString());
        // A short read trims the payload back to the bytes actually received.
        payload.resize(at + n);
    }
    return payload;
}

void write(QIODevice &socket, QByteArrayView payload, int timeoutMs)
{
    const QByteArray bytes = encode(payload);
    if (socket.write(bytes) != bytes.size())
        throw ConnectionError(QStringLiteral("Could not send: ") + socket.errorString());
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs)) {
            // The last bytes can leave just as the wait times out; an empty write buffer still
            // counts as sent.
            if (socket.bytesToWrite() == 0)
                break;
            throw ConnectionError(connected(socket)
                                      ? QStringLiteral("The peer did not take the message in time")
                                      : QStringLiteral("The connection was closed by the peer"));
        }
    }
}

} // namespace frame
