#pragma once

// The demo data's random numbers: SplitMix64 with our own range arithmetic, so the same
// seed gives the same numbers on every compiler and standard library (the distributions
// of <random> are not specified bit for bit).

#include <QtGlobal>

#include <cmath>
#include <string_view>

class DemoRandom
{
public:
    // One stream per topic, so a change in one topic leaves the others' data alone.
    DemoRandom(quint32 seed, std::string_view topic)
    {
        quint64 h = 1469598103934665603ull; // FNV-1a of the topic
        for (const char c : topic)
            h = (h ^ quint8(c)) * 1099511628211ull;
        m_state = h ^ (quint64(seed) * 0x9E3779B97F4A7C15ull);
        next();
    }

    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // 0 <= result < n; n > 0.
    int below(int n) { return int(((next() >> 32) * quint64(n)) >> 32); }
    // lo <= result <= hi.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // 0 <= result < 1.
    double unit() { return double(next() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return unit() < p; }

    template <typename C> const auto &pick(const C &items)
    {
        return items[below(int(std::size(items)))];
    }

    // Leans towards the start: the low indices of a list come up far more often, like
    // the best sellers of a catalogue.
    int skewed(int n, double power = 2.5) { return qMin(n - 1, int(std::pow(unit(), power) * n)); }

private:
    quint64 m_state;
};
