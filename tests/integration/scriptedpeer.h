#pragma once

// A fake peer on loopback for transport tests: it accepts one connection on its own
// thread and plays a script (send these bytes, read a frame, stay silent, close).

#include <QByteArray>
#include <QThread>

#include <functional>

class QTcpSocket;

class ScriptedPeer
{
public:
    using Script = std::function<void(QTcpSocket &)>;

    // Listens on 127.0.0.1 at a free port and runs script on the first connection.
    explicit ScriptedPeer(Script script);
    ~ScriptedPeer(); // waits for the script to end (it ends when the client leaves)

    quint16 port() const { return m_port; }

    // Script steps.
    static QByteArray readFrame(QTcpSocket &socket);             // empty when the peer left
    static void sendFrame(QTcpSocket &socket, const QByteArray &payload);
    static void sendRaw(QTcpSocket &socket, const QByteArray &bytes);
    static void waitUntilClosed(QTcpSocket &socket);              // read until the peer leaves
    static void greet(QTcpSocket &socket);                        // the server's greeting

private:
    quint16 m_port = 0;
    QThread *m_thread = nullptr;
};
