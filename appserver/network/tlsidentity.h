#pragma once

// The certificate and key the server encrypts its ports with: the operator's own
// (--cert/--key, PEM), or one the server makes for itself on first start and keeps beside
// its database (server.crt, server.key readable by its own user only). Clients pin a
// self-made one by its SHA-256 fingerprint, which the server prints at start.

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

struct TlsIdentity
{
    QSslCertificate certificate;
    QList<QSslCertificate> chain; // intermediates after the certificate, if the file has them
    QSslKey key;
    QString certificatePath, keyPath;

    bool isNull() const { return certificate.isNull() || key.isNull(); }
    // "AB:CD:…", the SHA-256 of the certificate's DER form.
    QString fingerprint() const;
};

// Reads a PEM certificate (with any chain) and its PEM private key; null with *error set
// when either cannot be read or they do not belong together.
TlsIdentity loadTlsIdentity(const QString &certificatePath, const QString &keyPath, QString *error);

// The identity kept in folder, made there (a P-256 key, a certificate for ten years naming
// this host, localhost and the loopback addresses) when it is missing.
TlsIdentity loadOrCreateTlsIdentity(const QString &folder, QString *error);
