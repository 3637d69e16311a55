/*
 * Counts failed login attempts per computer ID and per address group in two hashes behind one
 * mutex, turns a count into a verdict (refused, or allowed after a delay), and makes attempts from
 * one address group take turns through shared per-group mutexes. A caller takes a Turn, calls
 * admit() before the attempt and failedNow() or succeeded() after it, all while holding the Turn;
 * throttledLookup() and the login answer follow that order. Times are monotonic milliseconds.
 */
#include "attemptthrottle.h"

#include "connectionslots.h"
#include "errors.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

AttemptThrottle::AttemptThrottle() : AttemptThrottle(Policy{}) {}

AttemptThrottle::Count AttemptThrottle::current(QHash<QString, Count> &counts, const QString &key,
                                                qint64 nowMs)
{
    const auto it = counts.constFind(key);
    // A count quiet for longer than forgetMs reads as zero, so the next failure starts it again
    // from one.
    if (it == counts.cend() || nowMs - it->lastMs > m_policy.forgetMs)
        return {};
    return *it;
}

AttemptThrottle::Verdict AttemptThrottle::verdictFor(const Count &count, qint64 nowMs) const
{
    Verdict v;
    if (count.failures >= m_policy.refuseAfter) {
        const qint64 until = count.lastMs + m_policy.lockMs;
        if (nowMs < until) {
            v.refused = true;
            v.retryAfterMs = until - nowMs;
            return v;
        }
    }
    // With the default policy, failures 0 to 4 get no delay; 5 gets 100 ms, 6 gets 200, 7 gets
    // 400, 8 gets 800 and 9 gets 1600 capped to 1000. The shift is capped at 20 so a large count
    // cannot shift past qint64's width.
    const int over = count.failures - m_policy.freeFailures;
    if (over >= 0)
        v.delayMs = std::min(m_policy.maxDelayMs, m_policy.firstDelayMs << std::min(over, 20));
    return v;
}

AttemptThrottle::Verdict AttemptThrottle::check(const QString &id, const QString &address,
                                                qint64 nowMs)
{
    std::lock_guard lock(m_mutex);
    const Verdict byId = verdictFor(current(m_byId, id, nowMs), nowMs);
    const Verdict byAddress = verdictFor(current(m_byAddress, address, nowMs), nowMs);
    Verdict v;
    v.refused = byId.refused || byAddress.refused;
    v.retryAfterMs = std::max(byId.retryAfterMs, byAddress.retryAfterMs);
    // A refusal carries no delay; otherwise the slower of the two keys sets it.
    v.delayMs = v.refused ? 0 : std::max(byId.delayMs, byAddress.delayMs);
    return v;
}

void AttemptThrottle::failed(const QString &id, const QString &address, qint64 nowMs)
{
    std::lock_guard lock(m_mutex);
    prune(nowMs);
    // Each failure counts against both the ID and the address, each starting from its current,
    // possibly reset, count.
    for (auto [counts, key] : {std::pair{&m_byId, &id}, std::pair{&m_byAddress, &address}}) {
        Count count = current(*counts, *key, nowMs);
        ++count.failures;
        count.lastMs = nowMs;
        counts->insert(*key, count);
    }
}

void AttemptThrottle::succeeded(const QString &id)
{
    std::lock_guard lock(m_mutex);
    m_byId.remove(id);
}

void AttemptThrottle::prune(qint64 nowMs)
{
    // Guessed IDs are endless; their counts must not be.
    if (nowMs - m_lastPruneMs < m_policy.forgetMs / 4)
        return;
    m_lastPruneMs = nowMs;
    for (QHash<QString, Count> *counts : {&m_byId, &m_byAddress})
        counts->removeIf([&](const auto &it) { return nowMs - it.value().lastMs > m_policy.forgetMs; });
    // A turn mutex held only by this hash has no Turn outstanding and nobody waiting on it, so it
    // can be dropped.
    m_turns.removeIf([](const auto &it) { return it.value().use_count() == 1; }); // nobody waits
}

AttemptThrottle &AttemptThrottle::logins()
{
    static AttemptThrottle throttle;
    return throttle;
}

AttemptThrottle::Turn AttemptThrottle::turnOf(const QString &address)
{
    std::shared_ptr<std::mutex> mutex;
    {
        std::lock_guard lock(m_mutex);
        std::shared_ptr<std::mutex> &slot = m_turns[addressGroup(address)];
        if (!slot)
            slot = std::make_shared<std::mutex>();
        mutex = slot;
    }
    // The Turn locks only after m_mutex is released, so waiting for this group's turn never blocks
    // other groups' checks and counts.
    return Turn(std::move(mutex));
}

AttemptThrottle::Verdict AttemptThrottle::admit(const QString &id, const QString &address)
{
    const Verdict verdict = check(id, addressGroup(address), QDeadlineTimer::current().deadline());
    // Holding this connection's own thread: a guesser waits, nobody else does.
    if (!verdict.refused && verdict.delayMs > 0)
        QThread::msleep(ulong(verdict.delayMs));
    return verdict;
}

void AttemptThrottle::failedNow(const QString &id, const QString &address)
{
    failed(id, addressGroup(address), QDeadlineTimer::current().deadline());
}

bool throttledLookup(const QString &computerId, const QString &address,
                     const std::function<bool()> &lookup)
{
    AttemptThrottle &throttle = AttemptThrottle::logins();
    const AttemptThrottle::Turn turn = throttle.turnOf(address);
    const AttemptThrottle::Verdict verdict = throttle.admit(computerId, address);
    // The wait is rounded up to whole seconds: 1500 ms reads as 2 s, 1000 ms as 1 s.
    if (verdict.refused)
        throw RemoteError(QStringLiteral("throttled: too many attempts with unknown computer IDs; "
                                         "try again in %1 s")
                              .arg((verdict.retryAfterMs + 999) / 1000));
    // A lookup that finds the ID clears nothing: only a good login does, so looking a known
    // ID up between password guesses does not reset their count.
    const bool found = lookup();
    if (!found)
        throttle.failedNow(computerId, address);
    return found;
}
