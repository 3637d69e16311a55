#pragma once

// The connection object: it holds the connection parameters and, once opened, one TCP
// connection to the application server that carries framed calls. A connection is opened,
// used and closed on one thread; background work uses its own Clone().

#include "loginmessage.h"
#include "servertrust.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

class QTcpSocket;

class TSQLConnection
{
public:
    // Set up as the client's connection: "DriverName" "DataSnap", "CommunicationProtocol"
    // "tcp/ip", "Port" "9090", "DatasnapContext" "datasnap/", "Filters" "{}", "DSProxyPort"
    // "8090"; "HostName" is set at start-up. "Tls" "1" encrypts the connection and verifies
    // the server by "ServerFingerprint" (pinned, as the server prints it) or the system's
    // authorities and "CaFile"; a server that fails is refused, never spoken to in plain.
    // "Codings" lists the reply compressions offered in the greeting, comma separated;
    // empty for plain replies; "auto" (the default) offers all this program reads except
    // to a server on a loopback address.
    TSQLConnection();
    ~TSQLConnection();
    TSQLConnection(const TSQLConnection &) = delete;
    TSQLConnection &operator=(const TSQLConnection &) = delete;

    QString Param(const QString &name) const { return m_params.value(name); }
    void SetParam(const QString &name, const QString &value) { m_params[name] = value; }
    const QMap<QString, QString> &Params() const { return m_params; }
    bool LoginPrompt() const { return false; }
    bool Encrypted() const { return Param(QStringLiteral("Tls")) == u"1"; }
    // From the parameters "ServerFingerprint", "CaFile" and "Insecure" ("1").
    ServerTrust Trust() const;

    // What the login gave this client: every connection opened after it greets the
    // server with the token. Clones share it, so a token renewed by one serves them all.
    // With the login it was given for, a token the server has ended (a restart, a long
    // idle spell) is replaced by logging in again when a connection next opens.
    void SetToken(const QString &token); // a token of its own, without a login to renew it
    void SetLogin(const login::Request &request, const QString &token);
    QString Token() const;
    // Sends the login on this connection, opening it when needed; when accepted, this
    // connection and its clones carry the token and renew it with this login. Throws
    // ConnectionError or ProtocolError as Exchange does, RemoteError for an error answer.
    login::Reply LogIn(const login::Request &request);
    // Ends the token on the server (the client is leaving), on a connection of its own
    // with short time limits; a server out of reach lets it lapse on its own.
    void Logout();

    // Time limits in milliseconds: connecting (per attempt) and waiting for a reply.
    void SetTimeouts(int connectMs, int replyMs);
    int ConnectTimeout() const { return m_connectMs; }
    int ReplyTimeout() const { return m_replyMs; }

    // Connects and exchanges the greeting; throws ConnectionError. Does nothing when open.
    void Open();
    void Close();
    bool Connected() const;

    // A new, closed connection with the same parameters and time limits.
    std::unique_ptr<TSQLConnection> Clone() const;

    // Sends one message and returns the answer's payload. Any failure closes the
    // connection and throws ConnectionError or ProtocolError.
    QByteArray Exchange(QByteArrayView request);

    // What the last exchange carried over the wire: frame bytes sent and received, the
    // size the reply would have had plain, and its coding (empty when it came plain).
    struct WireBytes
    {
        qint64 sent = 0;
        qint64 received = 0;
        qint64 plain = 0;
        QString coding;
    };
    const WireBytes &LastExchange() const { return m_lastExchange; }

private:
    struct Session
    {
        mutable std::mutex mutex;
        QString token;
        std::optional<login::Request> login;
    };
    // A socket that has exchanged the greeting with token; throws RemoteError when the
    // server refuses the greeting, ConnectionError for anything else.
    // *coding: the reply coding the server chose (empty: plain).
    std::unique_ptr<QTcpSocket> greeted(const QString &host, quint16 port, const QString &token,
                                        QString *coding);
    // The next reply on socket, inflated when it came in coding.
    QByteArray receive(QTcpSocket &socket, const QString &coding, int timeoutMs);
    QStringList offeredCodings() const;
    QString logInAgain(const QString &host, quint16 port);

    QMap<QString, QString> m_params;
    std::shared_ptr<Session> m_session = std::make_shared<Session>();
    std::unique_ptr<QTcpSocket> m_socket;
    QString m_coding; // what the server compresses m_socket's replies with
    WireBytes m_lastExchange;
    int m_connectMs = 5000;
    int m_replyMs = 60000;
};
