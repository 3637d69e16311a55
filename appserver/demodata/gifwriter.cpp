/*
 * Encodes a list of frames as an animated GIF89a. encode takes one palette from popularPalette
 * over all frames and writes the header, the global colour table and a looping extension. For each
 * frame it then writes a graphic control block, an image descriptor and the frame's palette
 * indices compressed by gifLzwBlocks. The compressor maps (prefix code, next index) pairs to codes
 * through CodeTable and passes variable-width codes to BitWriter, which packs them low bit first.
 * The packed bytes are then cut into sub-blocks.
 */
#include "gifwriter.h"

#include "palette.h"

#include <vector>

namespace {

// Codes 0-255 stand for single palette indices, 256 clears the table, 257 ends the data, so the
// first new string gets 258. 4096 is the limit of 12-bit codes.
constexpr int minCodeSize = 8;
constexpr int clearCode = 1 << minCodeSize;
constexpr int endCode = clearCode + 1;
constexpr int maxCodes = 4096;

// Codes go out least significant bit first.
class BitWriter
{
public:
    void put(int code, int size)
    {
        // New bits go above the pending ones, and whole bytes are then shifted out. Pending bits
        // stay below 8, and a code is at most 12 bits, so they fit in 32 bits. E.g. put(256, 9) on
        // an empty writer emits 0x00 and leaves one bit set.
        m_acc |= quint32(code) << m_bits;
        m_bits += size;
        while (m_bits >= 8) {
            m_bytes.append(char(m_acc & 0xff));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    QByteArray finish()
    {
        // The last partial byte is padded with zero high bits.
        if (m_bits > 0)
            m_bytes.append(char(m_acc & 0xff));
        m_acc = 0;
        m_bits = 0;
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_acc = 0;
    int m_bits = 0;
};

// The string table as an open-addressing hash of (prefix code, next index) pairs.
class CodeTable
{
public:
    // -1 marks an empty slot. Keys are never negative, because a prefix code below 4096 shifted by
    // 8 plus a byte stays below 2^20.
    CodeTable() : m_keys(size, -1), m_codes(size) {}
    void clear() { std::fill(m_keys.begin(), m_keys.end(), -1); }
    int find(int key) const
    {
        // Linear probing that stops at the first empty slot. Entries are only removed all at once
        // by clear, so no chain is ever broken. At most 4096 - 258 entries live in 8191 slots, so
        // an empty slot always ends the loop.
        for (int slot = key % size;; slot = (slot + 1) % size) {
            if (m_keys[slot] == key)
                return m_codes[slot];
            if (m_keys[slot] < 0)
                return -1;
        }
    }
    void insert(int key, int code)
    {
        // The key is taken to be absent; the caller calls find first.
        int slot = key % size;
        while (m_keys[slot] >= 0)
            slot = (slot + 1) % size;
        m_keys[slot] = key;
        m_codes[slot] = code;
    }

private:
    static constexpr int size = 8191; // prime, twice the codes at most in use
    std::vector<int> m_keys, m_codes;
};

void putWord(QByteArray &out, int value)
{
    // Little-endian 16-bit value, the byte order of every GIF word.
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

} // namespace

QByteArray gifLzwBlocks(const QByteArray &indices)
{
    BitWriter bits;
    CodeTable table;
    // Codes start at 9 bits, one more than the minimum code size.
    int codeSize = minCodeSize + 1;
    int lastCode = endCode; // the last code given to a string
    // The stream opens with a clear code, so the reader starts from an empty table.
    bits.put(clearCode, codeSize);
    if (!indices.isEmpty()) {
        // prefix is the code of the longest string matched so far; it starts as the first index,
        // which is its own literal code.
        int prefix = quint8(indices[0]);
        for (qsizetype i = 1; i < indices.size(); ++i) {
            const int c = quint8(indices[i]);
            // E.g. prefix 300 followed by index 7 gives the key 300*256 + 7 = 76807.
            const int key = (prefix << 8) | c;
            const int code = table.find(key);
            if (code >= 0) {
                prefix = code;
                continue;
            }
            // No code yet for prefix+c: the prefix goes out and prefix+c gets the next free code.
            bits.put(prefix, codeSize);
            table.insert(key, ++lastCode);
            // The reader, one string behind, widens its codes at the same point.
            if (lastCode >= (1 << codeSize))
                ++codeSize;
            // Code 4095 fills the 12-bit table. A clear code is sent at the current width, and the
            // table and width restart.
            if (lastCode == maxCodes - 1) {
                bits.put(clearCode, codeSize);
                table.clear();
                codeSize = minCodeSize + 1;
                lastCode = endCode;
            }
            // The unmatched index starts the next string.
            prefix = c;
        }
        // Flushes the string still being matched.
        bits.put(prefix, codeSize);
        // The reader adds a string on this last code too and may widen before the end code.
        if (lastCode + 1 >= (1 << codeSize) && codeSize < 12)
            ++codeSize;
    }
    bits.put(endCode, codeSize);

    // Split into sub-blocks of at most 255 bytes, each led by its length, e.g. 600 bytes become
    // 255, 255 and 90. A zero-length block ends the data.
    const QByteArray data = bits.finish();
    QByteArray out;
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const qsizetype n = qMin<qsizetype>(255, data.size() - at);
        out.append(char(n));
        out.append(data.constData() + at, n);
    }
    out.append('\0');
    return out;
}

void GifWriter::addFrame(const QImage &frame, int delayCs)
{
    Q_ASSERT(m_frames.isEmpty() || frame.size() == m_frames.first().image.size());
    // Stored as RGB32 so that encode can read every scan line as QRgb values.
    m_frames << Frame{frame.convertToFormat(QImage::Format_RGB32), delayCs};
}

QByteArray GifWriter::encode() const
{
    // With no frames the result is empty rather than a header-only file.
    if (m_frames.isEmpty())
        return {};
    const int w = m_frames.first().image.width(), h = m_frames.first().image.height();

    QList<QImage> images;
    for (const Frame &f : m_frames)
        images << f.image;
    const Palette found = popularPalette(images);
    QList<QRgb> palette = found.colours;
    const QHash<QRgb, int> &index = found.index;
    // The header declares 256 entries, so a shorter palette is padded with black.
    while (palette.size() < 256)
        palette << qRgb(0, 0, 0);

    QByteArray out("GIF89a");
    putWord(out, w);
    putWord(out, h);
    // Sets the global table flag, a colour resolution of 8 bits and a table size of 2^(7+1) = 256.
    out.append(char(0xf7)); // global palette of 256 colours, 8 bits per primary
    out.append('\0');       // background colour
    out.append('\0');       // square pixels
    for (const QRgb c : palette) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loop forever

    // One index buffer serves every frame; each frame overwrites all w*h bytes.
    QByteArray indices(qsizetype(w) * h, '\0');
    for (const Frame &f : m_frames) {
        out.append("\x21\xf9\x04\x04", 4); // graphic control: keep this frame under the next
        // Delay in hundredths of a second, then a transparent index of 0 (the transparency flag is
        // unset) and the block terminator.
        putWord(out, f.delayCs);
        out.append('\0');
        out.append('\0');
        // Image descriptor: every frame starts at 0,0 and covers the whole picture.
        out.append(char(0x2c));
        putWord(out, 0);
        putWord(out, 0);
        putWord(out, w);
        putWord(out, h);
        out.append('\0'); // no local palette, not interlaced
        char *dst = indices.data();
        for (int y = 0; y < h; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(f.image.constScanLine(y));
            for (int x = 0; x < w; ++x)
                *dst++ = char(index.value(line[x] | 0xff000000u));
        }
        // The decoder's minimum code size, which must match the one gifLzwBlocks uses.
        out.append(char(minCodeSize));
        out.append(gifLzwBlocks(indices));
    }
    // GIF trailer.
    out.append(char(0x3b));
    return out;
}
