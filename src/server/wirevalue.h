#pragma once

// Values as they cross the wire (CBOR), by declared kind. One codec for client, server and
// tools, so both ends read and write the same forms.

#include "datatable.h"

#include <QByteArray>
#include <QString>

#include <variant>

class CborCursor;
class QCborStreamWriter;

enum class WireKind : quint8 {
    Void,       // no value: an unused position or a method without result
    Integer,    // 32-bit signed
    Int64,
    Double,
    Boolean,
    String,
    Record,     // a transfer record as its JSON wire form, or null
    Callback,   // always null on this transport
    JsonValue,  // any JSON text, or null
    ResultSet,  // a table; rows may arrive as an indefinite-length array
    DataPacket, // a table sent whole
    Stream,     // bytes
    JsonArray,  // JSON array text
};

QString wireKindName(WireKind kind);
bool isTableKind(WireKind kind);

// A decoded value. Integer kinds hold qint64; records and JSON kinds hold their JSON text;
// streams hold bytes; tables a DataTable; null is monostate.
using WireValue = std::variant<std::monostate, qint64, double, bool, QString, QByteArray, DataTable>;

bool isNull(const WireValue &value);

// Writes value as kind; throws ConversionError when the value does not fit the kind.
void writeWireValue(QCborStreamWriter &writer, WireKind kind, const WireValue &value);
void writeTable(QCborStreamWriter &writer, const DataTable &table, bool indefiniteRows);

// Reads the cursor's current item as kind and advances past it; throws ProtocolError for
// anything that does not fit.
WireValue readWireValue(CborCursor &cursor, WireKind kind);
DataTable readTable(CborCursor &cursor);

// Small helpers for the message maps.
QString readText(CborCursor &cursor);
void skipValue(CborCursor &cursor);
[[noreturn]] void protocolFail(const QString &why);
