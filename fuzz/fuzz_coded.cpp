// Compressed reply frames as the client inflates them.
// Input: the first byte chooses the mode, the rest is the payload.
//   bit 7 clear: the payload is a wrapped reply from a peer; bits 0 and 1 say which
//                codings the client accepts (zstd, deflate). It must be refused with a
//                ProtocolError or inflate to at most the cap, within a heap of the cap.
//   bit 7 set:   the payload is a plain reply; coded with zstd (bit 0 clear) or deflate and
//                wrapped, it must inflate back to exactly itself.

#include "fuzzsupport.h"

#include "replycoding.h"


namespace {

// Small enough for thousands of runs a second; the code path is the 256 MiB one's.
constexpr quint32 cap = 16u << 20;

QByteArray wrapped(coding::Coding c, const QByteArray &plain)
{
    return coding::wrapCoded(c, quint64(plain.size()), coding::compress(plain, c, coding::levelOf(c)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const QByteArray payload = fuzz::bytesOf(data + 1, size - 1);
    if (mode & 0x80) {
        const coding::Coding c = mode & 1 ? coding::Coding::Deflate : coding::Coding::Zstd;
        fuzz::mustSucceed("a reply this program coded did not inflate", [&] {
            fuzz::check(coding::unwrap(wrapped(c, payload), coding::supported(), cap) == payload,
                        "a coded reply inflated to other bytes");
        });
        return 0;
    }
    QStringList accepted;
    if (mode & 1)
        accepted << coding::name(coding::Coding::Zstd);
    if (mode & 2)
        accepted << coding::name(coding::Coding::Deflate);
    // The output may reach the cap, and grows by doubling: never much past it.
    const fuzz::HeapBudget budget(size, 64, 3ll * cap);
    QByteArray plain;
    if (fuzz::accepted([&] { plain = coding::unwrap(payload, accepted, cap); }))
        fuzz::check(plain.size() <= qsizetype(cap), "a reply inflated past the cap");
    return 0;
}
