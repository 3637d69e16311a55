#pragma once

// trelvan-appserver started by a benchmark on a free loopback port over a database, with
// its log read as it goes.

#include "errors.h"
#include "loginmessage.h"
#include "servertrust.h"
#include "tsqlconnection.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <cstdio>
#include <optional>

namespace bench {

// trelvan-appserver on a free loopback port over the database; its log is read as it goes.
class ServerProcess
{
public:
    bool start(const QString &db, const QStringList &extraArgs = {})
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(TRELVAN_APPSERVER_PATH),
                        QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                    QStringLiteral("--web-port"), QStringLiteral("0"),
                                    QStringLiteral("--db"), db, QStringLiteral("--register"),
                                    QStringLiteral("BENCH-BAYI=BAYI"), QStringLiteral("--register"),
                                    QStringLiteral("BENCH-TEMSILCI=TEMSILCI")} +
                            extraArgs);
        static const QRegularExpression listening(QStringLiteral("listening on \\S+ port (\\d+)"));
        while (m_process.waitForReadyRead(60000)) {
            m_log += QString::fromUtf8(m_process.readAll());
            if (const auto m = listening.match(m_log); m.hasMatch()) {
                port = quint16(m.captured(1).toUInt());
                fingerprint = printedFingerprint(m_log);
                return true;
            }
        }
        std::fprintf(stderr, "the server did not start:\n%s\n", qPrintable(m_log));
        return false;
    }
    ~ServerProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    // The server's time for the next logged call of method, in seconds.
    std::optional<double> nextLoggedCall(const QString &method)
    {
        const QRegularExpression line(QStringLiteral(" %1 ([0-9.]+) ms ok").arg(method));
        for (;;) {
            if (const auto m = line.match(m_log, m_read); m.hasMatch()) {
                m_read = m.capturedEnd();
                return m.captured(1).toDouble() / 1e3;
            }
            // An event loop may have read the output into the process's buffer already.
            if (const QByteArray more = m_process.readAll(); !more.isEmpty()) {
                m_log += QString::fromUtf8(more);
                continue;
            }
            if (!m_process.waitForReadyRead(10000))
                return std::nullopt;
            m_log += QString::fromUtf8(m_process.readAll());
        }
    }

    // Reads what the server has printed, waiting up to waitMs for it: while many calls run,
    // the server must never block on a full pipe for its log lines.
    void readLog(int waitMs)
    {
        if (m_process.waitForReadyRead(waitMs))
            m_log += QString::fromUtf8(m_process.readAll());
    }

    // Logs connection in as the demo dealer BAYI and sets its token; throws TrelvanError.
    void logIn(TSQLConnection &connection) const
    {
        logIn(connection, QStringLiteral("BAYI"), QStringLiteral("BAYI123"));
    }
    // As the demo user BAYI or TEMSILCI, with the password given.
    void logIn(TSQLConnection &connection, const QString &user, const QString &password) const
    {
        trust(connection);
        const login::Reply reply =
            connection.LogIn({QStringLiteral("BENCH-") + user, user, password});
        connection.Close();
        if (reply.refused != login::Refusal::None)
            throw RemoteError(QStringLiteral("the benchmark's login was refused: ") +
                              login::refusalText(reply.refused));
    }

    // An encrypted server (the default) is trusted by the fingerprint it printed.
    void trust(TSQLConnection &connection) const
    {
        if (fingerprint.isEmpty())
            return;
        connection.SetParam(QStringLiteral("Tls"), QStringLiteral("1"));
        connection.SetParam(QStringLiteral("ServerFingerprint"), fingerprint);
    }

    quint16 port = 0;
    QString fingerprint; // empty for a server started --no-tls
    QString log() const { return m_log; }

private:
    QProcess m_process;
    QString m_log;
    qsizetype m_read = 0;
};

} // namespace bench
