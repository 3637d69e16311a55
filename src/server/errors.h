#pragma once

#include <QString>

#include <exception>

// Every failure of a remote call is one of these; each carries a text a user can read.
class TrelvanError : public std::exception
{
public:
    explicit TrelvanError(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8())
    {
    }
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The server's own exception text.
class RemoteError : public TrelvanError
{
    using TrelvanError::TrelvanError;
};

// Could not connect, the peer went away, or it did not answer in time.
class ConnectionError : public TrelvanError
{
    using TrelvanError::TrelvanError;
};

// A malformed, truncated or oversized frame or message.
class ProtocolError : public TrelvanError
{
    using TrelvanError::TrelvanError;
};

// A record or value that cannot be converted: unknown member, wrong kind, bad hex pair.
class ConversionError : public TrelvanError
{
    using TrelvanError::TrelvanError;
};
