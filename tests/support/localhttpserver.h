#pragma once

// A small HTTP/1.1 server on loopback for tests of the web parts: fixed answers by path,
// a count of requests, and answers that stall half-way to test transfers cut off.

#include <QHash>
#include <QObject>
#include <QTcpServer>

class LocalHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Answer
    {
        int status = 200;
        QByteArray contentType; // no header when empty
        QByteArray body;
        bool stall = false;     // send the headers and half the body, then wait
    };

    explicit LocalHttpServer(QObject *parent = nullptr);
    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString &path) const;

    void setAnswer(const QString &path, const Answer &answer);
    int requests(const QString &path) const { return m_counts.value(path); }
    int stalledConnections() const { return m_stalled; }

signals:
    void requested(const QString &path);

private:
    void serve(class QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QString, int> m_counts;
    int m_stalled = 0;
};
