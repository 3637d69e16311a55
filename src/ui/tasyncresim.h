#pragma once

// A picture control that fetches its picture over plain HTTP in the background: the stock
// detail dialog's product picture. Every failure keeps the picture it has (the placeholder).

#include <QImage>
#include <QPointer>
#include <QWidget>

class QNetworkAccessManager;
class QNetworkReply;

class TAsyncResim : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Url READ Url WRITE SetUrl)
public:
    explicit TAsyncResim(QWidget *owner = nullptr);
    ~TAsyncResim() override;

    QString Url() const { return FUrl; }
    // Same text: nothing. Empty: stored, nothing fetched. Otherwise a GET starts and this
    // returns at once; a transfer still running for the previous address is dropped.
    void SetUrl(const QString &url);

    void setPicture(const QImage &picture); // the placeholder, or any picture
    QImage picture() const { return m_picture; }

    // The decoder for a response's Content-Type: its first 6 characters removed, lower
    // case, then "png", "bmp", "jpeg" or "jpg"; empty for anything else.
    static QByteArray decoderFor(const QString &contentType);

signals:
    void pictureChanged(); // a fetched picture was decoded and shown
    void fetchEnded();     // a transfer ended, whatever became of it (for tests and waiting)

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void finished(QNetworkReply *reply);
    void decodeAndShow(const QString &contentType, const QByteArray &content);

    QString FUrl;
    QNetworkAccessManager *FHTTPClient;
    QPointer<QNetworkReply> FHTTPRequest;
    bool iptal = false;
    QImage m_picture;
};
