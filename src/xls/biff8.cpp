#include "biff8.h"

#include "littleendian.h"

#include <QList>
#include <QtGlobal>

#include <algorithm>

namespace xls {
namespace {

// Text that fits into Latin-1 is stored one byte a character ("compressed"), the rest as
// UTF-16LE; the flags byte in front of the characters says which.
bool fitsLatin1(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x100; });
}

void putChars(QByteArray &out, const QString &text, qsizetype from, qsizetype count,
              bool compressed)
{
    for (qsizetype i = from; i < from + count; ++i) {
        const quint16 c = text.at(i).unicode();
        if (compressed)
            putU8(out, quint8(c));
        else
            putU16(out, c);
    }
}

} // namespace

void BiffStream::record(quint16 type, const QByteArray &data)
{
    Q_ASSERT(data.size() <= MaxRecordData);
    putU16(m_bytes, type);
    putU16(m_bytes, quint16(data.size()));
    m_bytes.append(data);
}

void BiffStream::patchU32(qsizetype at, quint32 value)
{
    xls::patchU32(m_bytes, at, value);
}

QByteArray shortUnicodeString(const QString &text)
{
    Q_ASSERT(text.size() <= 255);
    const bool compressed = fitsLatin1(text);
    QByteArray out;
    putU8(out, quint8(text.size()));
    putU8(out, compressed ? 0 : 1);
    putChars(out, text, 0, text.size(), compressed);
    return out;
}

QByteArray unicodeString(const QString &text)
{
    Q_ASSERT(text.size() <= 0xFFFF);
    const bool compressed = fitsLatin1(text);
    QByteArray out;
    putU16(out, quint16(text.size()));
    putU8(out, compressed ? 0 : 1);
    putChars(out, text, 0, text.size(), compressed);
    return out;
}

void writeSharedStrings(BiffStream &stream, const QStringList &strings, quint32 references)
{
    // EXTSST points at every dsst-th string, in at most 128 buckets as Excel does; only for
    // more strings than a 16-bit dsst can spread over 128 buckets it takes up to 1024,
    // which still fit one record.
    const qsizetype unique = strings.size();
    qsizetype perBucket = std::max<qsizetype>(8, (unique + 127) / 128);
    if (perBucket > 0xFFFF)
        perBucket = (unique + 1023) / 1024;
    struct Bucket
    {
        quint32 streamPos;
        quint16 recordOffset;
    };
    QList<Bucket> buckets;

    quint16 type = record::Sst;
    QByteArray data;
    qsizetype recordStart = stream.size();
    auto flush = [&] {
        stream.record(type, data);
        data.clear();
        type = record::Continue;
        recordStart = stream.size();
    };

    putU32(data, references);
    putU32(data, quint32(unique));
    for (qsizetype i = 0; i < unique; ++i) {
        const QString &text = strings.at(i);
        const bool compressed = fitsLatin1(text);
        const qsizetype charSize = compressed ? 1 : 2;
        const quint8 flags = compressed ? 0 : 1;
        // The count and flags may not be split from each other nor from the first character.
        if (data.size() + 3 + charSize > MaxRecordData)
            flush();
        if (i % perBucket == 0) {
            const qsizetype offset = 4 + data.size(); // from the start of the record header
            buckets.append({quint32(recordStart + offset), quint16(offset)});
        }
        putU16(data, quint16(text.size()));
        putU8(data, flags);
        qsizetype done = 0;
        while (done < text.size()) {
            qsizetype room = (MaxRecordData - data.size()) / charSize;
            if (room == 0) {
                // A string going on in a CONTINUE record starts it with its flags byte again;
                // characters are never split between two records.
                flush();
                putU8(data, flags);
                room = (MaxRecordData - 1) / charSize;
            }
            const qsizetype take = std::min(room, text.size() - done);
            putChars(data, text, done, take, compressed);
            done += take;
        }
    }
    if (type == record::Sst || !data.isEmpty())
        flush();

    QByteArray ext;
    putU16(ext, quint16(perBucket));
    for (const Bucket &b : buckets) {
        putU32(ext, b.streamPos);
        putU16(ext, b.recordOffset);
        putU16(ext, 0);
    }
    stream.record(record::ExtSst, ext);
}

} // namespace xls
