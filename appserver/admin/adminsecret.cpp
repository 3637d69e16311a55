/*
 * Keeps the administrator's secret in admin.secret in the state folder. readAdminSecret reads an
 * existing file, and loadOrCreateAdminSecret creates the file with a new random secret when it is
 * missing. Each failure returns an empty string with *error set.
 */
#include "adminsecret.h"

#include "errors.h"
#include "secrets.h"

#include <QFile>
#include <QDir>

QString adminSecretPath(const QString &stateFolder)
{
    return QDir(stateFolder).absoluteFilePath(QStringLiteral("admin.secret"));
}

QString readAdminSecret(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the admin secret %1: %2").arg(path, file.errorString());
        return {};
    }
    // At most 256 bytes are read and trimmed, which drops the newline written at creation;
    // anything under 32 characters is refused.
    const QString secret = QString::fromLatin1(file.read(256)).trimmed();
    if (secret.size() < 32)
        *error = QStringLiteral("the admin secret %1 is too short").arg(path);
    return secret.size() < 32 ? QString() : secret;
}

QString loadOrCreateAdminSecret(const QString &stateFolder, QString *error)
{
    const QString path = adminSecretPath(stateFolder);
    if (QFile::exists(path))
        return readAdminSecret(path, error);
    QByteArray secret;
    try {
        // The secret is made before the file is opened, so a failure here leaves no empty file
        // behind.
        secret = randomSecret().toLatin1();
    } catch (const TrelvanError &e) {
        *error = e.message();
        return {};
    }
    // Made owner-only before anything is in it; a server starting beside this one at the
    // same moment may have made it first, and then its secret is the one.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
        if (QFile::exists(path))
            return readAdminSecret(path, error);
        *error = QStringLiteral("cannot create the admin secret %1: %2").arg(path, file.errorString());
        return {};
    }
    // A short write or failed flush removes the partial file, so the next start creates it afresh
    // instead of reading a truncated secret.
    if (file.write(secret + '\n') != secret.size() + 1 || !file.flush()) {
        *error = QStringLiteral("cannot write the admin secret %1: %2").arg(path, file.errorString());
        file.remove();
        return {};
    }
    return QString::fromLatin1(secret);
}
