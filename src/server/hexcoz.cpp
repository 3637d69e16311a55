/*
 * Turns hexadecimal text into bytes, two characters per byte. hexDigit maps one character to its
 * value, or to -1 if it is not a hex digit. HexCoz throws ConversionError naming the pair that
 * holds the bad character.
 */
#include "hexcoz.h"

#include "errors.h"

namespace {
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}
} // namespace

QByteArray HexCoz(QStringView text)
{
    QByteArray bytes;
    bytes.reserve((text.size() + 1) / 2);
    // Steps by two characters. For "ABC" the pairs are "AB", giving 0xAB, and "C", giving 0x0C, so
    // an odd length yields a final one-digit byte.
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const QStringView pair = text.mid(i, 2);
        int value = 0;
        for (const QChar c : pair) {
            const int digit = hexDigit(c);
            if (digit < 0)
                throw ConversionError(
                    QStringLiteral("'%1' is not a valid hexadecimal value").arg(pair.toString()));
            value = value * 16 + digit;
        }
        bytes.append(char(value));
    }
    return bytes;
}
