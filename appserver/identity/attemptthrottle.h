#pragma once

// Slows the guessing of computer IDs and passwords. Each failed attempt (an unknown ID, a
// wrong password) counts against the ID tried and against the address it came from; past
// a few failures the answers to further attempts come later and later, and past more the
// attempts are refused outright ("throttled") until the key has been quiet for a while.
// Only a good login clears the ID's count, never the address's: one good ID does not
// license guessing others.

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class AttemptThrottle
{
public:
    struct Policy
    {
        int freeFailures = 5;       // answered at once
        int refuseAfter = 10;       // failures after which attempts are refused
        qint64 firstDelayMs = 100;  // doubled per failure past the free ones
        qint64 maxDelayMs = 1000;
        qint64 lockMs = 60 * 1000;  // how long refusing lasts after the latest failure
        qint64 forgetMs = 15 * 60 * 1000; // a quiet key starts again from nothing
    };
    AttemptThrottle();
    explicit AttemptThrottle(Policy policy) : m_policy(policy) {}

    struct Verdict
    {
        bool refused = false;
        qint64 retryAfterMs = 0; // when refused
        qint64 delayMs = 0;      // when allowed: how long to hold the answer back
    };
    // Before an attempt for id from address, at nowMs (a monotonic clock).
    Verdict check(const QString &id, const QString &address, qint64 nowMs);
    void failed(const QString &id, const QString &address, qint64 nowMs);
    void succeeded(const QString &id);

    // check() and failed() on the monotonic clock, counting the address by its group
    // (addressGroup()); admit() holds the calling thread for the delay the verdict asks.
    Verdict admit(const QString &id, const QString &address);
    void failedNow(const QString &id, const QString &address);

    // Attempts from one address group take turns: whoever holds a Turn has checked, tried
    // and counted before the next one checks, so guesses sent side by side cannot all pass
    // before the count rises. Other addresses go on meanwhile.
    class Turn
    {
    public:
        explicit Turn(std::shared_ptr<std::mutex> mutex) : m_mutex(std::move(mutex)), m_lock(*m_mutex) {}

    private:
        std::shared_ptr<std::mutex> m_mutex;
        std::unique_lock<std::mutex> m_lock;
    };
    Turn turnOf(const QString &address);

    // The server's one throttle for login lookups.
    static AttemptThrottle &logins();

private:
    struct Count
    {
        int failures = 0;
        qint64 lastMs = 0;
    };
    Count current(QHash<QString, Count> &counts, const QString &key, qint64 nowMs);
    Verdict verdictFor(const Count &count, qint64 nowMs) const;
    void prune(qint64 nowMs);

    const Policy m_policy;
    std::mutex m_mutex;
    QHash<QString, Count> m_byId;
    QHash<QString, Count> m_byAddress;
    QHash<QString, std::shared_ptr<std::mutex>> m_turns; // by address group
    qint64 m_lastPruneMs = 0;
};

// Runs lookup (true when the computer ID is known) under AttemptThrottle::logins(): throws
// RemoteError "throttled" when refused, holds the answer back when slowed, and counts
// the outcome.
bool throttledLookup(const QString &computerId, const QString &address,
                     const std::function<bool()> &lookup);
