#include "recordjson.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <limits>

namespace recordjson {

namespace {
void appendEscaped(QByteArray &out, QByteArrayView utf8)
{
    static const char hex[] = "0123456789abcdef";
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 0xf];
            } else {
                out += c;
            }
        }
    }
}
} // namespace

void appendString(QByteArray &out, QStringView text)
{
    out += '"';
    // A lone surrogate has no UTF-8 form; JSON carries it as an escape, so it reads back.
    qsizetype start = 0;
    // Valid pairs are stepped over whole and stay in the UTF-8 chunk; at a lone surrogate the text
    // since start is flushed first, so output keeps input order.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        appendEscaped(out, text.mid(start, i - start).toUtf8());
        out += "\\u" + QByteArray::number(c.unicode(), 16);
        start = i + 1;
    }
    appendEscaped(out, text.mid(start).toUtf8());
    out += '"';
}

void appendNumber(QByteArray &out, double value, QStringView field)
{
    if (!std::isfinite(value))
        throw ConversionError(QStringLiteral("%1 holds %2, which JSON cannot carry")
                                  .arg(field.toString(), QString::number(value)));
    // QString::number ignores the locale and gives the shortest text that reads back to the same
    // double, e.g. 0.1 as "0.1"; it is plain ASCII, so toLatin1 loses nothing.
    out += QString::number(value, 'g', QLocale::FloatingPointShortest).toLatin1();
}

QJsonValue parse(QByteArrayView json)
{
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(json.data(), json.size()), &error);
    if (error.error != QJsonParseError::NoError)
        throw ConversionError(QStringLiteral("Invalid record JSON at offset %1: %2")
                                  .arg(error.offset)
                                  .arg(error.errorString()));
    if (document.isArray())
        return document.array();
    return document.object();
}

void Reader::fail(const QString &why)
{
    throw ConversionError(QStringLiteral("Record conversion failed: ") + why);
}

QString Reader::kindName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nothing");
}

int Reader::idOf(const QJsonValue &value)
{
    // Id 0 is excluded because readRecord uses 0 to mean the object gave no id; 3.0 passes, while
    // 2.5, 0, -1, strings and anything above INT_MAX fail.
    const double d = value.toDouble(-1);
    if (!value.isDouble() || d < 1 || d > std::numeric_limits<int>::max() || std::trunc(d) != d)
        fail(QStringLiteral("object id must be a positive whole number"));
    return int(d);
}

void Reader::wrongKind(const QString &field, const QJsonValue &value, const char *expected)
{
    fail(QStringLiteral("%1 must be %2, found %3")
             .arg(field, QLatin1String(expected), kindName(value)));
}

void Reader::readValue(const QString &field, const QJsonValue &v, QString &out)
{
    if (!v.isString())
        wrongKind(field, v, "a string");
    out = v.toString();
}

void Reader::readValue(const QString &field, const QJsonValue &v, int &out)
{
    // All JSON numbers arrive as doubles, so 7.0 is accepted as 7 while 7.5, 3e9 and true are
    // refused before the int conversion.
    const double d = v.toDouble();
    if (!v.isDouble() || std::trunc(d) != d || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max())
        wrongKind(field, v, "a 32-bit whole number");
    out = int(d);
}

void Reader::readValue(const QString &field, const QJsonValue &v, bool &out)
{
    if (!v.isBool())
        wrongKind(field, v, "true or false");
    out = v.toBool();
}

void Reader::readValue(const QString &field, const QJsonValue &v, double &out)
{
    if (!v.isDouble())
        wrongKind(field, v, "a number");
    out = v.toDouble();
}

} // namespace recordjson
