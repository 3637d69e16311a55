#pragma once

// Small helpers shared by the benchmarks: repeated timing and heap figures.

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <malloc.h>

namespace bench {

// Median of the samples; the machine is shared, so a mean would chase outliers.
inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p / 100.0 * double(v.size() - 1) + 0.5));
    return v[i];
}

// Runs fn reps times and returns the wall-clock seconds of each run.
template <class Fn>
std::vector<double> timeRuns(int reps, Fn &&fn)
{
    std::vector<double> seconds;
    seconds.reserve(size_t(reps));
    for (int i = 0; i < reps; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        seconds.push_back(double(t.nsecsElapsed()) / 1e9);
    }
    return seconds;
}

// Bytes the allocator has handed out: small-chunk arena plus mmapped blocks (glibc).
inline size_t heapInUse()
{
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

// "--reps N" on the command line, else the default.
inline int repsFromArgs(int argc, char **argv, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--reps") == 0)
            return std::max(1, std::atoi(argv[i + 1]));
    return fallback;
}

// The value after "name" on the command line, else the fallback.
inline QString argValue(int argc, char **argv, const char *name, const QString &fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    return fallback;
}

// The server's arguments for "--no-tls" on a benchmark's command line: its figures without
// the encryption, to compare.
inline QStringList serverTlsArgs(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--no-tls") == 0)
            return {QStringLiteral("--no-tls")};
    return {};
}

inline double mb(double bytes) // 10^6 bytes, as in MB/s
{
    return bytes / 1e6;
}

} // namespace bench
