// The .xls writer: every workbook is read back with libfreexl, an independent reader of the
// format, and compared cell by cell with what was written.

#include "xlsworkbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <freexl.h>

#include <cmath>
#include <limits>

namespace {

// What a cell reads back as, by kind.
enum class Kind { Empty, Number, Text, Date, DateTime };

// One cell as libfreexl reports it, reduced to a kind and a Qt value so that a test can compare it
// directly with what it wrote.
struct ReadCell
{
    Kind kind = Kind::Empty;
    // A double for Number, a QString for Text, a QDate or QDateTime for the two date kinds; an
    // unreadable cell keeps an explanatory message here while its kind stays Empty.
    QVariant value;
};

// Owns one libfreexl handle opened on the first worksheet; callers check openResult() before
// trusting rows(), columns() or any cell.
class Workbook
{
public:
    // Each step runs only when the one before returned FREEXL_OK, so m_rc ends up holding the
    // first failing code, and rows and columns stay 0 when opening or selecting the sheet fails.
    explicit Workbook(const QString &path)
    {
        m_rc = freexl_open(QFile::encodeName(path).constData(), &m_handle);
        if (m_rc == FREEXL_OK)
            m_rc = freexl_select_active_worksheet(m_handle, 0);
        if (m_rc == FREEXL_OK)
            m_rc = freexl_worksheet_dimensions(m_handle, &m_rows, &m_columns);
    }
    ~Workbook() { freexl_close(m_handle); }
    // Copying is refused because two copies would both pass the same handle to freexl_close.
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    int openResult() const { return m_rc; }
    unsigned rows() const { return m_rows; }
    unsigned columns() const { return m_columns; }

    // The status returned by freexl_get_info is not looked at; tests compare the returned value
    // with the constant they expect.
    unsigned info(unsigned short what) const
    {
        unsigned value = 0;
        freexl_get_info(m_handle, what, &value);
        return value;
    }

    // The name of worksheet 0, which is the one the constructor selected.
    QString sheetName() const
    {
        const char *name = nullptr;
        freexl_get_worksheet_name(m_handle, 0, &name);
        return QString::fromUtf8(name);
    }

    // Row and column are zero-based, with row 0 being the heading row the writer puts first.
    ReadCell cell(unsigned row, unsigned short column) const
    {
        FreeXL_CellValue v;
        // A failed read is reported as Empty, so a test expecting Empty passes on it; the message
        // only shows up through describe() in failure output.
        if (freexl_get_cell_value(m_handle, row, column, &v) != FREEXL_OK)
            return {Kind::Empty, QStringLiteral("unreadable cell")};
        switch (v.type) {
        case FREEXL_CELL_INT:
            // Integer and double cells both become a double, so a number compares equal however
            // the writer chose to store it.
            return {Kind::Number, double(v.value.int_value)};
        case FREEXL_CELL_DOUBLE:
            return {Kind::Number, v.value.double_value};
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            return {Kind::Text, QString::fromUtf8(v.value.text_value)};
        case FREEXL_CELL_DATE:
            // libfreexl hands dates back as text, parsed here in its fixed form; any other form
            // yields an invalid QDate, which then fails the comparison.
            return {Kind::Date, QDate::fromString(QString::fromUtf8(v.value.text_value),
                                                  QStringLiteral("yyyy-MM-dd"))};
        case FREEXL_CELL_DATETIME:
            return {Kind::DateTime, QDateTime::fromString(QString::fromUtf8(v.value.text_value),
                                                          QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
        // Any other cell type, including a blank cell, reads as Empty with no value.
        default:
            return {};
        }
    }

private:
    const void *m_handle = nullptr;
    int m_rc = FREEXL_OK;
    unsigned m_rows = 0;
    // unsigned short because freexl_worksheet_dimensions fills an unsigned short for the column
    // count.
    unsigned short m_columns = 0;
};

// Used for failure messages; the names are indexed by int(kind), so they must stay in the order of
// Kind's enumerators.
QString describe(const ReadCell &c)
{
    static const char *const names[] = {"empty", "number", "text", "date", "date-time"};
    return QStringLiteral("%1 %2").arg(QLatin1String(names[int(c.kind)]), c.value.toString());
}

// A text whose characters run through the alphabet from a point given by seed, so that
// strings of equal length still differ.
QString filler(const QString &alphabet, qsizetype length, int seed)
{
    // Character i is alphabet[(seed + i) % alphabet.size()]; for example, ascii with seed 5 and
    // length 3 gives "fgh".
    QString s;
    s.reserve(length);
    for (qsizetype i = 0; i < length; ++i)
        s.append(alphabet.at((seed + i) % alphabet.size()));
    return s;
}

// A small independent reader of the written bytes, following the compound file and BIFF8
// layout, for what libfreexl does not show: cell formats and fonts, and texts that run over
// more than one CONTINUE record (libfreexl 1.0.6 fills those with bytes it never read).
struct Record
{
    // The BIFF record type as read from the first two header bytes.
    quint16 type;
    // The record's bytes after its four-byte header, exactly as long as the header's length field
    // says.
    QByteArray body;
    qsizetype pos; // of the record header in the stream
};

// The records of the Workbook stream; empty when they do not fill the stream exactly.
QList<Record> biffRecords(const QByteArray &file)
{
    // Reads a little-endian 32-bit value at a byte offset of the whole file.
    auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(file.constData() + at); };
    // The 512-byte header comes first, so sector n starts at (n + 1) * 512; sector 0 is at byte
    // 512.
    auto sector = [](quint32 n) { return qsizetype(n + 1) * 512; };
    constexpr quint32 endOfChain = 0xFFFFFFFE;

    QList<quint32> fat;
    // Header offset 44 holds the number of FAT sectors and offset 76 starts the header's own list
    // of them, at most 109; each FAT sector holds 128 four-byte next-sector entries.
    for (quint32 i = 0; i < qMin<quint32>(u32(44), 109); ++i)
        for (int e = 0; e < 128; ++e)
            fat.append(u32(sector(u32(76 + 4 * i)) + 4 * e));
    // Follows a sector chain through the FAT until the end-of-chain marker, whole 512-byte sectors
    // at a time.
    auto chain = [&](quint32 start) {
        QByteArray data;
        // The size guard ends a chain that loops once more bytes than the file holds have been
        // gathered.
        for (quint32 s = start; s != endOfChain && data.size() < file.size(); s = fat.value(s))
            data.append(file.mid(sector(s), 512));
        return data;
    };

    // Header offset 48 is the directory's first sector; each directory entry is 128 bytes, with
    // its UTF-16 name first, its start sector at 116 and its size at 120.
    const QByteArray dir = chain(u32(48));
    quint32 start = endOfChain, size = 0;
    for (qsizetype at = 0; at + 128 <= dir.size(); at += 128) {
        // Only the first eight UTF-16 units of the name are compared; if several entries match,
        // the last one wins.
        if (QString::fromUtf16(reinterpret_cast<const char16_t *>(dir.constData() + at), 8) ==
            QStringLiteral("Workbook")) {
            start = qFromLittleEndian<quint32>(dir.constData() + at + 116);
            size = qFromLittleEndian<quint32>(dir.constData() + at + 120);
        }
    }
    QByteArray stream;
    // At 4096 bytes and above a stream is stored in regular sectors, so it is read through the
    // FAT.
    if (size >= 4096) {
        stream = chain(start);
    } else {
        // Small streams are kept in 64-byte pieces of the mini stream, linked by the mini FAT.
        const QByteArray mini = chain(qFromLittleEndian<quint32>(dir.constData() + 116));
        // Header offset 60 is the first sector of the mini FAT.
        const QByteArray miniFat = chain(u32(60));
        // The end-of-chain marker is far beyond any mini FAT index, so the bounds test also ends
        // the walk; each piece is 64 bytes at s * 64 in the mini stream.
        for (quint32 s = start; s < miniFat.size() / 4 && stream.size() < size;
             s = qFromLittleEndian<quint32>(miniFat.constData() + 4 * s))
            stream.append(mini.mid(qsizetype(s) * 64, 64));
    }
    // A stream shorter than its directory size gives no records at all rather than a partial list.
    if (stream.size() < size)
        return {};
    stream.truncate(size);

    QList<Record> records;
    qsizetype p = 0;
    // Each record is a 2-byte type, a 2-byte body length and the body; pos keeps where the header
    // starts, for the shared string index test.
    while (p + 4 <= stream.size()) {
        const quint16 length = qFromLittleEndian<quint16>(stream.constData() + p + 2);
        records.append(
            {qFromLittleEndian<quint16>(stream.constData() + p), stream.mid(p + 4, length), p});
        p += 4 + length;
    }
    // If the last record claims more bytes than remain, p ends past the stream end and the whole
    // list is dropped.
    return p == stream.size() ? records : QList<Record>();
}

quint16 u16At(const QByteArray &body, qsizetype at)
{
    return qFromLittleEndian<quint16>(body.constData() + at);
}

// Decodes the SST table from the raw bytes, carrying strings across CONTINUE records, so that long
// texts are checked without libfreexl.
QStringList sharedStrings(const QByteArray &file)
{
    QList<QByteArray> parts; // the SST record's body and those of its CONTINUE records
    for (const Record &r : biffRecords(file)) {
        // Takes the SST record and the CONTINUE records directly after it; the first other record
        // after the SST ends the collection.
        if (r.type == 0x00FC || (r.type == 0x003C && !parts.isEmpty()))
            parts.append(r.body);
        else if (!parts.isEmpty())
            break;
    }
    if (parts.isEmpty())
        return {QStringLiteral("no SST record")};

    QStringList strings;
    // Reading starts at byte 8 of the SST body, past its total and unique string counts.
    qsizetype part = 0, pos = 8;
    // byte() and word() read from the current record body and move pos; word() is little-endian.
    auto byte = [&] { return quint16(quint8(parts.at(part).at(pos++))); };
    auto word = [&] {
        const quint16 low = byte();
        return quint16(low | byte() << 8);
    };
    // The unique count at offset 4 decides how many strings are read.
    const quint32 unique = qFromLittleEndian<quint32>(parts.at(0).constData() + 4);
    for (quint32 n = 0; n < unique; ++n) {
        // A string header can begin right at the start of the next CONTINUE record.
        if (pos == parts.at(part).size())
            part++, pos = 0;
        const quint16 length = word();
        // Bit 0 of the option byte picks two bytes per character (UTF-16) over one byte per
        // character.
        bool wide = byte() & 1;
        QString text;
        while (text.size() < length) {
            // A CONTINUE record that splits a string starts with a new option byte, so the rest of
            // the string can switch between one-byte and UTF-16 form.
            if (pos == parts.at(part).size()) {
                part++, pos = 0;
                wide = byte() & 1;
            }
            // The length counts UTF-16 code units, so a surrogate pair takes two turns of this
            // loop.
            text.append(QChar(wide ? word() : byte()));
        }
        strings.append(text);
    }
    return strings;
}

// Twelve letters, several beyond Latin-1 such as ş, ğ and ı, so any text built from them needs the
// UTF-16 form.
const QString turkish = QStringLiteral("şğıİöüçŞĞÖÜÇ");
// 36 characters that all fit the one-byte form.
const QString ascii = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");

} // namespace

// Needed so that Kind and xls::Sheet can be data columns for QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(xls::Sheet)

class tst_XlsWorkbook : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counter that gives each written file its own name, w1.xls, w2.xls and so on, in the shared
    // temporary folder.
    int m_files = 0;

    QString freshPath() { return m_dir.filePath(QStringLiteral("w%1.xls").arg(++m_files)); }

    // Writes the sheet to a new file and returns its path; any xls::WriteError propagates to the
    // test.
    QString written(const xls::Sheet &sheet)
    {
        const QString path = freshPath();
        xls::writeWorkbook(path, sheet);
        return path;
    }

private slots:
    // Every test that writes files uses m_dir, so an unusable folder stops the run here.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void cellValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QVariant>("expected");

        // Long enough to run from the SST record into a CONTINUE record.
        const QString longOneByte = filler(ascii, 12000, 5);
        // 6000 characters in UTF-16 form take 12000 bytes, which also does not fit in a single
        // record body.
        const QString longTurkish = filler(turkish, 6000, 3);

        QTest::newRow("int") << QVariant(42) << Kind::Number << QVariant(42.0);
        QTest::newRow("negative int") << QVariant(-7) << Kind::Number << QVariant(-7.0);
        // 2147483647 is exactly representable as a double, so the comparison can be exact.
        QTest::newRow("int max") << QVariant(std::numeric_limits<int>::max()) << Kind::Number
                                 << QVariant(2147483647.0);
        QTest::newRow("unsigned") << QVariant(4000000000u) << Kind::Number
                                  << QVariant(4000000000.0);
        QTest::newRow("qint64") << QVariant(qint64(1234567890123)) << Kind::Number
                                << QVariant(1234567890123.0);
        // 9007199254740992 is 2^53, the largest integer up to which every integer is exact in a
        // double.
        QTest::newRow("quint64") << QVariant(quint64(9007199254740992ull)) << Kind::Number
                                 << QVariant(9007199254740992.0);
        QTest::newRow("short") << QVariant::fromValue<short>(-12) << Kind::Number
                               << QVariant(-12.0);
        QTest::newRow("double") << QVariant(1234.5678) << Kind::Number << QVariant(1234.5678);
        QTest::newRow("small double") << QVariant(-0.000125) << Kind::Number << QVariant(-0.000125);
        // A qfloat16 and a float both read back as the double they hold exactly.
        QTest::newRow("float16") << QVariant::fromValue(qfloat16(1.5)) << Kind::Number
                                 << QVariant(1.5);
        QTest::newRow("float") << QVariant(0.25f) << Kind::Number << QVariant(0.25);
        // Booleans are expected back as the numbers 1 and 0.
        QTest::newRow("bool true") << QVariant(true) << Kind::Number << QVariant(1.0);
        QTest::newRow("bool false") << QVariant(false) << Kind::Number << QVariant(0.0);
        QTest::newRow("turkish text")
            << QVariant(QStringLiteral("Şişli'de ılık güneş: İĞÜŞÖÇ ığüşöç")) << Kind::Text
            << QVariant(QStringLiteral("Şişli'de ılık güneş: İĞÜŞÖÇ ığüşöç"));
        QTest::newRow("latin-1 text") << QVariant(QStringLiteral("Müşteri ç ö ü é")) << Kind::Text
                                      << QVariant(QStringLiteral("Müşteri ç ö ü é"));
        QTest::newRow("ascii text") << QVariant(QStringLiteral("Stock 12/A")) << Kind::Text
                                    << QVariant(QStringLiteral("Stock 12/A"));
        QTest::newRow("digits stay text")
            << QVariant(QStringLiteral("00123")) << Kind::Text << QVariant(QStringLiteral("00123"));
        QTest::newRow("line break") << QVariant(QStringLiteral("iki\nsatır")) << Kind::Text
                                    << QVariant(QStringLiteral("iki\nsatır"));
        QTest::newRow("emoji") << QVariant(QStringLiteral("kutu 📦")) << Kind::Text
                               << QVariant(QStringLiteral("kutu 📦"));
        QTest::newRow("byte array as text")
            << QVariant(QByteArray("abc")) << Kind::Text << QVariant(QStringLiteral("abc"));
        // A QTime is expected as text, including milliseconds, not as a date kind.
        QTest::newRow("time as text")
            << QVariant(QTime(8, 5, 0)) << Kind::Text << QVariant(QStringLiteral("08:05:00.000"));
        QTest::newRow("long one-byte text")
            << QVariant(longOneByte) << Kind::Text << QVariant(longOneByte);
        QTest::newRow("long turkish text")
            << QVariant(longTurkish) << Kind::Text << QVariant(longTurkish);
        QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << Kind::Date
                              << QVariant(QDate(2024, 2, 29));
        // The 1900 date system counts a 29 February 1900 that never existed, so serial numbers
        // shift at 1 March 1900; this row checks the date on the far side of that day.
        QTest::newRow("first date after 1900-02-29")
            << QVariant(QDate(1900, 3, 1)) << Kind::Date << QVariant(QDate(1900, 3, 1));
        QTest::newRow("far date") << QVariant(QDate(2099, 12, 31)) << Kind::Date
                                  << QVariant(QDate(2099, 12, 31));
        QTest::newRow("date time")
            << QVariant(QDateTime(QDate(2023, 10, 5), QTime(14, 30, 15))) << Kind::DateTime
            << QVariant(QDateTime(QDate(2023, 10, 5), QTime(14, 30, 15)));
        QTest::newRow("date time at midnight")
            << QVariant(QDateTime(QDate(2001, 1, 1), QTime(0, 0))) << Kind::DateTime
            << QVariant(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
        // NaN is expected to give an empty cell rather than a number.
        QTest::newRow("not a number") << QVariant(std::nan("")) << Kind::Empty << QVariant();
        QTest::newRow("null") << QVariant() << Kind::Empty << QVariant();
        // A database NULL comes as a typed variant without a value.
        QTest::newRow("typed null number")
            << QVariant(QMetaType::fromType<int>()) << Kind::Empty << QVariant();
        // QVariant(QMetaType) makes a valid but null variant of that type, which must also give an
        // empty cell.
        QTest::newRow("typed null date")
            << QVariant(QMetaType::fromType<QDate>()) << Kind::Empty << QVariant();
        // An empty string, an invalid date and an invalid date-time are all expected to leave the
        // cell empty.
        QTest::newRow("empty text") << QVariant(QString()) << Kind::Empty << QVariant();
        QTest::newRow("invalid date") << QVariant(QDate()) << Kind::Empty << QVariant();
        QTest::newRow("invalid date time") << QVariant(QDateTime()) << Kind::Empty << QVariant();
    }

    // Text up to the 32,767 characters a cell holds, running over several CONTINUE records.
    void longTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");

        const QString longOneByte = filler(ascii, 40000, 0);
        const QString longTurkish = filler(turkish, 32767, 3);
        // The cut falls between the two UTF-16 halves of the emoji.
        const QString splitPair = filler(turkish, 32766, 0) + QStringLiteral("😀");
        // 40000 one-byte characters are cut to the 32767 a cell holds.
        QTest::newRow("one-byte text cut") << longOneByte << longOneByte.left(32767);
        QTest::newRow("longest turkish text") << longTurkish << longTurkish;
        // 32766 letters plus a two-unit emoji make 32768 units; cutting at 32767 would split the
        // pair, so the stored text ends before the emoji.
        QTest::newRow("cut keeps surrogates whole") << splitPair << splitPair.left(32766);
        // The alphabet is three UTF-16 units (the emoji's two halves and ş); with seed 1 and 30000
        // units the text begins with the emoji's second half and ends with its first half, and it
        // is expected back unchanged.
        QTest::newRow("surrogates over many records")
            << filler(QStringLiteral("😀ş"), 30000, 1) << filler(QStringLiteral("😀ş"), 30000, 1);
    }

    void longTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);

        const QStringList captions = {QStringLiteral("Açıklama"), QStringLiteral("Not")};
        // A sheet with no name, two captions and one row; only the raw bytes are decoded here.
        const QByteArray bytes =
            xls::workbookBytes({QString(), captions, {{text, QStringLiteral("son")}}});
        // Strings are expected in order of first use: the captions, then the row's cells from left
        // to right.
        const QStringList expected = captions + QStringList{stored, QStringLiteral("son")};
        QCOMPARE(sharedStrings(bytes), expected);
    }

    // EXTSST, the index Excel uses to find strings in a long table: every bucket points at
    // the header of its first string, given as a stream position and as the offset in the
    // SST or CONTINUE record holding it.
    void sharedStringIndex_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("one string") << 1;
        QTest::newRow("one bucket") << 8;
        // 1024 strings at 8 per bucket fill exactly 128 buckets.
        QTest::newRow("128 buckets of 8") << 1024;
        // 5000 strings need at least 40 per bucket to stay within 128 buckets.
        QTest::newRow("bigger buckets") << 5000;
    }

    void sharedStringIndex()
    {
        QFETCH(int, count);

        xls::Sheet sheet{QStringLiteral("Dizin"), {}, {}};
        for (int r = 0; r < count; ++r)
            sheet.rows.append({QStringLiteral("%1 ").arg(r) + filler(turkish, r % 50, r)});
        for (int r = 0; sheet.rows.size() < 300; ++r) // keeps the stream out of the mini stream
            sheet.rows.append(QVariantList{r});
        const QByteArray bytes = xls::workbookBytes(sheet);
        const QList<Record> records = biffRecords(bytes);
        const QStringList strings = sharedStrings(bytes);
        QCOMPARE(strings.size(), count);

        QByteArray index;
        for (const Record &r : records)
            if (r.type == 0x00FF)
                index = r.body;
        // The EXTSST body starts with the number of strings per bucket, followed by one 8-byte
        // entry per bucket.
        const int perBucket = u16At(index, 0);
        QVERIFY(perBucket >= 8);
        const int buckets = int((index.size() - 2) / 8);
        QCOMPARE(buckets, (count + perBucket - 1) / perBucket);
        QVERIFY(buckets <= 128);
        for (int b = 0; b < buckets; ++b) {
            // Each entry is a 32-bit stream position and a 16-bit offset; the remaining two bytes
            // are not checked.
            const quint32 streamPos = qFromLittleEndian<quint32>(index.constData() + 2 + 8 * b);
            const quint16 offset = u16At(index, 2 + 8 * b + 4);
            // Finds the record whose body contains the position the entry points at.
            const auto holder =
                std::find_if(records.cbegin(), records.cend(), [&](const Record &r) {
                    return r.pos + 4 <= streamPos && streamPos < r.pos + 4 + r.body.size();
                });
            QVERIFY(holder != records.cend());
            QVERIFY(holder->type == 0x00FC || holder->type == 0x003C);
            // The offset is counted from the start of the holding record's header, so it includes
            // the four header bytes.
            QCOMPARE(qsizetype(offset), streamPos - holder->pos);
            // Four bytes before the offset in the body is the string's 16-bit character count,
            // which must match the first string of bucket b.
            QCOMPARE(int(u16At(holder->body, offset - 4)), strings.at(b * perBucket).size());
        }
    }

    // What a cell looks like: the heading bold, dates with the Turkish day-month-year order,
    // amounts grouped with two decimals where the column asks for it.
    void cellFormats_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("numberFormat");

        // Weight 700 is bold, 400 normal; an empty numberFormat means format index 0, the general
        // format.
        QTest::newRow("heading text") << 0 << 0 << 700 << QString();
        QTest::newRow("heading over numbers") << 0 << 3 << 700 << QString();
        QTest::newRow("date") << 1 << 0 << 400 << QStringLiteral("dd.mm.yyyy");
        QTest::newRow("date and time") << 1 << 1 << 400 << QStringLiteral("dd.mm.yyyy hh:mm");
        QTest::newRow("text") << 1 << 2 << 400 << QString();
        QTest::newRow("number") << 1 << 3 << 400 << QString();
        QTest::newRow("boolean") << 1 << 4 << 400 << QString();
        QTest::newRow("amount") << 1 << 5 << 400 << QStringLiteral("#,##0.00");
        // Row 2 holds the whole number 0 in the amount column and must still get the amount
        // format.
        QTest::newRow("whole amount") << 2 << 5 << 400 << QStringLiteral("#,##0.00");
    }

    void cellFormats()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, weight);
        QFETCH(QString, numberFormat);

        // The fourth initializer, true only for the last column, is what the test expects to give
        // that column the amount format.
        xls::Sheet sheet{QStringLiteral("Biçim"),
                         {QStringLiteral("Tarih"), QStringLiteral("Zaman"), QStringLiteral("Ad"),
                          QStringLiteral("Tutar"), QStringLiteral("Var"), QStringLiteral("Net")},
                         {{QDate(2024, 5, 1), QDateTime(QDate(2024, 5, 1), QTime(9, 30)),
                           QStringLiteral("ad"), 12.5, true, 1234.5}},
                         {false, false, false, false, false, true}};
        for (int r = 0; r < 300; ++r) // keeps the stream out of the mini stream
            sheet.rows.append({QVariant(), QVariant(), QVariant(), r, QVariant(), r});

        QList<QByteArray> fonts, cellFormats;
        QHash<quint16, QString> numberFormats;
        int format = -1;
        // Collects font records, cell format records and number format strings by index, and the
        // format index of the one cell at row and column.
        for (const Record &r : biffRecords(xls::workbookBytes(sheet))) {
            if (r.type == 0x0031)
                fonts.append(r.body);
            else if (r.type == 0x00E0)
                cellFormats.append(r.body);
            else if (r.type == 0x041E)
                numberFormats.insert(u16At(r.body, 0), QString::fromLatin1(r.body.mid(5)));
            else if ((r.type == 0x00FD || r.type == 0x0203 || r.type == 0x0205) &&
                     u16At(r.body, 0) == row && u16At(r.body, 2) == column)
                format = u16At(r.body, 4);
        }
        QVERIFY(format >= 0 && format < cellFormats.size());
        // A cell format starts with its font index, then its number format index at offset 2.
        const quint16 font = u16At(cellFormats.at(format), 0);
        // For example, font index 5 is the fifth font record, at list position 4.
        const int fontRecord = font < 4 ? font : font - 1; // there is no font 4
        QVERIFY(font != 4 && fontRecord < fonts.size());
        // Offset 6 of a font record body is its weight.
        QCOMPARE(int(u16At(fonts.at(fontRecord), 6)), weight);
        const quint16 number = u16At(cellFormats.at(format), 2);
        // The number format string is read as one-byte text from offset 5, after its index, its
        // length and its option byte.
        QCOMPARE(number == 0 ? QString() : numberFormats.value(number), numberFormat);
    }

    // A value between two neighbours reads back as what was written, and the neighbours too.
    void cellValues()
    {
        QFETCH(QVariant, value);
        QFETCH(Kind, kind);
        QFETCH(QVariant, expected);

        xls::Sheet sheet;
        sheet.captions = {QStringLiteral("Önce"), QStringLiteral("Değer"), QStringLiteral("Sonra")};
        // The value sits between a text and a number, so a wrong record for it would also show up
        // in its neighbours.
        sheet.rows = {{QStringLiteral("sol"), value, 7}};
        Workbook book(written(sheet));
        QCOMPARE(book.openResult(), FREEXL_OK);

        // Row 1 is the first data row, below the heading row.
        const ReadCell got = book.cell(1, 1);
        QVERIFY2(got.kind == kind, qPrintable(describe(got)));
        if (kind == Kind::Number)
            QCOMPARE(got.value.toDouble(), expected.toDouble());
        else
            QCOMPARE(got.value, expected);
        // The neighbours and the caption above must read back unchanged, whatever the middle cell
        // turned into.
        QCOMPARE(book.cell(1, 0).value.toString(), QStringLiteral("sol"));
        QCOMPARE(book.cell(1, 2).value.toDouble(), 7.0);
        QCOMPARE(book.cell(0, 1).value.toString(), QStringLiteral("Değer"));
    }

    // The heading in row 0, data below it; gaps and short rows stay empty, the used range
    // covers every written cell.
    void tableLayout_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::addColumn<unsigned>("rowCount");
        QTest::addColumn<int>("columnCount");

        const QStringList three = {QStringLiteral("Stok Kodu"), QStringLiteral("Açıklama"),
                                   QStringLiteral("Miktar")};
        // libfreexl's row count includes the heading row, so a heading with no rows gives 1.
        QTest::newRow("heading only") << three << QList<QVariantList>() << 1u << 3;
        QTest::newRow("full rows")
            << three
            << QList<QVariantList>{{QStringLiteral("A1"), QStringLiteral("Vida"), 10},
                                   {QStringLiteral("B2"), QStringLiteral("Somun"), 2.5}}
            << 3u << 3;
        // A row with no cells still counts, giving 1 heading plus 3 data rows.
        QTest::newRow("short and empty rows")
            << three << QList<QVariantList>{{QStringLiteral("A1")}, {}, {QVariant(), QVariant(), 4}}
            << 4u << 3;
        // The used range widens to the longest row, 5 columns, beyond the single caption.
        QTest::newRow("rows wider than the heading")
            << QStringList{QStringLiteral("Tek")}
            << QList<QVariantList>{{1, 2, 3, 4, 5}, {QStringLiteral("x")}} << 3u << 5;
        // With no captions, row 0 stays empty and the data still starts at row 1, hence 4 rows.
        QTest::newRow("no heading")
            << QStringList() << QList<QVariantList>{{1}, {2}, {3}} << 4u << 1;
        // Equal texts, differing only in case in one cell, must each read back as written.
        QTest::newRow("repeated texts")
            << QStringList{QStringLiteral("Ad"), QStringLiteral("Ad")}
            << QList<QVariantList>{{QStringLiteral("Ad"), QStringLiteral("Ad")},
                                   {QStringLiteral("ad"), QStringLiteral("Ad")}}
            << 3u << 2;
        QList<QVariantList> wide(1);
        QStringList wideCaptions;
        for (int c = 0; c < 256; ++c) {
            wideCaptions << QStringLiteral("S%1").arg(c);
            wide[0] << c;
        }
        // 256 columns is the widest sheet the format holds.
        QTest::newRow("256 columns") << wideCaptions << wide << 2u << 256;
        // An empty sheet is expected to report 0 rows and 0 columns.
        QTest::newRow("nothing") << QStringList() << QList<QVariantList>() << 0u << 0;
    }

    void tableLayout()
    {
        QFETCH(QStringList, captions);
        QFETCH(QList<QVariantList>, rows);
        QFETCH(unsigned, rowCount);
        QFETCH(int, columnCount);

        xls::Sheet sheet{QStringLiteral("Liste"), captions, rows};
        Workbook book(written(sheet));
        QCOMPARE(book.openResult(), FREEXL_OK);
        QCOMPARE(book.rows(), rowCount);
        QCOMPARE(int(book.columns()), columnCount);

        for (int c = 0; c < columnCount; ++c) {
            const ReadCell got = book.cell(0, quint16(c));
            // Cells past the last caption must be empty in the heading row.
            if (c < captions.size())
                QCOMPARE(got.value.toString(), captions.at(c));
            else
                QVERIFY2(got.kind == Kind::Empty, qPrintable(describe(got)));
        }
        for (unsigned r = 1; r < rowCount; ++r) {
            // Data row r of the sheet is rows[r - 1], because row 0 holds the heading.
            const QVariantList &row = rows.at(r - 1);
            for (int c = 0; c < columnCount; ++c) {
                const ReadCell got = book.cell(r, quint16(c));
                // A cell past the end of a short row is expected to be empty, just like an invalid
                // variant.
                const QVariant want = c < row.size() ? row.at(c) : QVariant();
                if (!want.isValid())
                    QVERIFY2(got.kind == Kind::Empty, qPrintable(describe(got)));
                else if (want.typeId() == QMetaType::QString)
                    QCOMPARE(got.value.toString(), want.toString());
                else
                    QCOMPARE(got.value.toDouble(), want.toDouble());
            }
        }
    }

    void sheetNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tab");

        QTest::newRow("plain") << QStringLiteral("Sepet") << QStringLiteral("Sepet");
        QTest::newRow("turkish") << QStringLiteral("Sipariş Şubat")
                                 << QStringLiteral("Sipariş Şubat");
        QTest::newRow("forbidden characters")
            << QStringLiteral("a[b]c:d*e?f/g\\h") << QStringLiteral("a_b_c_d_e_f_g_h");
        // The name is cut to 31 characters, ending at the O of Ocak.
        QTest::newRow("long") << QStringLiteral("Bayi Sipariş Hareketleri 2024 Ocak-Şubat")
                              << QStringLiteral("Bayi Sipariş Hareketleri 2024 O");
        // An empty name gives the default tab name.
        QTest::newRow("empty") << QString() << QStringLiteral("Sayfa1");
    }

    void sheetNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, tab);

        Workbook book(written({name, {QStringLiteral("A")}, {{1}}}));
        QCOMPARE(book.openResult(), FREEXL_OK);
        QCOMPARE(book.sheetName(), tab);
    }

    // The container: a workbook stream below 4096 bytes lives in the mini stream, from there
    // on in regular sectors. Growing a table one row at a time crosses that line.
    void containerAcrossTheMiniStreamCutoff()
    {
        xls::Sheet sheet{QStringLiteral("Sayılar"), {QStringLiteral("N")}, {}};
        QSet<bool> miniStream;
        for (int n = 0; n < 200; ++n) {
            // Each pass adds one row, so the stream grows in small steps across 4096 bytes.
            sheet.rows.append(QVariantList{n * 1.5});
            const QByteArray bytes = xls::workbookBytes(sheet);
            // Every result must start with the compound file signature and be a whole number of
            // 512-byte sectors.
            QVERIFY(bytes.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));
            QCOMPARE(bytes.size() % 512, 0);
            const QList<Record> records = biffRecords(bytes);
            QVERIFY(records.size() > 2);
            QCOMPARE(records.first().type, quint16(0x0809)); // BOF
            QCOMPARE(records.last().type, quint16(0x000A));  // EOF

            // The bytes are written to disk here so that libfreexl reads exactly what
            // workbookBytes returned.
            const QString path = freshPath();
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
            file.close();

            Workbook book(path);
            QCOMPARE(book.openResult(), FREEXL_OK);
            QCOMPARE(book.info(FREEXL_CFBF_VERSION), unsigned(FREEXL_CFBF_VER_3));
            QCOMPARE(book.info(FREEXL_CFBF_SECTOR_SIZE), unsigned(FREEXL_CFBF_SECTOR_512));
            QCOMPARE(book.info(FREEXL_BIFF_VERSION), unsigned(FREEXL_BIFF_VER_8));
            QCOMPARE(book.info(FREEXL_BIFF_CODEPAGE), unsigned(FREEXL_BIFF_UTF16LE));
            QCOMPARE(book.info(FREEXL_BIFF_DATEMODE), unsigned(FREEXL_BIFF_DATEMODE_1900));
            // One heading row plus n + 1 data rows.
            QCOMPARE(book.rows(), unsigned(n + 2));
            QCOMPARE(book.cell(0, 0).value.toString(), QStringLiteral("N"));
            for (int r = 0; r <= n; ++r)
                QCOMPARE(book.cell(unsigned(r + 1), 0).value.toDouble(), r * 1.5);
            // The header's first mini FAT sector: end of chain when there is no mini stream.
            miniStream.insert(qFromLittleEndian<quint32>(bytes.constData() + 60) != 0xFFFFFFFE);
        }
        // The set holds both true and false only if some sizes used the mini stream and others did
        // not.
        QCOMPARE(miniStream.size(), 2); // both sides of the cutoff were written
    }

    // The largest table the format takes: the shared strings run over many CONTINUE records
    // with strings of every length crossing their boundaries, in one-byte and in UTF-16
    // form, and the file needs more FAT sectors than the header can list (DIFAT sectors).
    void largestTable()
    {
        // 65535 data rows plus the heading make 65536 rows, the most a sheet holds.
        const int rowCount = 65535;
        auto text = [](int r) {
            // Lengths run from 1 to 97; for example r = 1 gives 1 + 7919 % 97 = 63 one-byte
            // letters, while r = 0 gives "0 ş" from the Turkish letters.
            const qsizetype length = 1 + (r * 7919) % 97;
            return r % 3 == 0 ? QStringLiteral("%1 ").arg(r) + filler(turkish, length, r)
                              : QStringLiteral("%1 ").arg(r) + filler(ascii, length, r);
        };
        xls::Sheet sheet{QStringLiteral("Büyük"),
                         {QStringLiteral("Metin"), QStringLiteral("Sayı"), QStringLiteral("Tarih"),
                          QStringLiteral("Ortak")},
                         {}};
        sheet.rows.reserve(rowCount);
        const QDate base(2020, 1, 1);
        for (int r = 0; r < rowCount; ++r)
            sheet.rows.append({text(r), r * 0.5, base.addDays(r % 3000),
                               r % 2 ? QStringLiteral("tek") : QStringLiteral("çift")});

        const QString path = written(sheet);
        // 109 FAT sectors map 109 * 128 sectors of 512 bytes, so a larger file needs FAT sectors
        // beyond the header's list.
        QVERIFY(QFileInfo(path).size() > 109 * 128 * 512);
        Workbook book(path);
        QCOMPARE(book.openResult(), FREEXL_OK);
        QVERIFY(book.info(FREEXL_CFBF_FAT_COUNT) > 109);
        // Each text is unique through its number prefix: 65535 of them, plus 4 captions, plus
        // "tek" and "çift".
        QCOMPARE(book.info(FREEXL_BIFF_STRING_COUNT), unsigned(rowCount + 4 + 2));
        QCOMPARE(book.rows(), unsigned(rowCount + 1));
        QCOMPARE(int(book.columns()), 4);
        for (int r = 0; r < rowCount; ++r) {
            const unsigned row = unsigned(r + 1);
            const ReadCell t = book.cell(row, 0);
            // A plain comparison with QFAIL reports the failing row number and what was read.
            if (t.value.toString() != text(r))
                QFAIL(qPrintable(QStringLiteral("row %1: %2").arg(r).arg(describe(t))));
            if (book.cell(row, 1).value.toDouble() != r * 0.5)
                QFAIL(qPrintable(QStringLiteral("row %1 number").arg(r)));
            if (book.cell(row, 2).value.toDate() != base.addDays(r % 3000))
                QFAIL(qPrintable(QStringLiteral("row %1 date").arg(r)));
            if (book.cell(row, 3).value.toString() !=
                (r % 2 ? QStringLiteral("tek") : QStringLiteral("çift")))
                QFAIL(qPrintable(QStringLiteral("row %1 shared text").arg(r)));
        }
    }

    // A sheet the format cannot hold is refused, and an existing file stays as it was.
    void limits_data()
    {
        QTest::addColumn<xls::Sheet>("sheet");
        QTest::addColumn<QString>("message");

        xls::Sheet tooLong{QStringLiteral("Uzun"), {QStringLiteral("A")}, {}};
        // 65536 data rows plus the heading exceed the row limit by two.
        tooLong.rows.resize(65536);
        QTest::newRow("65,536 data rows")
            << tooLong << QStringLiteral("Excel dosyasına en çok 65.535 satır yazılabilir");

        QStringList captions;
        for (int c = 0; c < 257; ++c)
            captions << QStringLiteral("S%1").arg(c);
        QTest::newRow("257 captions")
            << xls::Sheet{QString(), captions, {}}
            << QStringLiteral("Excel dosyasına en çok 256 sütun yazılabilir");
        QVariantList wideRow;
        wideRow.resize(257);
        // Only the last cell, at column index 256, holds a value.
        wideRow.last() = 1;
        QTest::newRow("257 cells in a row")
            << xls::Sheet{QString(), {QStringLiteral("A")}, {{1}, wideRow}}
            << QStringLiteral("Excel dosyasına en çok 256 sütun yazılabilir");
    }

    void limits()
    {
        QFETCH(xls::Sheet, sheet);
        QFETCH(QString, message);

        try {
            // workbookBytes must throw before producing any bytes; the message only has to start
            // with the limit text.
            xls::workbookBytes(sheet);
            QFAIL("the sheet was accepted");
        } catch (const xls::WriteError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(message), e.what());
        }

        // A file with known content is created first, so the test can see that a refused write
        // leaves it alone.
        const QString path = freshPath();
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("önceki dosya");
        old.close();
        try {
            xls::writeWorkbook(path, sheet);
            QFAIL("the sheet was written");
        } catch (const xls::WriteError &e) {
            const QString what = QString::fromUtf8(e.what());
            // The message from writeWorkbook must name both the path and the limit.
            QVERIFY2(what.contains(path) && what.contains(message), e.what());
        }
        // The old content must still be there after the refused write.
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("önceki dosya"));
    }

    void unwritablePaths_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::newRow("missing folder") << QStringLiteral("yok/liste.xls");
        QTest::newRow("path is a folder") << QStringLiteral("klasor");
        QTest::newRow("empty name") << QString();
    }

    void unwritablePaths()
    {
        QFETCH(QString, relativePath);

        // A fresh folder per row, so files left behind by one row cannot hide those of another.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("klasor")));
        // The empty-name row passes an empty path rather than the folder's own path.
        const QString path = relativePath.isEmpty() ? QString() : dir.filePath(relativePath);
        try {
            xls::writeWorkbook(path, {QStringLiteral("A"), {QStringLiteral("B")}, {{1}}});
            QFAIL("writing succeeded");
        } catch (const xls::WriteError &e) {
            const QString what = QString::fromUtf8(e.what());
            // The message must start with the fixed prefix followed by the path exactly as given.
            QVERIFY2(what.startsWith(QStringLiteral("Dosya yazılamadı: ") + path), e.what());
        }
        // Hidden entries are listed too, so any leftover file must show up here.
        const QStringList left =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QCOMPARE(left, QStringList{QStringLiteral("klasor")});
        // Nothing may be left inside klasor either, including in the row that writes to the folder
        // itself.
        QVERIFY(QDir(dir.filePath(QStringLiteral("klasor"))).isEmpty());
    }

    void replacesAnExistingFile_data()
    {
        QTest::addColumn<QByteArray>("oldContent");
        QTest::newRow("junk") << QByteArray("not a workbook");
        QTest::newRow("larger workbook") << QByteArray();
    }

    void replacesAnExistingFile()
    {
        QFETCH(QByteArray, oldContent);

        const QString path = freshPath();
        // An empty oldContent stands for writing a 3000-row workbook first, which is larger than
        // the one that replaces it.
        if (oldContent.isEmpty()) {
            xls::Sheet big{QStringLiteral("Eski"), {QStringLiteral("Eski")}, {}};
            for (int r = 0; r < 3000; ++r)
                big.rows.append({QStringLiteral("eski satır %1").arg(r)});
            xls::writeWorkbook(path, big);
        } else {
            // The QFile closes when this block ends, before the new workbook is written.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(oldContent);
        }

        xls::writeWorkbook(path, {QStringLiteral("Yeni"), {QStringLiteral("Yeni")}, {{5}}});
        // The file size must equal the new bytes exactly, so nothing of the longer old file may
        // remain at the end.
        QCOMPARE(
            QFileInfo(path).size(),
            xls::workbookBytes({QStringLiteral("Yeni"), {QStringLiteral("Yeni")}, {{5}}}).size());
        Workbook book(path);
        QCOMPARE(book.openResult(), FREEXL_OK);
        // The sheet name, row count and cell show that the new workbook replaced the old content.
        QCOMPARE(book.sheetName(), QStringLiteral("Yeni"));
        QCOMPARE(book.rows(), 2u);
        QCOMPARE(book.cell(1, 0).value.toDouble(), 5.0);
    }
};

QTEST_GUILESS_MAIN(tst_XlsWorkbook)
#include "tst_xlsworkbook.moc"
