// Wire and memory cost of a large table: CBOR encode/decode throughput, the encoded size,
// and what the decoded table keeps in memory compared with its encoding.
//
//   bench_table [--reps N]

#include "benchutil.h"
#include "cborcursor.h"
#include "stocktable.h"
#include "wirevalue.h"

#include <QCborStreamWriter>

#include <cstdio>
#include <optional>

using namespace bench;

namespace {

// Writes the whole table into a fresh byte array. indefiniteRows is passed straight to writeTable:
// main uses true for the "result set" form and false for the "data packet" form.
QByteArray encode(const DataTable &table, bool indefiniteRows)
{
    QByteArray out;
    QCborStreamWriter writer(&out);
    writeTable(writer, table, indefiniteRows);
    return out;
}

DataTable decode(const QByteArray &cbor)
{
    CborCursor cursor(cbor);
    return readTable(cursor);
}

// Decodes reps times; each result is freed outside the timed part.
std::vector<double> timeDecode(const QByteArray &cbor, int reps)
{
    std::vector<double> seconds;
    std::optional<DataTable> kept;
    for (int i = 0; i < reps; ++i) {
        // The reset comes before t.start(), so freeing the previous run's table stays out of the
        // timed part. The last table goes when kept leaves scope on return.
        kept.reset();
        QElapsedTimer t;
        t.start();
        kept.emplace(decode(cbor));
        seconds.push_back(double(t.nsecsElapsed()) / 1e9);
    }
    return seconds;
}

void printRate(const char *what, const std::vector<double> &seconds, double bytes)
{
    const double s = median(seconds);
    // Prints the median in ms and the throughput from it: 10,000,000 bytes with a 0.05 s median is
    // mb(1e7) / 0.05 = 200 MB/s. Percentiles 0 and 100 are the fastest and the slowest run.
    std::printf("  %-38s %9.1f ms  %8.1f MB/s  (min %.1f ms, max %.1f ms)\n", what, s * 1e3,
                mb(bytes) / s, percentile(seconds, 0) * 1e3, percentile(seconds, 100) * 1e3);
}

} // namespace

int main(int argc, char **argv)
{
    const int reps = repsFromArgs(argc, argv, 9);

    QElapsedTimer buildTimer;
    buildTimer.start();
    const DataTable table = makeStockTable();
    const double buildMs = double(buildTimer.nsecsElapsed()) / 1e6;

    const QByteArray packet = encode(table, false);
    const QByteArray resultSet = encode(table, true);
    // Both encodings must decode back to a table equal to the original before anything is timed. A
    // mismatch exits with 1 and prints no figures.
    if (!(decode(packet) == table) || !(decode(resultSet) == table)) {
        std::fprintf(stderr, "bench_table: the decoded table differs from the original\n");
        return 1;
    }

    const auto encodeSeconds = timeRuns(reps, [&] {
        const QByteArray out = encode(table, false);
        // Each timed encode must match the reference size, so every run's output is used and
        // checked; any difference aborts.
        if (out.size() != packet.size())
            std::abort();
    });
    const auto decodeSeconds = timeDecode(packet, reps);
    const auto decodeSetSeconds = timeDecode(resultSet, reps);

    // What the decoded table keeps: its own count, and the allocator's view of it.
    const size_t heapBefore = heapInUse();
    // Decoded on its own, so the two heap readings bracket just this one table. The earlier
    // reading already includes packet and resultSet.
    std::optional<DataTable> decoded(decode(packet));
    const size_t heapAfter = heapInUse();
    // squeeze() may shrink what decoding allocated, and the third heap reading shows the effect.
    // usage is the table's own count, taken afterwards.
    decoded->squeeze();
    const size_t heapSqueezed = heapInUse();
    const size_t usage = decoded->memoryUsage();
    const double cborBytes = double(packet.size());

    std::printf("bench_table: %d rows x %d columns, median of %d runs\n", table.rowCount(),
                table.columnCount(), reps);
    std::printf("  %-38s %9.1f ms\n", "building the table", buildMs);
    std::printf("  %-38s %12lld bytes (%.2f MB, %.0f bytes/row)\n", "CBOR size (data packet)",
                (long long)packet.size(), mb(cborBytes), cborBytes / table.rowCount());
    std::printf("  %-38s %12lld bytes\n", "CBOR size (result set, indefinite)",
                (long long)resultSet.size());
    printRate("encode (writeTable)", encodeSeconds, cborBytes);
    printRate("decode (readTable, data packet)", decodeSeconds, cborBytes);
    printRate("decode (readTable, result set)", decodeSetSeconds, double(resultSet.size()));
    std::printf("  %-38s %12zu bytes  = %.3f x CBOR\n", "memoryUsage() after squeeze()", usage,
                double(usage) / cborBytes);
    std::printf("  %-38s %12zu bytes  = %.3f x CBOR\n", "heap growth over decoding (mallinfo2)",
                heapAfter - heapBefore, double(heapAfter - heapBefore) / cborBytes);
    std::printf("  %-38s %12zu bytes\n", "heap growth after a second squeeze()",
                heapSqueezed - heapBefore);
    // The target is checked against memoryUsage(), not the heap figures. For example, 15,000,000
    // bytes over 10,000,000 bytes of CBOR is 1.5, which still counts as met.
    std::printf("  target memory <= 1.5 x CBOR: %s\n", double(usage) / cborBytes <= 1.5 ? "met" : "MISSED");
    return 0;
}
