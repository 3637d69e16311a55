// Tables (result sets and data packets) decoded into DataTable.
// Input: one CBOR table map {"columns": [...], "rows": [...]}. A table that is accepted
// must be whole: every cell readable through every accessor the views use, and written
// out (with sized or streamed rows) it must read back to the same encoding.

#include "fuzzsupport.h"

#include "cborcursor.h"
#include "wirevalue.h"

#include <QCborStreamWriter>

namespace {

QByteArray encode(const DataTable &table, bool indefiniteRows)
{
    QByteArray out;
    QCborStreamWriter w(&out);
    writeTable(w, table, indefiniteRows);
    return out;
}

DataTable decode(QByteArrayView bytes)
{
    CborCursor cursor(bytes);
    return readTable(cursor);
}

// What a view does with each cell.
void touchEveryCell(const DataTable &table)
{
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < table.columnCount(); ++c) {
            const bool null = table.isNull(r, c);
            const QVariant v = table.value(r, c);
            fuzz::check(null == !v.isValid(), "a null cell with a value, or the other way round");
            (void)table.toInt(r, c);
            (void)table.toDouble(r, c);
            (void)table.toBool(r, c);
            (void)table.bytes(r, c);
            const QString text = table.toString(r, c);
            const QString shown = table.displayText(r, c);
            fuzz::check(!null || (text.isEmpty() && shown.isEmpty()), "a null cell shows text");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::HeapBudget budget(size);
    const QByteArray input = fuzz::bytesOf(data, size);
    DataTable table;
    if (!fuzz::accepted([&] { table = decode(input); }))
        return 0;
    fuzz::check(table.pendingColumn() == 0, "a table with a half-appended row");
    touchEveryCell(table);

    fuzz::mustSucceed("a decoded table does not survive encoding", [&] {
        const QByteArray sized = encode(table, false);
        const QByteArray streamed = encode(table, true);
        const DataTable fromSized = decode(sized);
        const DataTable fromStreamed = decode(streamed);
        fuzz::check(fromSized.rowCount() == table.rowCount() && fromSized.columnDefs() == table.columnDefs(),
                    "a table changed its shape");
        fuzz::check(encode(fromSized, false) == sized, "a table reads back differently");
        fuzz::check(encode(fromStreamed, false) == sized, "streamed rows read back differently");
    });
    return 0;
}
