/*
 * Parses --limit NAME=VALUE entries against one table of names, setters and inclusive ranges. The
 * accepted names, the range checks and the list in the usage text therefore all come from the same
 * place.
 */
#include "appserverconfig.h"

#include <functional>
#include <QStringList>

#include <vector>

namespace {

struct LimitField
{
    const char *name;
    std::function<void(ServerLimits &, qint64)> set;
    qint64 min, max;
};

const std::vector<LimitField> &fields()
{
    // Values are given in the named unit and converted by the setter: request-kb=512 stores 524288
    // bytes, buffer-mb=64 stores 67108864.
    static const std::vector<LimitField> all{
        {"connections", [](ServerLimits &l, qint64 v) { l.maxConnections = int(v); }, 1, 100000},
        {"per-address", [](ServerLimits &l, qint64 v) { l.maxConnectionsPerAddress = int(v); }, 1, 100000},
        {"greeting-ms", [](ServerLimits &l, qint64 v) { l.greetingMs = int(v); }, 100, 600000},
        {"idle-ms", [](ServerLimits &l, qint64 v) { l.idleMs = int(v); }, 1000, 86400000},
        {"request-base-ms", [](ServerLimits &l, qint64 v) { l.requestBaseMs = int(v); }, 100, 600000},
        {"request-min-rate", [](ServerLimits &l, qint64 v) { l.requestMinBytesPerSecond = int(v); }, 1, 1 << 30},
        {"request-kb", [](ServerLimits &l, qint64 v) { l.maxRequestBytes = quint32(v * 1024); }, 1, 256 * 1024},
        {"buffer-mb", [](ServerLimits &l, qint64 v) { l.bufferBudgetBytes = v * 1024 * 1024; }, 1, 1 << 20},
    };
    return all;
}

} // namespace

QString applyLimit(ServerLimits &limits, const QString &entry)
{
    const qsizetype eq = entry.indexOf(u'=');
    const QString name = entry.left(eq);
    for (const LimitField &f : fields()) {
        // An entry with no '=' or nothing before it matches no field and falls through to the
        // usage text.
        if (eq <= 0 || name != QLatin1StringView(f.name))
            continue;
        bool ok = false;
        const qint64 value = entry.mid(eq + 1).toLongLong(&ok);
        // Non-numbers and out-of-range values are refused: idle-ms=500 fails because the minimum
        // is 1000.
        if (!ok || value < f.min || value > f.max)
            return QStringLiteral("--limit %1 takes a whole number from %2 to %3")
                .arg(name)
                .arg(f.min)
                .arg(f.max);
        f.set(limits, value);
        return {};
    }
    return QStringLiteral("--limit takes NAME=VALUE, NAME one of: ") + limitNames();
}

QString limitNames()
{
    QStringList names;
    for (const LimitField &f : fields())
        names << QLatin1StringView(f.name);
    return names.join(QStringLiteral(", "));
}
