/*
 * Turns command-line text into wire values and turns results and method declarations into terminal
 * text. parseArgument picks a conversion by the parameter's declared WireKind and throws
 * ConversionError through bad() when the text does not fit. Record and JSON arguments may come
 * from a file through readJsonArgument. formatTable writes a DataTable either as one JSON object
 * of column descriptions and row arrays, or as padded text columns ending in a row count.
 * describeMethod builds the one-line signature that --list and usage errors print.
 */
#include "callformat.h"

#include "errors.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace {
// Text beginning with '@' names a file whose whole content, read as UTF-8, becomes the argument;
// any other text is returned as it is.
QString readJsonArgument(const QString &text)
{
    if (!text.startsWith(u'@'))
        return text;
    QFile file(text.mid(1));
    if (!file.open(QIODevice::ReadOnly))
        throw ConversionError(QStringLiteral("Cannot read %1: %2").arg(file.fileName(), file.errorString()));
    return QString::fromUtf8(file.readAll());
}

// Always throws, so each case that calls it needs no return after it; the message reads like
// 'carino: "x" is not a whole number'.
[[noreturn]] void bad(const ParamInfo &p, const QString &text, const char *expected)
{
    throw ConversionError(QStringLiteral("%1: \"%2\" is not %3")
                              .arg(QLatin1StringView(p.name), text, QLatin1StringView(expected)));
}
} // namespace

WireValue parseArgument(const ParamInfo &p, const QString &text)
{
    bool ok = false;
    switch (p.kind) {
    case WireKind::Integer: {
        // toInt fails outside the int range, so "3000000000" is refused here even though the value
        // is then stored as a qint64.
        const int v = text.toInt(&ok);
        if (!ok)
            bad(p, text, "a 32-bit whole number");
        return qint64(v);
    }
    case WireKind::Int64: {
        const qint64 v = text.toLongLong(&ok);
        if (!ok)
            bad(p, text, "a whole number");
        return v;
    }
    case WireKind::Double: {
        const double v = text.toDouble(&ok);
        if (!ok)
            bad(p, text, "a number (with a decimal point)");
        return v;
    }
    case WireKind::Boolean:
        // Only these four spellings count; "True" or "yes" reach bad().
        if (text == u"true" || text == u"1")
            return true;
        if (text == u"false" || text == u"0")
            return false;
        bad(p, text, "true or false");
    case WireKind::String: return text;
    case WireKind::Record: {
        const QString json = readJsonArgument(text);
        // The literal null, whitespace allowed around it, gives an empty WireValue before
        // normalizeRecordJson ever sees the text.
        if (json.trimmed() == u"null")
            return {};
        return normalizeRecordJson(p.recordType(), json);
    }
    case WireKind::JsonValue: {
        const QString json = readJsonArgument(text);
        if (json.trimmed() == u"null")
            return {};
        QJsonParseError error;
        // The brackets let a bare scalar such as 42 be checked as an array element. The parsed
        // document is thrown away, and the original text is what gets returned.
        QJsonDocument::fromJson(QByteArray("[") + json.toUtf8() + ']', &error);
        if (error.error != QJsonParseError::NoError)
            bad(p, text, "JSON");
        return json;
    }
    case WireKind::Callback:
        if (text != u"null")
            bad(p, text, "null (callbacks cannot be given here)");
        return {};
    // Kinds without a case here, such as a stream, end at the throw below.
    default: break;
    }
    throw ConversionError(QStringLiteral("%1 cannot be given on the command line").arg(QLatin1StringView(p.name)));
}

QString formatTable(const DataTable &table, bool json)
{
    if (json) {
        QJsonArray columns, rows;
        for (int c = 0; c < table.columnCount(); ++c) {
            const ColumnDef &def = table.columnDef(c);
            // Each column is described as [name, type name, size].
            columns.append(QJsonArray{def.name, fieldTypeName(def.type), def.size});
        }
        for (int r = 0; r < table.rowCount(); ++r) {
            QJsonArray row;
            for (int c = 0; c < table.columnCount(); ++c) {
                if (table.isNull(r, c)) {
                    row.append(QJsonValue::Null);
                    continue;
                }
                const FieldType type = table.columnDef(c).type;
                if (type == FieldType::Integer || type == FieldType::LargeInt)
                    row.append(table.toInt(r, c));
                else if (type == FieldType::Boolean)
                    row.append(table.toBool(r, c));
                else if (isTextType(type))
                    row.append(table.toString(r, c));
                else if (type == FieldType::Blob)
                    row.append(QString::fromLatin1(table.bytes(r, c).toBase64()));
                else
                    row.append(table.toDouble(r, c));
            }
            rows.append(row);
        }
        return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("columns"), columns},
                                                           {QStringLiteral("rows"), rows}})
                                     .toJson(QJsonDocument::Indented));
    }

    // All cells, header included, are collected first so that each column's width is known before
    // any line is written.
    std::vector<qsizetype> widths;
    QList<QStringList> lines;
    QStringList header;
    for (int c = 0; c < table.columnCount(); ++c)
        header << table.columnDef(c).name;
    lines << header;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.columnCount(); ++c)
            cells << (table.isNull(r, c) ? QStringLiteral("NULL") : table.toString(r, c).replace(u'\n', u' '));
        lines << cells;
    }
    // Each width is the longest cell in its column. For example, a header "ad" with values "x" and
    // "uzun" gives a width of 4.
    widths.assign(size_t(table.columnCount()), 0);
    for (const QStringList &cells : lines)
        for (qsizetype c = 0; c < cells.size(); ++c)
            widths[size_t(c)] = qMax(widths[size_t(c)], cells[c].size());
    QString out;
    for (const QStringList &cells : lines) {
        QString line;
        for (qsizetype c = 0; c < cells.size(); ++c)
            line += (c ? QStringLiteral("  ") : QString()) + cells[c].leftJustified(widths[size_t(c)]);
        out += line.trimmed() + u'\n';
    }
    // The footer is printed even for an empty table, as "(0 rows)".
    out += QStringLiteral("(%1 rows)\n").arg(table.rowCount());
    return out;
}

QString describeMethod(const MethodInfo &method)
{
    QStringList params;
    for (const ParamInfo &p : method.params) {
        // A record-typed parameter shows only the second dot-separated field of its type name, so
        // "a.b" prints as "b".
        const QString kind = p.recordType ? p.recordType().section(u'.', 1) : wireKindName(p.kind);
        params << QStringLiteral("%1%2: %3").arg(p.out ? QStringLiteral("out ") : QString(), QLatin1StringView(p.name), kind);
    }
    QString text = QStringLiteral("%1(%2)").arg(QLatin1StringView(method.name), params.join(QStringLiteral(", ")));
    // The ": kind" suffix is added only when the method has a result.
    if (method.hasResult())
        text += QStringLiteral(": ") + (method.resultRecordType ? method.resultRecordType().section(u'.', 1)
                                                                : wireKindName(method.result));
    return text;
}
