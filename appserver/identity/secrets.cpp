/*
 * Makes random tokens and compares secrets with libsodium.
 */
#include "secrets.h"

#include "errors.h"

#include <QByteArray>

#include <sodium.h>

QString randomSecret()
{
    if (sodium_init() < 0) // once; safe to repeat
        throw TrelvanError(QStringLiteral("libsodium cannot start"));
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    // 32 bytes encode to 43 base64url characters once the padding is dropped.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes)
                                   .toBase64(QByteArray::Base64UrlEncoding |
                                             QByteArray::OmitTrailingEquals));
}

bool sameSecret(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    // Strings of different byte lengths are unequal at once; only equal-length ones reach the
    // constant-time compare.
    return !x.isEmpty() && x.size() == y.size() &&
           sodium_memcmp(x.constData(), y.constData(), size_t(x.size())) == 0;
}
