#include "workbookstream.h"

#include "biff8.h"
#include "littleendian.h"

namespace xls {
namespace {

enum SubstreamType : quint16 { Globals = 0x0005, Worksheet = 0x0010 };

// Number format indexes from 164 on are the workbook's own.
constexpr quint16 DateNumberFormat = 164;
constexpr quint16 DateTimeNumberFormat = 165;
constexpr quint16 AmountNumberFormat = 166;

// Font index 4 does not exist in BIFF: the fifth FONT record is font 5. Fonts 0 to 3 are the
// plain font Excel expects there; the bold heading font is the fifth record.
constexpr quint16 PlainFont = 0;
constexpr quint16 BoldFont = 5;

void bof(BiffStream &s, SubstreamType type)
{
    QByteArray d;
    putU16(d, 0x0600); // BIFF8
    putU16(d, type);
    putU16(d, 0x0DBB); // build
    putU16(d, 1996);   // build year
    putU32(d, 0);      // file history
    putU32(d, 0x0006); // lowest BIFF version that can read all records
    s.record(record::Bof, d);
}

void u16Record(BiffStream &s, quint16 type, quint16 value)
{
    QByteArray d;
    putU16(d, value);
    s.record(type, d);
}

void window1(BiffStream &s)
{
    QByteArray d;
    putU16(d, 0); // window position and size, in twips
    putU16(d, 0);
    putU16(d, 0x4000);
    putU16(d, 0x2000);
    putU16(d, 0x0038); // horizontal and vertical scroll bars, sheet tabs
    putU16(d, 0);      // active sheet
    putU16(d, 0);      // first visible tab
    putU16(d, 1);      // selected sheets
    putU16(d, 600);    // tab bar width, in 1/1000 of the window
    s.record(record::Window1, d);
}

void font(BiffStream &s, bool bold)
{
    QByteArray d;
    putU16(d, 200);    // 10 pt, in 1/20 pt
    putU16(d, 0);      // not italic, not struck out
    putU16(d, 0x7FFF); // automatic colour
    putU16(d, bold ? 700 : 400);
    putU16(d, 0);   // no super- or subscript
    putU8(d, 0);    // no underline
    putU8(d, 2);    // family: swiss
    putU8(d, 0xA2); // character set: Turkish
    putU8(d, 0);
    d.append(shortUnicodeString(QStringLiteral("Arial")));
    s.record(record::Font, d);
}

void format(BiffStream &s, quint16 index, const QString &code)
{
    QByteArray d;
    putU16(d, index);
    d.append(unicodeString(code));
    s.record(record::Format, d);
}

// Style formats carry all attributes themselves; a cell format sets only those it changes
// from the Normal style (the "used" bits), here the font or the number format.
void xf(BiffStream &s, quint16 font, quint16 numberFormat, bool style, quint8 usedAttributes)
{
    QByteArray d;
    putU16(d, font);
    putU16(d, numberFormat);
    putU16(d, style ? 0xFFF5
                    : 0x0001); // style: locked, style flag, no parent; cell: locked, parent Normal
    putU8(d, 0x20);            // general alignment, bottom
    putU8(d, 0);               // no rotation
    putU8(d, 0);               // no indent
    putU8(d, quint8(usedAttributes << 2));
    putU32(d, 0);                  // no borders
    putU32(d, 0);                  // no borders, no fill pattern
    putU16(d, 0x40 | (0x41 << 7)); // pattern colours: system window text and background
    s.record(record::Xf, d);
}

namespace used {
constexpr quint8 NumberFormat = 0x01;
constexpr quint8 Font = 0x02;
} // namespace used

void cellFormats(BiffStream &s)
{
    // Excel expects style formats 0 to 14 (0 is Normal) and the default cell format 15.
    for (int i = 0; i < 15; ++i)
        xf(s, PlainFont, 0, true, 0);
    xf(s, PlainFont, 0, false, 0);                                     // GeneralFormat
    xf(s, BoldFont, 0, false, used::Font);                             // HeadingFormat
    xf(s, PlainFont, DateNumberFormat, false, used::NumberFormat);     // DateFormat
    xf(s, PlainFont, DateTimeNumberFormat, false, used::NumberFormat); // DateTimeFormat
    xf(s, PlainFont, AmountNumberFormat, false, used::NumberFormat);   // AmountFormat
}

void normalStyle(BiffStream &s)
{
    QByteArray d;
    putU16(d, 0x8000); // built-in style on style format 0
    putU8(d, 0);       // Normal
    putU8(d, 0xFF);    // no outline level
    s.record(record::Style, d);
}

// Returns where the sheet's stream offset goes, to be filled in once it is known.
qsizetype boundSheet(BiffStream &s, const QString &name)
{
    const qsizetype offsetAt = s.size() + 4;
    QByteArray d;
    putU32(d, 0);
    putU8(d, 0); // visible
    putU8(d, 0); // worksheet
    d.append(shortUnicodeString(name));
    s.record(record::BoundSheet, d);
    return offsetAt;
}

void dimensions(BiffStream &s, const CellTable &t)
{
    QByteArray d;
    putU32(d, t.firstRow);
    putU32(d, t.rowEnd);
    putU16(d, t.firstColumn);
    putU16(d, t.columnEnd);
    putU16(d, 0);
    s.record(record::Dimensions, d);
}

void cell(BiffStream &s, const Cell &c)
{
    QByteArray d;
    putU16(d, c.row);
    putU16(d, c.column);
    putU16(d, c.format);
    switch (c.kind) {
    case Cell::Number:
        putF64(d, c.number);
        s.record(record::Number, d);
        return;
    case Cell::Text:
        putU32(d, c.textIndex);
        s.record(record::LabelSst, d);
        return;
    case Cell::Boolean:
        putU8(d, c.number != 0 ? 1 : 0);
        putU8(d, 0);
        s.record(record::BoolErr, d);
        return;
    }
}

void window2(BiffStream &s)
{
    QByteArray d;
    // Grid lines, headers, zero values, outline symbols shown; the sheet selected and active.
    putU16(d, 0x06B6);
    putU16(d, 0);    // first visible row
    putU16(d, 0);    // first visible column
    putU16(d, 0x40); // grid line colour: automatic
    putU16(d, 0);
    putU16(d, 0); // zoom of the page break preview: default
    putU16(d, 0); // zoom of the normal view: default
    putU32(d, 0);
    s.record(record::Window2, d);
}

} // namespace

QByteArray workbookStream(const CellTable &table)
{
    BiffStream s;
    bof(s, Globals);
    u16Record(s, record::Codepage, 1200); // UTF-16
    window1(s);
    u16Record(s, record::DateMode, 0); // day numbers count from 1899-12-30
    for (int i = 0; i < 4; ++i)
        font(s, false);
    font(s, true);
    format(s, DateNumberFormat, QStringLiteral("dd.mm.yyyy"));
    format(s, DateTimeNumberFormat, QStringLiteral("dd.mm.yyyy hh:mm"));
    format(s, AmountNumberFormat, QStringLiteral("#,##0.00"));
    cellFormats(s);
    normalStyle(s);
    const qsizetype sheetOffsetAt = boundSheet(s, table.sheetName);
    writeSharedStrings(s, table.strings, table.textCells);
    s.record(record::Eof, {});

    s.patchU32(sheetOffsetAt, quint32(s.size()));
    bof(s, Worksheet);
    dimensions(s, table);
    for (const Cell &c : table.cells)
        cell(s, c);
    window2(s);
    s.record(record::Eof, {});
    return s.bytes();
}

} // namespace xls
