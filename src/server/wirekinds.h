/*
 * Maps each declared kind tag to a traits struct giving its wire kind, record type-name function,
 * C++ argument and result types, and conversions to and from WireValue. Scalars share
 * ScalarTraits, the two JSON kinds JsonTraits and the two table kinds TableTraits; the record
 * types, aliased into namespace kind, fall to the primary template. Each kind has only the members
 * it needs: Callback only toWire, Void only Result, tables only fromWire, so using a kind in a
 * role it lacks fails to compile.
 */
#pragma once

// The declared kinds of parameters and results, as C++ types: what a proxy operation
// takes, gives back and sends. The method list names these kinds.

#include "datatable.h"
#include "recordjson.h"
#include "records.h"
#include "wirevalue.h"

#include <memory>

// The server-side callback object; this transport always sends null in its place.
class TDBXCallback;

namespace kind {
// Tags are declared and never defined; they serve only as template arguments.
struct Void;
struct Integer;
struct Int64;
struct Double;
struct Boolean;
struct String;
struct JsonValue;
struct Callback;
struct ResultSet;
struct DataPacket;
struct Stream;
struct JsonArray;
// Each record type gets an alias in kind, so kind::R is the record itself and KindTraits<kind::R>
// selects the primary template.
#define TV_KIND_RECORD_ALIAS(R) using R = ::R;
TRELVAN_FOR_EACH_RECORD(TV_KIND_RECORD_ALIAS)
#undef TV_KIND_RECORD_ALIAS
} // namespace kind

using RecordTypeName = QString (*)();

template <class K>
struct KindTraits; // records: the primary template below

template <class T, WireKind W>
struct ScalarTraits
{
    static constexpr WireKind wire = W;
    static constexpr RecordTypeName recordType = nullptr;
    using Arg = T;
    using Out = T;
    using Result = T;
    // int is widened because WireValue holds both integer kinds as qint64.
    static WireValue toWire(T value)
    {
        if constexpr (std::is_same_v<T, int>)
            return qint64(value);
        else
            return value;
    }
    // For Integer, 7 held as qint64 comes back as int 7; readWireValue has already refused values
    // outside 32 bits. Double also takes qint64, so 5 becomes 5.0, as the writer accepts both. Any
    // other wrong alternative makes std::get throw std::bad_variant_access.
    static T fromWire(const WireValue &v)
    {
        if constexpr (std::is_same_v<T, int>)
            return int(std::get<qint64>(v));
        else if constexpr (std::is_same_v<T, double>)
            return std::holds_alternative<qint64>(v) ? double(std::get<qint64>(v)) : std::get<double>(v);
        else
            return std::get<T>(v);
    }
};

template <> struct KindTraits<kind::Integer> : ScalarTraits<int, WireKind::Integer> {};
template <> struct KindTraits<kind::Int64> : ScalarTraits<qint64, WireKind::Int64> {};
template <> struct KindTraits<kind::Double> : ScalarTraits<double, WireKind::Double> {};
template <> struct KindTraits<kind::Boolean> : ScalarTraits<bool, WireKind::Boolean> {};
template <> struct KindTraits<kind::String> : ScalarTraits<QString, WireKind::String> {};
template <> struct KindTraits<kind::Stream> : ScalarTraits<QByteArray, WireKind::Stream> {};

// JSON kinds carry their JSON text; a null QString sends null.
template <WireKind W>
struct JsonTraits
{
    static constexpr WireKind wire = W;
    static constexpr RecordTypeName recordType = nullptr;
    using Arg = QString;
    using Result = QString;
    // A null QString becomes monostate, which writeWireValue writes as CBOR null for JSON kinds;
    // an empty but non-null string is sent as empty text.
    static WireValue toWire(const QString &json)
    {
        if (json.isNull())
            return {};
        return json;
    }
    static QString fromWire(const WireValue &v)
    {
        return isNull(v) ? QString() : std::get<QString>(v);
    }
};
template <> struct KindTraits<kind::JsonValue> : JsonTraits<WireKind::JsonValue> {};
template <> struct KindTraits<kind::JsonArray> : JsonTraits<WireKind::JsonArray> {};

template <>
struct KindTraits<kind::Callback>
{
    static constexpr WireKind wire = WireKind::Callback;
    static constexpr RecordTypeName recordType = nullptr;
    using Arg = TDBXCallback *;
    // The pointer is ignored; the value is always monostate.
    static WireValue toWire(TDBXCallback *) { return {}; }
};

template <>
struct KindTraits<kind::Void>
{
    static constexpr WireKind wire = WireKind::Void;
    static constexpr RecordTypeName recordType = nullptr;
    using Result = void;
};

template <WireKind W>
struct TableTraits
{
    static constexpr WireKind wire = W;
    static constexpr RecordTypeName recordType = nullptr;
    using Result = DataTable;
    // Takes v by non-const reference and moves the table out, leaving v holding a moved-from
    // DataTable.
    static DataTable fromWire(WireValue &v) { return std::move(std::get<DataTable>(v)); }
};
template <> struct KindTraits<kind::ResultSet> : TableTraits<WireKind::ResultSet> {};
template <> struct KindTraits<kind::DataPacket> : TableTraits<WireKind::DataPacket> {};

// A record argument is consumed by the call; a record result stays owned by the client.
template <class R>
struct KindTraits
{
    static constexpr WireKind wire = WireKind::Record;
    // Only records have a type-name function; every other kind sets it to nullptr.
    static constexpr RecordTypeName recordType = &R::typeName;
    using Arg = std::unique_ptr<R>;
    using Result = R *;
    // A null pointer sends null; otherwise the record goes as its JSON text, and the record is
    // freed when the parameter leaves scope.
    static WireValue toWire(std::unique_ptr<R> record)
    {
        if (!record)
            return {};
        return QString::fromUtf8(recordToJson(*record));
    }
};
