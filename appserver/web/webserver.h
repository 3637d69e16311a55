#pragma once

// The server's web side, on its own port and threads, encrypted with the remote-method
// port's identity when it has one (cpp-httplib's pool; each connection
// has its own database connection, closed when the connection ends):
//   resimgoster.ashx?id=N    a stock's picture, Content-Type from its bytes
//   formmailgonder.aspx      the request form (GET) and its stored post (POST)
//   adres                    the caller's address as plain text
//   exe/TrelvanOtoSetup.exe  the setup program

#include "appserverconfig.h"

#include <QString>

#include <memory>
#include <thread>

namespace httplib {
class Server;
}

class WebServer
{
public:
    // setupFile: the file served as the setup program; empty serves a short generated one.
    WebServer(AppServerConfig config, QString setupFile);
    ~WebServer(); // stops and waits for the threads
    WebServer(const WebServer &) = delete;
    WebServer &operator=(const WebServer &) = delete;

    // Binds config.webPort (0: a free one) on config.listenAddress and starts serving.
    bool start(QString *error);
    void stop();
    quint16 port() const { return m_port; }
    // "https://address:port/" (http without TLS), once started.
    QString root() const;

private:
    void addRoutes();

    AppServerConfig m_config;
    QString m_setupFile;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    quint16 m_port = 0;
};
