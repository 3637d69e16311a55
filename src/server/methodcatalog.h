#pragma once

// The remote method catalogue as data, expanded from methods.def.

#include "wirevalue.h"

#include <QString>

#include <span>

struct ParamInfo
{
    const char *name;
    WireKind kind;
    bool out;
    QString (*recordType)(); // the record class's "unit.Class", or null
};

struct MethodInfo
{
    int id;
    const char *name;
    bool calledByClient;
    WireKind result;
    QString (*resultRecordType)();
    std::span<const ParamInfo> params;

    bool hasResult() const { return result != WireKind::Void; }
    QString text() const { return QStringLiteral("TServerMethods1.") + QLatin1StringView(name); }
};

enum class MethodId : int {
#define TRELVAN_METHOD(called, Name, ...) Name,
#include "methods.def"
#undef TRELVAN_METHOD
    Count
};

inline constexpr int methodCount = int(MethodId::Count);

std::span<const MethodInfo> allMethods();
const MethodInfo &methodInfo(MethodId id);
const MethodInfo *findMethod(QStringView name); // by name, with or without "TServerMethods1."

// Re-encodes record JSON of the named record type after checking it reads as that record;
// throws ConversionError. Used where a record arrives as text (tools, the server).
QString normalizeRecordJson(const QString &typeName, const QString &json);
