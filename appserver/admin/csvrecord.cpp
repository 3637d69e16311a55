/*
 * Writes one semicolon-separated, CRLF-ended UTF-8 record. A cell is quoted only when it contains
 * a semicolon, a quote or a line break, and its own quotes are doubled. For example, a"b is
 * written as "a""b"; commas and tabs stay unquoted.
 */
#include "csvrecord.h"

QByteArray csvRecord(const QStringList &cells)
{
    QStringList quoted;
    quoted.reserve(cells.size());
    for (QString text : cells) {
        if (text.contains(u';') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r'))
            text = u'"' + text.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        quoted << text;
    }
    return (quoted.join(u';') + QStringLiteral("\r\n")).toUtf8();
}
