#pragma once

// Accepts client connections and serves each on its own thread with blocking reads:
// greeting, then one reply per call frame. A malformed, truncated or oversized frame
// closes that connection only, and is logged. The limits of ServerLimits hold here: a
// connection over the total or per-address cap is closed at once (the newest goes, the
// ones being served stay), which also bounds the threads. A connection whose first message registers
// a notification channel becomes that channel (notifications.h); admin requests
// (adminrequest.h) may come on any call connection.

#include "appserverconfig.h"
#include "connectionslots.h"
#include "requestreader.h"
#include "sessiontokens.h"

#include <QSet>
#include <QTcpServer>

#include <memory>

class NotificationHub;
class NotificationRelay;

class RpcServer : public QTcpServer
{
    Q_OBJECT
public:
    explicit RpcServer(AppServerConfig config, QObject *parent = nullptr);
    ~RpcServer() override;

    bool start(QString *error);
    const AppServerConfig &config() const { return m_config; }
    NotificationHub &notifications() const { return *m_hub; }
    int openConnections() const { return m_slots ? m_slots->open() : 0; }

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void logRefusals();

    AppServerConfig m_config;
    // Shared with the connection threads, which may outlive a request to stop.
    std::shared_ptr<NotificationHub> m_hub;
    std::shared_ptr<BufferBudget> m_budget;
    std::shared_ptr<ConnectionSlots> m_slots;
    std::shared_ptr<SessionTokens> m_tokens;
    // Over a database several servers share, their notifications reach each other's clients.
    std::unique_ptr<NotificationRelay> m_relay;
    int m_refusedUnlogged = 0;
    QSet<QString> m_refusedPeers;
};

// Serves one connection until the peer leaves or sends something malformed. Blocking;
// runs on the calling thread.
void serveConnection(qintptr socketDescriptor, const AppServerConfig &config, NotificationHub &hub,
                     BufferBudget &budget, SessionTokens &tokens);

