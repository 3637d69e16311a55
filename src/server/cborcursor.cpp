/*
 * Walks a CBOR buffer item by item for typed reads, container entry and exit, and skipping. head()
 * decodes the item at m_pos once and caches it until the position moves. Every typed read ends in
 * advance(), which also counts members against the innermost frame on m_frames. enter() pushes a
 * frame, hasNext() asks that frame whether members remain, and leave() pops it, so calls must nest
 * the way the data does. skip() walks a whole value on a local stack without touching m_frames,
 * then counts it as one member.
 */
#include "cborcursor.h"

#include "wirevalue.h"

#include <QStringDecoder>

#include <limits>

CborCursor::CborCursor(QByteArrayView data)
    : m_begin(data.data()), m_pos(data.data()), m_end(data.data() + data.size())
{
}

namespace {

// Skipped text must still be UTF-8: what is left unread is held to the same rule
// QCborStreamReader applied when it skipped, so a message refused before is refused now.
void checkSkippedText(const char *p, quint64 size)
{
    // Stateless: each string or chunk is checked on its own, with no decoder state carried between
    // calls.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(QByteArrayView(p, qsizetype(size)));
    if (utf8.hasError())
        CborCursor::malformed("invalid UTF-8 in a text string");
}

} // namespace

void CborCursor::malformed(const char *why)
{
    // Every structural error funnels through here with a common prefix; type mismatches call
    // protocolFail directly instead.
    protocolFail(QStringLiteral("malformed CBOR: ") + QLatin1StringView(why));
}

const CborCursor::Head &CborCursor::head()
{
    if (!m_haveHead) {
        // A definite container whose members have all been read owns no item at m_pos. The bytes
        // there belong to the parent, so decoding them is refused rather than misread as another
        // member.
        if (!m_frames.empty() && !m_frames.back().indefinite && m_frames.back().remaining == 0)
            malformed("read past the end of a container");
        // The cached head stays valid until advance(), skip() or leave() clears m_haveHead, so
        // repeated kind() checks decode the head only once.
        m_head = decodeHead(m_pos, m_end);
        m_haveHead = true;
    }
    return m_head;
}

void CborCursor::advance(const char *to, quint64 members)
{
    m_pos = to;
    m_haveHead = false;
    if (m_frames.empty())
        return;
    Frame &f = m_frames.back();
    // Definite frames count down and refuse any member beyond their declared count. Indefinite
    // ones only count up, and seen feeds the map parity check in hasNext().
    if (!f.indefinite) {
        if (f.remaining < members)
            malformed("more members than the container holds");
        f.remaining -= members;
    }
    f.seen += members;
}

void CborCursor::resumeAt(const char *pos, quint64 membersConsumed)
{
    // The position may only move forward within the buffer; the members given are charged to the
    // innermost frame like any read.
    Q_ASSERT(pos >= m_pos && pos <= m_end);
    advance(pos, membersConsumed);
}

qint64 CborCursor::readInteger()
{
    const Head &h = head();
    // Both branches reject arguments above the qint64 maximum. For Negative, arg 0 gives -1 and
    // arg 2^63-1 gives the minimum -2^63, so every accepted value fits.
    constexpr quint64 max = quint64(std::numeric_limits<qint64>::max());
    qint64 value = 0;
    if (h.kind == Kind::Unsigned) {
        if (h.arg > max)
            protocolFail(QStringLiteral("integer out of range"));
        value = qint64(h.arg);
    } else if (h.kind == Kind::Negative) {
        if (h.arg > max)
            protocolFail(QStringLiteral("integer out of range"));
        value = -1 - qint64(h.arg);
    } else {
        protocolFail(QStringLiteral("integer expected"));
    }
    advance(h.body);
    return value;
}

bool CborCursor::readNumber(double &value)
{
    const Head &h = head();
    // Integers go through readInteger(), which advances by itself, so this path returns before the
    // float path.
    if (h.kind == Kind::Unsigned || h.kind == Kind::Negative) {
        value = double(readInteger());
        return true;
    }
    // Any other kind leaves the cursor where it was, so the caller can still try another read.
    if (!floatOf(h, value))
        return false;
    advance(h.body);
    return true;
}

bool CborCursor::readBool()
{
    const Head &h = head();
    if (h.kind != Kind::True && h.kind != Kind::False)
        protocolFail(QStringLiteral("a Boolean expected"));
    const bool value = h.kind == Kind::True;
    advance(h.body);
    return value;
}

QByteArrayView CborCursor::readString(bool text, QByteArray &scratch)
{
    const Head &h = head();
    const Kind want = text ? Kind::Text : Kind::Bytes;
    if (h.kind != want)
        protocolFail(text ? QStringLiteral("text expected") : QStringLiteral("bytes expected"));
    // A definite string comes back as a view into the buffer itself. The length check refuses a
    // head that claims more bytes than follow it.
    if (!h.indefinite) {
        if (h.arg > quint64(m_end - h.body))
            protocolFail(QStringLiteral("a string is longer than its message"));
        const QByteArrayView bytes(h.body, qsizetype(h.arg));
        advance(h.body + h.arg);
        return bytes;
    }
    // Chunked: each chunk a definite string of the same kind, up to a break. resize(0)
    // rather than clear() keeps the scratch buffer's capacity for the next one.
    scratch.resize(0);
    const char *p = h.body;
    for (;;) {
        if (p >= m_end)
            malformed("unexpected end of data");
        // The break byte 0xff ends the string; decodeHead would refuse a break, so it is tested
        // first.
        if (quint8(*p) == 0xff)
            break;
        const Head chunk = decodeHead(p, m_end);
        if (chunk.kind != want || chunk.indefinite)
            malformed("a string chunk of another kind");
        if (chunk.arg > quint64(m_end - chunk.body))
            protocolFail(QStringLiteral("a string is longer than its message"));
        scratch.append(chunk.body, qsizetype(chunk.arg));
        p = chunk.body + chunk.arg;
    }
    // Steps past the break byte. The returned view points into scratch and lasts only until
    // scratch next changes.
    advance(p + 1);
    return QByteArrayView(scratch);
}

void CborCursor::enter()
{
    const Head h = head();
    if (h.kind != Kind::Array && h.kind != Kind::Map)
        malformed("a container expected");
    advance(h.body); // the container counts as one member of its parent
    Frame f{};
    f.indefinite = h.indefinite;
    f.map = h.kind == Kind::Map;
    // A map's members are its keys and values, so n pairs count as 2n: a map of 3 pairs gives
    // remaining 6. Counts above half the quint64 range saturate instead of wrapping.
    if (!h.indefinite)
        f.remaining = f.map ? (h.arg > std::numeric_limits<quint64>::max() / 2
                                   ? std::numeric_limits<quint64>::max()
                                   : h.arg * 2)
                            : h.arg;
    m_frames.push_back(f);
}

bool CborCursor::hasNext()
{
    if (m_frames.empty())
        return false;
    const Frame &f = m_frames.back();
    // A definite frame answers from its count without looking at the data.
    if (!f.indefinite)
        return f.remaining > 0;
    if (m_pos >= m_end)
        malformed("unexpected end of data");
    if (quint8(*m_pos) != 0xff)
        return true;
    // An odd seen count in a map means a key was read without its value.
    if (f.map && f.seen % 2)
        malformed("a map ends between a key and its value");
    return false;
}

void CborCursor::leave()
{
    // leave() needs hasNext() to be false, so the innermost container must first be read or
    // skipped to its end.
    if (m_frames.empty() || hasNext())
        malformed("a container left before its end");
    const bool indefinite = m_frames.back().indefinite;
    m_frames.pop_back();
    // Only an indefinite container has a terminator, the break byte, to step over. enter() has
    // already counted the container as a member of its parent.
    m_pos += indefinite ? 1 : 0;
    m_haveHead = false;
}

void CborCursor::skip(int maxDepth)
{
    const Head &h = head();
    // A tag at the cursor is skipped alone and is not counted as a member: m_pos moves without
    // advance().
    if (h.kind == Kind::Tag) {
        m_pos = h.body;
        m_haveHead = false;
        return;
    }
    const char *p = m_pos;
    // Mirrors Frame for the containers nested inside the value being skipped.
    struct Level
    {
        quint64 left; // items left in a definite container
        bool indefinite;
        bool map;
        quint64 seen;
    };
    std::vector<Level> stack;
    // Iterative, so a hostile nesting costs heap bounded by maxDepth, never stack.
    for (;;) {
        // Before each item, the innermost open container is checked for its end. A closed one is
        // popped and the loop re-checks its parent, so several containers can close in a row.
        if (!stack.empty()) {
            Level &top = stack.back();
            bool ended = false;
            if (top.indefinite) {
                if (p >= m_end)
                    malformed("unexpected end of data");
                if (quint8(*p) == 0xff) {
                    if (top.map && top.seen % 2)
                        malformed("a map ends between a key and its value");
                    ++p;
                    ended = true;
                }
            } else {
                ended = top.left == 0;
            }
            if (ended) {
                stack.pop_back();
                if (stack.empty())
                    break;
                continue;
            }
            // Otherwise the item about to be decoded takes one member slot.
            if (!top.indefinite)
                --top.left;
            ++top.seen;
        }
        Head item = decodeHead(p, m_end);
        // Nested tags are unwrapped here, so they take no member slot, as with the cursor's own
        // reads.
        while (item.kind == Kind::Tag)
            item = decodeHead(item.body, m_end);
        p = item.body;
        switch (item.kind) {
        case Kind::Bytes:
        case Kind::Text:
            // A definite string is bounds-checked and, when it is text, checked for UTF-8 before
            // it is stepped over.
            if (!item.indefinite) {
                if (item.arg > quint64(m_end - p))
                    protocolFail(QStringLiteral("a string is longer than its message"));
                if (item.kind == Kind::Text)
                    checkSkippedText(p, item.arg);
                p += item.arg;
                break;
            }
            for (;;) {
                if (p >= m_end)
                    malformed("unexpected end of data");
                if (quint8(*p) == 0xff) {
                    ++p;
                    break;
                }
                const Head chunk = decodeHead(p, m_end);
                if (chunk.kind != item.kind || chunk.indefinite)
                    malformed("a string chunk of another kind");
                if (chunk.arg > quint64(m_end - chunk.body))
                    protocolFail(QStringLiteral("a string is longer than its message"));
                if (item.kind == Kind::Text)
                    checkSkippedText(chunk.body, chunk.arg);
                p = chunk.body + chunk.arg;
            }
            break;
        case Kind::Array:
        case Kind::Map: {
            // The container about to open is refused when maxDepth containers are already open:
            // with 32, the 33rd nested level throws.
            if (int(stack.size()) >= maxDepth)
                protocolFail(QStringLiteral("unreadable or too deeply nested value"));
            const bool map = item.kind == Kind::Map;
            quint64 left = item.arg;
            if (map)
                left = left > std::numeric_limits<quint64>::max() / 2
                           ? std::numeric_limits<quint64>::max()
                           : left * 2;
            stack.push_back({left, item.indefinite, map, 0});
            break;
        }
        // Integers, floats and simple values are complete once their head is decoded; body already
        // lies past their argument bytes.
        default:
            break;
        }
        // An empty stack means the top-level item was a scalar or a string, or the last open
        // container has just closed.
        if (stack.empty())
            break;
    }
    // The whole value, however large, counts as one member of the enclosing frame.
    advance(p);
}
