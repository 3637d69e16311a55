#pragma once
// BIFF8 record writing: the record frame, the two string forms record fields use, and the
// shared string table with its CONTINUE records and EXTSST index.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace xls {

namespace record {
constexpr quint16 Bof = 0x0809;
constexpr quint16 Eof = 0x000A;
constexpr quint16 Codepage = 0x0042;
constexpr quint16 Window1 = 0x003D;
constexpr quint16 DateMode = 0x0022;
constexpr quint16 Font = 0x0031;
constexpr quint16 Format = 0x041E;
constexpr quint16 Xf = 0x00E0;
constexpr quint16 Style = 0x0293;
constexpr quint16 BoundSheet = 0x0085;
constexpr quint16 Sst = 0x00FC;
constexpr quint16 Continue = 0x003C;
constexpr quint16 ExtSst = 0x00FF;
constexpr quint16 Dimensions = 0x0200;
constexpr quint16 Window2 = 0x023E;
constexpr quint16 LabelSst = 0x00FD;
constexpr quint16 Number = 0x0203;
constexpr quint16 BoolErr = 0x0205;
} // namespace record

// Largest record body BIFF8 allows; longer data goes on in CONTINUE records.
constexpr qsizetype MaxRecordData = 8224;

class BiffStream
{
public:
    void record(quint16 type, const QByteArray &data);
    qsizetype size() const { return m_bytes.size(); }
    // Overwrites four bytes already written, for offsets known only later.
    void patchU32(qsizetype at, quint32 value);
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A string with an 8-bit character count (font and sheet names).
QByteArray shortUnicodeString(const QString &text);
// A string with a 16-bit character count (number formats).
QByteArray unicodeString(const QString &text);

// Writes SST (plus CONTINUE records as needed) and EXTSST. references is the number of
// LABELSST cells in the workbook.
void writeSharedStrings(BiffStream &stream, const QStringList &strings, quint32 references);

} // namespace xls
