#include "webtrust.h"

#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>

namespace {
QMutex guard;
ServerTrust current;
const char refusalProperty[] = "trelvanCertificateRefusal";
} // namespace

bool setWebTrust(const ServerTrust &trust, QString *error)
{
    QList<QSslCertificate> authorities;
    if (!trust.caFile.isEmpty() && !readAuthorities(trust.caFile, &authorities, error))
        return false;
    QMutexLocker lock(&guard);
    if (!authorities.isEmpty()) {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificates(authorities);
        QSslConfiguration::setDefaultConfiguration(config);
    }
    current = trust;
    return true;
}

ServerTrust webTrust()
{
    QMutexLocker lock(&guard);
    return current;
}

namespace {

template <class Trust>
void judgeReplies(QNetworkAccessManager &network, Trust trust)
{
    QObject::connect(&network, &QNetworkAccessManager::sslErrors, &network,
                     [trust](QNetworkReply *reply, const QList<QSslError> &errors) {
                         QSslCertificate peer = reply->sslConfiguration().peerCertificate();
                         if (peer.isNull() && !errors.isEmpty())
                             peer = errors.first().certificate();
                         if (acceptable(trust(), peer, errors))
                             reply->ignoreSslErrors(errors);
                         else
                             reply->setProperty(refusalProperty,
                                                certificateRefusal(reply->url().host(), peer, errors));
                     });
}

} // namespace

void trustWebReplies(QNetworkAccessManager &network)
{
    judgeReplies(network, webTrust);
}

void trustWebReplies(QNetworkAccessManager &network, const ServerTrust &trust)
{
    judgeReplies(network, [trust] { return trust; });
}

QString certificateRefusal(const QNetworkReply &reply)
{
    return reply.property(refusalProperty).toString();
}
