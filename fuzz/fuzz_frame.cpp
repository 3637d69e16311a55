// Frames read from a device: a 4-byte big-endian length, then the payload.
// Input: the first byte chooses the device (0: a QBuffer holding everything; n: a
// sequential device handing out at most n bytes per read, as a slow socket would), the
// rest is the byte stream. Frames are read until the reader refuses; every frame read
// must be exactly the bytes the stream holds at that place.

#include "fuzzsupport.h"

#include "frame.h"

#include <QBuffer>
#include <QtEndian>

namespace {

class TrickleDevice : public QIODevice
{
public:
    TrickleDevice(QByteArray data, qint64 chunk) : m_data(std::move(data)), m_chunk(chunk) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return m_data.size() - m_at + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 n = qMin(qMin(max, m_chunk), m_data.size() - m_at);
        memcpy(out, m_data.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_chunk;
    qint64 m_at = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::HeapBudget budget(size);
    if (size < 1)
        return 0;
    const int chunk = data[0];
    QByteArray stream = fuzz::bytesOf(data + 1, size - 1);

    QBuffer buffer;
    TrickleDevice trickle(stream, chunk);
    QIODevice *device = &buffer;
    if (chunk == 0) {
        buffer.setData(stream);
        buffer.open(QIODevice::ReadOnly);
    } else {
        trickle.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        device = &trickle;
    }

    qsizetype at = 0;
    try {
        for (;;) {
            const QByteArray payload = frame::read(*device, 0);
            fuzz::check(payload.size() <= qsizetype(frame::maxSize), "a payload over the limit");
            fuzz::check(at + 4 + payload.size() <= stream.size(), "a frame longer than the stream");
            fuzz::check(frame::encode(payload) == stream.mid(at, 4 + payload.size()),
                        "a frame that is not the bytes of the stream");
            at += 4 + payload.size();
        }
    } catch (const ConnectionError &) {
        // A buffer ends cleanly only between frames; a slow device may stop anywhere.
        fuzz::check(chunk != 0 || at == stream.size(), "a partial frame taken for the end of the stream");
    } catch (const ProtocolError &) {
        fuzz::check(at < stream.size(), "a clean end of the stream refused");
        if (stream.size() - at >= 4) {
            const quint32 size = qFromBigEndian<quint32>(stream.constData() + at);
            fuzz::check(size > frame::maxSize || stream.size() - at - 4 < qsizetype(size),
                        "a whole frame refused");
        }
    }
    return 0;
}
