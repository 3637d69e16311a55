// Tables and messages read straight from their bytes: every form CBOR allows for a cell
// reads back to the same table, and every truncated, mistyped or misshapen row is refused
// with a ProtocolError that says what was wrong.

#include "cborcursor.h"
#include "errors.h"
#include "methodcatalog.h"
#include "rpcmessage.h"
#include "wirevalue.h"

#include <QCborArray>
#include <QCborValue>
#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace {

// {"columns": [[name, type, 0], ...], "rows": rows}, the rows as raw CBOR.
QByteArray tableBytes(const QStringList &types, const QByteArray &rows)
{
    // Each column is written as a name (C0, C1, ...), its type name and 0. The rows bytes are
    // appended as given, so tests can put any malformed CBOR there. The literal lengths count the
    // head bytes plus the key letters: 2 + 7 = 9 and 1 + 4 = 5.
    QCborArray columns;
    for (qsizetype i = 0; i < types.size(); ++i)
        columns.append(QCborArray{QStringLiteral("C%1").arg(i), types[i], 0});
    return QByteArray("\xa2\x67"
                      "columns",
                      9) +
           QCborValue(columns).toCbor() +
           QByteArray("\x64"
                      "rows",
                      5) +
           rows;
}

DataTable decode(const QByteArray &bytes)
{
    // readTable may stop before the end of its input. Requiring the cursor to sit at bytes.size()
    // turns leftover bytes into a ProtocolError, so a padded table cannot pass.
    CborCursor cursor(bytes);
    DataTable table = readTable(cursor);
    if (cursor.offset() != bytes.size())
        throw ProtocolError(QStringLiteral("the table ends before its bytes"));
    return table;
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// CBOR head of major type major with argument arg in exactly width bytes after the first
// (0: in the first byte), so non-minimal forms can be written too.
QByteArray head(int major, quint64 arg, int width)
{
    QByteArray out;
    // With width 0 the argument goes into the low five bits, which only works below 24. Otherwise
    // the additional information 24, 25, 26 or 27 marks 1, 2, 4 or 8 following bytes, written most
    // significant first. For example, head(0, 5, 8) gives a first byte with 27, then seven zero
    // bytes and 5.
    if (width == 0) {
        out.append(char(major << 5 | int(arg)));
        return out;
    }
    const int info = width == 1 ? 24 : width == 2 ? 25 : width == 4 ? 26 : 27;
    out.append(char(major << 5 | info));
    for (int i = width - 1; i >= 0; --i)
        out.append(char(arg >> (8 * i)));
    return out;
}

QByteArray minimalHead(int major, quint64 arg)
{
    // Picks the shortest width the argument fits: 23 goes in the first byte, 24 needs one more
    // byte, and 256 needs two.
    const int width = arg < 24            ? 0
                      : arg <= 0xff       ? 1
                      : arg <= 0xffff     ? 2
                      : arg <= 0xffffffff ? 4
                                          : 8;
    return head(major, arg, width);
}

// The table's cells in a form picked at random among those the wire allows: sized or
// chunked strings, integers in their shortest or a longer head, doubles as half, single or
// double floats or integers when exact, sized or indefinite rows and row arrays.
QByteArray variedEncoding(const DataTable &t, QRandomGenerator &rng)
{
    QByteArray rows;
    // A coin flip picks either a sized head or an indefinite one (opened by 0x9f, closed by 0xff).
    // This is decided for the row list and for each row independently.
    const bool indefiniteRows = rng.bounded(2);
    rows += indefiniteRows ? QByteArray("\x9f", 1) : minimalHead(4, quint64(t.rowCount()));
    for (int r = 0; r < t.rowCount(); ++r) {
        const bool indefiniteRow = rng.bounded(2);
        rows += indefiniteRow ? QByteArray("\x9f", 1) : minimalHead(4, quint64(t.columnCount()));
        for (int c = 0; c < t.columnCount(); ++c) {
            if (t.isNull(r, c)) {
                // Null cells are written as null or undefined at random, and both must read back
                // as null.
                rows += rng.bounded(2) ? '\xf6' : '\xf7';
                continue;
            }
            const FieldType type = t.columnDef(c).type;
            auto integer = [&](qint64 v) {
                // Negative values use major type 1 with argument -1 - v, so -1000 becomes 999.
                // Either the shortest head or a full 8-byte one is used.
                const int major = v < 0 ? 1 : 0;
                const quint64 arg = v < 0 ? quint64(-1 - v) : quint64(v);
                rows += rng.bounded(2) ? minimalHead(major, arg) : head(major, arg, 8);
            };
            switch (type) {
            case FieldType::Integer:
            case FieldType::LargeInt:
                integer(t.toInt(r, c));
                break;
            case FieldType::Boolean:
                rows += t.toBool(r, c) ? '\xf5' : '\xf4';
                break;
            case FieldType::String:
            case FieldType::Memo:
            case FieldType::Blob: {
                // Blob cells are byte strings (major type 2); String and Memo cells are text
                // (major type 3).
                const int major = type == FieldType::Blob ? 2 : 3;
                const QByteArray bytes = t.bytes(r, c);
                if (rng.bounded(2)) {
                    rows += minimalHead(major, quint64(bytes.size())) + bytes;
                    break;
                }
                // Chunks cut anywhere, even inside a UTF-8 sequence: only the whole is text.
                rows += char(major << 5 | 31);
                for (qsizetype at = 0; at < bytes.size();) {
                    // bounded(1, 6) gives chunk sizes 1 to 5, cut short by the bytes left. An
                    // empty value gives a chunked string with no chunks.
                    const qsizetype n = qMin<qsizetype>(bytes.size() - at, rng.bounded(1, 6));
                    rows += minimalHead(major, quint64(n)) + bytes.mid(at, n);
                    at += n;
                }
                rows += '\xff';
                break;
            }
            default: {
                const double d = t.toDouble(r, c);
                const int form = int(rng.bounded(4));
                // Each form is used only when it holds d exactly; otherwise the full 8-byte double
                // is written. For example, 0.5 fits a half float, while 1.0 / 3 fits neither half
                // nor single and falls through. Whole values below 1e15 may also go out as
                // integers.
                if (form == 0 && d == std::trunc(d) && std::abs(d) < 1e15) {
                    integer(qint64(d));
                } else if (form == 1 && double(qfloat16(d)) == d) {
                    // std::bit_cast takes the float's bits unchanged as the argument of a major
                    // type 7 head.
                    rows += head(7, std::bit_cast<quint16>(qfloat16(d)), 2);
                } else if (form == 2 && double(float(d)) == d) {
                    rows += head(7, std::bit_cast<quint32>(float(d)), 4);
                } else {
                    rows += head(7, std::bit_cast<quint64>(d), 8);
                }
            }
            }
        }
        if (indefiniteRow)
            rows += '\xff';
    }
    if (indefiniteRows)
        rows += '\xff';
    // The column types are written by name so that the reader rebuilds the same definitions.
    QStringList types;
    for (int c = 0; c < t.columnCount(); ++c)
        types.append(fieldTypeName(t.columnDef(c).type));
    return tableBytes(types, rows);
}

DataTable randomTable(QRandomGenerator &rng, int rows)
{
    QList<ColumnDef> defs;
    // Column i gets FieldType(i) for i from 0 to 11, so the values in each row must follow that
    // order.
    for (int i = 0; i < 12; ++i)
        defs.append({QStringLiteral("C%1").arg(i), FieldType(i), 0});
    DataTable t(defs);
    // Non-ASCII letters give multi-byte UTF-8, which the chunked form may split between chunks.
    const QString alphabet = QStringLiteral("aZ09 çğışöüÇĞİŞÖÜ€\U0001F600");
    for (int r = 0; r < rows; ++r) {
        QString text;
        for (int n = int(rng.bounded(12)); n > 0; --n)
            text += alphabet.mid(int(rng.bounded(alphabet.size() - 1)), 1);
        const qint64 big = qint64(rng.generate64());
        // The values are chosen to exercise each cell form: quarter steps and small fractions that
        // half or single floats can hold exactly, 1.0 / 3 that only a double holds, powers of two
        // from 2^-30 to 2^29, and texts repeated zero to two times.
        QVariantList row{qint32(rng.generate()),
                         big,
                         rng.bounded(4) ? double(qint64(rng.bounded(100000)) - 50000) / 4
                                        : rng.generateDouble() * 1e9,
                         double(rng.bounded(1000)) / 100,
                         -0.5,
                         bool(rng.bounded(2)),
                         text,
                         text.repeated(int(rng.bounded(3))),
                         45000.0 + rng.bounded(1000),
                         rng.bounded(2) ? 0.5 : 1.0 / 3,
                         std::ldexp(1.0, int(rng.bounded(60)) - 30),
                         QByteArray(int(rng.bounded(20)), char(rng.bounded(256)))};
        // Each cell becomes null with a chance of 1 in 7.
        for (QVariant &v : row)
            if (rng.bounded(7) == 0)
                v = QVariant();
        t.appendRow(row);
    }
    return t;
}

} // namespace

class tst_TableRows : public QObject
{
    Q_OBJECT

private slots:
    void everyCellFormReadsBack();
    void cellForms_data();
    void cellForms();
    void refusedRows_data();
    void refusedRows();
    void everyCutOfAStreamedTableIsRefused();
    void skippedMembers_data();
    void skippedMembers();
};

void tst_TableRows::everyCellFormReadsBack()
{
    // A fixed seed makes every round repeatable, and a failure message adds the round number and
    // the encoded bytes in hex.
    QRandomGenerator rng(20240611);
    for (int round = 0; round < 40; ++round) {
        // Each round uses a fresh table of 1 to 29 rows, since bounded(1, 30) excludes 30.
        const DataTable table = randomTable(rng, int(rng.bounded(1, 30)));
        const QByteArray bytes = variedEncoding(table, rng);
        DataTable back = decode(bytes);
        const DataTable copy = back; // a copy owns its texts
        // Clearing and refilling back after the copy would change copy if the two still shared
        // storage, so the comparison also proves that the copy holds its own data.
        back.clearRows();
        back.appendRow(QVariantList(table.columnCount()));
        QVERIFY2(
            copy == table,
            qPrintable(
                QStringLiteral("round %1: %2").arg(round).arg(QString::fromLatin1(bytes.toHex()))));
    }
}

void tst_TableRows::cellForms_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QVariant>("value");
    // Each row names a column type, the raw bytes of one cell and the expected value; an invalid
    // QVariant expects a null cell.
    auto row = [](const char *tag, const char *type, const char *cell, const QVariant &value) {
        QTest::newRow(tag) << QString::fromLatin1(type) << hex(cell) << value;
    };
    row("text", "string", "6161", QStringLiteral("a"));
    row("empty text", "string", "60", QString());
    row("text in a longer head", "memo", "78026162", QStringLiteral("ab"));
    row("chunked text", "string", "7f61616162ff", QStringLiteral("ab"));
    row("chunked, no chunks", "string", "7fff", QString());
    row("chunks split a UTF-8 sequence", "string", "7f61c361a7ff", QStringLiteral("ç"));
    row("null text", "string", "f6", QVariant());
    row("undefined text", "string", "f7", QVariant());
    row("chunked blob", "blob", "5f41014102ff", QByteArray("\x01\x02", 2));
    row("blob", "blob", "420102", QByteArray("\x01\x02", 2));
    row("half float", "float", "f93c00", 1.0);
    row("half float infinity", "currency", "f97c00", std::numeric_limits<double>::infinity());
    row("single float", "float", "fa3fc00000", 1.5);
    row("double", "bcd", "fb4004000000000000", 2.5);
    row("integer in a float column", "float", "3903e7", -1000.0);
    row("integer in a long head", "date", "1b0000000000000005", 5.0);
    row("largest 32-bit", "integer", "1a7fffffff", std::numeric_limits<qint32>::max());
    row("smallest 32-bit", "integer", "3a7fffffff", std::numeric_limits<qint32>::min());
    row("largest 64-bit", "largeint", "1b7fffffffffffffff", std::numeric_limits<qint64>::max());
    row("smallest 64-bit", "largeint", "3b7fffffffffffffff", std::numeric_limits<qint64>::min());
    row("true", "boolean", "f5", true);
    row("false", "boolean", "f4", false);
}

void tst_TableRows::cellForms()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, cell);
    QFETCH(QVariant, value);
    // Each cell is read in all four combinations of a sized or streamed row list and row. A second
    // or fourth hex digit of f marks a streamed one, which then needs its break, the row's before
    // the list's.
    for (const char *rows : {"8181", "9f81", "9f9f", "819f"}) {
        const bool streamed = rows[1] == 'f', streamedRow = rows[3] == 'f';
        const QByteArray bytes =
            tableBytes({type}, hex(rows) + cell + (streamedRow ? hex("ff") : QByteArray()) +
                                   (streamed ? hex("ff") : QByteArray()));
        // decode also refuses leftover bytes, so the breaks added here must close exactly what the
        // prefix opened.
        const DataTable t = decode(bytes);
        QCOMPARE(t.rowCount(), 1);
        // Null is checked both with isNull and through value, so a null cell must also read back
        // as an invalid QVariant.
        QCOMPARE(t.isNull(0, 0), !value.isValid());
        QCOMPARE(t.value(0, 0), value);
    }
}

void tst_TableRows::refusedRows_data()
{
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("why");
    const QStringList intText{QStringLiteral("integer"), QStringLiteral("string")};
    // Each row gives column types, the raw rows bytes, and text that the ProtocolError message
    // must contain. QByteArray::fromHex skips the spaces that some rows use to separate items.
    auto row = [](const char *tag, const QStringList &types, const char *rows, const char *why) {
        QTest::newRow(tag) << types << hex(rows) << QString::fromLatin1(why);
    };
    const QStringList floatText{QStringLiteral("float"), QStringLiteral("string")};
    const QStringList boolean{QStringLiteral("boolean")};
    const QStringList blob{QStringLiteral("blob")};
    const QStringList largeint{QStringLiteral("largeint")};

    // Cut short inside a row.
    row("cell missing at the end", intText, "818201", "unexpected end of data");
    row("text longer than what is left", intText, "818201636161",
        "a string is longer than its message");
    row("double cut short", floatText, "8182fb4000", "unexpected end of data");
    row("integer head cut short", intText, "81821a0000", "unexpected end of data");
    row("chunked text without its break", intText, "8182017f6161", "unexpected end of data");
    row("streamed row without its break", intText, "9f9f016161", "unexpected end of data");
    row("streamed rows without their break", intText, "9f82016161", "unexpected end of data");

    // Rows of the wrong length.
    row("sized row too short", intText,
        "8282016161"
        "8101",
        "a table row of the wrong length");
    row("sized row too long", intText, "818301616102", "a table row of the wrong length");
    row("streamed row too short", intText, "9f9f01ffff", "a table row of the wrong length");
    row("streamed row too long", intText, "9f9f01616102ffff", "a table row of the wrong length");
    row("empty row", intText, "8180", "a table row of the wrong length");

    // Breaks where no container ends.
    row("break inside sized rows", intText, "82820161 61ff", "a break where no container ends");
    row("break inside a sized row", intText, "818201ff", "a break where no container ends");

    // Rows that are not arrays.
    row("row is a map", intText, "81a10102", "a row must be an array");
    row("row is tagged", intText, "81c082016161", "a row must be an array");
    row("row is null", intText, "81f6", "a row must be an array");
    row("row is text", intText, "816161", "a row must be an array");

    // Cells of the wrong kind.
    row("text in an integer column", intText, "818261316161", "integer expected");
    row("double in an integer column", intText, "8182fb3ff80000000000006161", "integer expected");
    row("tagged integer", intText, "8182c1016161", "integer expected");
    row("integer above 32 bits", intText, "81821a800000006161", "Integer out of 32-bit range");
    row("integer below 64 bits", largeint, "81813b8000000000000000", "integer out of range");
    row("integer in a text column", intText, "81820105", "a text cell expected");
    row("bytes in a text column", intText, "8182014161", "a text cell expected");
    row("tagged text", intText, "818201c06161", "a text cell expected");
    row("array in a text column", intText, "81820180", "a text cell expected");
    row("text in a blob column", blob, "81816161", "a blob cell expected");
    row("integer in a boolean column", boolean, "818101", "a boolean cell expected");
    row("text in a float column", floatText, "818261316161", "a number cell expected");
    row("simple value in a float column", floatText, "8182f06161", "a number cell expected");
    row("byte chunk in chunked text", intText, "8182017f4161ff", "a string chunk of another kind");
    row("chunked chunk in chunked text", intText, "8182017f7fffff",
        "a string chunk of another kind");

    // Malformed heads.
    row("reserved head", intText, "81821c6161", "reserved additional information");
    row("indefinite integer", intText, "81821f6161", "indefinite length where none is allowed");
    row("two-byte simple value below 32", floatText, "8182f8106161", "a simple value in two bytes");

    // A declared row count larger than the remaining bytes could hold is refused with its own
    // message.
    row("more rows than bytes", intText, "9b0000000100000000",
        "more rows than the message can hold");
}

void tst_TableRows::refusedRows()
{
    QFETCH(QStringList, types);
    QFETCH(QByteArray, rows);
    QFETCH(QString, why);
    // Only a ProtocolError counts as a refusal. When the message does not contain why, the actual
    // message is printed.
    try {
        decode(tableBytes(types, rows));
        QFAIL("accepted");
    } catch (const ProtocolError &e) {
        QVERIFY2(e.message().contains(why), qPrintable(e.message()));
    }
}

void tst_TableRows::everyCutOfAStreamedTableIsRefused()
{
    // Streamed rows and chunked cells: every prefix of the message is refused, none
    // accepted as a shorter table.
    QRandomGenerator rng(7);
    // Re-encodes until the first byte after the rows key is 0x9f, so the row list is streamed and
    // carries no count that would expose a cut.
    const DataTable table = randomTable(rng, 6);
    QByteArray bytes;
    do
        bytes = variedEncoding(table, rng);
    while (bytes.at(bytes.indexOf("rows") + 4) != '\x9f');
    // The full encoding must read back first, so every refusal below comes from the cut alone.
    QCOMPARE(decode(bytes), table);
    const QByteArray reply = hex("a166706172616d7382f6") + bytes; // a CariEkstreVer reply
    const MethodInfo &m = *findMethod(QStringLiteral("CariEkstreVer"));
    // decodeReply yields two values from the full reply.
    QVERIFY(rpc::decodeReply(m, reply).size() == 2);
    // Every proper prefix, from empty up to one byte short, must throw; none may be read as a
    // shorter reply.
    for (qsizetype n = 0; n < reply.size(); ++n)
        QVERIFY_THROWS_EXCEPTION(ProtocolError, rpc::decodeReply(m, reply.left(n)));
}

void tst_TableRows::skippedMembers_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<bool>("accepted");
    // Each is the value of an unknown member placed before "params" in an EchoString reply.
    auto row = [](const char *tag, const char *member, bool accepted) {
        QTest::newRow(tag) << hex(member) << accepted;
    };
    // Accepted members cover forms a reader must be able to skip; refused ones break UTF-8,
    // nesting or length rules inside the skipped value.
    row("integer", "1b0000000000000001", true);
    row("float forms", "83f93c00fa3fc00000fb4004000000000000", true);
    row("chunked strings", "827f6161ff5f4101ff", true);
    row("streamed map and array", "bf61619f0102ff6162f6ff", true);
    row("tagged items inside an array", "82c101c2426162", true);
    row("simple values", "84f0f820f4f7", true);
    // Nesting 32 arrays deep is skipped, while one more level is refused.
    QTest::newRow("nested 32 deep") << QByteArray(32, '\x81') + '\x00' << true;
    QTest::newRow("nested 33 deep") << QByteArray(33, '\x81') + '\x00' << false;
    row("invalid UTF-8 in skipped text", "8162c328", false);
    row("surrogate in skipped text", "63eda080", false);
    row("UTF-8 split between skipped chunks", "7f61c361a7ff", false);
    row("streamed map ends after a key", "bf6161ff", false);
    row("break in a sized array", "82 01ff", false);
    row("text longer than the message", "7a00ffffff", false);
    row("array longer than the message", "9b00000000ffffffff01", false);
}

void tst_TableRows::skippedMembers()
{
    QFETCH(QByteArray, member);
    QFETCH(bool, accepted);
    // The member is spliced between fixed bytes of the reply map, so its value must be skipped
    // whole for the params after it to be found.
    const QByteArray reply = hex("a2 6178") + member + hex("66706172616d73 82f6 62706f");
    const MethodInfo &m = *findMethod(QStringLiteral("EchoString"));
    if (!accepted) {
        QVERIFY_THROWS_EXCEPTION(ProtocolError, rpc::decodeReply(m, reply));
        return;
    }
    const std::vector<WireValue> values = rpc::decodeReply(m, reply);
    // Reading the final value as the text po shows that the reader resumed at the right byte after
    // the skipped member.
    QCOMPARE(std::get<QString>(values.back()), QStringLiteral("po"));
}

// Runs the tests without creating any application object.
QTEST_APPLESS_MAIN(tst_TableRows)
#include "tst_tablerows.moc"
