#pragma once

// How the client trusts the application server it connects to. The connection is always
// encrypted; the server's certificate is accepted when it is the pinned one (its SHA-256
// fingerprint), or when it verifies, for the host name, against the system's authorities
// and a CA file the client was given. Nothing falls back to plain text.

#include <QByteArray>
#include <QSslCertificate>
#include <QSslError>
#include <QString>

#include <memory>

class QSslSocket;

struct ServerTrust
{
    QByteArray fingerprint; // 32 bytes, or empty
    QString caFile;         // PEM file of further authorities, or empty
    // Accepts any certificate: for tools pointed at a test server, never the client.
    bool insecure = false;
};

// The line the application server prints its certificate with at start, and the
// fingerprint read back from a log holding it (empty when it has none: a --no-tls server).
QString fingerprintLine(const QString &certificatePath, const QString &fingerprint);
QString printedFingerprint(const QString &log);

// "AB:CD:…" of the certificate's DER form.
QString fingerprintText(const QSslCertificate &certificate);
// A fingerprint as typed or printed ("AB:CD…", "abcd…", blanks allowed) as 32 bytes;
// empty when it is not that.
QByteArray parseFingerprint(const QString &text);

// The PEM certificates of caFile; false (and *error) when it holds none or cannot be read.
bool readAuthorities(const QString &caFile, QList<QSslCertificate> *authorities, QString *error);

// A socket set up to verify by trust; the caller connects it with connectToHostEncrypted.
// An unreadable CA file is said in *error.
std::unique_ptr<QSslSocket> trustingSocket(const ServerTrust &trust, QString *error);

// Whether peer is the pinned certificate, or nothing is pinned. A certificate that verifies
// must still pass this once encrypted.
bool pinHolds(const ServerTrust &trust, const QSslCertificate &peer);

// Whether the certificate errors of a handshake may be passed: never without a pin or
// insecure; with a pin, only when the peer's certificate is the pinned one.
bool acceptable(const ServerTrust &trust, const QSslCertificate &peer, const QList<QSslError> &errors);

// Why the server's certificate was refused, naming host; empty when the handshake failed
// for another reason (no connection, no TLS on the other side).
QString certificateRefusal(const QString &host, const QSslSocket &socket);
QString certificateRefusal(const QString &host, const QSslCertificate &peer, const QList<QSslError> &errors);
