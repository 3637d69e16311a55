#pragma once

// The tokens a login hands out and who each one is. A token opens every further
// connection of its client; it ends when the client logs out or after 12 hours without use.
// Over SQLite the store is in memory (a restarted server asks for a new login); over
// PostgreSQL, which several servers may share, it is the database's table oturumlar, so a
// token from one server opens connections to all of them and outlives a restart.

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

struct Identity
{
    int user = 0;        // kullanicilar.sirano
    QString userName;
    int account = 0;     // the dealer's account (carino), 0 for none
    int type = 0;        // musteritipi
    int salesman = 0;    // saticino
    QString computerId;
};

class SessionTokens
{
public:
    static constexpr qint64 idleLimitMs = 12LL * 60 * 60 * 1000;
    // Logins of one user from one computer keep at most this many tokens (a client, its
    // tools, an office sharing one registration); a new one ends the least recently used,
    // so logging in again and again cannot grow the store.
    static constexpr int perLogin = 64;

    // sharedDatabase: the location of a database the tokens are kept in; empty: in memory.
    explicit SessionTokens(QString sharedDatabase = {});

    // These throw RemoteError when a shared store's database cannot be reached.
    QString issue(const Identity &identity, qint64 nowMs);
    // Who the token is, marking it used; nullopt for an unknown or expired token.
    std::optional<Identity> use(const QString &token, qint64 nowMs);
    void revoke(const QString &token);
    int count() const;

private:
    struct Entry
    {
        Identity identity;
        qint64 lastUsedMs = 0;
    };
    void dropExpired(qint64 nowMs);
    QString issueShared(const Identity &identity, qint64 nowMs);
    std::optional<Identity> useShared(const QString &token, qint64 nowMs);

    const QString m_shared;
    mutable std::mutex m_mutex;
    QHash<QString, Entry> m_tokens;
    qint64 m_lastSweepMs = 0;
};
