/*
 * Finds a ZIP file's end record, reads its central directory into a table keyed by member name,
 * and hands out streaming readers for stored or deflated members. open() must succeed before
 * member() or whole() can find anything. Each reader opens its own handle on the file and skips
 * the member's local header. It then yields bytes piece by piece, checking a running size and
 * CRC-32 against the directory's values once the member ends. Every failure lands as text in
 * error().
 */
#include "zipentries.h"

#include <QtEndian>

#include <zlib.h>

namespace {

// ZIP stores multi-byte fields little-endian; u16 and u32 read one from any byte position, aligned
// or not.
quint16 u16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}
quint32 u32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

class MemberReader : public ZipEntries::Reader
{
public:
    // m_compressed is clamped to at least 1 so progress() never divides by zero; an empty member
    // reports 1.0 at once.
    MemberReader(const QString &path, quint16 method, quint64 compressed, quint64 size, quint32 crc)
        : m_file(path), m_method(method), m_left(compressed), m_compressed(qMax<quint64>(1, compressed)), m_size(size),
          m_crc(crc)
    {
    }
    ~MemberReader() override
    {
        // Only a deflated member whose inflateInit2 succeeded has zlib state to free.
        if (m_inflating)
            inflateEnd(&m_z);
    }

    bool start(quint64 localHeader, QString *error)
    {
        if (!m_file.open(QIODevice::ReadOnly) || !m_file.seek(qint64(localHeader))) {
            *error = QStringLiteral("cannot read %1").arg(m_file.fileName());
            return false;
        }
        const QByteArray header = m_file.read(30);
        if (header.size() < 30 || u32(header.constData()) != 0x04034b50) {
            *error = QStringLiteral("%1 is damaged (a member's header is missing)").arg(m_file.fileName());
            return false;
        }
        // The data starts after the 30 fixed bytes plus this local header's own name and extra
        // lengths, which may differ from the directory's.
        m_file.seek(qint64(localHeader) + 30 + u16(header.constData() + 26) + u16(header.constData() + 28));
        if (m_method == 8) {
            m_z = {};
            // Negative window bits ask zlib for raw deflate with no zlib header, the form ZIP
            // stores.
            if (inflateInit2(&m_z, -MAX_WBITS) != Z_OK) {
                *error = QStringLiteral("cannot start inflating");
                return false;
            }
            m_inflating = true;
        }
        return true;
    }

    QByteArray read(qint64 max) override
    {
        if (!m_error.isEmpty() || m_done)
            return {};
        QByteArray out;
        if (m_method == 0) {
            // A stored member is copied straight; an empty read while bytes are still owed means
            // the file ends early.
            out = m_file.read(qint64(qMin<quint64>(quint64(max), m_left)));
            m_left -= quint64(out.size());
            if (out.isEmpty() && m_left > 0)
                m_error = QStringLiteral("%1 is cut short").arg(m_file.fileName());
        } else {
            out.resize(max);
            m_z.next_out = reinterpret_cast<Bytef *>(out.data());
            m_z.avail_out = uInt(max);
            while (m_z.avail_out > 0) {
                if (m_z.avail_in == 0) {
                    // Input is refilled only when the last chunk is used up, at most 256 KiB at a
                    // time; m_input keeps that buffer alive because next_in points into it.
                    m_input = m_file.read(qint64(qMin<quint64>(256 * 1024, m_left)));
                    m_left -= quint64(m_input.size());
                    m_z.next_in = reinterpret_cast<Bytef *>(m_input.data());
                    m_z.avail_in = uInt(m_input.size());
                }
                const int r = inflate(&m_z, Z_NO_FLUSH);
                if (r == Z_STREAM_END) {
                    m_done = true;
                    break;
                }
                // Z_BUF_ERROR with the input used up but compressed bytes still left only means
                // inflate needs more, so the loop refills and goes on.
                if (r != Z_OK && !(r == Z_BUF_ERROR && m_z.avail_in == 0 && m_left > 0)) {
                    m_error = QStringLiteral("%1 is damaged or cut short (inflating stopped)").arg(m_file.fileName());
                    return {};
                }
                if (m_z.avail_in == 0 && m_left == 0 && r == Z_BUF_ERROR) {
                    m_error = QStringLiteral("%1 is cut short").arg(m_file.fileName());
                    return {};
                }
            }
            // Shrinks to what inflate wrote: asking for 1 MiB when the stream ends after 300 KiB
            // gives 300 KiB.
            out.resize(max - qint64(m_z.avail_out));
        }
        m_produced += quint64(out.size());
        m_runningCrc = crc32(m_runningCrc, reinterpret_cast<const Bytef *>(out.constData()), uInt(out.size()));
        if (m_method == 0 && m_left == 0)
            m_done = true;
        // At the end, both the byte total and the CRC-32 must equal the directory's; otherwise
        // this last piece comes back empty with error() set.
        if (m_done && (m_produced != m_size || m_runningCrc != m_crc))
            m_error = QStringLiteral("%1 is damaged (a member's check sum does not match)").arg(m_file.fileName());
        return m_error.isEmpty() ? out : QByteArray();
    }
    QString error() const override { return m_error; }
    // Counts compressed input consumed: 1000 compressed bytes with 250 unread gives 0.75; input is
    // read ahead in chunks, so this runs ahead of the output.
    double progress() const override { return 1.0 - double(m_left) / double(m_compressed); }

private:
    QFile m_file;
    quint16 m_method;
    quint64 m_left, m_compressed, m_size;
    quint32 m_crc;
    quint64 m_produced = 0;
    uLong m_runningCrc = crc32(0, nullptr, 0);
    z_stream m_z{};
    bool m_inflating = false, m_done = false;
    QByteArray m_input;
    QString m_error;
};

} // namespace

bool ZipEntries::open(const QString &path)
{
    m_path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // The end record is in the last 64 KiB plus its own 22 bytes.
    const qint64 tail = qMin<qint64>(file.size(), 65536 + 22);
    file.seek(file.size() - tail);
    const QByteArray end = file.read(tail);
    qsizetype at = -1;
    // Scans backwards from the last place a 22-byte record fits, so the signature nearest the end
    // wins.
    for (qsizetype i = end.size() - 22; i >= 0; --i)
        if (u32(end.constData() + i) == 0x06054b50) {
            at = i;
            break;
        }
    if (at < 0) {
        m_error = QStringLiteral("%1 is not a workbook, or is cut short (no ZIP directory at its end)").arg(path);
        return false;
    }
    // Entry count at +10, directory size at +12 and directory offset at +16 of the end record.
    const quint16 count = u16(end.constData() + at + 10);
    const quint32 size = u32(end.constData() + at + 12), offset = u32(end.constData() + at + 16);
    // All-ones values mark a ZIP64 file, whose real figures are elsewhere, so it is refused.
    if (offset == 0xFFFFFFFF || count == 0xFFFF) {
        m_error = QStringLiteral("%1 is a ZIP64 file, which is not read: save the workbook smaller").arg(path);
        return false;
    }
    if (!file.seek(offset)) {
        m_error = QStringLiteral("%1 is damaged").arg(path);
        return false;
    }
    const QByteArray directory = file.read(size);
    qsizetype p = 0;
    for (int i = 0; i < count; ++i) {
        // Each entry has 46 fixed bytes; running past the directory or meeting a wrong signature
        // fails the whole open.
        if (p + 46 > directory.size() || u32(directory.constData() + p) != 0x02014b50) {
            m_error = QStringLiteral("%1 is damaged (its ZIP directory)").arg(path);
            return false;
        }
        const char *d = directory.constData() + p;
        Member m;
        m.flags = u16(d + 8);
        m.method = u16(d + 10);
        m.crc = u32(d + 16);
        m.compressedSize = u32(d + 20);
        m.size = u32(d + 24);
        m.localHeader = u32(d + 42);
        const quint16 nameLength = u16(d + 28), extra = u16(d + 30), comment = u16(d + 32);
        // A repeated name overwrites the earlier entry, so the last one wins.
        m_members.insert(QString::fromUtf8(d + 46, nameLength), m);
        p += 46 + nameLength + extra + comment;
    }
    return true;
}

std::unique_ptr<ZipEntries::Reader> ZipEntries::member(const QString &name)
{
    const auto it = m_members.constFind(name);
    if (it == m_members.constEnd()) {
        m_error = QStringLiteral("%1 has no %2: not a workbook").arg(m_path, name);
        return nullptr;
    }
    // Bit 0 of the general-purpose flags marks an encrypted member.
    if (it->flags & 1) {
        m_error = QStringLiteral("%1 is encrypted: save it without a password").arg(m_path);
        return nullptr;
    }
    if (it->method != 0 && it->method != 8) {
        m_error = QStringLiteral("%1 uses a compression that is not read (method %2)").arg(m_path).arg(it->method);
        return nullptr;
    }
    auto reader = std::make_unique<MemberReader>(m_path, it->method, it->compressedSize, it->size, it->crc);
    if (!reader->start(it->localHeader, &m_error))
        return nullptr;
    return reader;
}

QByteArray ZipEntries::whole(const QString &name, qint64 maxBytes)
{
    auto reader = member(name);
    if (!reader)
        return {};
    QByteArray all;
    // An empty piece is either the end or an error, hence the check after the loop.
    for (QByteArray piece; !(piece = reader->read(1 << 20)).isEmpty();) {
        all += piece;
        // Checked after each append, so memory may hold up to one 1 MiB piece beyond maxBytes.
        if (all.size() > maxBytes) {
            m_error = QStringLiteral("%1 in %2 is larger than %3 MB").arg(name, m_path).arg(maxBytes >> 20);
            return {};
        }
    }
    if (!reader->error().isEmpty()) {
        m_error = reader->error();
        return {};
    }
    return all;
}
