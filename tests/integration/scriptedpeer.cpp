/*
 * The constructor starts the listener on its own thread and blocks on a semaphore until the port
 * is set, so port() is valid once it returns. The thread waits 30 s for one connection, runs the
 * script and closes the socket. The static steps each block for at most 30 s.
 */
#include "scriptedpeer.h"

#include "errors.h"
#include "frame.h"
#include "rpcmessage.h"

#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>

ScriptedPeer::ScriptedPeer(Script script)
{
    QSemaphore listening;
    m_thread = QThread::create([this, script = std::move(script), &listening] {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        listening.release();
        if (!server.waitForNewConnection(30000))
            return;
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        try {
            script(*socket);
        } catch (const TrelvanError &) {
            // the client went away mid-script
        }
        socket->close();
    });
    m_thread->start();
    listening.acquire();
}

ScriptedPeer::~ScriptedPeer()
{
    // Waits at most 60 s; a script still running after that is not stopped.
    m_thread->wait(60000);
    delete m_thread;
}

QByteArray ScriptedPeer::readFrame(QTcpSocket &socket)
{
    try {
        // A ConnectionError, such as a client that left or a timeout, becomes an empty frame.
        return frame::read(socket, 30000);
    } catch (const ConnectionError &) {
        return {};
    }
}

void ScriptedPeer::sendFrame(QTcpSocket &socket, const QByteArray &payload)
{
    sendRaw(socket, frame::encode(payload));
}

void ScriptedPeer::sendRaw(QTcpSocket &socket, const QByteArray &bytes)
{
    socket.write(bytes);
    // Keeps waiting until everything is written or a 30 s wait fails.
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(30000)) {
    }
}

void ScriptedPeer::waitUntilClosed(QTcpSocket &socket)
{
    while (socket.state() == QAbstractSocket::ConnectedState) {
        if (!socket.waitForReadyRead(30000) && socket.state() == QAbstractSocket::ConnectedState)
            return; // the client stays but says nothing more: nothing left to wait for
        socket.readAll();
    }
}

void ScriptedPeer::greet(QTcpSocket &socket)
{
    readFrame(socket);
    sendFrame(socket, rpc::encodeHello());
}
