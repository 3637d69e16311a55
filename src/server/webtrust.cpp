/*
 * Keeps one process-wide trust setting behind a mutex and attaches handlers to network managers
 * that judge each TLS reply against it. setWebTrust rebuilds the default SSL configuration from
 * the snapshot taken on its first call plus the CA file's authorities, then stores the pin with
 * its hosts. trustWebReplies connects two handlers: one on verification errors, which ignores them
 * only for a pinned host and an acceptable peer, and one after encryption, which aborts a verified
 * certificate that fails the pin. A refusal reason is left on the reply as a dynamic property,
 * which certificateRefusal reads back.
 */
#include "webtrust.h"

#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>

#include <optional>

namespace {

struct WebTrust
{
    ServerTrust trust;
    QStringList hosts; // empty: the pin is for every host
};

QMutex guard;
WebTrust current;
std::optional<QSslConfiguration> before; // the process's configuration before any CA file
// The dynamic property name that refuse writes and certificateRefusal reads; on a reply never
// refused the property is unset, so its string is empty.
const char refusalProperty[] = "trelvanCertificateRefusal";

// Hosts compare case-insensitively; an empty list makes every host pinned.
bool pinIsFor(const WebTrust &web, const QString &host)
{
    return web.hosts.isEmpty() || web.hosts.contains(host, Qt::CaseInsensitive);
}

void refuse(QNetworkReply *reply, const QString &why)
{
    reply->setProperty(refusalProperty, why);
}

// trust is a callable asked anew on each event, so the process-wide overload sees a setWebTrust
// made after the handlers were connected, while the per-manager overload always returns its own
// copy.
template <class Trust>
void judgeReplies(QNetworkAccessManager &network, Trust trust)
{
    QObject::connect(&network, &QNetworkAccessManager::sslErrors, &network,
                     [trust](QNetworkReply *reply, const QList<QSslError> &errors) {
                         // Only the certificate the peer proved it holds: an error may name
                         // any certificate of the chain it sent.
                         const QSslCertificate peer = reply->sslConfiguration().peerCertificate();
                         const WebTrust web = trust();
                         // On a host the pin is not for, errors are never ignored, so such a host
                         // passes only when its certificate verifies.
                         const bool pinned = pinIsFor(web, reply->url().host());
                         if (!peer.isNull() && pinned && acceptable(web.trust, peer, errors))
                             reply->ignoreSslErrors(errors);
                         else
                             refuse(reply, certificateRefusal(reply->url().host(), peer, errors));
                     });
    // A certificate that verifies must still be the pinned one on the server's hosts.
    QObject::connect(&network, &QNetworkAccessManager::encrypted, &network,
                     [trust](QNetworkReply *reply) {
                         const WebTrust web = trust();
                         const QSslCertificate peer = reply->sslConfiguration().peerCertificate();
                         if (pinIsFor(web, reply->url().host()) && !pinHolds(web.trust, peer)) {
                             refuse(reply, certificateRefusal(reply->url().host(), peer, {}));
                             // The reason is stored before the abort so it is already on the reply
                             // when the reply finishes.
                             reply->abort();
                         }
                     });
}

} // namespace

bool setWebTrust(const ServerTrust &trust, const QStringList &serverHosts, QString *error)
{
    QList<QSslCertificate> authorities;
    // Read before taking the lock; a failed read returns with the current configuration and trust
    // left as they were.
    if (!trust.caFile.isEmpty() && !readAuthorities(trust.caFile, &authorities, error))
        return false;
    QMutexLocker lock(&guard);
    // The snapshot is taken once, so each call starts from the configuration as it was before any
    // CA file, and a second file replaces the first instead of adding to it.
    if (!before)
        before = QSslConfiguration::defaultConfiguration();
    QSslConfiguration config = *before;
    config.addCaCertificates(authorities);
    QSslConfiguration::setDefaultConfiguration(config);
    current = {trust, serverHosts};
    return true;
}

ServerTrust webTrust()
{
    QMutexLocker lock(&guard);
    return current.trust;
}

void trustWebReplies(QNetworkAccessManager &network)
{
    judgeReplies(network, [] {
        QMutexLocker lock(&guard);
        return current;
    });
}

void trustWebReplies(QNetworkAccessManager &network, const ServerTrust &trust)
{
    judgeReplies(network, [trust] { return WebTrust{trust, {}}; });
}

QString certificateRefusal(const QNetworkReply &reply)
{
    return reply.property(refusalProperty).toString();
}
