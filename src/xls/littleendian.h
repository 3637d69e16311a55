#pragma once
// Appending little-endian integers and doubles to a byte buffer; both the compound file and
// the BIFF8 records are little-endian throughout.

#include <QByteArray>
#include <QtEndian>
#include <cstring>

namespace xls {

inline void putU8(QByteArray &out, quint8 v)
{
    out.append(static_cast<char>(v));
}

inline void putU16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

inline void putU32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

inline void putF64(QByteArray &out, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToLittleEndian(bits, b);
    out.append(b, 8);
}

inline void patchU32(QByteArray &out, qsizetype at, quint32 v)
{
    qToLittleEndian(v, out.data() + at);
}

} // namespace xls
