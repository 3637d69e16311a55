// The stock list's own work on a search answer: the copy of the rows into the table with
// the drawn price column (on the search's worker), compared with decoding the same rows
// from the wire, and the text of the price cell for every row (what painting a screen of
// rows costs per row).
//
//   bench_catalogue [--reps N]

#include "benchutil.h"
#include "cborcursor.h"
#include "stocktable.h"
#include "stokkolonlari.h"
#include "wirevalue.h"

#include <QCborStreamWriter>
#include <QLocale>

#include <cstdio>
#include <optional>

using namespace bench;

int main(int argc, char **argv)
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const int reps = repsFromArgs(argc, argv, 15);
    const DataTable stok = makeStockTable();

    QByteArray cbor;
    {
        QCborStreamWriter writer(&cbor);
        writeTable(writer, stok, false);
    }
    std::optional<DataTable> kept;
    const auto decode = timeRuns(reps, [&] {
        CborCursor cursor(cbor);
        kept = readTable(cursor);
    });
    kept.reset();
    const auto copy = timeRuns(reps, [&] { kept = FiyatBilgisiIle(stok); });
    int chars = 0;
    const auto texts = timeRuns(reps, [&] {
        for (int r = 0; r < stok.rowCount(); ++r)
            chars += int(FiyatBilgisiMetni(stok, r).size());
    });

    std::printf("rows: %d, columns: %d\n", stok.rowCount(), stok.columnCount());
    std::printf("decode from the wire:            %8.1f ms (median of %d)\n", median(decode) * 1e3,
                reps);
    std::printf("copy with the price column:      %8.1f ms (%.2f x the decode)\n",
                median(copy) * 1e3, median(copy) / median(decode));
    std::printf("price cell text, per row:        %8.2f us\n",
                median(texts) * 1e6 / stok.rowCount());
    return chars > 0 ? 0 : 1;
}
