/*
 * Encodes and decodes WireValues as CBOR by declared kind, with one table form shared by result
 * sets and data packets. Writing checks the variant's alternative against the kind and throws
 * ConversionError on a mismatch; reading checks each CBOR item against the kind and throws
 * ProtocolError through protocolFail. A table is a map with "columns", an array of [name, type
 * name, size] triples, and "rows", an array of per-row arrays in column order. Its keys may come
 * in any order, but columns must precede rows, and unknown keys are skipped.
 */
#include "wirevalue.h"

#include "cborcursor.h"
#include "errors.h"
#include "tablerows.h"

#include <QCborStreamWriter>

#include <limits>

namespace {
// Caps the columns a peer can declare for one table.
constexpr qsizetype maxColumns = 4096;

// Indexed by WireKind's underlying value, so the entries follow the enum's declaration order; a
// kind added to the enum needs its name here at the same position.
const char *const kindNames[] = {"void",   "Integer",   "Int64",      "Double", "Boolean",
                                 "string", "record",    "callback",   "JSON",   "result set",
                                 "data packet", "stream", "JSON array"};

void expect(bool ok, const char *what)
{
    if (!ok)
        protocolFail(QString::fromLatin1(what));
}

// Integer kinds arrive as qint64; 2147483648 is refused here rather than wrapped when later cast
// to int.
qint64 readInt32(CborCursor &cursor)
{
    const qint64 v = cursor.readInteger();
    expect(v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max(),
           "Integer out of 32-bit range");
    return v;
}
} // namespace

void protocolFail(const QString &why)
{
    throw ProtocolError(QStringLiteral("Malformed message from the peer: ") + why);
}

QString wireKindName(WireKind kind)
{
    return QString::fromLatin1(kindNames[int(kind)]);
}

bool isTableKind(WireKind kind)
{
    return kind == WireKind::ResultSet || kind == WireKind::DataPacket;
}

bool isNull(const WireValue &value)
{
    return std::holds_alternative<std::monostate>(value);
}

QString readText(CborCursor &cursor)
{
    // Checked first, so a number or map where text is expected fails as a protocol error.
    expect(cursor.kind() == CborCursor::Kind::Text, "text expected");
    QByteArray scratch;
    return QString::fromUtf8(cursor.readString(true, scratch));
}

void skipValue(CborCursor &cursor)
{
    // Bounded nesting: an unknown member is skipped, a hostile one is refused.
    cursor.skip(32);
}

// Writes a cell as an integer, boolean, text, bytes or double by column type; any type not listed
// goes as a double, and a null cell as CBOR null. With indefiniteRows the row array carries no
// count; writeWireValue asks for it only for ResultSet.
void writeTable(QCborStreamWriter &writer, const DataTable &table, bool indefiniteRows)
{
    writer.startMap(2);
    writer.append(QLatin1StringView("columns"));
    writer.startArray(quint64(table.columnCount()));
    for (int c = 0; c < table.columnCount(); ++c) {
        const ColumnDef &def = table.columnDef(c);
        writer.startArray(3);
        writer.append(def.name);
        writer.append(fieldTypeName(def.type));
        writer.append(qint64(def.size));
        writer.endArray();
    }
    writer.endArray();
    writer.append(QLatin1StringView("rows"));
    if (indefiniteRows)
        writer.startArray();
    else
        writer.startArray(quint64(table.rowCount()));
    for (int r = 0; r < table.rowCount(); ++r) {
        writer.startArray(quint64(table.columnCount()));
        for (int c = 0; c < table.columnCount(); ++c) {
            if (table.isNull(r, c)) {
                writer.appendNull();
                continue;
            }
            switch (table.columnDef(c).type) {
            case FieldType::Integer:
            case FieldType::LargeInt: writer.append(table.toInt(r, c)); break;
            case FieldType::Boolean: writer.append(table.toBool(r, c)); break;
            case FieldType::String:
            case FieldType::Memo: {
                const QByteArrayView utf8 = table.utf8View(r, c);
                writer.appendTextString(utf8.data(), utf8.size());
                break;
            }
            case FieldType::Blob: {
                // A blob's bytes come from the same view accessor as text but are written as a
                // CBOR byte string.
                const QByteArrayView bytes = table.utf8View(r, c);
                writer.appendByteString(bytes.data(), bytes.size());
                break;
            }
            default: writer.append(table.toDouble(r, c)); break;
            }
        }
        writer.endArray();
    }
    writer.endArray();
    writer.endMap();
}

DataTable readTable(CborCursor &cursor)
{
    using Kind = CborCursor::Kind;
    expect(cursor.kind() == Kind::Map, "a table must be a map");
    cursor.enter();
    DataTable table;
    bool haveColumns = false, haveRows = false;
    while (cursor.hasNext()) {
        const QString key = readText(cursor);
        if (key == u"columns") {
            expect(!haveColumns, "columns given twice");
            expect(cursor.kind() == Kind::Array, "columns must be an array");
            cursor.enter();
            QList<ColumnDef> defs;
            while (cursor.hasNext()) {
                // Checked before each append, so at most maxColumns columns are accepted.
                expect(defs.size() < maxColumns, "too many columns");
                expect(cursor.kind() == Kind::Array, "a column must be an array");
                cursor.enter();
                ColumnDef def;
                expect(cursor.hasNext(), "a column needs a name");
                def.name = readText(cursor);
                expect(cursor.hasNext(), "a column needs a type");
                const auto type = fieldTypeFromName(readText(cursor));
                // The type name must be one fieldTypeFromName knows, the same names writeTable
                // emits through fieldTypeName.
                expect(type.has_value(), "unknown column type");
                def.type = *type;
                expect(cursor.hasNext(), "a column needs a size");
                def.size = int(readInt32(cursor));
                // A column with a fourth member is refused, not truncated.
                expect(!cursor.hasNext(), "a column has three members");
                cursor.leave();
                defs.append(def);
            }
            cursor.leave();
            // The table is rebuilt from the definitions, so any earlier contents are discarded.
            table = DataTable(defs);
            haveColumns = true;
        } else if (key == u"rows") {
            // Rows are decoded into the table's column layout, which exists only once columns have
            // been read.
            expect(haveColumns, "columns must come before rows");
            expect(!haveRows, "rows given twice");
            readTableRows(cursor, table);
            haveRows = true;
        } else {
            // Unknown keys are skipped so a peer may add members without breaking this reader.
            skipValue(cursor);
        }
    }
    cursor.leave();
    // Both keys are required, so even an empty table must send "columns" and "rows" as empty
    // arrays.
    expect(haveColumns && haveRows, "a table needs columns and rows");
    table.squeeze();
    return table;
}

// Only Void, Record, Callback, JsonValue and JsonArray accept null; null for an Integer, for
// example, throws ConversionError.
void writeWireValue(QCborStreamWriter &writer, WireKind kind, const WireValue &value)
{
    auto mismatch = [&] {
        throw ConversionError(QStringLiteral("A value of the wrong kind for a %1 parameter")
                                  .arg(wireKindName(kind)));
    };
    if (isNull(value)) {
        switch (kind) {
        case WireKind::Void:
        case WireKind::Record:
        case WireKind::Callback:
        case WireKind::JsonValue:
        case WireKind::JsonArray: writer.appendNull(); return;
        default: mismatch();
        }
    }
    switch (kind) {
    case WireKind::Integer:
    case WireKind::Int64:
        if (!std::holds_alternative<qint64>(value))
            mismatch();
        writer.append(std::get<qint64>(value));
        return;
    case WireKind::Double:
        // Double accepts an integer value too, converted before writing: qint64 3 is written as
        // 3.0.
        if (const auto *i = std::get_if<qint64>(&value))
            writer.append(double(*i));
        else if (const auto *d = std::get_if<double>(&value))
            writer.append(*d);
        else
            mismatch();
        return;
    case WireKind::Boolean:
        if (!std::holds_alternative<bool>(value))
            mismatch();
        writer.append(std::get<bool>(value));
        return;
    case WireKind::String:
    case WireKind::Record:
    case WireKind::JsonValue:
    case WireKind::JsonArray:
        if (!std::holds_alternative<QString>(value))
            mismatch();
        writer.append(std::get<QString>(value));
        return;
    case WireKind::Stream:
        if (!std::holds_alternative<QByteArray>(value))
            mismatch();
        writer.append(std::get<QByteArray>(value));
        return;
    case WireKind::ResultSet:
    case WireKind::DataPacket:
        if (!std::holds_alternative<DataTable>(value))
            mismatch();
        // Result sets stream their rows with no count; data packets state the row count first.
        writeTable(writer, std::get<DataTable>(value), kind == WireKind::ResultSet);
        return;
    case WireKind::Void:
    // Void and Callback have only a null form; any value reaching here is a mismatch.
    case WireKind::Callback: mismatch();
    }
}

WireValue readWireValue(CborCursor &cursor, WireKind kind)
{
    using Kind = CborCursor::Kind;
    // Mirrors the writer: null is accepted only for the kinds that may carry it, and skip moves
    // past it so the next read starts at the following item.
    if (cursor.isNull()) {
        switch (kind) {
        case WireKind::Void:
        case WireKind::Record:
        case WireKind::Callback:
        case WireKind::JsonValue:
        case WireKind::JsonArray: cursor.skip(); return {};
        default:
            protocolFail(QStringLiteral("null where a %1 was expected").arg(wireKindName(kind)));
        }
    }
    switch (kind) {
    case WireKind::Integer: return readInt32(cursor);
    // Int64 is not range-checked; only Integer is limited to 32 bits.
    case WireKind::Int64: return cursor.readInteger();
    case WireKind::Double: {
        double d = 0;
        expect(cursor.readNumber(d), "a Double expected");
        return d;
    }
    case WireKind::Boolean: return cursor.readBool();
    case WireKind::String:
    case WireKind::Record:
    case WireKind::JsonValue:
    // Record and JSON kinds return their text as it came; it is not parsed here.
    case WireKind::JsonArray: return readText(cursor);
    case WireKind::Stream: {
        // A stream must be a CBOR byte string; a text string for a stream is refused.
        expect(cursor.kind() == Kind::Bytes, "a stream expected");
        QByteArray scratch;
        return cursor.readString(false, scratch).toByteArray();
    }
    case WireKind::ResultSet:
    case WireKind::DataPacket: return readTable(cursor);
    case WireKind::Void:
    case WireKind::Callback: break;
    }
    // Reached only for a non-null Void or Callback value.
    protocolFail(QStringLiteral("a value where none was expected"));
}
