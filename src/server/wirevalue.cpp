#include "wirevalue.h"

#include "errors.h"

#include <QCborStreamReader>
#include <QCborStreamWriter>

#include <limits>

namespace {
constexpr qsizetype maxColumns = 4096;

const char *const kindNames[] = {"void",   "Integer",   "Int64",      "Double", "Boolean",
                                 "string", "record",    "callback",   "JSON",   "result set",
                                 "data packet", "stream", "JSON array"};

void expect(bool ok, const char *what)
{
    if (!ok)
        protocolFail(QString::fromLatin1(what));
}

void checkReader(QCborStreamReader &reader)
{
    if (reader.lastError() != QCborError::NoError)
        protocolFail(QStringLiteral("malformed CBOR: ") + reader.lastError().toString());
}

// Appends the UTF-8 (or raw) bytes of the current string item to out and advances.
void readStringBytes(QCborStreamReader &reader, QByteArray &out, qsizetype limit)
{
    out.clear();
    QCborStreamReader::StringResult<qsizetype> r;
    do {
        const qsizetype chunk = qMax<qsizetype>(0, reader.currentStringChunkSize());
        if (chunk > limit - out.size())
            protocolFail(QStringLiteral("a string is longer than its message"));
        const qsizetype at = out.size();
        out.resize(at + chunk);
        r = reader.readStringChunk(out.data() + at, chunk);
        out.resize(at + (r.status == QCborStreamReader::Ok ? r.data : 0));
    } while (r.status == QCborStreamReader::Ok);
    if (r.status == QCborStreamReader::Error) {
        checkReader(reader);
        protocolFail(QStringLiteral("malformed string"));
    }
}

qint64 readInteger(QCborStreamReader &reader)
{
    qint64 value = 0;
    if (reader.isUnsignedInteger()) {
        const quint64 u = quint64(reader.toUnsignedInteger());
        expect(u <= quint64(std::numeric_limits<qint64>::max()), "integer out of range");
        value = qint64(u);
    } else if (reader.isNegativeInteger()) {
        const quint64 n = quint64(reader.toNegativeInteger());
        expect(n != 0 && n - 1 <= quint64(std::numeric_limits<qint64>::max()),
               "integer out of range");
        value = -qint64(n - 1) - 1;
    } else {
        protocolFail(QStringLiteral("integer expected"));
    }
    reader.next();
    checkReader(reader);
    return value;
}

bool readDouble(QCborStreamReader &reader, double &value)
{
    if (reader.isDouble())
        value = reader.toDouble();
    else if (reader.isFloat())
        value = double(reader.toFloat());
    else if (reader.isFloat16())
        value = double(reader.toFloat16());
    else if (reader.isInteger()) {
        value = double(readInteger(reader));
        return true;
    } else
        return false;
    reader.next();
    checkReader(reader);
    return true;
}

qint64 readInt32(QCborStreamReader &reader)
{
    const qint64 v = readInteger(reader);
    expect(v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max(),
           "Integer out of 32-bit range");
    return v;
}

void readCell(QCborStreamReader &reader, DataTable &table, FieldType type, qsizetype limit,
              QByteArray &scratch)
{
    if (reader.isNull() || reader.isUndefined()) {
        table.appendNull();
        reader.next();
        return;
    }
    switch (type) {
    case FieldType::Integer: table.appendInt(readInt32(reader)); return;
    case FieldType::LargeInt: table.appendInt(readInteger(reader)); return;
    case FieldType::Boolean:
        expect(reader.isBool(), "a boolean cell expected");
        table.appendInt(reader.toBool() ? 1 : 0);
        reader.next();
        return;
    case FieldType::String:
    case FieldType::Memo:
        expect(reader.isString(), "a text cell expected");
        readStringBytes(reader, scratch, limit);
        table.appendText(QByteArrayView(scratch));
        return;
    case FieldType::Blob:
        expect(reader.isByteArray(), "a blob cell expected");
        readStringBytes(reader, scratch, limit);
        table.appendBytes(QByteArrayView(scratch));
        return;
    default: {
        double d = 0;
        expect(readDouble(reader, d), "a number cell expected");
        table.appendDouble(d);
        return;
    }
    }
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

QString readText(QCborStreamReader &reader, qsizetype limit)
{
    expect(reader.isString(), "text expected");
    QByteArray bytes;
    readStringBytes(reader, bytes, limit);
    return QString::fromUtf8(bytes);
}

void skipValue(QCborStreamReader &reader)
{
    // Bounded nesting: an unknown member is skipped, a hostile one is refused.
    if (!reader.next(32))
        protocolFail(QStringLiteral("unreadable or too deeply nested value"));
}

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

DataTable readTable(QCborStreamReader &reader, qsizetype limit)
{
    expect(reader.isMap(), "a table must be a map");
    expect(reader.enterContainer(), "unreadable table");
    DataTable table;
    bool haveColumns = false, haveRows = false;
    QByteArray scratch;
    while (reader.hasNext()) {
        const QString key = readText(reader, limit);
        if (key == u"columns") {
            expect(!haveColumns, "columns given twice");
            expect(reader.isArray() && reader.enterContainer(), "columns must be an array");
            QList<ColumnDef> defs;
            while (reader.hasNext()) {
                expect(defs.size() < maxColumns, "too many columns");
                expect(reader.isArray() && reader.enterContainer(), "a column must be an array");
                ColumnDef def;
                expect(reader.hasNext(), "a column needs a name");
                def.name = readText(reader, limit);
                expect(reader.hasNext(), "a column needs a type");
                const auto type = fieldTypeFromName(readText(reader, limit));
                expect(type.has_value(), "unknown column type");
                def.type = *type;
                expect(reader.hasNext(), "a column needs a size");
                def.size = int(readInt32(reader));
                expect(!reader.hasNext(), "a column has three members");
                expect(reader.leaveContainer(), "unreadable column");
                defs.append(def);
            }
            expect(reader.leaveContainer(), "unreadable columns");
            table = DataTable(defs);
            haveColumns = true;
        } else if (key == u"rows") {
            expect(haveColumns, "columns must come before rows");
            expect(!haveRows, "rows given twice");
            expect(reader.isArray(), "rows must be an array");
            const int columns = table.columnCount();
            if (reader.isLengthKnown()) {
                // A row takes a byte per cell and one for its head at the least; the count
                // is checked against that before reserving columns * count cells.
                expect(reader.length() <= quint64(limit) / quint64(columns + 1),
                       "more rows than the message can hold");
                table.reserve(int(reader.length()));
            }
            expect(reader.enterContainer(), "unreadable rows");
            std::vector<FieldType> types;
            for (int c = 0; c < columns; ++c)
                types.push_back(table.columnDef(c).type);
            while (reader.hasNext()) {
                expect(reader.isArray(), "a row must be an array");
                expect(!reader.isLengthKnown() || reader.length() == quint64(columns),
                       "a table row of the wrong length");
                expect(reader.enterContainer(), "unreadable row");
                for (int c = 0; c < columns; ++c) {
                    expect(reader.hasNext(), "a table row of the wrong length");
                    readCell(reader, table, types[size_t(c)], limit, scratch);
                }
                expect(!reader.hasNext(), "a table row of the wrong length");
                expect(reader.leaveContainer(), "unreadable row");
                table.endRow();
                expect(table.rowCount() < std::numeric_limits<int>::max(), "too many rows");
            }
            checkReader(reader);
            expect(reader.leaveContainer(), "unreadable rows");
            haveRows = true;
        } else {
            skipValue(reader);
        }
    }
    checkReader(reader);
    expect(reader.leaveContainer(), "unreadable table");
    expect(haveColumns && haveRows, "a table needs columns and rows");
    table.squeeze();
    return table;
}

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
        writeTable(writer, std::get<DataTable>(value), kind == WireKind::ResultSet);
        return;
    case WireKind::Void:
    case WireKind::Callback: mismatch();
    }
}

WireValue readWireValue(QCborStreamReader &reader, WireKind kind, qsizetype limit)
{
    checkReader(reader);
    if (reader.isNull() || reader.isUndefined()) {
        switch (kind) {
        case WireKind::Void:
        case WireKind::Record:
        case WireKind::Callback:
        case WireKind::JsonValue:
        case WireKind::JsonArray:
            reader.next();
            return {};
        default:
            protocolFail(QStringLiteral("null where a %1 was expected").arg(wireKindName(kind)));
        }
    }
    switch (kind) {
    case WireKind::Integer: return readInt32(reader);
    case WireKind::Int64: return readInteger(reader);
    case WireKind::Double: {
        double d = 0;
        expect(readDouble(reader, d), "a Double expected");
        return d;
    }
    case WireKind::Boolean: {
        expect(reader.isBool(), "a Boolean expected");
        const bool b = reader.toBool();
        reader.next();
        return b;
    }
    case WireKind::String:
    case WireKind::Record:
    case WireKind::JsonValue:
    case WireKind::JsonArray: return readText(reader, limit);
    case WireKind::Stream: {
        expect(reader.isByteArray(), "a stream expected");
        QByteArray bytes;
        readStringBytes(reader, bytes, limit);
        return bytes;
    }
    case WireKind::ResultSet:
    case WireKind::DataPacket: return readTable(reader, limit);
    case WireKind::Void:
    case WireKind::Callback: break;
    }
    protocolFail(QStringLiteral("a value where none was expected"));
}
