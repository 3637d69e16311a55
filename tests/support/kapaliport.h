#pragma once

// A loopback port nothing listens on: taken from the system and let go at once, so a
// connection to it is refused straight away.

#include <QTcpServer>

inline quint16 KapaliPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}
