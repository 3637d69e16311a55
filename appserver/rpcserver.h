#pragma once

// Accepts client connections and serves each on its own thread with blocking reads:
// greeting, then one reply per call frame. A malformed, truncated or oversized frame
// closes that connection only, and is logged. A connection whose first message registers
// a notification channel becomes that channel (notifications.h); admin requests
// (adminrequest.h) may come on any call connection.

#include "appserverconfig.h"

#include <QTcpServer>

#include <memory>

class NotificationHub;

class RpcServer : public QTcpServer
{
    Q_OBJECT
public:
    explicit RpcServer(AppServerConfig config, QObject *parent = nullptr);
    ~RpcServer() override;

    bool start(QString *error);
    const AppServerConfig &config() const { return m_config; }
    NotificationHub &notifications() const { return *m_hub; }

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    AppServerConfig m_config;
    std::shared_ptr<NotificationHub> m_hub; // shared with the connection threads
};

// Serves one connection until the peer leaves or sends something malformed. Blocking;
// runs on the calling thread.
void serveConnection(qintptr socketDescriptor, const AppServerConfig &config, NotificationHub &hub);
