/*
 * Serves fixed HTTP answers on loopback. The constructor wires each accepted socket to serve,
 * which gathers bytes until the blank line that ends the headers. It then takes the path from the
 * request line, counts it, emits requested, and writes the stored Answer or a 404 page. Sockets
 * are parented to the server and delete themselves on disconnect.
 */
#include "localhttpserver.h"

#include <QTcpSocket>

LocalHttpServer::LocalHttpServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // Drains every pending connection in one signal, because several can queue before the slot
        // runs.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

// Port 0 lets the system choose a free port; port() reads it back.
bool LocalHttpServer::listen() { return m_server.listen(QHostAddress::LocalHost, 0); }

QString LocalHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void LocalHttpServer::setAnswer(const QString &path, const Answer &answer)
{
    m_answers.insert(path, answer);
}

void LocalHttpServer::serve(QTcpSocket *socket)
{
    // Headers can arrive in pieces. The part read so far is kept as a property on the socket, so
    // each connection has its own buffer.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    const int end = request.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("request", request);
        return;
    }
    socket->setProperty("request", QByteArray());
    // For "GET /a?b HTTP/1.1" the split gives three parts and the path is "/a?b", query included.
    // A request line with no space gives an empty path. Any body after the headers is ignored.
    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = line.size() > 1 ? QString::fromLatin1(line.at(1)) : QString();
    m_counts[path] += 1;
    emit requested(path);

    const Answer answer = m_answers.value(
        path, Answer{404, "text/html", "<html><body>Bulunamadı</body></html>", false});
    // Only 200 gets the reason "OK"; every other status is sent as "Not Found".
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) +
                      (answer.status == 200 ? " OK" : " Not Found") + "\r\n";
    if (!answer.contentType.isEmpty())
        head += "Content-Type: " + answer.contentType + "\r\n";
    // Content-Length is always the full body size, so a stalled answer leaves the client waiting
    // for the rest. For example, a 10-byte body stalls after 5 bytes.
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(head);
    if (answer.stall) {
        socket->write(answer.body.left(answer.body.size() / 2));
        socket->flush();
        // The socket is left open and only counted.
        ++m_stalled;
        return;
    }
    socket->write(answer.body);
    socket->disconnectFromHost();
}
