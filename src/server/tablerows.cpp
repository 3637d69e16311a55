/*
 * Decodes a CBOR rows array straight from the message bytes into a DataTable whose columns are
 * already defined. readTableRows walks the outer array, which is either sized or closed by a break
 * byte, and each row array, checking row lengths. It hands every cell to readCell with its
 * column's type. readCell first tries single-byte forms on the raw bytes and decodes a full head
 * through CborCursor only otherwise. String cells split into chunks are gathered in one scratch
 * buffer, which is reused for the whole table. Any mismatch throws, and the cursor is finally
 * moved past the array.
 */
#include "tablerows.h"

#include "cborcursor.h"
#include "datatable.h"
#include "wirevalue.h"

#include <QtEndian>

#include <bit>
#include <limits>
#include <vector>

namespace {

using Head = CborCursor::Head;
using Kind = CborCursor::Kind;

void expect(bool ok, const char *what)
{
    if (!ok) [[unlikely]]
        protocolFail(QString::fromLatin1(what));
}

// The byte at p, which must be inside the message.
quint8 peek(const char *p, const char *end)
{
    if (p >= end) [[unlikely]]
        CborCursor::malformed("unexpected end of data");
    return quint8(*p);
}

qint64 integerOf(const Head &h)
{
    expect(h.kind == Kind::Unsigned || h.kind == Kind::Negative, "integer expected");
    expect(h.arg <= quint64(std::numeric_limits<qint64>::max()), "integer out of range");
    // A CBOR negative stands for -1 - arg, so arg 0 gives -1. Capping arg at the qint64 maximum
    // keeps both results in range, the lowest being the qint64 minimum.
    return h.kind == Kind::Unsigned ? qint64(h.arg) : -1 - qint64(h.arg);
}

// A string cell: a view into the message when sized, else its chunks gathered in scratch.
// Returns the position after it.
const char *stringCell(const Head &h, const char *end, QByteArray &scratch, QByteArrayView &out)
{
    if (!h.indefinite) {
        if (h.arg > quint64(end - h.body)) [[unlikely]]
            protocolFail(QStringLiteral("a string is longer than its message"));
        out = QByteArrayView(h.body, qsizetype(h.arg));
        return h.body + h.arg;
    }
    scratch.resize(0); // keeps the capacity for the next chunked cell
    const char *p = h.body;
    // Each chunk must be a sized string of the same major type, and 0xff ends the list. The view
    // points into scratch, so it is only good until the next chunked cell refills it.
    while (peek(p, end) != 0xff) {
        const Head chunk = CborCursor::decodeHead(p, end);
        if (chunk.kind != h.kind || chunk.indefinite)
            CborCursor::malformed("a string chunk of another kind");
        if (chunk.arg > quint64(end - chunk.body))
            protocolFail(QStringLiteral("a string is longer than its message"));
        scratch.append(chunk.body, qsizetype(chunk.arg));
        p = chunk.body + chunk.arg;
    }
    out = QByteArrayView(scratch);
    return p + 1;
}

// Decodes the cell at p into table's next column of the given type; returns the position
// after it.
const char *readCell(const char *p, const char *end, DataTable &table, FieldType type,
                     QByteArray &scratch)
{
    // The forms a table mostly holds first: null, short texts, small integers, doubles.
    const quint8 initial = peek(p, end);
    // 0xf6 and 0xf7 are CBOR null and undefined; either one becomes a null cell in any column
    // type.
    if (initial == 0xf6 || initial == 0xf7) {
        table.appendNull();
        return p + 1;
    }
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        // Initial bytes 0x60 to 0x77 are texts whose length, 0 to 23, sits in the byte itself:
        // 0x65 is a 5-byte text starting at p + 1.
        if (initial >= 0x60 && initial < 0x78) {
            const qsizetype size = initial - 0x60;
            if (size > end - p - 1) [[unlikely]]
                protocolFail(QStringLiteral("a string is longer than its message"));
            table.appendText(QByteArrayView(p + 1, size));
            return p + 1 + size;
        }
        break;
    case FieldType::Integer:
    case FieldType::LargeInt:
        // Bytes below 24 are unsigned integers that hold their own value, which is in range for
        // both Integer and LargeInt.
        if (initial < 24) {
            table.appendInt(initial);
            return p + 1;
        }
        break;
    case FieldType::Boolean:
    case FieldType::Blob:
        break;
    default:
        // 0xfb heads an 8-byte big-endian double. With fewer than 9 bytes left, the cell is left
        // to the general path below.
        if (initial == 0xfb && end - p >= 9) {
            table.appendDouble(std::bit_cast<double>(qFromBigEndian<quint64>(p + 1)));
            return p + 9;
        }
        break;
    }

    const Head h = CborCursor::decodeHead(p, end);
    if (h.kind == Kind::Null || h.kind == Kind::Undefined) {
        table.appendNull();
        return h.body;
    }
    switch (type) {
    case FieldType::Integer: {
        const qint64 v = integerOf(h);
        // Integer columns take 32-bit values only; LargeInt takes anything integerOf accepts.
        expect(v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max(),
               "Integer out of 32-bit range");
        table.appendInt(v);
        return h.body;
    }
    case FieldType::LargeInt:
        table.appendInt(integerOf(h));
        return h.body;
    case FieldType::Boolean:
        expect(h.kind == Kind::True || h.kind == Kind::False, "a boolean cell expected");
        table.appendInt(h.kind == Kind::True ? 1 : 0);
        return h.body;
    case FieldType::String:
    case FieldType::Memo: {
        expect(h.kind == Kind::Text, "a text cell expected");
        QByteArrayView text;
        const char *next = stringCell(h, end, scratch, text);
        table.appendText(text);
        return next;
    }
    case FieldType::Blob: {
        expect(h.kind == Kind::Bytes, "a blob cell expected");
        QByteArrayView bytes;
        const char *next = stringCell(h, end, scratch, bytes);
        table.appendBytes(bytes);
        return next;
    }
    default:
        break;
    }
    // Column types not handled above take numbers: integers are widened to double, and any float
    // form that CborCursor::floatOf decodes is taken.
    double d = 0;
    if (h.kind == Kind::Unsigned || h.kind == Kind::Negative)
        d = double(integerOf(h));
    else if (!CborCursor::floatOf(h, d))
        protocolFail(QStringLiteral("a number cell expected"));
    table.appendDouble(d);
    return h.body;
}

} // namespace

void readTableRows(CborCursor &cursor, DataTable &table)
{
    const Head rows = cursor.head();
    expect(rows.kind == Kind::Array, "rows must be an array");
    const char *const end = cursor.begin() + cursor.size();
    const int columns = table.columnCount();
    quint64 left = rows.arg;
    if (!rows.indefinite) {
        // A row takes a byte per cell and one for its head at the least; the count is
        // checked against that before reserving columns * count cells.
        expect(rows.arg <= quint64(cursor.size()) / quint64(columns + 1),
               "more rows than the message can hold");
        table.reserve(int(rows.arg));
    }
    std::vector<FieldType> types;
    for (int c = 0; c < columns; ++c)
        types.push_back(table.columnDef(c).type);
    QByteArray scratch;
    const char *p = rows.body;
    for (;;) {
        // An indefinite array ends at the 0xff break byte; a sized one ends after rows.arg rows.
        if (rows.indefinite) {
            if (peek(p, end) == 0xff) {
                ++p;
                break;
            }
        } else if (left-- == 0) {
            break;
        }
        const Head row = CborCursor::decodeHead(p, end);
        expect(row.kind == Kind::Array, "a row must be an array");
        // A sized row must hold exactly one cell per column. An indefinite row is checked for an
        // early break before each cell, and for its closing break after the last one.
        expect(row.indefinite || row.arg == quint64(columns), "a table row of the wrong length");
        p = row.body;
        for (int c = 0; c < columns; ++c) {
            expect(!row.indefinite || peek(p, end) != 0xff, "a table row of the wrong length");
            p = readCell(p, end, table, types[size_t(c)], scratch);
        }
        if (row.indefinite) {
            expect(peek(p, end) == 0xff, "a table row of the wrong length");
            ++p;
        }
        table.endRow();
        // The check runs after every row, so the count always fits in an int.
        expect(table.rowCount() < std::numeric_limits<int>::max(), "too many rows");
    }
    cursor.resumeAt(p, 1);
}
