#include "tasyncresim.h"

#include "webtrust.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>

TAsyncResim::TAsyncResim(QWidget *owner)
    : QWidget(owner), FHTTPClient(new QNetworkAccessManager(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    trustWebReplies(*FHTTPClient);
}

TAsyncResim::~TAsyncResim()
{
    // Whatever is still on its way is dropped; nothing reaches this control any more.
    iptal = true;
    if (FHTTPRequest) {
        disconnect(FHTTPRequest, nullptr, this, nullptr);
        FHTTPRequest->abort();
    }
}

void TAsyncResim::SetUrl(const QString &url)
{
    if (url == FUrl)
        return;
    FUrl = url;
    if (FHTTPRequest) {
        // A late answer for the old address must not replace the new one's picture.
        disconnect(FHTTPRequest, nullptr, this, nullptr);
        FHTTPRequest->abort();
        FHTTPRequest->deleteLater();
    }
    if (url.isEmpty())
        return;
    QNetworkReply *reply = FHTTPClient->get(QNetworkRequest(QUrl(url)));
    FHTTPRequest = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (iptal)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void TAsyncResim::finished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (FHTTPRequest == reply)
        FHTTPRequest = nullptr;
    const QByteArray content = reply->readAll();
    if (const QString refusal = certificateRefusal(*reply); !refusal.isEmpty())
        qWarning().noquote() << refusal; // the picture stays empty, as for a server without it
    if (content.isEmpty() || iptal) {
        emit fetchEnded();
        return;
    }
    const QString contentType = QString::fromLatin1(reply->rawHeader("Content-Type"));
    // Decoding happens after this notification has returned, as its own event.
    QMetaObject::invokeMethod(
        this, [this, contentType, content] { decodeAndShow(contentType, content); }, Qt::QueuedConnection);
}

QByteArray TAsyncResim::decoderFor(const QString &contentType)
{
    const QString kind = contentType.mid(6).toLower();
    if (kind == u"png")
        return "PNG";
    if (kind == u"bmp")
        return "BMP";
    if (kind == u"jpeg" || kind == u"jpg")
        return "JPEG";
    return {};
}

void TAsyncResim::decodeAndShow(const QString &contentType, const QByteArray &content)
{
    const QByteArray decoder = decoderFor(contentType);
    QImage decoded;
    // A picture that does not decode is no news: the control keeps what it shows.
    if (!decoder.isEmpty() && decoded.loadFromData(content, decoder.constData())) {
        m_picture = decoded;
        update();
        emit pictureChanged();
    }
    emit fetchEnded();
}

void TAsyncResim::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void TAsyncResim::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QSize size = m_picture.size();
    size.scale(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(rect().center());
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_picture);
}
