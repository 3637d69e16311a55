#include "tsqlconnection.h"

#include "errors.h"
#include "frame.h"
#include "loginmessage.h"
#include "rpcmessage.h"

#include <QTcpSocket>

TSQLConnection::TSQLConnection()
{
    m_params = {
        {QStringLiteral("DriverName"), QStringLiteral("DataSnap")},
        {QStringLiteral("HostName"), QString()},
        {QStringLiteral("Port"), QStringLiteral("9090")},
        {QStringLiteral("CommunicationProtocol"), QStringLiteral("tcp/ip")},
        {QStringLiteral("DatasnapContext"), QStringLiteral("datasnap/")},
        {QStringLiteral("Filters"), QStringLiteral("{}")},
        {QStringLiteral("DSProxyPort"), QStringLiteral("8090")},
    };
}

TSQLConnection::~TSQLConnection() = default;

void TSQLConnection::SetTimeouts(int connectMs, int replyMs)
{
    m_connectMs = connectMs;
    m_replyMs = replyMs;
}

bool TSQLConnection::Connected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void TSQLConnection::Open()
{
    if (Connected())
        return;
    Close();
    if (Param(QStringLiteral("DriverName")) != u"DataSnap" ||
        Param(QStringLiteral("CommunicationProtocol")).compare(u"tcp/ip", Qt::CaseInsensitive) != 0)
        throw ConnectionError(QStringLiteral("Unsupported driver or protocol: %1 over %2")
                                  .arg(Param(QStringLiteral("DriverName")),
                                       Param(QStringLiteral("CommunicationProtocol"))));
    const QString host = Param(QStringLiteral("HostName"));
    bool ok = false;
    const uint port = Param(QStringLiteral("Port")).toUInt(&ok);
    if (host.isEmpty() || !ok || port == 0 || port > 65535)
        throw ConnectionError(QStringLiteral("No server address to connect to (%1:%2)")
                                  .arg(host, Param(QStringLiteral("Port"))));

    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(host, quint16(port));
    if (!socket->waitForConnected(m_connectMs))
        throw ConnectionError(QStringLiteral("Cannot connect to %1:%2: %3")
                                  .arg(host)
                                  .arg(port)
                                  .arg(socket->errorString()));
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    try {
        frame::write(*socket, rpc::encodeHello(m_token), m_connectMs);
        rpc::checkHello(frame::read(*socket, m_connectMs));
    } catch (const TrelvanError &e) {
        throw ConnectionError(QStringLiteral("Cannot connect to %1:%2: %3").arg(host).arg(port).arg(e.message()));
    }
    m_socket = std::move(socket);
}

void TSQLConnection::Close()
{
    if (m_socket) {
        m_socket->abort();
        m_socket.reset();
    }
}

std::unique_ptr<TSQLConnection> TSQLConnection::Clone() const
{
    auto copy = std::make_unique<TSQLConnection>();
    copy->m_params = m_params;
    copy->m_token = m_token;
    copy->m_connectMs = m_connectMs;
    copy->m_replyMs = m_replyMs;
    return copy;
}

QByteArray TSQLConnection::Exchange(QByteArrayView request)
{
    if (!Connected())
        throw ConnectionError(QStringLiteral("The connection is not open"));
    try {
        frame::write(*m_socket, request, m_replyMs);
        return frame::read(*m_socket, m_replyMs);
    } catch (...) {
        Close(); // a half-read reply would poison the next call
        throw;
    }
}

void TSQLConnection::Logout()
{
    if (m_token.isEmpty())
        return;
    auto leaving = Clone();
    leaving->SetTimeouts(qMin(m_connectMs, 2000), 2000);
    try {
        leaving->Open();
        leaving->Exchange(login::encodeLogout(m_token));
    } catch (const TrelvanError &) {
        // it ends after its idle time
    }
    m_token.clear();
}
