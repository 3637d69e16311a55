#include "replycoding.h"

#include "cborcursor.h"
#include "errors.h"
#include "wirevalue.h"

#include <QCborStreamWriter>

#include <zlib.h>
#include <zstd.h>

#include <memory>
#include <optional>

namespace coding {
namespace {

const QString zstdName = QStringLiteral("zstd");
const QString deflateName = QStringLiteral("deflate");

struct ZstdContexts
{
    struct FreeC
    {
        void operator()(ZSTD_CCtx *c) const { ZSTD_freeCCtx(c); }
    };
    struct FreeD
    {
        void operator()(ZSTD_DCtx *d) const { ZSTD_freeDCtx(d); }
    };
    std::unique_ptr<ZSTD_CCtx, FreeC> compress{ZSTD_createCCtx()};
    std::unique_ptr<ZSTD_DCtx, FreeD> decompress{ZSTD_createDCtx()};
};

// A context keeps its tables between calls; each connection runs on a thread of its own.
ZstdContexts &zstdContexts()
{
    thread_local ZstdContexts contexts;
    if (!contexts.compress || !contexts.decompress)
        throw std::bad_alloc();
    return contexts;
}

QByteArray zstdCompress(QByteArrayView plain, int level)
{
    ZSTD_CCtx *c = zstdContexts().compress.get();
    ZSTD_CCtx_reset(c, ZSTD_reset_session_and_parameters);
    ZSTD_CCtx_setParameter(c, ZSTD_c_compressionLevel, level);
    // zstd checks nothing by itself: a damaged frame could inflate to other bytes of the
    // right size. deflate's zlib format carries its Adler-32.
    ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 1);
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(plain.size()))), Qt::Uninitialized);
    const size_t n = ZSTD_compress2(c, out.data(), size_t(out.size()), plain.data(), size_t(plain.size()));
    if (ZSTD_isError(n))
        throw ProtocolError(QStringLiteral("zstd: ") + QString::fromLatin1(ZSTD_getErrorName(n)));
    out.truncate(qsizetype(n));
    return out;
}

QByteArray deflateCompress(QByteArrayView plain, int level)
{
    uLongf n = compressBound(uLong(plain.size()));
    QByteArray out(qsizetype(n), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &n,
                  reinterpret_cast<const Bytef *>(plain.data()), uLong(plain.size()), level) != Z_OK)
        throw ProtocolError(QStringLiteral("deflate could not compress the reply"));
    out.truncate(qsizetype(n));
    return out;
}

// Room for the output grows with what the data yields, up to one byte past the stated
// size so that a frame inflating further is caught rather than cut.
class Output
{
public:
    explicit Output(quint64 stated) : m_limit(stated + 1)
    {
        m_bytes.resize(qsizetype(qMin<quint64>(m_limit, 1u << 20)));
    }
    char *free() { return m_bytes.data() + m_used; }
    size_t room() const { return size_t(m_bytes.size() - m_used); }
    void used(size_t n) { m_used += qsizetype(n); }
    // False once the buffer holds more than the stated size.
    bool grow()
    {
        if (room() > 0)
            return true;
        if (quint64(m_bytes.size()) >= m_limit)
            return false;
        m_bytes.resize(qsizetype(qMin<quint64>(m_limit, quint64(m_bytes.size()) * 2)));
        return true;
    }
    qsizetype size() const { return m_used; }
    QByteArray take()
    {
        m_bytes.truncate(m_used);
        return std::move(m_bytes);
    }

private:
    QByteArray m_bytes;
    qsizetype m_used = 0;
    quint64 m_limit;
};

[[noreturn]] void lies(quint64 stated)
{
    protocolFail(QStringLiteral("a compressed reply inflates past its stated %1 bytes").arg(stated));
}

QByteArray zstdInflate(QByteArrayView data, quint64 stated)
{
    ZSTD_DCtx *d = zstdContexts().decompress.get();
    ZSTD_DCtx_reset(d, ZSTD_reset_session_only);
    // A frame header may ask for a window of up to 128 MiB in a few bytes; ours use 2 MiB
    // (level 3), so 16 MiB keeps memory growing with the data, not with the header.
    ZSTD_DCtx_setParameter(d, ZSTD_d_windowLogMax, 24);
    Output out(stated);
    ZSTD_inBuffer in{data.data(), size_t(data.size()), 0};
    size_t hint = 1; // zstd's own "more to come" until a frame ends exactly at the input's end
    while (in.pos < in.size || hint != 0) {
        if (!out.grow())
            lies(stated);
        ZSTD_outBuffer o{out.free(), out.room(), 0};
        const size_t before = in.pos;
        hint = ZSTD_decompressStream(d, &o, &in);
        if (ZSTD_isError(hint))
            protocolFail(QStringLiteral("a compressed reply is corrupt (zstd: %1)")
                             .arg(QString::fromLatin1(ZSTD_getErrorName(hint))));
        out.used(o.pos);
        // All input read, room left, and still no end: the data stops inside a frame.
        if (hint != 0 && in.pos == in.size && o.pos < o.size && in.pos == before)
            protocolFail(QStringLiteral("a compressed reply is truncated"));
    }
    if (quint64(out.size()) != stated)
        protocolFail(QStringLiteral("a compressed reply inflates to %1 bytes, not its stated %2")
                         .arg(out.size())
                         .arg(stated));
    return out.take();
}

QByteArray deflateInflate(QByteArrayView data, quint64 stated)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw std::bad_alloc();
    const std::unique_ptr<z_stream, int (*)(z_stream *)> end(&z, inflateEnd);
    Output out(stated);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    z.avail_in = uInt(data.size()); // frames are at most 256 MiB
    for (;;) {
        if (!out.grow())
            lies(stated);
        const uInt room = uInt(qMin<size_t>(out.room(), 1u << 30));
        z.next_out = reinterpret_cast<Bytef *>(out.free());
        z.avail_out = room;
        const int r = inflate(&z, Z_NO_FLUSH);
        out.used(room - z.avail_out);
        if (r == Z_STREAM_END)
            break;
        // With room to write, no progress means the input ran out.
        if (r == Z_BUF_ERROR)
            protocolFail(QStringLiteral("a compressed reply is truncated"));
        if (r != Z_OK && r != Z_BUF_ERROR)
            protocolFail(QStringLiteral("a compressed reply is corrupt (deflate: %1)")
                             .arg(QString::fromLatin1(z.msg ? z.msg : "error")));
    }
    if (z.avail_in != 0)
        protocolFail(QStringLiteral("bytes after the end of a compressed reply"));
    if (quint64(out.size()) != stated)
        protocolFail(QStringLiteral("a compressed reply inflates to %1 bytes, not its stated %2")
                         .arg(out.size())
                         .arg(stated));
    return out.take();
}

} // namespace

QString name(Coding coding)
{
    switch (coding) {
    case Coding::Zstd:
        return zstdName;
    case Coding::Deflate:
        return deflateName;
    case Coding::None:
        break;
    }
    return {};
}

Coding fromName(QStringView name)
{
    if (name == zstdName)
        return Coding::Zstd;
    if (name == deflateName)
        return Coding::Deflate;
    return Coding::None;
}

QStringList supported()
{
    return {zstdName, deflateName};
}

Coding choose(const QStringList &offered)
{
    for (const QString &mine : supported())
        if (offered.contains(mine))
            return fromName(mine);
    return Coding::None;
}

int levelOf(Coding coding)
{
    // Each library's own default: on a 20 Mbit/s line it gave the shortest compress + send
    // + inflate of the search's and the large table's replies; higher levels cost more
    // server time than their bytes save (docs/performance.md).
    return coding == Coding::Deflate ? 6 : 3;
}

QByteArray compress(QByteArrayView plain, Coding coding, int level)
{
    switch (coding) {
    case Coding::Zstd:
        return zstdCompress(plain, level);
    case Coding::Deflate:
        return deflateCompress(plain, level);
    case Coding::None:
        break;
    }
    return plain.toByteArray();
}

QByteArray wrap(QByteArray payload, Coding coding)
{
    if (coding == Coding::None || payload.size() < threshold)
        return payload;
    const QByteArray data = compress(payload, coding, levelOf(coding));
    if (data.size() >= payload.size())
        return payload;
    return wrapCoded(coding, quint64(payload.size()), data);
}

QByteArray wrapCoded(Coding coding, quint64 plainSize, QByteArrayView data)
{
    QByteArray out;
    out.reserve(data.size() + 32);
    QCborStreamWriter w(&out);
    w.startMap(3);
    w.append(QLatin1StringView("coded"));
    w.append(name(coding));
    w.append(QLatin1StringView("size"));
    w.append(plainSize);
    w.append(QLatin1StringView("data"));
    w.appendByteString(data.data(), data.size());
    w.endMap();
    return out;
}

bool isWrapped(QByteArrayView payload)
{
    try {
        CborCursor cursor(payload);
        if (cursor.kind() != CborCursor::Kind::Map)
            return false;
        cursor.enter();
        return cursor.hasNext() && cursor.kind() == CborCursor::Kind::Text &&
               readText(cursor) == u"coded";
    } catch (const ProtocolError &) {
        return false; // malformed: the reply's own decoder says why
    }
}

QByteArray unwrap(QByteArrayView payload, const QStringList &accepted, quint32 maxSize)
{
    CborCursor cursor(payload);
    if (cursor.kind() != CborCursor::Kind::Map)
        protocolFail(QStringLiteral("a message must be a map"));
    cursor.enter();
    QString codingName;
    std::optional<quint64> stated;
    QByteArrayView data;
    bool haveData = false;
    QByteArray scratch;
    while (cursor.hasNext()) {
        const QString key = readText(cursor);
        if (key == u"coded") {
            codingName = readText(cursor);
        } else if (key == u"size" && cursor.kind() == CborCursor::Kind::Unsigned) {
            stated = quint64(cursor.head().arg);
            cursor.skip();
        } else if (key == u"data" && cursor.kind() == CborCursor::Kind::Bytes) {
            data = cursor.readString(false, scratch);
            haveData = true;
        } else {
            skipValue(cursor);
        }
    }
    cursor.leave();
    if (cursor.offset() != cursor.size())
        protocolFail(QStringLiteral("trailing bytes after the message"));
    const Coding coding = fromName(codingName);
    if (coding == Coding::None || !accepted.contains(codingName))
        protocolFail(QStringLiteral("a reply compressed with \"%1\", which was not offered").arg(codingName));
    if (!stated || !haveData)
        protocolFail(QStringLiteral("a compressed reply without its size or data"));
    if (*stated > maxSize)
        protocolFail(QStringLiteral("a compressed reply of %1 bytes is over the 256 MiB limit").arg(*stated));
    return coding == Coding::Zstd ? zstdInflate(data, *stated) : deflateInflate(data, *stated);
}

} // namespace coding
