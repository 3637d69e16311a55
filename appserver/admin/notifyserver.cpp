/*
 * Sends one notify request to a running server: the admin secret is read, a TSQLConnection is
 * given the host, the port and, with TLS, the certificate to expect. The connection is then opened
 * and the single reply is decoded into the counts.
 */
#include "notifyserver.h"

#include "adminsecret.h"
#include "commandline.h"
#include "servertrust.h"
#include "tsqlconnection.h"

#include <QDir>
#include <QFile>
#include <QSslCertificate>

namespace admin {

NotifyResult notifyServer(const NotifyTarget &target, const QString &message)
{
    QString error;
    const QString secret = readAdminSecret(
        target.secretFile.isEmpty() ? adminSecretPath(target.stateFolder) : target.secretFile, &error);
    // An empty secret means it could not be read, and readAdminSecret's error text becomes the
    // UsageError.
    if (secret.isEmpty())
        throw UsageError(error);
    TSQLConnection connection;
    connection.SetParam(QStringLiteral("HostName"), target.host);
    connection.SetParam(QStringLiteral("Port"), QString::number(target.port));
    if (target.tls) {
        QString fingerprint = target.fingerprint;
        // The operator runs this beside the server: its own certificate is the one to expect.
        if (fingerprint.isEmpty() && target.caFile.isEmpty()) {
            QFile own(QDir(target.stateFolder).filePath(QStringLiteral("server.crt")));
            if (own.open(QIODevice::ReadOnly))
                fingerprint = fingerprintText(QSslCertificate(own.readAll(), QSsl::Pem));
        }
        connection.SetParam(QStringLiteral("Tls"), QStringLiteral("1"));
        connection.SetParam(QStringLiteral("ServerFingerprint"), fingerprint);
        connection.SetParam(QStringLiteral("CaFile"), target.caFile);
    }
    connection.Open();
    return decodeNotifyReply(connection.Exchange(encodeNotify(message, secret)));
}

} // namespace admin
