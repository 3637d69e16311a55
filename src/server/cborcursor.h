#pragma once

// Reads CBOR straight from one contiguous buffer: item heads are decoded in place and
// strings are handed out as views into the buffer, so a large message costs no per-item
// copies or allocations. Every read is bounds-checked; anything malformed, truncated or
// of another kind than asked for throws ProtocolError, and the cursor is not used again.
//
// Tags are treated as prefixes of the item they tag, as QCborStreamReader does: they do
// not count as container members, and the typed reads refuse a tagged item.

#include <QByteArray>
#include <QByteArrayView>
#include <QFloat16>

#include <QtEndian>

#include <bit>
#include <vector>

class CborCursor
{
public:
    enum class Kind : quint8 {
        Unsigned, // major type 0
        Negative, // major type 1
        Bytes,    // major type 2
        Text,     // major type 3
        Array,    // major type 4
        Map,      // major type 5
        Tag,      // major type 6
        False,
        True,
        Null,
        Undefined,
        Half,
        Float,
        Double,
        Simple, // any other simple value
    };

    // The decoded head of one item.
    struct Head
    {
        Kind kind = Kind::Unsigned;
        bool indefinite = false;    // strings, arrays and maps only
        quint64 arg = 0;            // integer argument, length, or float bits
        const char *body = nullptr; // first byte after the head
    };

    explicit CborCursor(QByteArrayView data);

    qsizetype offset() const { return m_pos - m_begin; }
    qsizetype size() const { return m_end - m_begin; }
    const char *begin() const { return m_begin; }

    // The head of the item at the cursor; throws when there is none or it is malformed.
    const Head &head();
    Kind kind() { return head().kind; }
    bool isNull()
    {
        const Kind k = kind();
        return k == Kind::Null || k == Kind::Undefined;
    }
    bool isInteger()
    {
        const Kind k = kind();
        return k == Kind::Unsigned || k == Kind::Negative;
    }

    // Typed reads: check the kind, read the item and advance past it.
    qint64 readInteger();           // any CBOR integer that fits qint64
    bool readNumber(double &value); // float kinds and integers; false (not advanced) otherwise
    bool readBool();
    // The bytes of a text (text = true) or byte string; a definite string is a view into
    // the buffer, a chunked one is gathered in scratch.
    QByteArrayView readString(bool text, QByteArray &scratch);

    // Containers. enter() needs an array or map at the cursor; hasNext() is false at the end
    // of the innermost entered container; leave() needs that end and steps past it.
    void enter();
    bool hasNext();
    void leave();
    bool isLengthKnown() { return !head().indefinite; }
    quint64 length() { return head().arg; } // members of a definite array, pairs of a map

    // Skips the item at the cursor with everything it holds, at most maxDepth levels deep.
    // A tag is skipped alone: the item it tags is read next, as if untagged.
    void skip(int maxDepth = 32);

    // For readers that walk a run of items themselves: the position to continue from and
    // the number of container members they consumed there.
    void resumeAt(const char *pos, quint64 membersConsumed);

    [[noreturn]] static void malformed(const char *why);
    // The value of a half, single or double float head; false for any other kind.
    static bool floatOf(const Head &h, double &value);
    // Decodes the head at p; throws for a truncated or malformed head and for a break.
    static Head decodeHead(const char *p, const char *end);

private:
    struct Frame
    {
        quint64 remaining; // members left in a definite container
        quint64 seen;      // members read so far (a map's break must come after a value)
        bool indefinite;
        bool map;
    };

    void advance(const char *to, quint64 members = 1);
    void skipOne(int depth);

    const char *m_begin;
    const char *m_pos;
    const char *m_end;
    Head m_head;
    bool m_haveHead = false;
    std::vector<Frame> m_frames;
};

// Inline: the table rows decode a head per cell.
inline CborCursor::Head CborCursor::decodeHead(const char *p, const char *end)
{
    if (p >= end)
        malformed("unexpected end of data");
    const quint8 initial = quint8(*p++);
    const quint8 major = initial >> 5;
    const quint8 info = initial & 0x1f;
    Head h;
    if (info < 24) {
        h.arg = info;
    } else if (info <= 27) {
        const int n = 1 << (info - 24);
        if (end - p < n)
            malformed("unexpected end of data");
        switch (n) {
        case 1:
            h.arg = quint8(*p);
            break;
        case 2:
            h.arg = qFromBigEndian<quint16>(p);
            break;
        case 4:
            h.arg = qFromBigEndian<quint32>(p);
            break;
        default:
            h.arg = qFromBigEndian<quint64>(p);
            break;
        }
        p += n;
    } else if (info == 31) {
        if (major == 7)
            malformed("a break where no container ends");
        if (major < 2 || major > 5)
            malformed("indefinite length where none is allowed");
        h.indefinite = true;
    } else {
        malformed("reserved additional information");
    }
    h.body = p;
    if (major < 7) {
        h.kind = Kind(major);
        return h;
    }
    switch (info) {
    case 20:
        h.kind = Kind::False;
        break;
    case 21:
        h.kind = Kind::True;
        break;
    case 22:
        h.kind = Kind::Null;
        break;
    case 23:
        h.kind = Kind::Undefined;
        break;
    case 24:
        if (h.arg < 32)
            malformed("a simple value in two bytes that fits in one");
        h.kind = Kind::Simple;
        break;
    case 25:
        h.kind = Kind::Half;
        break;
    case 26:
        h.kind = Kind::Float;
        break;
    case 27:
        h.kind = Kind::Double;
        break;
    default:
        h.kind = Kind::Simple;
        break;
    }
    return h;
}

inline bool CborCursor::floatOf(const Head &h, double &value)
{
    switch (h.kind) {
    case Kind::Double:
        value = std::bit_cast<double>(h.arg);
        return true;
    case Kind::Float:
        value = double(std::bit_cast<float>(quint32(h.arg)));
        return true;
    case Kind::Half:
        value = double(std::bit_cast<qfloat16>(quint16(h.arg)));
        return true;
    default:
        return false;
    }
}
