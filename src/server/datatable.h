#pragma once

// An in-memory table of typed columns: the rows of one load of a view. Storage is
// columnar and compact (numbers in typed vectors, texts as UTF-8 in one pool per column),
// so a table costs about what its wire encoding costs.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

enum class FieldType : quint8 {
    Integer,
    LargeInt,
    Float,
    Currency,
    Bcd,
    Boolean,
    String,
    Memo,
    Date,
    Time,
    DateTime,
    Blob,
};

// The type names used on the wire ("integer", "float", ...).
QString fieldTypeName(FieldType type);
std::optional<FieldType> fieldTypeFromName(QStringView name);
bool isTextType(FieldType type);    // string, memo
bool isNumericType(FieldType type); // integer, largeint, float, currency, bcd
bool isDateType(FieldType type);    // date, time, datetime: day counts

struct ColumnDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0;
    bool operator==(const ColumnDef &) const = default;
};

// The bytes of one text column. Grown and shrunk with realloc, which moves a large block
// by remapping its pages rather than copying it, so a load does not copy its texts again
// each time the pool doubles, nor once more when it is squeezed.
class BytePool
{
public:
    BytePool() = default;
    BytePool(const BytePool &other)
    {
        if (other.m_size)
            std::memcpy(grow(other.m_size), other.m_data, other.m_size);
    }
    BytePool(BytePool &&other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0))
    {
    }
    BytePool &operator=(BytePool other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        return *this;
    }
    ~BytePool() { std::free(m_data); }

    const char *data() const { return m_data; }
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    void clear() { m_size = 0; }
    // Makes room for n more bytes at the end and returns where they go, uninitialised.
    char *grow(std::size_t n)
    {
        if (m_capacity - m_size < n)
            reallocate(std::max({m_size + n, m_capacity * 2, std::size_t(64)}));
        char *at = m_data + m_size;
        m_size += n;
        return at;
    }
    void squeeze()
    {
        if (m_capacity > m_size)
            reallocate(m_size);
    }

private:
    void reallocate(std::size_t capacity);

    char *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

class DataTable
{
public:
    class Field;

    DataTable() = default;
    explicit DataTable(QList<ColumnDef> columns);

    // Columns
    int columnCount() const { return int(m_columns.size()); }
    const ColumnDef &columnDef(int column) const { return m_columns.at(size_t(column)).def; }
    QList<ColumnDef> columnDefs() const;
    int indexOf(QStringView name) const; // case-insensitive, -1 when absent
    // Display format for number and date columns ("#,###,##0.00"); empty: general format.
    QString displayFormat(int column) const { return m_columns.at(size_t(column)).displayFormat; }
    void setDisplayFormat(int column, const QString &format);

    // Rows
    int rowCount() const { return m_rows; }
    bool isEmpty() const { return m_rows == 0; }
    void reserve(int rows);
    void clearRows();
    void squeeze(); // gives back unused capacity after a load

    // Appending a row: one append per column in column order, then endRow().
    // The append must match the column's type; the wire decoder checks that first.
    void appendNull();
    void appendInt(qint64 value);   // integer, largeint, boolean
    void appendDouble(double value); // float, currency, bcd, date, time, datetime
    void appendBool(bool value);
    void appendText(QByteArrayView utf8); // string, memo
    void appendText(QStringView text);
    void appendBytes(QByteArrayView bytes); // blob
    void endRow();
    int pendingColumn() const { return m_pendingColumn; }
    // Convenience for tests and the server: converts each value to the column's type.
    void appendRow(const QVariantList &values);

    // Cells
    bool isNull(int row, int column) const;
    qint64 toInt(int row, int column) const;     // 0 for null; numbers truncated
    double toDouble(int row, int column) const;  // 0 for null
    bool toBool(int row, int column) const;
    QString toString(int row, int column) const; // plain text of any cell; "" for null
    QByteArray bytes(int row, int column) const; // raw UTF-8 or blob bytes
    QByteArrayView utf8View(int row, int column) const;
    QVariant value(int row, int column) const;   // invalid QVariant for null
    void setValue(int row, int column, const QVariant &value);
    QString displayText(int row, int column) const;

    // Cursor, as the views use it.
    void First() { m_cursor = 0; }
    void Next();
    bool Eof() const { return m_cursor >= m_rows; }
    int RecNo() const { return m_cursor; }
    void setRecNo(int row);
    // Moves the cursor to the first row whose fields equal the values; false leaves it.
    bool Locate(const QStringList &fields, const QVariantList &values);
    Field FieldByName(QStringView name); // throws ConversionError for an unknown field
    // One-field edits: Edit(), FieldByName(..).setValue(..), Post() (or Cancel()).
    void Edit();
    void Post();
    void Cancel();
    bool isEditing() const { return m_editing; }

    std::size_t memoryUsage() const; // bytes held, capacities included

    bool operator==(const DataTable &other) const;

private:
    enum class Storage : quint8 { I32, I64, F64, U8, Bytes };
    struct Column
    {
        ColumnDef def;
        QString displayFormat;
        Storage storage = Storage::Bytes;
        std::vector<qint32> i32;
        std::vector<qint64> i64;
        std::vector<double> f64;
        std::vector<quint8> u8;
        std::vector<quint32> offsets; // into pool: varint length, then the bytes
        BytePool pool;
        std::vector<quint64> nullBits; // empty until the first null
    };

    static Storage storageFor(FieldType type);
    Column &nextColumn();
    void pushDefault(Column &c);
    void setNullBit(Column &c, int row, bool null);
    quint32 storeBytes(Column &c, QByteArrayView bytes);
    void checkCell(int row, int column) const;

    std::vector<Column> m_columns;
    int m_rows = 0;
    int m_pendingColumn = 0;
    int m_cursor = 0;
    bool m_editing = false;
    std::vector<std::pair<int, QVariant>> m_pending;
    friend class Field;

public:
    // A column at the cursor's row, as FieldByName gives it.
    class Field
    {
    public:
        Field(DataTable *table, int column) : m_table(table), m_column(column) {}
        int index() const { return m_column; }
        QString name() const { return m_table->columnDef(m_column).name; }
        bool IsNull() const { return m_table->isNull(m_table->m_cursor, m_column); }
        int AsInteger() const { return int(m_table->toInt(m_table->m_cursor, m_column)); }
        double AsFloat() const { return m_table->toDouble(m_table->m_cursor, m_column); }
        bool AsBoolean() const { return m_table->toBool(m_table->m_cursor, m_column); }
        QString AsString() const { return m_table->toString(m_table->m_cursor, m_column); }
        QString DisplayText() const { return m_table->displayText(m_table->m_cursor, m_column); }
        QVariant Value() const { return m_table->value(m_table->m_cursor, m_column); }
        // Only between Edit() and Post().
        void setValue(const QVariant &value);

    private:
        DataTable *m_table;
        int m_column;
    };
};
