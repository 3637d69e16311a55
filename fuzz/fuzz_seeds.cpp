// Writes the fuzz targets' seed corpora (fuzz/corpus/<target>/) and dictionaries
// (fuzz/dict/<target>.dict) from the project's own encoders, so the seeds follow the
// wire forms when those change. Usage: fuzz_seeds <fuzz folder>

#include "frame.h"
#include "methodcatalog.h"
#include "recordjson.h"
#include "records.h"
#include "replycoding.h"
#include "rpcmessage.h"

#include <QCborStreamWriter>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QtEndian>

#include <cstdio>
#include <limits>

namespace {

// The fuzz folder from the command line. save and saveDict resolve every path against it, so main
// must set it before the first of them is called.
QDir root;

// Writes one seed to corpus/<target>/<name>, creating the folder first. A failed open or a short
// write stops the program with qFatal.
void save(const char *target, const char *name, const QByteArray &bytes)
{
    const QString dir = QStringLiteral("corpus/") + QLatin1StringView(target);
    root.mkpath(dir);
    QFile f(root.filePath(dir + u'/' + QLatin1StringView(name)));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(f.fileName()));
}

// Writes a fuzzer dictionary with one double-quoted entry per line, keeping the first occurrence
// of each word in its original order.
void saveDict(const char *target, const QList<QByteArray> &words)
{
    root.mkpath(QStringLiteral("dict"));
    QFile f(root.filePath(QStringLiteral("dict/") + QLatin1StringView(target) + QStringLiteral(".dict")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        qFatal("cannot write %s", qPrintable(f.fileName()));
    // Duplicates are expected: the message list starts as a copy of the table list, and a word can
    // come from more than one source.
    QSet<QByteArray> seen;
    for (const QByteArray &w : words) {
        if (seen.contains(w))
            continue;
        seen.insert(w);
        QByteArray line = "\"";
        for (const char c : w) {
            const auto u = quint8(c);
            // Control bytes, non-ASCII bytes, the quote and the backslash become \xNN with two hex
            // digits. For example, byte 0x0a is written as \x0a, and rightJustified pads 0xf to
            // 0f.
            if (u < 0x20 || u >= 0x7f || c == '"' || c == '\\')
                line += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
            else
                line += c;
        }
        f.write(line + "\"\n");
    }
}

// Looks a method up by name and stops the program if it is absent, so a renamed method fails seed
// generation instead of producing a wrong seed.
const MethodInfo &method(const char *name)
{
    const MethodInfo *m = findMethod(QString::fromLatin1(name));
    if (!m)
        qFatal("no method %s", name);
    return *m;
}

QByteArray cborText(const QString &text)
{
    QByteArray out;
    QCborStreamWriter w(&out);
    w.append(text);
    return out;
}

// Three rows over every column type, with nulls, empty and non-ASCII texts.
DataTable sampleTable()
{
    // Makes one column per FieldType from 0 through Blob, named by its upper-cased type name. Type
    // 6 gets size 20; every other type gets 0.
    QList<ColumnDef> defs;
    for (int t = 0; t <= int(FieldType::Blob); ++t)
        defs.append({fieldTypeName(FieldType(t)).toUpper(), FieldType(t), t == 6 ? 20 : 0});
    DataTable table(defs);
    // Ordinary values: a 2^40 integer, text with the dotless ı, and a four-byte blob.
    table.appendRow({-7, qint64(1) << 40, 0.5, 12.25, -3.0, true, QStringLiteral("Fren ı"),
                     QStringLiteral("not"), 45292.0, 0.75, 45292.5, QByteArray("\x89PNG", 4)});
    // A row made only of null cells.
    table.appendRow({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                     QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    // Edge values: the smallest int, 1e300, false, and texts and a blob that are empty rather than
    // null.
    table.appendRow({std::numeric_limits<int>::min(), -1, 1e300, 0, 0, false, QString(), QString(),
                     -1.25, 0, 0, QByteArray()});
    return table;
}

// Encodes the table with writeTable. streamed chooses between the sized and the streamed row form.
QByteArray table(const DataTable &t, bool streamed)
{
    QByteArray out;
    QCborStreamWriter w(&out);
    writeTable(w, t, streamed);
    return out;
}

// A table whose second row has a cell too many / of the wrong kind.
QByteArray badRowTable(bool tooLong)
{
    QByteArray out;
    QCborStreamWriter w(&out);
    w.startMap(2);
    w.append(QLatin1StringView("columns"));
    w.startArray(2);
    for (const char *c : {"integer", "string"}) {
        w.startArray(3);
        w.append(QLatin1StringView("C"));
        w.append(QLatin1StringView(c));
        w.append(0);
        w.endArray();
    }
    w.endArray();
    w.append(QLatin1StringView("rows"));
    // startArray() with no count opens an indefinite-length array, so the rows section ends with a
    // break byte, not a declared length.
    w.startArray();
    w.startArray(2);
    w.append(1);
    w.append(QLatin1StringView("a"));
    w.endArray();
    w.startArray();
    // Against the two declared columns, the second row has either three cells or its two cells
    // swapped: text under the integer column and an integer under the string column.
    if (tooLong) {
        w.append(2);
        w.append(QLatin1StringView("b"));
        w.append(3);
    } else {
        w.append(QLatin1StringView("b"));
        w.append(2);
    }
    w.endArray();
    w.endArray();
    w.endMap();
    return out;
}

// One of each class; a list with one element.
template <class R>
QByteArray recordSeed()
{
    R r;
    // A list type (one that has value_type) gets one element, so its seed is not an empty list.
    if constexpr (requires { typename R::value_type; })
        r.Add();
    return recordToJson(r);
}

// The class name and, for a record, its field names as members.
template <class R>
void addWords(QList<QByteArray> &words)
{
    // Adds the quoted class name. For a record that is not a list, it also adds each field name as
    // "name":, the form a JSON member takes.
    words.append('"' + R::typeName().toUtf8() + '"');
    if constexpr (!requires { typename R::value_type; })
        R().forEachField([&](QStringView name, const auto &) { words.append('"' + name.toUtf8() + "\":"); });
}

QByteArray op(int decoder, int selector, const QByteArray &payload)
{
    // The input layout fuzz_message reads: byte 0 is the decoder, byte 1 is the selector, and the
    // payload follows.
    return QByteArray(1, char(decoder)) + char(selector) + payload;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <fuzz folder>\n", argv[0]);
        return 64;
    }
    root = QDir(QString::fromLocal8Bit(argv[1]));

    // Frames: whole ones, a slow device, an oversized and a truncated one.
    const QByteArray hello = rpc::encodeHello();
    QByteArray oversized(4, '\0');
    // A bare big-endian length header one past maxSize, with no payload after it.
    qToBigEndian(frame::maxSize + 1, oversized.data());
    // A leading 0 picks fuzz_frame's QBuffer device. The second frame has an empty payload.
    save("fuzz_frame", "two-frames", '\0' + frame::encode(hello) + frame::encode({}));
    // A leading 3 makes the trickle device hand out at most three bytes per read.
    save("fuzz_frame", "trickle", '\3' + frame::encode(hello));
    save("fuzz_frame", "oversized", '\0' + oversized);
    // chopped(3) drops the last three payload bytes, so the header promises more than the stream
    // holds.
    save("fuzz_frame", "truncated", '\0' + frame::encode(hello).chopped(3));

    // Messages: decoder 0 greeting, 1 call, 2 reply (selector: method), 3 value (kind).
    TSonucBilgisi session;
    session.SetCARINO(42);
    session.SetADI(QStringLiteral("Işık"));
    // The session record's JSON text is the form a record-typed parameter or result takes on the
    // wire.
    const QString sessionJson = QString::fromUtf8(recordToJson(session));
    save("fuzz_message", "hello", op(0, 0, hello));
    save("fuzz_message", "hello-error", op(0, 0, rpc::encodeError(QStringLiteral("meşgul"))));
    // The call decoder never reads the selector byte, so 0 is written there.
    save("fuzz_message", "call",
         op(1, 0, rpc::encodeCall(method("SepetSatirSil"), {sessionJson, qint64(3), QStringLiteral("x")})));
    save("fuzz_message", "call-out",
         op(1, 0, rpc::encodeCall(method("SAnalPosPdfVer"), {qint64(7), std::monostate()})));
    auto reply = [](const char *file, const char *name, const std::vector<WireValue> &values) {
        const MethodInfo &m = method(name);
        save("fuzz_message", file, op(2, m.id, rpc::encodeReply(m, values)));
    };
    reply("reply-record", "BuyukGetir", {std::monostate(), sessionJson});
    reply("reply-table", "CariEkstreVer", {std::monostate(), sampleTable()});
    reply("reply-packet", "SepetVer2", {std::monostate(), DataTable()});
    reply("reply-stream", "SAnalPosPdfVer", {std::monostate(), qint64(3), QByteArray("%PD")});
    reply("reply-doubles", "KurlariAl", {36.25, -0.5, qint64(1)});
    // The decoder expects one value per parameter plus a result. Here the parameters are left
    // default and the final value, true, is the result.
    reply("reply-boolean", "SiparisKaydet", {{}, {}, {}, {}, {}, {}, {}, true});
    save("fuzz_message", "reply-error", op(2, method("SepetSayisi").id, rpc::encodeError(QStringLiteral("yok"))));
    save("fuzz_message", "value-text", op(3, int(WireKind::String), cborText(QStringLiteral("ğ"))));
    // A CBOR unsigned integer in its four-byte form, holding 0x7fffffff.
    save("fuzz_message", "value-int", op(3, int(WireKind::Integer), QByteArray("\x1a\x7f\xff\xff\xff", 5)));
    // A CBOR half-precision float; 0x3c00 is 1.0.
    save("fuzz_message", "value-half", op(3, int(WireKind::Double), QByteArray("\xf9\x3c\x00", 3)));

    // Tables: every column type with sized and streamed rows, an empty one, broken rows.
    save("fuzz_table", "every-type", table(sampleTable(), false));
    save("fuzz_table", "every-type-streamed", table(sampleTable(), true));
    save("fuzz_table", "empty", table(DataTable(), false));
    save("fuzz_table", "row-too-long", badRowTable(true));
    save("fuzz_table", "row-wrong-kinds", badRowTable(false));

    // Records: one of each class with a few fields set; a list; a reference; pictures.
    int choice = 0;
// Each class's selector byte is its position in TRELVAN_FOR_EACH_RECORD, which matches
// fuzz_record's countdown over data[0] % 12.
#define TV_SEED(R) save("fuzz_record", #R, char(choice++) + recordSeed<R>());
    TRELVAN_FOR_EACH_RECORD(TV_SEED)
#undef TV_SEED
    save("fuzz_record", "ref",
         char(5) + QByteArray(R"({"type":"mobilstokunit.TAcilisEkranlariki","id":1,"fields":{"FEkranlar":[)"
                              R"({"type":"mobilstokunit.TAcilisEkran","id":2,"fields":{"FSiraNo":1,"FResim":"FF0a1"}},)"
                              R"({"type":"mobilstokunit.TAcilisEkran","ref":2}]}})"));
    // Byte 11 counts past the record cases in fuzz_record and reaches hexcoz when there are at
    // most eleven classes. The text has an odd length and mixed case.
    save("fuzz_record", "hexcoz", char(11) + QByteArray("89504e47ABC"));

    // Compressed replies: a reply wrapped in each coding, one that lies about its size, and
    // the same replies as plain input for the round trip.
    {
        const MethodInfo &m = method("CariEkstreVer");
        const QByteArray plain = rpc::encodeReply(m, {std::monostate(), sampleTable()});
        QByteArray big;
        // The reply is repeated until it reaches coding::threshold bytes.
        while (big.size() < coding::threshold)
            big += plain;
        const QByteArray zstd = coding::wrap(big, coding::Coding::Zstd);
        const QByteArray deflate = coding::wrap(big, coding::Coding::Deflate);
        // Bit 7 is clear, so this is a peer reply, and bits 0 and 1 are set, so both codings are
        // accepted.
        save("fuzz_coded", "zstd", '\x03' + zstd);
        save("fuzz_coded", "deflate", '\x03' + deflate);
        QByteArray lying = zstd; // one byte more than it inflates to
        const QByteArray sizeKey = cborText(QStringLiteral("size")) + '\x1a';
        // After the CBOR text "size" comes 0x1a and a four-byte big-endian count. The +3 lands on
        // its last byte, so adding one raises the declared size by one.
        const qsizetype last = lying.indexOf(sizeKey) + sizeKey.size() + 3;
        lying[last] = char(lying[last] + 1);
        // Only zstd is accepted.
        save("fuzz_coded", "lying-size", '\x01' + lying);
        // Only deflate is accepted, so this zstd reply has to be refused.
        save("fuzz_coded", "not-accepted", '\x02' + zstd);
        // Bit 7 is set, so the input is a round trip: 0x80 codes with zstd and 0x81 with deflate.
        save("fuzz_coded", "roundtrip-zstd", '\x80' + plain);
        save("fuzz_coded", "roundtrip-deflate", '\x81' + plain);
        QList<QByteArray> codedWords;
        for (const char *w : {"coded", "size", "data", "zstd", "deflate"})
            codedWords.append(cborText(QLatin1StringView(w)));
        codedWords.append(QByteArray("\x28\xb5\x2f\xfd", 4)); // zstd's frame magic
        codedWords.append(QByteArray("\x78\x9c", 2));           // zlib's header
        saveDict("fuzz_coded", codedWords);
    }

    // Dictionaries: the names the decoders compare against (in Qt, so not traced).
    QList<QByteArray> recordWords{"\"type\":", "\"id\":", "\"fields\":", "\"ref\":", "{}", "[]",
                                  "null", "true", "false", "1e999", "-0", "\\u0000", "\\ud800"};
#define TV_WORDS(R) addWords<R>(recordWords);
    TRELVAN_FOR_EACH_RECORD(TV_WORDS)
#undef TV_WORDS
    saveDict("fuzz_record", recordWords);

    QList<QByteArray> tableWords;
    for (const char *w : {"columns", "rows"})
        tableWords.append(cborText(QLatin1StringView(w)));
    for (int t = 0; t <= int(FieldType::Blob); ++t)
        tableWords.append(cborText(fieldTypeName(FieldType(t))));
    // Raw CBOR bytes: indefinite-array start, break, null, undefined, half-precision infinity and
    // a double NaN. The last two contain zero bytes, so they are given explicit lengths of 3 and 9
    // instead of strlen.
    for (const char *w : {"\x9f", "\xff", "\xf6", "\xf7", "\xf9\x7c\x00", "\xfb\x7f\xf8\0\0\0\0\0\0"})
        tableWords.append(QByteArray(w, w[0] == '\xfb' ? 9 : w[0] == '\xf9' ? 3 : qsizetype(strlen(w))));
    saveDict("fuzz_table", tableWords);

    // Starts from the table words, because replies carry tables.
    QList<QByteArray> messageWords = tableWords;
    for (const char *w : {"hello", "trelvan-rpc", "version", "call", "params", "error"})
        messageWords.append(cborText(QLatin1StringView(w)));
    // Adds each method's name as CBOR text, the value decodeCall matches against the catalogue.
    for (const MethodInfo &m : allMethods())
        messageWords.append(cborText(m.text()));
    saveDict("fuzz_message", messageWords);
    return 0;
}
