#pragma once

// trelvan-appserver started by a benchmark on a free loopback port over a database, with
// its log read as it goes.

#include "errors.h"
#include "loginmessage.h"
#include "servertrust.h"
#include "tsqlconnection.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <optional>

namespace bench {

// trelvan-appserver on a free loopback port over the database. Its log goes to a file, not
// a pipe: a benchmark that makes thousands of calls without reading the log in between
// must never find the server blocked on a full pipe.
class ServerProcess
{
public:
    // Before start(): false serves a database of the distributor's own (no --demo, no demo
    // logins registered).
    bool demoWorld = true;

    bool start(const QString &db, const QStringList &extraArgs = {})
    {
        m_logFile.setFileName(m_dir.filePath(QStringLiteral("server.log")));
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(m_logFile.fileName());
        m_process.start(QStringLiteral(TRELVAN_APPSERVER_PATH),
                        QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                    QStringLiteral("--web-port"), QStringLiteral("0"),
                                    QStringLiteral("--db"), db} +
                            (demoWorld ? QStringList{QStringLiteral("--demo"), QStringLiteral("--register"),
                                                     QStringLiteral("BENCH-BAYI=BAYI"), QStringLiteral("--register"),
                                                     QStringLiteral("BENCH-TEMSILCI=TEMSILCI")}
                                       : QStringList()) +
                            extraArgs);
        static const QRegularExpression listening(QStringLiteral("listening on \\S+ port (\\d+)"));
        if (m_process.waitForStarted(10000)) {
            while (readMore(60000)) {
                if (const auto m = listening.match(m_log); m.hasMatch()) {
                    port = quint16(m.captured(1).toUInt());
                    fingerprint = printedFingerprint(m_log);
                    return true;
                }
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
            if (!readMore(10000))
                return std::nullopt;
        }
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
    // Everything the server has logged so far.
    QString log()
    {
        readMore(0);
        return m_log;
    }

private:
    // Adds the whole lines the server has written since the last look to m_log, waiting up
    // to waitMs for one; false when none came (or the server ended).
    bool readMore(int waitMs)
    {
        if (!m_logFile.isOpen() && !m_logFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return false;
        const QDeadlineTimer deadline(waitMs);
        for (;;) {
            m_partial += m_logFile.readAll();
            if (const qsizetype end = m_partial.lastIndexOf('\n'); end >= 0) {
                m_log += QString::fromUtf8(m_partial.first(end + 1));
                m_partial.remove(0, end + 1);
                return true;
            }
            if (deadline.hasExpired() || m_process.state() != QProcess::Running)
                return false;
            // A file has no wake-up; a benchmark reads its log after the call it timed.
            QThread::msleep(1);
        }
    }

    QTemporaryDir m_dir;
    QFile m_logFile;
    QProcess m_process;
    QByteArray m_partial; // written after the last whole line
    QString m_log;
    qsizetype m_read = 0;
};

} // namespace bench
