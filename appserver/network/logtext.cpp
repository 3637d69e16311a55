/*
 * Copies a peer's text for one log line, escaping invisible and line-breaking characters and
 * cutting it at maxChars.
 */
#include "logtext.h"

QString logSafe(const QString &text, qsizetype maxChars)
{
    QString out;
    out.reserve(qMin(text.size(), maxChars) + 8);
    for (const QChar c : text) {
        // The cut counts output characters, so each six-character escape uses up the limit faster.
        if (out.size() >= maxChars) {
            out += QStringLiteral("…");
            break;
        }
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}
