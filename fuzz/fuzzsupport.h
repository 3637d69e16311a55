#pragma once

// Shared by the fuzz targets: the project's own errors are the expected way to refuse
// input; anything else that escapes, and any broken invariant, stops the run.

#include "errors.h"

#include <QByteArray>
#include <QtGlobal>

#include <sanitizer/allocator_interface.h>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

[[noreturn]] inline void finding(const char *why)
{
    std::fprintf(stderr, "FINDING: %s\n", why);
    std::fflush(stderr);
    std::abort();
}

inline void check(bool ok, const char *why)
{
    if (!ok)
        finding(why);
}

// Runs f: true when it completed, false when it refused the input with one of the
// project's errors. Anything else propagates and libFuzzer reports it.
template <class F>
bool accepted(F &&f)
{
    try {
        f();
        return true;
    } catch (const TrelvanError &) {
        return false;
    }
}

// Runs f, which works on what the decoders themselves produced: a refusal is a finding.
template <class F>
void mustSucceed(const char *why, F &&f)
{
    try {
        f();
    } catch (const TrelvanError &e) {
        std::fprintf(stderr, "refused: %s\n", e.what());
        finding(why);
    }
}

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Heap held at once while one input runs. A decoder that believes a count or length
// from the input before the bytes are there shows up here long before it runs out of
// memory on a real machine.
struct HeapPeak
{
    static inline long long live = 0;
    static inline long long peak = 0;
    static void onMalloc(const volatile void *, size_t size)
    {
        live += (long long)size;
        peak = live > peak ? live : peak;
    }
    static void onFree(const volatile void *p)
    {
        if (p)
            live -= (long long)__sanitizer_get_allocated_size(p);
    }
};

// Fails the input when it made the decoders hold more than perByte times its size plus a
// fixed allowance (a frame may reserve up to 1 MiB before its bytes arrive).
class HeapBudget
{
public:
    HeapBudget(size_t inputSize, long long perByte = 64, long long fixed = 8ll << 20)
        : m_start(HeapPeak::live), m_limit((long long)inputSize * perByte + fixed)
    {
        HeapPeak::peak = HeapPeak::live;
    }
    ~HeapBudget()
    {
        const long long used = HeapPeak::peak - m_start;
        if (used > m_limit) {
            std::fprintf(stderr, "held %lld bytes at once, allowed %lld\n", used, m_limit);
            finding("memory out of proportion to the input");
        }
    }

private:
    long long m_start;
    long long m_limit;
};

// Qt's warnings would flood the log at thousands of runs a second; fatals still abort.
inline void setUp()
{
    __sanitizer_install_malloc_and_free_hooks(HeapPeak::onMalloc, HeapPeak::onFree);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "qFatal: %s\n", qUtf8Printable(msg));
            std::abort();
        }
    });
}

} // namespace fuzz
