/*
 * Turns a GridLayout into compact JSON and back. gridLayoutText writes a version number and one
 * object per column. It leaves out the width when it is 0 and the shown flag when it is -1.
 * parseGridLayout accepts a text only when every part of it checks out against the declared
 * fields, so one bad entry rejects the whole layout instead of applying part of it.
 */
#include "gridlayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {
// Written into every text and required on reading: a text with any other surum value is rejected
// as a whole.
constexpr int version = 1;
}

QString gridLayoutText(const GridLayout &layout)
{
    QJsonArray columns;
    for (const GridLayoutColumn &c : layout.columns) {
        QJsonObject o{{QStringLiteral("alan"), c.field}};
        // Width 0 and shown -1 mean the user made no choice, so those keys are left out and a read
        // gives the same defaults back.
        if (c.width > 0)
            o.insert(QStringLiteral("genislik"), c.width);
        if (c.shown >= 0)
            o.insert(QStringLiteral("gorunur"), c.shown == 1);
        columns.append(o);
    }
    const QJsonObject root{{QStringLiteral("surum"), version},
                           {QStringLiteral("kolonlar"), columns}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

std::optional<GridLayout> parseGridLayout(const QString &text, const QStringList &declared)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("surum")).toInt(-1) != version ||
        !root.value(QStringLiteral("kolonlar")).isArray())
        return std::nullopt;
    GridLayout layout;
    QSet<QString> seen;
    for (const QJsonValue &v : root.value(QStringLiteral("kolonlar")).toArray()) {
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject o = v.toObject();
        const QJsonValue field = o.value(QStringLiteral("alan"));
        if (!field.isString())
            return std::nullopt;
        // field stays empty when no declared field matches, and the check below then rejects the
        // text.
        GridLayoutColumn c;
        // The declared spelling: the grid compares fields without regard to case.
        for (const QString &d : declared)
            if (d.compare(field.toString(), Qt::CaseInsensitive) == 0)
                c.field = d;
        if (c.field.isEmpty() || seen.contains(c.field.toUpper()))
            return std::nullopt; // a column that is gone, or twice
        seen.insert(c.field.toUpper());
        if (const QJsonValue w = o.value(QStringLiteral("genislik")); !w.isUndefined()) {
            const double width = w.toDouble(-1);
            if (!w.isDouble() || width != int(width) || width < gridLayoutMinWidth ||
                width > gridLayoutMaxWidth)
                return std::nullopt;
            c.width = int(width);
        }
        if (const QJsonValue s = o.value(QStringLiteral("gorunur")); !s.isUndefined()) {
            if (!s.isBool())
                return std::nullopt;
            c.shown = s.toBool() ? 1 : 0;
        }
        layout.columns.append(c);
    }
    return layout;
}
