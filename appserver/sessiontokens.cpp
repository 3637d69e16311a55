/*
 * Keeps login tokens in one map shared under a mutex, each token tied to an identity and the time
 * it was last used. issue makes a new token, and use returns a token's identity and refreshes its
 * time. Both drop a token once it has been idle past idleLimitMs.
 */
#include "sessiontokens.h"

#include "secrets.h"

#include <QList>

#include <algorithm>

QString SessionTokens::issue(const Identity &identity, qint64 nowMs)
{
    const QString token = randomSecret();
    std::lock_guard lock(m_mutex);
    dropExpired(nowMs);
    QList<QHash<QString, Entry>::iterator> same;
    for (auto it = m_tokens.begin(); it != m_tokens.end(); ++it)
        if (it->identity.user == identity.user && it->identity.computerId == identity.computerId)
            same.append(it);
    // With perLogin tokens already held by this user on this computer, the least recently used one
    // is erased, so the count stays at perLogin after the insert.
    if (same.size() >= perLogin) {
        const auto oldest = *std::min_element(same.cbegin(), same.cend(), [](auto a, auto b) {
            return a->lastUsedMs < b->lastUsedMs;
        });
        m_tokens.erase(oldest);
    }
    m_tokens.insert(token, {identity, nowMs});
    return token;
}

std::optional<Identity> SessionTokens::use(const QString &token, qint64 nowMs)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_tokens.find(token);
    if (it == m_tokens.end())
        return std::nullopt;
    if (nowMs - it->lastUsedMs > idleLimitMs) {
        m_tokens.erase(it);
        return std::nullopt;
    }
    it->lastUsedMs = nowMs;
    return it->identity;
}

void SessionTokens::revoke(const QString &token)
{
    std::lock_guard lock(m_mutex);
    m_tokens.remove(token);
}

int SessionTokens::count() const
{
    std::lock_guard lock(m_mutex);
    return int(m_tokens.size());
}

void SessionTokens::dropExpired(qint64 nowMs)
{
    // Sweeps at most once every 60 seconds.
    if (nowMs - m_lastSweepMs < 60 * 1000)
        return;
    m_lastSweepMs = nowMs;
    m_tokens.removeIf([nowMs](const auto &it) { return nowMs - it.value().lastUsedMs > idleLimitMs; });
}
