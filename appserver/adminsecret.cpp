/*
 * Keeps the administrator secret in admin.secret beside the database. It reads an existing file,
 * or else creates an owner-only one holding 32 random bytes as unpadded base64url (43 characters).
 * sameSecret compares two secrets.
 */
#include "adminsecret.h"

#include <QFile>
#include <QFileInfo>

#include <sodium.h>

QString adminSecretPath(const QString &databasePath)
{
    return QFileInfo(databasePath).absolutePath() + QStringLiteral("/admin.secret");
}

QString readAdminSecret(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the admin secret %1: %2").arg(path, file.errorString());
        return {};
    }
    // At most 256 bytes are read, then trimmed; anything under 32 characters is refused.
    const QString secret = QString::fromLatin1(file.read(256)).trimmed();
    if (secret.size() < 32)
        *error = QStringLiteral("the admin secret %1 is too short").arg(path);
    return secret.size() < 32 ? QString() : secret;
}

QString loadOrCreateAdminSecret(const QString &databasePath, QString *error)
{
    const QString path = adminSecretPath(databasePath);
    if (QFile::exists(path))
        return readAdminSecret(path, error);
    if (sodium_init() < 0) {
        *error = QStringLiteral("libsodium cannot start");
        return {};
    }
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    const QByteArray secret = QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes)
                                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // Made owner-only before anything is in it; a server starting beside this one at the
    // same moment may have made it first, and then its secret is the one.
    QFile file(path);
    // NewOnly fails when the file already exists, so a racing server's file is read instead of
    // overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
        if (QFile::exists(path))
            return readAdminSecret(path, error);
        *error = QStringLiteral("cannot create the admin secret %1: %2").arg(path, file.errorString());
        return {};
    }
    // A failed write removes the half-written file so the next start creates a fresh one.
    if (file.write(secret + '\n') != secret.size() + 1 || !file.flush()) {
        *error = QStringLiteral("cannot write the admin secret %1: %2").arg(path, file.errorString());
        file.remove();
        return {};
    }
    return QString::fromLatin1(secret);
}

bool sameSecret(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    // Empty never matches, even against empty; sodium_memcmp takes the same time wherever the
    // bytes differ.
    return !x.isEmpty() && x.size() == y.size() &&
           sodium_memcmp(x.constData(), y.constData(), size_t(x.size())) == 0;
}
