#pragma once

#include <QString>

// What the server was started with.
struct AppServerConfig
{
    QString listenAddress = QStringLiteral("127.0.0.1");
    quint16 port = 9090;
    quint16 webPort = 8080;
    QString databasePath;
    int clientVersion = 8; // the client version the server requires
    int notifyAnswerMs = 10000; // how long a notification channel has to answer
};
