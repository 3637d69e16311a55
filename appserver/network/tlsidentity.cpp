/*
 * Produces the server's TLS identity from PEM files, and makes a self-signed P-256 certificate and
 * key with OpenSSL when a folder holds neither. loadOrCreateTlsIdentity checks that the two files
 * are both present or both absent. If both are absent it generates and writes them, then reads
 * them back through loadTlsIdentity, so a made identity goes through the same parsing and key
 * check as an operator's own. loadTlsIdentity parses with Qt and confirms with OpenSSL that the
 * key belongs to the first certificate. The anonymous-namespace helpers hold OpenSSL handles in
 * unique_ptr, so every early return frees them.
 */
#include "tlsidentity.h"

#include "servertrust.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <memory>

namespace {

// Lets unique_ptr free an OpenSSL object with its own free function, so each early return below
// releases whatever was already allocated.
template <class T, void (*Free)(T *)>
struct Deleter
{
    void operator()(T *p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

// Copies out the bytes written so far to a memory BIO; the QByteArray owns its copy, so it stays
// valid after the BIO is freed.
QByteArray bioBytes(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, size);
}

bool addExtension(X509 *x, int nid, const QByteArray &value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.constData());
    if (!ext)
        return false;
    const bool added = X509_add_ext(x, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return added;
}

// A self-signed certificate and its key, both PEM; empty on failure.
std::pair<QByteArray, QByteArray> makeSelfSigned()
{
    Key key(EVP_EC_gen("P-256"));
    Certificate x(X509_new());
    if (!key || !x)
        return {};
    // A random 128-bit serial; clearing the top bit of the first byte keeps the big-endian number
    // positive, since an X.509 serial must not be negative.
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1)
        return {};
    serial[0] &= 0x7f; // a positive number
    std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>> bn(BN_bin2bn(serial, sizeof serial, nullptr));
    const QByteArray host = QHostInfo::localHostName().toUtf8();
    // The alternative names always cover localhost and both loopback addresses. The host name is
    // added only when it is under 200 bytes and every character is a letter, digit, hyphen or dot,
    // so "build-01.lan" is added but "my_host" is not, though it still becomes the CN.
    QByteArray names = "DNS:localhost,IP:127.0.0.1,IP:::1";
    // A host name goes into the list only as a plain DNS label sequence.
    if (!host.isEmpty() && host.size() < 200 &&
        std::all_of(host.begin(), host.end(), [](char c) { return isalnum(uchar(c)) || c == '-' || c == '.'; }))
        names += ",DNS:" + host;
    X509_NAME *name = X509_get_subject_name(x.get());
    // The common name falls back to localhost and is cut to 64 bytes, the X.509 upper bound for a
    // CN.
    const QByteArray cn = host.isEmpty() ? QByteArray("localhost") : host.left(64);
    // One chain of steps in which any failure returns empty. Version value 2 means X.509 v3, which
    // extensions need. Validity starts an hour back, so a client whose clock is slightly behind
    // still accepts it, and ends 315,360,000 s later (ten 365-day years). The issuer is the
    // subject, and the key itself signs with SHA-256.
    if (!bn || !BN_to_ASN1_INTEGER(bn.get(), X509_get_serialNumber(x.get())) ||
        X509_set_version(x.get(), 2) != 1 ||
        !X509_gmtime_adj(X509_getm_notBefore(x.get()), -3600) ||
        !X509_gmtime_adj(X509_getm_notAfter(x.get()), 10L * 365 * 24 * 3600) ||
        X509_set_pubkey(x.get(), key.get()) != 1 ||
        X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char *>("Trelvan application server"), -1, -1, 0) != 1 ||
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char *>(cn.constData()), -1, -1, 0) != 1 ||
        X509_set_issuer_name(x.get(), name) != 1 ||
        !addExtension(x.get(), NID_subject_alt_name, names) ||
        !addExtension(x.get(), NID_ext_key_usage, "serverAuth") ||
        X509_sign(x.get(), key.get(), EVP_sha256()) == 0)
        return {};
    // Both are written as PEM into memory; the key has no cipher or passphrase, so only the file
    // permissions in writeNew protect it.
    Bio certificate(BIO_new(BIO_s_mem())), privateKey(BIO_new(BIO_s_mem()));
    if (!certificate || !privateKey || PEM_write_bio_X509(certificate.get(), x.get()) != 1 ||
        PEM_write_bio_PrivateKey(privateKey.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return {};
    return {bioBytes(certificate.get()), bioBytes(privateKey.get())};
}

// Parses both PEM blobs with OpenSSL and tells whether the private key matches the certificate's
// public key; a blob that fails to parse counts as a mismatch.
bool keyMatches(const QByteArray &certificatePem, const QByteArray &keyPem)
{
    Bio c(BIO_new_mem_buf(certificatePem.constData(), int(certificatePem.size())));
    Bio k(BIO_new_mem_buf(keyPem.constData(), int(keyPem.size())));
    if (!c || !k)
        return false;
    Certificate x(PEM_read_bio_X509(c.get(), nullptr, nullptr, nullptr));
    Key key(PEM_read_bio_PrivateKey(k.get(), nullptr, nullptr, nullptr));
    return x && key && X509_check_private_key(x.get(), key.get()) == 1;
}

// Writes a new file that only this user may read (the key) or anyone (the certificate).
bool writeNew(const QString &path, const QByteArray &bytes, bool secret, QString *error)
{
    QFile file(path);
    const QFile::Permissions mode = secret ? QFile::ReadOwner | QFile::WriteOwner
                                           : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    // NewOnly fails when the file exists, so an existing key or certificate is never overwritten,
    // and the permissions take effect as the file is created.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, mode)) {
        // Never remove what another start may have just made.
        *error = QStringLiteral("Cannot make %1: %2").arg(path, file.errorString());
        return false;
    }
    // After a short write or a failed flush, the file this call just created is removed, so no
    // truncated PEM is left for a later start to read.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        file.remove();
        return false;
    }
    return true;
}

} // namespace

QString TlsIdentity::fingerprint() const
{
    return fingerprintText(certificate);
}

TlsIdentity loadTlsIdentity(const QString &certificatePath, const QString &keyPath, QString *error)
{
    TlsIdentity identity;
    QFile certificateFile(certificatePath);
    if (!certificateFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read the certificate %1: %2").arg(certificatePath, certificateFile.errorString());
        return TlsIdentity();
    }
    // Every certificate in the file is parsed; the first is the server's own and the rest become
    // the chain.
    QList<QSslCertificate> certificates = QSslCertificate::fromData(certificateFile.readAll(), QSsl::Pem);
    if (certificates.isEmpty()) {
        *error = QStringLiteral("%1 holds no PEM certificate").arg(certificatePath);
        return TlsIdentity();
    }
    QFile keyFile(keyPath);
    if (!keyFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read the key %1: %2").arg(keyPath, keyFile.errorString());
        return TlsIdentity();
    }
    const QByteArray keyBytes = keyFile.readAll();
    QSslKey key;
    // QSslKey must be told the algorithm, so EC, RSA and DSA are tried in turn and the first that
    // parses wins; an encrypted key fails all three because no passphrase is given.
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Ec, QSsl::Rsa, QSsl::Dsa}) {
        key = QSslKey(keyBytes, algorithm, QSsl::Pem);
        if (!key.isNull())
            break;
    }
    if (key.isNull()) {
        *error = QStringLiteral("%1 holds no readable PEM private key (an encrypted key is not supported)").arg(keyPath);
        return TlsIdentity();
    }
    // Qt's parse does not tie the key to the certificate, so OpenSSL checks the first
    // certificate's PEM against the raw key bytes.
    if (!keyMatches(certificates.first().toPem(), keyBytes)) {
        *error = QStringLiteral("The key %1 does not belong to the certificate %2").arg(keyPath, certificatePath);
        return TlsIdentity();
    }
    // takeFirst leaves only the intermediates in certificates, which then become the chain.
    identity.certificate = certificates.takeFirst();
    identity.chain = certificates;
    identity.key = key;
    identity.certificatePath = certificatePath;
    identity.keyPath = keyPath;
    return identity;
}

TlsIdentity loadOrCreateTlsIdentity(const QString &folder, QString *error)
{
    const QString certificatePath = QDir(folder).filePath(QStringLiteral("server.crt"));
    const QString keyPath = QDir(folder).filePath(QStringLiteral("server.key"));
    // A folder with exactly one of the two files is refused rather than repaired, so an existing
    // key or certificate is never replaced.
    if (QFile::exists(certificatePath) != QFile::exists(keyPath)) {
        *error = QStringLiteral("Only one of %1 and %2 is there; remove it to have a new pair made")
                     .arg(certificatePath, keyPath);
        return TlsIdentity();
    }
    if (!QFile::exists(certificatePath)) {
        if (!QDir().mkpath(folder)) {
            *error = QStringLiteral("Cannot make the folder %1").arg(folder);
            return TlsIdentity();
        }
        const auto [certificate, key] = makeSelfSigned();
        if (certificate.isEmpty()) {
            *error = QStringLiteral("Cannot make a certificate (OpenSSL)");
            return TlsIdentity();
        }
        // The key first: a certificate without its key is never left behind alone.
        if (!writeNew(keyPath, key, true, error))
            return TlsIdentity();
        // If the certificate cannot be written, the key just made is removed, so the next start
        // finds neither file and makes a new pair.
        if (!writeNew(certificatePath, certificate, false, error)) {
            QFile::remove(keyPath);
            return TlsIdentity();
        }
    }
    // Newly made files are read back from disk, so the returned identity is exactly what later
    // starts will load.
    return loadTlsIdentity(certificatePath, keyPath, error);
}
