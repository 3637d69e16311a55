/*
 * Issues, checks and revokes login tokens, kept either in an in-memory hash guarded by a mutex or,
 * when a shared database name is given, in the oturumlar table on that database. Each store caps
 * tokens per user and computer at perLogin by dropping the least recently used ones, and forgets a
 * token idle for longer than idleLimitMs. The local hash is swept at most once a minute and the
 * shared table from issueShared at most once per touchEveryMs. The local store keys on the token
 * itself, the shared one on its SHA-256.
 */
#include "sessiontokens.h"

#include "database.h"
#include "secrets.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QList>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The table holds what the token hashes to: reading the database gives no login.
QString keyOf(const QString &token)
{
    // A hex SHA-256 digest, 64 characters, used as the row key.
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// A use is written back at most this often: the idle limit is hours.
constexpr qint64 touchEveryMs = 60 * 1000;

} // namespace

SessionTokens::SessionTokens(QString sharedDatabase) : m_shared(std::move(sharedDatabase)) {}

// The shared store ignores the monotonic nowMs passed in.
QString SessionTokens::issue(const Identity &identity, qint64 nowMs)
{
    // Servers on several machines share the store: it counts in wall-clock time.
    if (!m_shared.isEmpty())
        return issueShared(identity, QDateTime::currentMSecsSinceEpoch());
    const QString token = randomSecret();
    std::lock_guard lock(m_mutex);
    dropExpired(nowMs);
    QList<QHash<QString, Entry>::iterator> same;
    for (auto it = m_tokens.begin(); it != m_tokens.end(); ++it)
        if (it->identity.user == identity.user && it->identity.computerId == identity.computerId)
            same.append(it);
    // Dropping the least recently used token before the insert keeps the count at perLogin: with
    // perLogin 3 and three tokens, the oldest goes and the new one makes three again.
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
    if (!m_shared.isEmpty())
        return useShared(token, QDateTime::currentMSecsSinceEpoch());
    std::lock_guard lock(m_mutex);
    const auto it = m_tokens.find(token);
    if (it == m_tokens.end())
        return std::nullopt;
    // An idle token is erased by the first use that finds it expired, even before the next sweep.
    if (nowMs - it->lastUsedMs > idleLimitMs) {
        m_tokens.erase(it);
        return std::nullopt;
    }
    // Locally every use refreshes the time; the shared store writes it at most once per
    // touchEveryMs.
    it->lastUsedMs = nowMs;
    return it->identity;
}

void SessionTokens::revoke(const QString &token)
{
    if (!m_shared.isEmpty()) {
        database::withReconnect(m_shared, [&](QSqlDatabase db) {
            return database::query(db, QStringLiteral("DELETE FROM oturumlar WHERE anahtar = ?"), {keyOf(token)}).isActive();
        });
        return;
    }
    std::lock_guard lock(m_mutex);
    m_tokens.remove(token);
}

int SessionTokens::count() const
{
    if (!m_shared.isEmpty()) {
        return database::withReconnect(m_shared, [](QSqlDatabase db) {
            QSqlQuery q = database::query(db, QStringLiteral("SELECT COUNT(*) FROM oturumlar"));
            return q.next() ? q.value(0).toInt() : 0;
        });
    }
    std::lock_guard lock(m_mutex);
    return int(m_tokens.size());
}

void SessionTokens::dropExpired(qint64 nowMs)
{
    // Called only from issue, so sweeps happen at most once a minute and only when tokens are
    // issued.
    if (nowMs - m_lastSweepMs < 60 * 1000)
        return;
    m_lastSweepMs = nowMs;
    m_tokens.removeIf([nowMs](const auto &it) { return nowMs - it.value().lastUsedMs > idleLimitMs; });
}

QString SessionTokens::issueShared(const Identity &identity, qint64 nowMs)
{
    return database::withReconnect(m_shared, [&](QSqlDatabase db) {
        // Made again on a retry: the first may have been kept before the connection went.
        const QString token = randomSecret();
        {
            std::lock_guard lock(m_mutex);
            if (nowMs - m_lastSweepMs >= touchEveryMs) {
                m_lastSweepMs = nowMs;
                database::query(db, QStringLiteral("DELETE FROM oturumlar WHERE sonkullanim < ?"), {nowMs - idleLimitMs});
            }
        }
        // The least recently used beyond the cap of this user on this computer go.
        database::query(db,
                        QStringLiteral("DELETE FROM oturumlar WHERE kullanici = ? AND bilgisayarid = ? AND sonkullanim <= "
                                       "(SELECT sonkullanim FROM oturumlar WHERE kullanici = ? AND bilgisayarid = ? "
                                       "ORDER BY sonkullanim DESC LIMIT 1 OFFSET %1)").arg(perLogin - 1),
                        {identity.user, identity.computerId, identity.user, identity.computerId});
        // The DELETE above picks the perLogin-th most recent use time and removes that row and all
        // older ones. With perLogin 3 and uses at 50, 40, 30 and 20, it picks 30 and deletes 30
        // and 20, so this insert leaves three. With fewer rows the subquery yields nothing and
        // nothing is deleted. Only the token's hash is stored, with the identity beside it.
        database::query(db,
                        QStringLiteral("INSERT INTO oturumlar (anahtar, kullanici, kullaniciadi, carino, musteritipi, "
                                       "saticino, bilgisayarid, sonkullanim) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                        {keyOf(token), identity.user, identity.userName, identity.account, identity.type,
                         identity.salesman, identity.computerId, nowMs});
        return token;
    });
}

std::optional<Identity> SessionTokens::useShared(const QString &token, qint64 nowMs)
{
    const QString key = keyOf(token);
    return database::withReconnect(m_shared, [&](QSqlDatabase db) -> std::optional<Identity> {
        QSqlQuery q = database::query(db,
                                      QStringLiteral("SELECT kullanici, kullaniciadi, carino, musteritipi, saticino, "
                                                     "bilgisayarid, sonkullanim FROM oturumlar WHERE anahtar = ?"),
                                      {key});
        if (!q.next())
            return std::nullopt;
        Identity identity;
        identity.user = q.value(0).toInt();
        identity.userName = q.value(1).toString();
        identity.account = q.value(2).toInt();
        identity.type = q.value(3).toInt();
        identity.salesman = q.value(4).toInt();
        identity.computerId = q.value(5).toString();
        const qint64 lastUsedMs = q.value(6).toLongLong();
        // The result is finished before the DELETE or UPDATE that runs on the same connection.
        q.finish();
        if (nowMs - lastUsedMs > idleLimitMs) {
            database::query(db, QStringLiteral("DELETE FROM oturumlar WHERE anahtar = ?"), {key});
            return std::nullopt;
        }
        // Because the time is written back at most once per touchEveryMs, a busy token's stored
        // time can lag its last use by less than touchEveryMs.
        if (nowMs - lastUsedMs >= touchEveryMs)
            database::query(db, QStringLiteral("UPDATE oturumlar SET sonkullanim = ? WHERE anahtar = ?"), {nowMs, key});
        return identity;
    });
}
