/*
 * Builds and checks the client's trust in the server's TLS certificate. The fingerprint helpers
 * write, read back and parse the certificate's SHA-256 fingerprint into the 32 bytes that
 * ServerTrust pins. trustingSocket prepares a verifying socket whose sslErrors handler asks
 * acceptable whether the failed checks may be passed. A certificate that verifies raises no
 * errors, so callers still apply pinHolds after the handshake, and certificateRefusal phrases what
 * went wrong.
 */
#include "servertrust.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslSocket>

QString fingerprintLine(const QString &certificatePath, const QString &fingerprint)
{
    return QStringLiteral("trelvan-appserver TLS certificate %1, SHA-256 fingerprint %2")
        .arg(certificatePath, fingerprint);
}

QString printedFingerprint(const QString &log)
{
    static const QRegularExpression printed(QStringLiteral("SHA-256 fingerprint ([0-9A-F:]+)"));
    return printed.match(log).captured(1);
}

QString fingerprintText(const QSslCertificate &certificate)
{
    // The 32 digest bytes become 95 characters: 64 upper-case hex digits joined by 31 colons.
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

QByteArray parseFingerprint(const QString &text)
{
    QString hex = text;
    // Colons and blanks are removed before the length check, so "AB:CD…" and "ab cd…" both reduce
    // to 64 hex digits.
    hex.remove(u':').remove(u' ');
    if (hex.size() != 64)
        return {};
    for (const QChar c : hex)
        if (c.unicode() > 127 || !isxdigit(c.unicode()))
            return {};
    return QByteArray::fromHex(hex.toLatin1());
}

bool readAuthorities(const QString &caFile, QList<QSslCertificate> *authorities, QString *error)
{
    QFile file(caFile);
    *authorities = file.open(QIODevice::ReadOnly) ? QSslCertificate::fromData(file.readAll(), QSsl::Pem)
                                                  : QList<QSslCertificate>{};
    if (authorities->isEmpty() && error)
        *error = QStringLiteral("Cannot read certificates from %1").arg(caFile);
    return !authorities->isEmpty();
}

std::unique_ptr<QSslSocket> trustingSocket(const ServerTrust &trust, QString *error)
{
    auto socket = std::make_unique<QSslSocket>();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setProtocol(QSsl::TlsV1_2OrLater);
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!trust.caFile.isEmpty()) {
        QList<QSslCertificate> authorities;
        if (!readAuthorities(trust.caFile, &authorities, error))
            return nullptr;
        config.addCaCertificates(authorities);
    }
    socket->setSslConfiguration(config);
    QSslSocket *s = socket.get();
    // Ignoring the errors inside the handler lets the handshake finish; returning without ignoring
    // them leaves the handshake to fail. trust is captured by copy, so the caller's object need
    // not outlive the socket.
    QObject::connect(s, &QSslSocket::sslErrors, s, [s, trust](const QList<QSslError> &errors) {
        if (acceptable(trust, s->peerCertificate(), errors))
            s->ignoreSslErrors();
    });
    return socket;
}

bool pinHolds(const ServerTrust &trust, const QSslCertificate &peer)
{
    return trust.insecure || trust.fingerprint.isEmpty() ||
           peer.digest(QCryptographicHash::Sha256) == trust.fingerprint;
}

bool acceptable(const ServerTrust &trust, const QSslCertificate &peer, const QList<QSslError> &errors)
{
    if (trust.insecure)
        return true;
    // Without a pin, a failed verification is final, and so is a handshake with no peer
    // certificate.
    if (trust.fingerprint.isEmpty() || peer.isNull())
        return false;
    Q_UNUSED(errors); // the pin stands for every check the certificate fails
    return pinHolds(trust, peer);
}

QString certificateRefusal(const QString &host, const QSslSocket &socket)
{
    return certificateRefusal(host, socket.peerCertificate(), socket.sslHandshakeErrors());
}

QString certificateRefusal(const QString &host, const QSslCertificate &peer, const QList<QSslError> &errors)
{
    QStringList why;
    for (const QSslError &e : errors)
        why << e.errorString();
    if (why.isEmpty() && peer.isNull())
        return {};
    // No errors but a certificate means it verified and then failed pinHolds.
    if (why.isEmpty())
        why << QStringLiteral("it is not the pinned certificate (its SHA-256 is %1)").arg(fingerprintText(peer));
    return QStringLiteral("The certificate of %1 could not be verified: %2")
        .arg(host, why.join(QStringLiteral("; ")));
}
