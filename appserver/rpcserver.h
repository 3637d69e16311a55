#pragma once

// Accepts client connections and serves each on its own thread with blocking reads:
// greeting, then one reply per call frame. A malformed, truncated or oversized frame
// closes that connection only, and is logged.

#include "appserverconfig.h"

#include <QTcpServer>

class RpcServer : public QTcpServer
{
    Q_OBJECT
public:
    explicit RpcServer(AppServerConfig config, QObject *parent = nullptr);
    ~RpcServer() override;

    bool start(QString *error);
    const AppServerConfig &config() const { return m_config; }

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    AppServerConfig m_config;
};

// Serves one connection until the peer leaves or sends something malformed. Blocking;
// runs on the calling thread.
void serveConnection(qintptr socketDescriptor, const AppServerConfig &config);
