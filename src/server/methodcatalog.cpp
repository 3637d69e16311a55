/*
 * Builds the remote method catalogue at compile time by including methods.def twice, with a
 * different TRELVAN_METHOD each time. The first pass makes a parameter array per method; the
 * second makes one MethodInfo per method that points into its array. Lookups go either by MethodId
 * index or by name, through a hash built on first use. normalizeRecordJson round-trips record JSON
 * through the record type whose name matches.
 */
#include "methodcatalog.h"

#include "macromap.h"
#include "wirekinds.h"

#include <QHash>

namespace {

// These are token-pasted with the direction word of each parameter tuple, turning in or out into
// the out flag.
#define TV_PARAM_OUT_in false
#define TV_PARAM_OUT_out true
#define TV_PARAM_INFO(dir, K, N)                                                                  \
    ParamInfo{#N, KindTraits<kind::K>::wire, TV_PARAM_OUT_##dir, KindTraits<kind::K>::recordType},

// Each array ends with a null-named Void entry, so it is never empty, even for a method without
// parameters. The span below leaves that entry out by using size minus one.
#define TRELVAN_METHOD(called, Name, R, ...)                                                      \
    const ParamInfo params_##Name[] = {__VA_OPT__(TV_FOR_EACH(TV_PARAM_INFO, __VA_ARGS__))        \
                                           ParamInfo{nullptr, WireKind::Void, false, nullptr}};
#include "methods.def"
#undef TRELVAN_METHOD

const MethodInfo methods[] = {
#define TRELVAN_METHOD(called, Name, R, ...)                                                      \
    MethodInfo{int(MethodId::Name),                                                               \
               #Name,                                                                             \
               called == 1,                                                                       \
               KindTraits<kind::R>::wire,                                                         \
               KindTraits<kind::R>::recordType,                                                   \
               std::span<const ParamInfo>(params_##Name, std::size(params_##Name) - 1)},
#include "methods.def"
#undef TRELVAN_METHOD
};

// methods and MethodId both expand methods.def in the same order, so methods[int(id)] is the entry
// for id. This check catches a mismatch in count.
static_assert(std::size(methods) == size_t(methodCount));

// Reads the text as R and writes it back, so the result is in R's own JSON encoding.
template <class R>
QString normalize(const QString &json)
{
    return QString::fromUtf8(recordToJson(*recordFromJson<R>(json.toUtf8())));
}

} // namespace

std::span<const MethodInfo> allMethods()
{
    return methods;
}

const MethodInfo &methodInfo(MethodId id)
{
    return methods[int(id)];
}

const MethodInfo *findMethod(QStringView name)
{
    // Built once, on the first call. QHash::insert replaces on a repeated key, so a duplicate name
    // would keep its last entry.
    static const QHash<QString, const MethodInfo *> byName = [] {
        QHash<QString, const MethodInfo *> map;
        for (const MethodInfo &m : methods)
            map.insert(QLatin1StringView(m.name), &m);
        return map;
    }();
    // 16 is the length of "TServerMethods1.", so both "TServerMethods1.X" and "X" look up X.
    if (name.startsWith(u"TServerMethods1."))
        name = name.mid(16);
    return byName.value(name.toString(), nullptr);
}

QString normalizeRecordJson(const QString &typeName, const QString &json)
{
#define TV_NORMALIZE(R)                                                                           \
    if (typeName == R::typeName())                                                                \
        return normalize<R>(json);
    // Tries each record type in turn. The first whose typeName() equals typeName returns; if none
    // matches, control falls through to the throw.
    TRELVAN_FOR_EACH_RECORD(TV_NORMALIZE)
#undef TV_NORMALIZE
    throw ConversionError(QStringLiteral("Unknown record type \"%1\"").arg(typeName));
}
