#pragma once

#include "tlsidentity.h"
#include "trelvanversion.h"

#include <QString>

#include <memory>

// How much the remote-method port gives one peer and all of them together. Requests are
// small (the client uploads nothing), so a request frame is capped far below a reply's.
struct ServerLimits
{
    int maxConnections = 0; // 0: worked out from the open-file limit at start
    int maxConnectionsPerAddress = 64; // a dealer's office behind one address runs several
    int greetingMs = 10 * 1000;
    int idleMs = 30 * 60 * 1000; // a client may stay quiet this long between calls
    // Once a request has started it must be whole within base + size / minimum rate.
    int requestBaseMs = 10 * 1000;
    int requestMinBytesPerSecond = 16 * 1024;
    quint32 maxRequestBytes = 1024 * 1024;
    quint32 maxPreLoginRequestBytes = 16 * 1024; // the greeting, the lookup and the login
    qint64 bufferBudgetBytes = 64 * 1024 * 1024; // partial requests of all connections
};

// What the server was started with.
struct AppServerConfig
{
    QString listenAddress = QStringLiteral("127.0.0.1");
    quint16 port = 9090;
    quint16 webPort = 8080;
    QString databasePath; // a SQLite file or a postgresql:// address (database.h)
    QString stateFolder;  // the admin secret and the certificate
    int clientVersion = trelvanMajorVersion; // the client version the server requires
    int notifyAnswerMs = 10000; // how long a notification channel has to answer
    ServerLimits limits;
    QString adminSecret; // what admin requests must carry
    // The identity the remote-method port is encrypted with; null serves plain text.
    std::shared_ptr<const TlsIdentity> tls;
};

// Sets one limit from "name=value" (names as limitNames() lists them); returns why it
// cannot, or an empty text.
QString applyLimit(ServerLimits &limits, const QString &entry);
QString limitNames();
