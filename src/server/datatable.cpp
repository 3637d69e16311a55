/*
 * Holds a table column by column. Each column keeps its values in one typed vector chosen from its
 * field type: text and blobs as offsets into a per-column byte pool, and nulls in a bitmap that
 * grows only when a null is set. Rows are built by one append call per column, then endRow(), with
 * m_pendingColumn naming the next column to fill; appendRow() drives the same path from variants.
 * A row cursor with Next(), setRecNo(), Locate() and Edit()/Post()/Cancel() sits on top, queueing
 * field writes in m_pending until Post() applies them.
 */
#include "datatable.h"

#include "daycount.h"
#include "errors.h"
#include "numberpattern.h"

#include <QLocale>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {
struct TypeName
{
    FieldType type;
    const char16_t *name;
};
// Both lookups scan this table in order. fieldTypeName() gives an empty string for an unlisted
// type, and fieldTypeFromName() matches names exactly, case included.
constexpr TypeName typeNames[] = {
    {FieldType::Integer, u"integer"}, {FieldType::LargeInt, u"largeint"},
    {FieldType::Float, u"float"},     {FieldType::Currency, u"currency"},
    {FieldType::Bcd, u"bcd"},         {FieldType::Boolean, u"boolean"},
    {FieldType::String, u"string"},   {FieldType::Memo, u"memo"},
    {FieldType::Date, u"date"},       {FieldType::Time, u"time"},
    {FieldType::DateTime, u"datetime"}, {FieldType::Blob, u"blob"},
};

} // namespace

// A number for a float-stored column: dates and times become day counts.
static double numberOf(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDate: return toDayCount(v.toDate());
    case QMetaType::QDateTime: return toDayCount(v.toDateTime());
    // A time alone becomes a fraction of a day: 12:00 gives 43,200,000 / 86,400,000 = 0.5.
    case QMetaType::QTime: return v.toTime().msecsSinceStartOfDay() / 86'400'000.0;
    default: return v.toDouble();
    }
}

QString fieldTypeName(FieldType type)
{
    for (const auto &t : typeNames)
        if (t.type == type)
            return QString::fromUtf16(t.name);
    return {};
}

std::optional<FieldType> fieldTypeFromName(QStringView name)
{
    for (const auto &t : typeNames)
        if (name == QStringView(t.name))
            return t.type;
    return std::nullopt;
}

bool isTextType(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo;
}

bool isNumericType(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd: return true;
    default: return false;
    }
}

bool isDateType(FieldType type)
{
    return type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime;
}

void BytePool::reallocate(std::size_t capacity)
{
    // Capacity zero releases the block entirely rather than asking realloc for zero bytes.
    if (capacity == 0) {
        std::free(m_data);
        m_data = nullptr;
        m_capacity = 0;
        return;
    }
    char *data = static_cast<char *>(std::realloc(m_data, capacity));
    // On failure realloc leaves the old block in place, so the pool keeps its contents and
    // m_capacity when bad_alloc is thrown.
    if (!data)
        throw std::bad_alloc();
    m_data = data;
    m_capacity = capacity;
}

DataTable::Storage DataTable::storageFor(FieldType type)
{
    switch (type) {
    case FieldType::Integer: return Storage::I32;
    case FieldType::LargeInt: return Storage::I64;
    case FieldType::Boolean: return Storage::U8;
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Blob: return Storage::Bytes;
    // Float, Currency, Bcd and the three date types all fall to the default and are stored as
    // doubles, dates as day counts.
    default: return Storage::F64;
    }
}

DataTable::DataTable(QList<ColumnDef> columns)
{
    m_columns.resize(size_t(columns.size()));
    for (qsizetype i = 0; i < columns.size(); ++i) {
        Column &c = m_columns[size_t(i)];
        c.def = columns[i];
        c.storage = storageFor(c.def.type);
        // Every byte column starts with a zero byte at offset 0, a zero length. storeBytes()
        // returns offset 0 for empty input and pushDefault() uses it for nulls, so both read back
        // as an empty view.
        if (c.storage == Storage::Bytes)
            *c.pool.grow(1) = 0; // offset 0: the shared empty value
    }
}

QList<ColumnDef> DataTable::columnDefs() const
{
    QList<ColumnDef> defs;
    defs.reserve(qsizetype(m_columns.size()));
    for (const Column &c : m_columns)
        defs.append(c.def);
    return defs;
}

int DataTable::indexOf(QStringView name) const
{
    // The comparison ignores case and the first match wins; -1 when no column matches.
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].def.name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void DataTable::setDisplayFormat(int column, const QString &format)
{
    // at() throws std::out_of_range for a bad column index instead of writing past the vector.
    m_columns.at(size_t(column)).displayFormat = format;
}

void DataTable::reserve(int rows)
{
    for (Column &c : m_columns) {
        switch (c.storage) {
        case Storage::I32: c.i32.reserve(size_t(rows)); break;
        case Storage::I64: c.i64.reserve(size_t(rows)); break;
        case Storage::F64: c.f64.reserve(size_t(rows)); break;
        case Storage::U8: c.u8.reserve(size_t(rows)); break;
        // For byte columns only the offsets are reserved; the pool grows with the text actually
        // stored.
        case Storage::Bytes: c.offsets.reserve(size_t(rows)); break;
        }
    }
}

void DataTable::clearRows()
{
    for (Column &c : m_columns) {
        c.i32.clear();
        c.i64.clear();
        c.f64.clear();
        c.u8.clear();
        c.offsets.clear();
        c.nullBits.clear();
        c.pool.clear();
        // The shared empty value at offset 0 is written again, since the pool was emptied and
        // every null or empty cell points there.
        if (c.storage == Storage::Bytes)
            *c.pool.grow(1) = 0;
    }
    // The cursor returns to the first row, and any pending edit is dropped along with the rows.
    m_rows = 0;
    m_pendingColumn = 0;
    m_cursor = 0;
    m_editing = false;
    m_pending.clear();
}

void DataTable::squeeze()
{
    for (Column &c : m_columns) {
        c.i32.shrink_to_fit();
        c.i64.shrink_to_fit();
        c.f64.shrink_to_fit();
        c.u8.shrink_to_fit();
        c.offsets.shrink_to_fit();
        c.pool.squeeze();
        c.nullBits.shrink_to_fit();
    }
}

[[noreturn]] static void tooManyValues()
{
    throw ConversionError(QStringLiteral("A table row holds more values than the table has columns"));
}

// Inline: called once a cell while a large table loads.
inline DataTable::Column &DataTable::nextColumn()
{
    // m_pendingColumn is the index of the column the next value fills. A value beyond the last
    // column throws before anything is written.
    if (size_t(m_pendingColumn) >= m_columns.size()) [[unlikely]]
        tooManyValues();
    return m_columns[size_t(m_pendingColumn++)];
}

void DataTable::pushDefault(Column &c)
{
    // The placeholder keeps each column's vector at one entry per row, so row indexes stay aligned
    // across columns even for nulls.
    switch (c.storage) {
    case Storage::I32: c.i32.push_back(0); break;
    case Storage::I64: c.i64.push_back(0); break;
    case Storage::F64: c.f64.push_back(0); break;
    case Storage::U8: c.u8.push_back(0); break;
    case Storage::Bytes: c.offsets.push_back(0); break;
    }
}

void DataTable::setNullBit(Column &c, int row, bool null)
{
    const size_t word = size_t(row) / 64;
    // The bitmap only grows to hold a set bit. Clearing a bit past its end does nothing, because
    // absent words already read as not null. Row 130 sits in word 2, bit 2.
    if (word >= c.nullBits.size()) {
        if (!null)
            return;
        c.nullBits.resize(word + 1, 0);
    }
    const quint64 bit = quint64(1) << (row % 64);
    if (null)
        c.nullBits[word] |= bit;
    else
        c.nullBits[word] &= ~bit;
}

quint32 DataTable::storeBytes(Column &c, QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return 0;
    const size_t size = size_t(bytes.size());
    const size_t at = c.pool.size();
    // The 5 leaves room for the longest varint length of a 32-bit size, so each offset and the
    // bytes after it stay within quint32.
    if (at + size + 5 > std::numeric_limits<quint32>::max())
        throw ConversionError(QStringLiteral("Column %1 holds more text than a table can keep").arg(c.def.name));
    if (size < 0x80) { // most texts: a one-byte length
        char *out = c.pool.grow(1 + size);
        out[0] = char(size);
        memcpy(out + 1, bytes.data(), size);
        return quint32(at);
    }
    // The length as a varint, then the bytes.
    char length[5];
    int used = 0;
    quint32 n = quint32(size);
    // Seven bits per byte, low bits first, with the high bit set on all but the last. A size of
    // 300 gives 0xAC 0x02, since 300 = 2 × 128 + 44. utf8View() reads the one-byte form the same
    // way, because its high bit is clear.
    do {
        const quint8 b = n & 0x7f;
        n >>= 7;
        length[used++] = char(n ? (b | 0x80) : b);
    } while (n);
    char *out = c.pool.grow(size_t(used) + size);
    memcpy(out, length, size_t(used));
    memcpy(out + used, bytes.data(), size);
    return quint32(at);
}

void DataTable::appendNull()
{
    Column &c = nextColumn();
    pushDefault(c);
    // The null bit goes to row m_rows, the row still being built.
    setNullBit(c, m_rows, true);
}

void DataTable::appendInt(qint64 value)
{
    Column &c = nextColumn();
    switch (c.storage) {
    // Each storage takes the value in its own form: I32 through a qint32 cast, Boolean as value !=
    // 0, a byte column as decimal digits.
    case Storage::I32: c.i32.push_back(qint32(value)); break;
    case Storage::I64: c.i64.push_back(value); break;
    case Storage::U8: c.u8.push_back(value != 0); break;
    case Storage::F64: c.f64.push_back(double(value)); break;
    case Storage::Bytes:
        c.offsets.push_back(storeBytes(c, QByteArray::number(value)));
        break;
    }
}

void DataTable::appendDouble(double value)
{
    Column &c = nextColumn();
    switch (c.storage) {
    case Storage::F64: c.f64.push_back(value); break;
    case Storage::I32: c.i32.push_back(qint32(value)); break;
    case Storage::I64: c.i64.push_back(qint64(value)); break;
    case Storage::U8: c.u8.push_back(value != 0); break;
    case Storage::Bytes:
        // 17 significant digits are enough for the text to read back as the same double.
        c.offsets.push_back(storeBytes(c, QByteArray::number(value, 'g', 17)));
        break;
    }
}

void DataTable::appendBool(bool value)
{
    appendInt(value ? 1 : 0);
}

void DataTable::appendText(QByteArrayView utf8)
{
    Column &c = nextColumn();
    if (c.storage != Storage::Bytes) {
        // The slot taken by nextColumn() is given back, so the caller can still supply this
        // column's value with another append.
        --m_pendingColumn;
        throw ConversionError(QStringLiteral("Column %1 does not hold text").arg(c.def.name));
    }
    c.offsets.push_back(storeBytes(c, utf8));
}

void DataTable::appendText(QStringView text)
{
    // The UTF-8 temporary lives until storeBytes() has copied it into the pool.
    appendText(QByteArrayView(text.toUtf8()));
}

void DataTable::appendBytes(QByteArrayView bytes)
{
    Column &c = nextColumn();
    if (c.storage != Storage::Bytes) {
        --m_pendingColumn;
        throw ConversionError(QStringLiteral("Column %1 does not hold bytes").arg(c.def.name));
    }
    c.offsets.push_back(storeBytes(c, bytes));
}

void DataTable::endRow()
{
    // A row with too few values is refused here; one with too many was already refused in
    // nextColumn().
    if (m_pendingColumn != columnCount())
        throw ConversionError(QStringLiteral("A table row holds %1 values for %2 columns")
                                  .arg(m_pendingColumn)
                                  .arg(columnCount()));
    // Only a complete row is counted. Its cells become readable from here on, since checkCell()
    // accepts rows below m_rows only.
    m_pendingColumn = 0;
    ++m_rows;
}

void DataTable::appendRow(const QVariantList &values)
{
    // The count is checked first, so a list of the wrong size is refused before any column
    // receives a value.
    if (values.size() != columnCount())
        throw ConversionError(QStringLiteral("A table row holds %1 values for %2 columns")
                                  .arg(values.size())
                                  .arg(columnCount()));
    for (const QVariant &v : values) {
        if (!v.isValid() || v.isNull()) {
            appendNull();
            continue;
        }
        // m_pendingColumn names the column the next append fills, so that column's storage picks
        // the conversion.
        const Column &c = m_columns[size_t(m_pendingColumn)];
        switch (c.storage) {
        case Storage::I32:
        case Storage::I64: appendInt(v.toLongLong()); break;
        case Storage::U8: appendInt(v.toBool() ? 1 : 0); break;
        // numberOf() turns dates and times into day counts, which displayText() turns back with
        // fromDayCount().
        case Storage::F64: appendDouble(numberOf(v)); break;
        case Storage::Bytes:
            // Blobs keep their raw bytes; every other byte column stores the variant's text as
            // UTF-8.
            if (c.def.type == FieldType::Blob)
                appendBytes(v.toByteArray());
            else
                appendText(QStringView(v.toString()));
            break;
        }
    }
    endRow();
}

void DataTable::checkCell(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        throw ConversionError(QStringLiteral("Cell %1,%2 is outside the table").arg(row).arg(column));
}

bool DataTable::isNull(int row, int column) const
{
    checkCell(row, column);
    const Column &c = m_columns[size_t(column)];
    const size_t word = size_t(row) / 64;
    // A row past the end of the bitmap has never been set null.
    return word < c.nullBits.size() && (c.nullBits[word] >> (row % 64)) & 1;
}

qint64 DataTable::toInt(int row, int column) const
{
    checkCell(row, column);
    const Column &c = m_columns[size_t(column)];
    switch (c.storage) {
    case Storage::I32: return c.i32[size_t(row)];
    case Storage::I64: return c.i64[size_t(row)];
    case Storage::U8: return c.u8[size_t(row)];
    case Storage::F64: {
        // Any double can arrive from the wire; out of range saturates instead of being UB.
        const double d = c.f64[size_t(row)];
        // NaN and infinities give 0. 2^63 is the first double above qint64's range, so 1e19 gives
        // the maximum.
        if (!std::isfinite(d))
            return 0;
        if (d >= 0x1p63)
            return std::numeric_limits<qint64>::max();
        if (d <= -0x1p63)
            return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    // Text is parsed after trimming; text that is not a number gives 0.
    case Storage::Bytes: return toString(row, column).trimmed().toLongLong();
    }
    return 0;
}

double DataTable::toDouble(int row, int column) const
{
    checkCell(row, column);
    const Column &c = m_columns[size_t(column)];
    switch (c.storage) {
    case Storage::F64: return c.f64[size_t(row)];
    case Storage::Bytes: return toString(row, column).trimmed().toDouble();
    // I32, I64 and U8 columns go through toInt().
    default: return double(toInt(row, column));
    }
}

bool DataTable::toBool(int row, int column) const
{
    // Any nonzero number is true; text that does not parse as a number reads as false.
    return toDouble(row, column) != 0;
}

QByteArrayView DataTable::utf8View(int row, int column) const
{
    checkCell(row, column);
    const Column &c = m_columns[size_t(column)];
    // A column that is not a byte column has no pool entry and gives an empty view.
    if (c.storage != Storage::Bytes)
        return {};
    // The view points into the pool and is valid only until the pool next grows, because
    // reallocate() may move it.
    const char *p = c.pool.data() + c.offsets[size_t(row)];
    quint32 size = 0;
    int shift = 0;
    quint8 b;
    do {
        b = quint8(*p++);
        size |= quint32(b & 0x7f) << shift;
        shift += 7;
    } while (b & 0x80);
    return QByteArrayView(p, qsizetype(size));
}

QByteArray DataTable::bytes(int row, int column) const
{
    return utf8View(row, column).toByteArray();
}

QString DataTable::toString(int row, int column) const
{
    if (isNull(row, column))
        return {};
    const Column &c = m_columns[size_t(column)];
    switch (c.storage) {
    case Storage::Bytes: return QString::fromUtf8(utf8View(row, column));
    case Storage::F64:
        // The shortest form that reads back as the same double, with no locale grouping.
        return QString::number(c.f64[size_t(row)], 'g', QLocale::FloatingPointShortest);
    case Storage::U8: return c.u8[size_t(row)] ? QStringLiteral("True") : QStringLiteral("False");
    default: return QString::number(toInt(row, column));
    }
}

QVariant DataTable::value(int row, int column) const
{
    // A null cell gives an invalid QVariant, whatever the column's storage.
    if (isNull(row, column))
        return {};
    const Column &c = m_columns[size_t(column)];
    switch (c.storage) {
    case Storage::I32: return c.i32[size_t(row)];
    case Storage::I64: return c.i64[size_t(row)];
    case Storage::U8: return bool(c.u8[size_t(row)]);
    case Storage::F64: return c.f64[size_t(row)];
    case Storage::Bytes:
        // Blob columns return a QByteArray; other byte columns return a QString.
        if (c.def.type == FieldType::Blob)
            return bytes(row, column);
        return toString(row, column);
    }
    return {};
}

void DataTable::setValue(int row, int column, const QVariant &value)
{
    checkCell(row, column);
    Column &c = m_columns[size_t(column)];
    const bool null = !value.isValid() || value.isNull();
    // A value clears the null bit. A null sets it and zeroes the storage, so the cell reads as 0
    // or as the shared empty value.
    setNullBit(c, row, null);
    const size_t r = size_t(row);
    switch (c.storage) {
    case Storage::I32: c.i32[r] = null ? 0 : qint32(value.toLongLong()); break;
    case Storage::I64: c.i64[r] = null ? 0 : value.toLongLong(); break;
    case Storage::U8: c.u8[r] = null ? 0 : value.toBool(); break;
    case Storage::F64: c.f64[r] = null ? 0 : numberOf(value); break;
    case Storage::Bytes:
        // The old bytes stay in the pool; edits are rare and a reload starts afresh.
        c.offsets[r] = null ? 0
                            : storeBytes(c, c.def.type == FieldType::Blob
                                                ? value.toByteArray()
                                                : value.toString().toUtf8());
        break;
    }
}

QString DataTable::displayText(int row, int column) const
{
    if (isNull(row, column))
        return {};
    const Column &c = m_columns[size_t(column)];
    // The default-constructed QLocale, the default locale, drives number formatting.
    const QLocale locale;
    switch (c.def.type) {
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd:
        return FormatFloat(c.displayFormat, c.f64[size_t(row)], locale);
    case FieldType::Integer:
    case FieldType::LargeInt:
        // Integers go through FormatFloat only when the column has a display format; otherwise
        // they print as plain digits.
        if (!c.displayFormat.isEmpty())
            return FormatFloat(c.displayFormat, double(toInt(row, column)), locale);
        return QString::number(toInt(row, column));
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: {
        static const QString defaults[] = {QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"),
                                           QStringLiteral("dd.MM.yyyy HH:mm:ss")};
        // With no display format, the default is picked by the type's distance from Date: date,
        // time, then date and time.
        const QString &format = c.displayFormat.isEmpty()
                                    ? defaults[int(c.def.type) - int(FieldType::Date)]
                                    : c.displayFormat;
        // The stored day count is turned back into a date-time by fromDayCount() before
        // formatting.
        return fromDayCount(c.f64[size_t(row)]).toString(format);
    }
    case FieldType::Blob: return QStringLiteral("(BLOB)");
    default: return toString(row, column);
    }
}

void DataTable::Next()
{
    // The cursor stops one past the last row and never moves further.
    if (m_cursor < m_rows)
        ++m_cursor;
}

void DataTable::setRecNo(int row)
{
    // Clamped to 0..m_rows: on a table of 10 rows, -5 gives 0 and 100 gives 10.
    m_cursor = qBound(0, row, m_rows);
}

bool DataTable::Locate(const QStringList &fields, const QVariantList &values)
{
    // Lists of different lengths find nothing; an unknown field name, by contrast, throws.
    if (fields.size() != values.size())
        return false;
    std::vector<int> columns;
    for (const QString &f : fields) {
        const int i = indexOf(f);
        if (i < 0)
            throw ConversionError(QStringLiteral("Field '%1' not found").arg(f));
        columns.push_back(i);
    }
    for (int row = 0; row < m_rows; ++row) {
        bool match = true;
        for (size_t k = 0; k < columns.size() && match; ++k) {
            const QVariant &want = values[qsizetype(k)];
            const int col = columns[k];
            if (!want.isValid() || want.isNull())
                match = isNull(row, col);
            else if (isNull(row, col))
                match = false;
            else if (m_columns[size_t(col)].storage == Storage::Bytes)
                match = toString(row, col) == want.toString();
            else
                match = toDouble(row, col) == want.toDouble();
        }
        if (match) {
            // The first matching row becomes current; with no match the cursor stays where it was.
            m_cursor = row;
            return true;
        }
    }
    return false;
}

DataTable::Field DataTable::FieldByName(QStringView name)
{
    const int i = indexOf(name);
    if (i < 0)
        throw ConversionError(QStringLiteral("Field '%1' not found").arg(name.toString()));
    // The Field refers to this table by pointer and to the column by index.
    return Field(this, i);
}

void DataTable::Edit()
{
    // Editing needs a current row, so it is refused when Eof() is true.
    if (Eof())
        throw ConversionError(QStringLiteral("Cannot edit: the table has no current row"));
    m_editing = true;
    m_pending.clear();
}

void DataTable::Post()
{
    if (!m_editing)
        return;
    // Queued writes apply in order to the current row, so a later write to the same column wins.
    for (const auto &[column, value] : m_pending)
        setValue(m_cursor, column, value);
    m_pending.clear();
    m_editing = false;
}

void DataTable::Cancel()
{
    m_pending.clear();
    m_editing = false;
}

void DataTable::Field::setValue(const QVariant &value)
{
    // Writes are only queued here: nothing reaches the table before Post(), and Cancel() discards
    // them.
    if (!m_table->m_editing)
        throw ConversionError(QStringLiteral("Dataset not in edit or insert mode"));
    m_table->m_pending.emplace_back(m_column, value);
}

std::size_t DataTable::memoryUsage() const
{
    // An estimate from reserved capacities, not sizes. QString capacities count UTF-16 units,
    // hence the factor 2.
    std::size_t bytes = sizeof(*this) + m_columns.capacity() * sizeof(Column);
    for (const Column &c : m_columns) {
        bytes += c.i32.capacity() * sizeof(qint32) + c.i64.capacity() * sizeof(qint64) +
                 c.f64.capacity() * sizeof(double) + c.u8.capacity() +
                 c.offsets.capacity() * sizeof(quint32) + c.pool.capacity() +
                 c.nullBits.capacity() * sizeof(quint64);
        bytes += size_t(c.def.name.capacity() + c.displayFormat.capacity()) * 2;
    }
    return bytes;
}

bool DataTable::operator==(const DataTable &other) const
{
    // Only column definitions and cell contents are compared, not display formats, cursor position
    // or pending edits.
    if (m_rows != other.m_rows || columnDefs() != other.columnDefs())
        return false;
    for (int col = 0; col < columnCount(); ++col)
        for (int row = 0; row < m_rows; ++row)
            if (isNull(row, col) != other.isNull(row, col) || value(row, col) != other.value(row, col))
                return false;
    return true;
}
