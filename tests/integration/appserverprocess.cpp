#include "appserverprocess.h"

#include "tsqlconnection.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

AppServerProcess::~AppServerProcess()
{
    stop();
}

bool AppServerProcess::start(const QStringList &extraArgs)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
#ifdef Q_OS_UNIX
    if (m_openFileLimit > 0) {
        const rlim_t files = rlim_t(m_openFileLimit);
        m_process.setChildProcessModifier([files] {
            const rlimit limit{files, files};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
    }
#endif
    m_process.start(QStringLiteral(TRELVAN_APPSERVER_PATH),
                    QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                QStringLiteral("--web-port"), QStringLiteral("0"),
                                QStringLiteral("--db"), databasePath()} +
                        extraArgs);
    if (!m_process.waitForStarted(10000)) {
        m_error = m_process.errorString();
        return false;
    }
    static const QRegularExpression listening(QStringLiteral("listening on \\S+ port (\\d+)"));
    // The server prints its web address before the listening line.
    static const QRegularExpression web(QStringLiteral("web pages on http://\\S+:(\\d+)/"));
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (!m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            if (m_process.state() != QProcess::Running)
                break;
            continue;
        }
        m_output += QString::fromUtf8(m_process.readAll());
        const auto match = listening.match(m_output);
        if (match.hasMatch()) {
            m_port = quint16(match.captured(1).toUInt());
            m_webPort = quint16(web.match(m_output).captured(1).toUInt());
            return true;
        }
    }
    m_output += QString::fromUtf8(m_process.readAll());
    m_error = QStringLiteral("the server did not come up: ") + m_output;
    return false;
}

QString AppServerProcess::webUrl(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_webPort).arg(path);
}

QString AppServerProcess::log()
{
    m_output += QString::fromUtf8(m_process.readAll());
    return m_output;
}

void AppServerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

std::unique_ptr<TSQLConnection> AppServerProcess::connection() const
{
    auto connection = std::make_unique<TSQLConnection>();
    connection->SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    connection->SetParam(QStringLiteral("Port"), QString::number(m_port));
    return connection;
}
