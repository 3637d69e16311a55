/*
 * Unit tests for the RPC wire codec. Each test builds arguments or raw CBOR payloads and passes
 * them through rpc::encodeCall/decodeCall, encodeReply/decodeReply, encodeError or the hello
 * functions. It then checks either the decoded values or the type of exception thrown. Methods are
 * looked up by bare name in the method catalogue, so every row depends on that entry's parameter
 * kinds and directions. Helpers in the anonymous namespace build sample tables covering twelve
 * field types and hand-written replies, including streamed indefinite-length forms. Data-driven
 * slots pair with a _data slot that fills rows; the others run single cases or sweep every
 * truncation and single-byte corruption of a payload.
 */
#include "errors.h"
#include "methodcatalog.h"
#include "recordjson.h"
#include "records.h"
#include "recordsamples.h"
#include "rpcmessage.h"
#include "wirevalue.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QTest>

#include <limits>

using Values = std::vector<WireValue>;
// Registers the vector alias with the meta-type system so QTest::addColumn<Values> and QFETCH can
// carry whole argument lists in data rows.
Q_DECLARE_METATYPE(Values)

namespace {

// Looks a method up by bare name. A missing entry aborts the whole run through qFatal rather than
// failing one row, since every caller dereferences the result at once.
const MethodInfo &method(const char *name)
{
    const MethodInfo *m = findMethod(QString::fromLatin1(name));
    if (!m)
        qFatal("no method %s in the catalogue", name);
    return *m;
}

// Renders a WireValue for failure messages. Text is cut to its first 60 characters, byte arrays
// show only their size and the remaining alternative only its row and column counts, so a mismatch
// in a 3 MiB stream stays readable. Doubles print with 17 significant digits, so two values that
// differ only in the last bits still print differently.
QString describe(const WireValue &v)
{
    return std::visit(
        [](const auto &x) -> QString {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return QStringLiteral("null");
            else if constexpr (std::is_same_v<T, qint64>)
                return QStringLiteral("int %1").arg(x);
            else if constexpr (std::is_same_v<T, double>)
                return QStringLiteral("double %1").arg(x, 0, 'g', 17);
            else if constexpr (std::is_same_v<T, bool>)
                return x ? QStringLiteral("true") : QStringLiteral("false");
            else if constexpr (std::is_same_v<T, QString>)
                return QStringLiteral("text \"%1\"").arg(x.left(60));
            else if constexpr (std::is_same_v<T, QByteArray>)
                return QStringLiteral("%1 bytes").arg(x.size());
            else
                return QStringLiteral("table %1x%2").arg(x.rowCount()).arg(x.columnCount());
        },
        v);
}

// Sizes are compared first so the indexed loop never reads past the shorter vector. QCOMPARE and
// QVERIFY2 return only from this helper, so the calling test keeps running after a recorded
// failure. The message names the first differing index with both values described.
void compareValues(const Values &actual, const Values &expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        QVERIFY2(actual[i] == expected[i],
                 qPrintable(QStringLiteral("value %1: %2, expected %3")
                                .arg(i)
                                .arg(describe(actual[i]), describe(expected[i]))));
}

// Builds twelve columns whose FieldType is their index, 0 through 11. Only index 6 gets a size,
// 40; every other column has size 0.
QList<ColumnDef> everyColumnType()
{
    QList<ColumnDef> defs;
    const char *names[] = {"ADET", "IDNO",   "FIYAT", "TUTAR", "ORAN",    "AKTIF",
                           "ADI",  "NOTLAR", "TARIH", "SAAT",  "ZAMAN",   "RESIM"};
    // The bound 12 must match the length of names, or the loop reads past the array.
    for (int i = 0; i < 12; ++i)
        defs.append({QString::fromLatin1(names[i]), FieldType(i), i == 6 ? 40 : 0});
    return defs;
}

// rows rows with every column type; every fifth cell of a column is null.
DataTable sampleTable(int rows)
{
    DataTable t(everyColumnType());
    for (int r = 0; r < rows; ++r) {
        // Cells push ranges to their edges. Row 0 gives INT_MAX and row 1 gives INT_MIN + 1. The
        // 64-bit column alternates sign around 2^62, so row 0 is 2^62 and row 1 is -2^62 + 1.
        // Every fourth row has a null QString in the text column. The memo text grows to 299
        // characters and the byte column to 1099 bytes, each byte being the row number.
        QVariantList row{
            r % 2 ? std::numeric_limits<int>::min() + r : std::numeric_limits<int>::max() - r,
            (qint64(1) << 62) * (r % 2 ? -1 : 1) + r,
            r * 0.1,
            -1234.5 * r,
            1e-300 * r,
            r % 3 == 0,
            r % 4 ? QStringLiteral("Ürün %1 \"ŞĞÜ\"").arg(r) : QString(),
            QString(r % 300, u'ç'),
            45292.0 + r,
            (r % 24) / 24.0,
            -1.25 - r,
            QByteArray(r % 1100, char(r)),
        };
        // Nulling where (r + c) % 5 == 0 walks a diagonal. Row 0 loses columns 0, 5 and 10, and
        // row 1 loses columns 4 and 9, so each column meets a null every fifth row at its own
        // offset.
        for (int c = 0; c < row.size(); ++c)
            if ((r + c) % 5 == 0)
                row[c] = QVariant();
        t.appendRow(row);
    }
    return t;
}

// Returns n default-constructed values, which the tests use wherever a slot holds null.
Values nulls(int n)
{
    return Values(size_t(n));
}

// The fold pushes each argument in order. The C++ type of each argument selects the WireValue
// alternative, so integers are written as qint64 and fractional numbers as double.
template <class... T>
Values values(T &&...v)
{
    Values out;
    (out.push_back(WireValue(std::forward<T>(v))), ...);
    return out;
}

// Turns the UTF-8 bytes from recordToJson into the QString form that record-typed slots carry.
QString json(const auto &record)
{
    return QString::fromUtf8(recordToJson(record));
}

QByteArray cbor(const QCborValue &v)
{
    return v.toCbor();
}

// Column descriptor as a three-member array of name, type name and size. The malformed rows show
// that two or four members, a capitalised type or a size given as text are each refused.
QCborArray column(const char *name, const char *type, int size = 0)
{
    return QCborArray{QString::fromLatin1(name), QString::fromLatin1(type), size};
}

// A reply to CariEkstreVer (one in-parameter, a result set) holding the given table.
QByteArray tableReply(const QCborValue &table)
{
    // The first params slot is null because an in-parameter position must carry no value in a
    // reply; the table goes in the second.
    return cbor(QCborMap{{QStringLiteral("params"), QCborArray{QCborValue(nullptr), table}}});
}

// The columns key is inserted before rows. The decoder refuses a table whose rows come first, so
// this order matters.
QByteArray simpleTable(const QCborArray &columns, const QCborArray &rows)
{
    return tableReply(QCborMap{{QStringLiteral("columns"), columns}, {QStringLiteral("rows"), rows}});
}

// The same reply, but streamed with indefinite-length rows (and row arrays, if asked).
QByteArray streamedTableReply(const QCborArray &columns, const QList<QCborArray> &rows,
                              bool indefiniteRowArrays)
{
    QByteArray out;
    QCborStreamWriter w(&out);
    // Every container except the rows array has a declared length. The start calls here must be
    // closed in reverse order by the end calls at the bottom.
    w.startMap(1);
    w.append(QLatin1StringView("params"));
    w.startArray(2);
    w.appendNull();
    w.startMap(2);
    w.append(QLatin1StringView("columns"));
    // The column list is written as one encoded value, so it keeps its definite length.
    QCborValue(columns).toCbor(w);
    w.append(QLatin1StringView("rows"));
    // startArray with no count writes an indefinite-length array closed by a break at endArray.
    // This open-ended rows array is the form these rows exercise.
    w.startArray();
    for (const QCborArray &row : rows) {
        // With indefiniteRowArrays each row is open-ended too, so the decoder must count cells up
        // to the break to learn a row's width. Otherwise the actual size is announced, and a short
        // row must still be caught against the column count.
        if (indefiniteRowArrays)
            w.startArray();
        else
            w.startArray(quint64(row.size()));
        for (const QCborValue &cell : row)
            cell.toCbor(w);
        w.endArray();
    }
    w.endArray();
    w.endMap();
    w.endArray();
    w.endMap();
    return out;
}

// A reply whose only member is the given params array; used for both valid and deliberately
// invalid hand-built replies.
QByteArray reply(const QCborArray &params)
{
    return cbor(QCborMap{{QStringLiteral("params"), params}});
}

// One shared CBOR null, so rows can write null cells inside QCborArray initialiser lists.
const QCborValue null{nullptr};

} // namespace

// One private slot per case. QTest runs each X_data slot first and then runs the same-named slot
// once per row it added.
class tst_WireCodec : public QObject
{
    Q_OBJECT

private slots:
    void callRoundTrip_data();
    void callRoundTrip();
    void callSendsNullForOutParameters();
    void callOfUnknownMethod();
    void encodeCallChecksArguments();
    void malformedCall_data();
    void malformedCall();
    void replyRoundTrip_data();
    void replyRoundTrip();
    void replySendsOnlyOutParameters();
    void streamTakesOverTheFrame();
    void replyAcceptsOtherNumberForms();
    void encodeReplyChecksValues();
    void errorReplyRaisesRemoteError_data();
    void errorReplyRaisesRemoteError();
    void malformedReply_data();
    void malformedReply();
    void rowCountBeyondTheMessageIsRefusedFirst();
    void numberCellsReadAsIntegers_data();
    void numberCellsReadAsIntegers();
    void everyTruncationIsRefused();
    void corruptBytesNeverCrash();
    void deeplyNestedMemberNeverCrashes();
    void unknownRecordMemberSurfacesWhenRead();
    void hello();
    void badHello_data();
    void badHello();
};

// Each row names a catalogue method and its full argument list, with in-parameters holding values
// and out-parameters as nulls, because decodeCall must return exactly what encodeCall was given.
void tst_WireCodec::callRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Values>("params");

    // One filled record, serialised to JSON, is reused for every record-typed argument below.
    const QString session = json(samples::filled<TSonucBilgisi>(2));
    // SepetEkle2 mixes integers, quoted non-ASCII text and doubles such as 0.1 and 1e-300. The
    // 32-bit extremes are the widest values an Integer parameter takes; 2^31 is refused in the
    // malformed rows.
    QTest::newRow("SepetEkle2") << QStringLiteral("SepetEkle2")
                                << values(session, qint64(4711), qint64(-5), QStringLiteral("8690000000001"),
                                          QStringLiteral("Fren balatası \"ön\""), 2.5, 18.0, 1234.56,
                                          0.1, qint64(std::numeric_limits<int>::max()),
                                          qint64(std::numeric_limits<int>::min()), 1e-300, -0.0, 100.0);
    QTest::newRow("null record") << QStringLiteral("SepetSayisi") << nulls(1);
    QTest::newRow("no parameters") << QStringLiteral("TeslimVer") << Values{};
    // Only the first argument is an in-value; the trailing null fills the out-parameter position.
    QTest::newRow("out parameter") << QStringLiteral("SAnalPosPdfVer") << values(qint64(77), std::monostate());
    // Out-parameters can sit between in-parameters, so positions must survive the round trip with
    // their nulls in place.
    QTest::newRow("outs between ins") << QStringLiteral("BelgeIndir2")
                                      << values(qint64(3), std::monostate(), std::monostate(), session);
    QTest::newRow("only outs") << QStringLiteral("KurlariAl") << nulls(2);
    // Booleans interleaved with text, including a null string and an empty one.
    QTest::newRow("booleans") << QStringLiteral("StokAraGetirVonu")
                              << values(QStringLiteral("BRK"), QString(), QStringLiteral("Şasi"),
                                        QStringLiteral(""), true, false, true, false, session);
    QTest::newRow("callback") << QStringLiteral("MobilStokaraGeri")
                              << values(QStringLiteral("x"), session, qint64(0), qint64(50), std::monostate());
    QTest::newRow("JSON value") << QStringLiteral("DSServerModuleCreate") << values(QStringLiteral("{\"a\":[1,2]}"));
    QTest::newRow("JSON null") << QStringLiteral("DSServerModuleCreate") << nulls(1);
    // 100000 characters of two bytes each in UTF-8 give a text of about 200 KB.
    QTest::newRow("long text") << QStringLiteral("EchoString") << values(QString(100000, u'ğ'));
    // The lambda is called at once, so its seventeen-string result becomes the row value.
    QTest::newRow("seventeen strings")
        << QStringLiteral("MailGonserCariNormal")
        << [] {
               Values v;
               for (int i = 0; i < 17; ++i)
                   v.push_back(QStringLiteral("alan %1 ı").arg(i));
               return v;
           }();
}

void tst_WireCodec::callRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(Values, params);
    const MethodInfo &m = method(qPrintable(name));
    const QByteArray payload = rpc::encodeCall(m, params);
    const rpc::Call call = rpc::decodeCall(payload);
    // The decoded call points at the catalogue entry itself, so the pointer must equal the one
    // used to encode.
    QCOMPARE(call.method, &m);
    // call.name is the bare name, while the wire form carries a class prefix, as
    // callOfUnknownMethod's payload shows.
    QCOMPARE(call.name, name);
    compareValues(call.params, params);
}

// encodeCall ignores whatever sits in an out-parameter position: the 999 given here comes back as
// null.
void tst_WireCodec::callSendsNullForOutParameters()
{
    const MethodInfo &m = method("SAnalPosPdfVer");
    const rpc::Call call = rpc::decodeCall(rpc::encodeCall(m, values(qint64(5), qint64(999))));
    compareValues(call.params, values(qint64(5), std::monostate()));

    // A Double parameter given as an integer travels as that number.
    const MethodInfo &sepet = method("SepetSecimGuncelle");
    // The reverse direction is refused: 1.5 for an Integer parameter throws ConversionError.
    QVERIFY_THROWS_EXCEPTION(ConversionError, rpc::encodeCall(sepet, values(1.5, qint64(1))));
    const MethodInfo &kredi = method("RaporAlinanSiparisler");
    // qint64(45292) passed for a Double parameter decodes as 45292.0, so the comparison needs the
    // double form.
    const rpc::Call c2 = rpc::decodeCall(rpc::encodeCall(kredi, values(std::monostate(), qint64(45292), 45300.5)));
    compareValues(c2.params, values(std::monostate(), 45292.0, 45300.5));
}

// A well-formed call to a name missing from the catalogue decodes without error. method is null
// and name keeps only what follows the prefix, so a caller can report the unknown name; the
// arbitrary parameters do not make it fail.
void tst_WireCodec::callOfUnknownMethod()
{
    const QByteArray payload = cbor(QCborMap{{QStringLiteral("call"), QStringLiteral("TServerMethods1.Yok")},
                                             {QStringLiteral("params"), QCborArray{1, QStringLiteral("x")}}});
    const rpc::Call call = rpc::decodeCall(payload);
    QCOMPARE(call.method, nullptr);
    QCOMPARE(call.name, QStringLiteral("Yok"));
}

// SepetSecimGuncelle takes two Integers. One or three arguments, text, or null for an Integer each
// throw. EchoString's text parameter refuses bytes or null.
void tst_WireCodec::encodeCallChecksArguments()
{
    const MethodInfo &m = method("SepetSecimGuncelle");
    QVERIFY_THROWS_EXCEPTION(ConversionError, rpc::encodeCall(m, values(qint64(1))));
    QVERIFY_THROWS_EXCEPTION(ConversionError, rpc::encodeCall(m, values(qint64(1), qint64(2), qint64(3))));
    QVERIFY_THROWS_EXCEPTION(ConversionError, rpc::encodeCall(m, values(QStringLiteral("1"), qint64(2))));
    QVERIFY_THROWS_EXCEPTION(ConversionError, rpc::encodeCall(m, values(std::monostate(), qint64(2))));
    QVERIFY_THROWS_EXCEPTION(ConversionError,
                             rpc::encodeCall(method("EchoString"), values(QByteArray("bytes"))));
    QVERIFY_THROWS_EXCEPTION(ConversionError, rpc::encodeCall(method("EchoString"), nulls(1)));
}

// Each row must make decodeCall throw ProtocolError. The rows break one rule at a time, starting
// from a call that would otherwise decode.
void tst_WireCodec::malformedCall_data()
{
    QTest::addColumn<QByteArray>("payload");
    const QCborArray twoInts{1, 2};
    auto call = [](const QCborValue &name, const QCborValue &params) {
        return cbor(QCborMap{{QStringLiteral("call"), name}, {QStringLiteral("params"), params}});
    };
    // good is valid on its own; it serves only as the base for the trailing-byte and truncation
    // rows.
    const QByteArray good = call(QStringLiteral("TServerMethods1.SepetSecimGuncelle"), twoInts);

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a map") << cbor(QCborArray{QStringLiteral("TServerMethods1.SepetSecimGuncelle"), twoInts});
    // The name must carry the class prefix; a bare method name is refused.
    QTest::newRow("no prefix") << call(QStringLiteral("SepetSecimGuncelle"), twoInts);
    QTest::newRow("name not text") << call(5, twoInts);
    // The call member has to come before params; the same two members in the other order are
    // refused.
    QTest::newRow("params before call")
        << cbor(QCborMap{{QStringLiteral("params"), twoInts},
                         {QStringLiteral("call"), QStringLiteral("TServerMethods1.SepetSecimGuncelle")}});
    QTest::newRow("no params") << cbor(QCborMap{{QStringLiteral("call"), QStringLiteral("TServerMethods1.SepetSecimGuncelle")}});
    QTest::newRow("no call") << cbor(QCborMap{{QStringLiteral("params"), twoInts}});
    QTest::newRow("params not an array") << call(QStringLiteral("TServerMethods1.SepetSecimGuncelle"), 1);
    QTest::newRow("too few params") << call(QStringLiteral("TServerMethods1.SepetSecimGuncelle"), QCborArray{1});
    QTest::newRow("too many params") << call(QStringLiteral("TServerMethods1.SepetSecimGuncelle"), QCborArray{1, 2, 3});
    QTest::newRow("text for Integer") << call(QStringLiteral("TServerMethods1.SepetSecimGuncelle"), QCborArray{QStringLiteral("1"), 2});
    QTest::newRow("null for Integer") << call(QStringLiteral("TServerMethods1.SepetSecimGuncelle"), QCborArray{null, 2});
    // 2^31 is one past the largest 32-bit int, the first value an Integer parameter refuses.
    QTest::newRow("Integer above 32 bits") << call(QStringLiteral("TServerMethods1.SepetSecimGuncelle"), QCborArray{qint64(1) << 31, 2});
    QTest::newRow("number for String") << call(QStringLiteral("TServerMethods1.EchoString"), QCborArray{5});
    QTest::newRow("number for record") << call(QStringLiteral("TServerMethods1.SepetSayisi"), QCborArray{5});
    // A single zero byte after a complete message is refused, so decodeCall must check that the
    // whole payload was consumed.
    QTest::newRow("trailing bytes") << good + '\0';
    // Dropping the last byte leaves a message that ends inside its final value.
    QTest::newRow("truncated") << good.chopped(1);
}

void tst_WireCodec::malformedCall()
{
    QFETCH(QByteArray, payload);
    QVERIFY_THROWS_EXCEPTION(ProtocolError, rpc::decodeCall(payload));
}

// Each row gives the values handed to encodeReply and the values decodeReply must return. same
// uses one list for both, and row lets them differ.
void tst_WireCodec::replyRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Values>("sent");
    QTest::addColumn<Values>("received");

    auto row = [](const char *tag, const char *name, const Values &sent, const Values &received) {
        QTest::newRow(tag) << QString::fromLatin1(name) << sent << received;
    };
    auto same = [](const char *tag, const char *name, const Values &v) {
        QTest::newRow(tag) << QString::fromLatin1(name) << v << v;
    };

    // Reply values follow the parameter positions and end with the result. SepetSayisi, with one
    // in-parameter, replies with a null and then its Integer.
    same("Integer", "SepetSayisi", values(std::monostate(), qint64(42)));
    same("Integer min", "SepetSayisi", values(std::monostate(), qint64(std::numeric_limits<int>::min())));
    same("Integer max", "SepetSayisi", values(std::monostate(), qint64(std::numeric_limits<int>::max())));
    // Seven nulls fill SiparisKaydet's parameter positions and the Boolean is its result. The
    // vector is edited in place for the false case.
    Values saved = nulls(7);
    saved.push_back(true);
    same("Boolean true", "SiparisKaydet", saved);
    saved.back() = false;
    same("Boolean false", "SiparisKaydet", saved);
    same("String", "KayanYaziGetir", values(QStringLiteral("Kampanya: ŞĞÜİÖÇışğüöç \"%50\"\n")));
    same("empty String", "KayanYaziGetir", values(QString()));
    // KurlariAl's two Double out-parameters come first, then its Integer result.
    same("Double outs", "KurlariAl", values(36.25, 1e-300, qint64(1)));
    // The explicit length of 10 keeps the bytes after the embedded zero byte, which the literal
    // alone would cut off.
    same("Int64 out", "SAnalPosPdfVer", values(std::monostate(), qint64(5000000000), QByteArray("%PDF-1.4\0\xff", 10)));
    same("Int64 out negative", "SAnalPosPdfVer",
         values(std::monostate(), std::numeric_limits<qint64>::min(), QByteArray()));
    same("String and Int64 outs", "BelgeIndir2",
         values(std::monostate(), qint64(1025), QStringLiteral("fatura ı.pdf"), std::monostate(), QByteArray(1025, 'x')));
    same("record", "BuyukGetir", values(std::monostate(), json(samples::filled<TSonucBilgisi>(4))));
    same("null record", "BuyukGetir", values(std::monostate(), std::monostate()));
    same("record list", "MobilStokara", values(std::monostate(), std::monostate(), std::monostate(),
                                               std::monostate(), json(samples::filled<TMobilStoklar>(1))));
    // Six nulls are followed by a Boolean, an Integer and an empty list's JSON as the last value,
    // so positions are checked as much as kinds.
    Values adimli = nulls(6);
    adimli.push_back(true);
    adimli.push_back(qint64(1500));
    adimli.push_back(json(TMobilStoklar()));
    same("Boolean and Integer outs with a list", "MobilStokaraAdimli", adimli);
    same("screens", "AcilisEkranlarVer2", values(json(samples::filled<TAcilisEkranlariki>(3))));
    // Zero, 700 and 300 rows carry all twelve column types through both table-returning methods.
    // At 700 rows the memo text reaches 299 characters and the blob 699 bytes.
    same("result set without rows", "CariEkstreVer", values(std::monostate(), sampleTable(0)));
    same("result set with rows", "CariEkstreVer", values(std::monostate(), sampleTable(700)));
    // A default DataTable, with no columns, must round-trip too.
    same("result set without columns", "TeslimVer", values(DataTable()));
    same("data packet without rows", "SepetVer2", values(std::monostate(), sampleTable(0)));
    same("data packet with rows", "SepetVer2", values(std::monostate(), sampleTable(300)));
    // Streams of 0, 1024, 1025 bytes and 3 MiB; the first slot carries the byte count.
    same("stream of 0 bytes", "BannerResimVer2", values(qint64(0), QByteArray()));
    // Bytes are i * 13 truncated to char, so neighbouring bytes differ and the pattern repeats
    // every 256 bytes.
    QByteArray bytes(1025, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 13);
    same("stream of 1024 bytes", "BannerResimVer2", values(qint64(1024), bytes.left(1024)));
    same("stream of 1025 bytes", "BannerResimVer2", values(qint64(1025), bytes));
    same("stream of 3 MiB", "KorvaneVer", values(QByteArray(3 << 20, 'k')));
    same("JSON array", "CarileriVer", values(QStringLiteral("[{\"CARINO\":1,\"ADI\":\"Işık\"}]")));
    same("JSON array null", "CarileriVer", values(std::monostate()));
    // A Void method's sent list omits the result. Decoding still returns parameter count plus one
    // values, with a null at the end.
    row("Void", "SepetSecimGuncelle", nulls(2), nulls(3));
    row("Void without parameters", "HttpResimVer", nulls(1), nulls(2));
}

void tst_WireCodec::replyRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(Values, sent);
    QFETCH(Values, received);
    const MethodInfo &m = method(qPrintable(name));
    const QByteArray payload = rpc::encodeReply(m, sent);
    const Values decoded = rpc::decodeReply(m, payload);
    compareValues(decoded, received);
    // The decoded list always has one slot per parameter plus one for the result, whatever list
    // was sent.
    QCOMPARE(decoded.size(), m.params.size() + 1);
}

void tst_WireCodec::replySendsOnlyOutParameters()
{
    const MethodInfo &m = method("SAnalPosPdfVer");
    // encodeReply drops in-parameter values: 12 was given for the first slot but decodes as null.
    const Values decoded = rpc::decodeReply(m, rpc::encodeReply(m, values(qint64(12), qint64(3), QByteArray("abc"))));
    compareValues(decoded, values(std::monostate(), qint64(3), QByteArray("abc")));

    // An in-position carrying a value is not a reply of ours.
    QVERIFY_THROWS_EXCEPTION(ProtocolError,
                             rpc::decodeReply(m, reply(QCborArray{12, 3, QByteArray("abc")})));
}

// A document handed over with its frame is the frame's own buffer afterwards, not a copy:
// a 20 MB receipt is held once.
void tst_WireCodec::streamTakesOverTheFrame()
{
    const MethodInfo &m = method("SAnalPosPdfVer");
    // A 3 MiB document whose bytes follow i * 7, so a content mismatch is likely to show.
    QByteArray pdf(3 << 20, Qt::Uninitialized);
    for (int i = 0; i < pdf.size(); ++i)
        pdf[i] = char(i * 7);
    QByteArray frame = rpc::encodeReply(m, values(qint64(0), qint64(pdf.size()), pdf));
    // The frame's address range is recorded before the move, because frame is not touched
    // afterwards.
    const char *from = frame.constData();
    const char *to = from + frame.size();
    // Moving the frame in lets decodeReply keep its buffer instead of copying from it.
    Values decoded = rpc::decodeReply(m, std::move(frame));
    const QByteArray &stream = std::get<QByteArray>(decoded.back());
    QCOMPARE(stream, pdf);
    QCOMPARE(std::get<qint64>(decoded.at(1)), qint64(pdf.size()));
    // The stream's data lies inside the old frame's range, so it shares that allocation rather
    // than holding a copy.
    QVERIFY(stream.constData() >= from && stream.constData() < to);

    // An error reply handed over is still an error.
    QVERIFY_THROWS_EXCEPTION(RemoteError,
                             rpc::decodeReply(m, rpc::encodeError(QStringLiteral("yok"))));
}

void tst_WireCodec::replyAcceptsOtherNumberForms()
{
    // Doubles may arrive as integers or as half/single precision floats.
    QByteArray payload;
    QCborStreamWriter w(&payload);
    w.startMap(1);
    w.append(QLatin1StringView("params"));
    w.startArray(3);
    // The two Double outs arrive as half and single precision, both exact for 2.5 and 1.5, and the
    // Integer result as a plain integer.
    w.append(qfloat16(2.5));
    w.append(1.5f);
    w.append(qint64(7));
    w.endArray();
    w.endMap();
    compareValues(rpc::decodeReply(method("KurlariAl"), payload), values(2.5, 1.5, qint64(7)));
    // Small integers in Double slots decode as doubles, while the Integer result 0 stays a qint64.
    compareValues(rpc::decodeReply(method("KurlariAl"), reply(QCborArray{3, -4, 0})),
                  values(3.0, -4.0, qint64(0)));
}

void tst_WireCodec::encodeReplyChecksValues()
{
    // SepetSayisi's reply needs a null and an Integer. A single value, text in the Integer slot or
    // a null result each throw. So do a null table for CariEkstreVer and text for KorvaneVer's
    // stream.
    const MethodInfo &m = method("SepetSayisi");
    QVERIFY_THROWS_EXCEPTION(ConversionError, rpc::encodeReply(m, nulls(1)));
    QVERIFY_THROWS_EXCEPTION(ConversionError, rpc::encodeReply(m, values(std::monostate(), QStringLiteral("42"))));
    QVERIFY_THROWS_EXCEPTION(ConversionError, rpc::encodeReply(m, nulls(2)));
    QVERIFY_THROWS_EXCEPTION(ConversionError, rpc::encodeReply(method("CariEkstreVer"), nulls(2)));
    QVERIFY_THROWS_EXCEPTION(ConversionError, rpc::encodeReply(method("KorvaneVer"), values(QStringLiteral("x"))));
}

// decodeReply raises RemoteError for any map with an error text, even alongside params or unknown
// members. The message keeps the text exactly, including quotes, a newline or nothing at all.
void tst_WireCodec::errorReplyRaisesRemoteError_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("text");
    const QString text = QStringLiteral("Stok bulunamadı: \"BRK-01\"\nTekrar deneyin.");
    QTest::newRow("encodeError") << rpc::encodeError(text) << text;
    QTest::newRow("empty text") << rpc::encodeError(QString()) << QString();
    // An error member wins over a params array that would otherwise decode.
    QTest::newRow("with params as well")
        << cbor(QCborMap{{QStringLiteral("params"), QCborArray{null, 1}}, {QStringLiteral("error"), text}}) << text;
    QTest::newRow("with an unknown member")
        << cbor(QCborMap{{QStringLiteral("kod"), 17}, {QStringLiteral("error"), QStringLiteral("x")}})
        << QStringLiteral("x");
}

void tst_WireCodec::errorReplyRaisesRemoteError()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, text);
    // The try/catch lets the test read the message. QFAIL runs only if decodeReply returned
    // normally, and any other exception type escapes and fails the row.
    try {
        rpc::decodeReply(method("SepetSayisi"), payload);
        QFAIL("no RemoteError");
    } catch (const RemoteError &e) {
        QCOMPARE(e.message(), text);
    }
}

void tst_WireCodec::malformedReply_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("payload");

    auto row = [](const char *tag, const char *name, const QByteArray &payload) {
        QTest::newRow(tag) << QString::fromLatin1(name) << payload;
    };
    // Two integer columns form the base for the table-shape rows.
    const QCborArray twoInts{column("A", "integer"), column("B", "integer")};
    const QByteArray goodTable = simpleTable(twoInts, QCborArray{QCborArray{1, 2}});
    // Confirms the base table is accepted, so the rows derived from it fail only because of their
    // own change. CariEkstreVer has one parameter, so two values come back.
    QVERIFY(rpc::decodeReply(method("CariEkstreVer"), goodTable).size() == 2);

    row("empty", "SepetSayisi", QByteArray());
    row("not a map", "SepetSayisi", cbor(5));
    row("an array", "SepetSayisi", cbor(QCborArray{null, 1}));
    row("text", "SepetSayisi", cbor(QStringLiteral("params")));
    row("no params", "SepetSayisi", cbor(QCborMap{}));
    row("params not an array", "SepetSayisi", cbor(QCborMap{{QStringLiteral("params"), 5}}));
    // A non-text key is refused rather than skipped.
    row("key not text", "SepetSayisi", cbor(QCborMap{{1, QCborArray{null, 1}}}));
    row("error not text", "SepetSayisi", cbor(QCborMap{{QStringLiteral("error"), 5}}));
    row("truncated", "CariEkstreVer", goodTable.chopped(1));
    row("truncated in half", "CariEkstreVer", goodTable.left(goodTable.size() / 2));
    row("trailing bytes", "CariEkstreVer", goodTable + '\0');
    // Two complete messages back to back count as trailing bytes.
    row("two messages", "CariEkstreVer", goodTable + goodTable);
    row("too few values", "SepetSayisi", reply(QCborArray{null}));
    row("no values", "SepetSayisi", reply(QCborArray{}));
    row("too many values", "SepetSayisi", reply(QCborArray{null, 1, 2}));
    // A Void reply carries only the parameter slots; a third value, where another method's result
    // would be, is refused.
    row("too many values for Void", "SepetSecimGuncelle", reply(QCborArray{null, null, null}));
    row("null for Integer", "SepetSayisi", reply(QCborArray{null, null}));
    // The Integer range is exactly 32 bits: 2^31 and -2^31 - 1 are the first values outside it on
    // each side.
    row("Integer above 32 bits", "SepetSayisi", reply(QCborArray{null, qint64(1) << 31}));
    row("Integer below 32 bits", "SepetSayisi", reply(QCborArray{null, -(qint64(1) << 31) - 1}));
    // A whole-valued double is refused for an Integer, though integers are accepted for Doubles.
    row("double for Integer", "SepetSayisi", reply(QCborArray{null, 42.0}));
    row("text for Integer", "SepetSayisi", reply(QCborArray{null, QStringLiteral("42")}));
    row("integer for Boolean", "SiparisKaydet", reply(QCborArray{null, null, null, null, null, null, null, 1}));
    row("bytes for String", "KayanYaziGetir", reply(QCborArray{QByteArray("x")}));
    row("number for record", "BuyukGetir", reply(QCborArray{null, 1}));
    row("text for Double", "KurlariAl", reply(QCborArray{QStringLiteral("1,5"), 1.0, 1}));
    row("null for stream", "KorvaneVer", reply(QCborArray{null}));
    row("text for stream", "KorvaneVer", reply(QCborArray{QStringLiteral("abc")}));
    row("null for table", "CariEkstreVer", reply(QCborArray{null, null}));
    // The table must be a map; an array holding the same two parts is refused.
    row("table not a map", "CariEkstreVer", tableReply(QCborArray{twoInts, QCborArray{}}));
    row("row too short", "CariEkstreVer", simpleTable(twoInts, QCborArray{QCborArray{1, 2}, QCborArray{1}}));
    row("row too long", "CariEkstreVer", simpleTable(twoInts, QCborArray{QCborArray{1, 2, 3}}));
    row("row not an array", "CariEkstreVer", simpleTable(twoInts, QCborArray{1}));
    // With streamed rows the width is only known at the break, yet short and long rows are still
    // refused.
    row("streamed row too short", "CariEkstreVer", streamedTableReply(twoInts, {QCborArray{1}}, true));
    row("streamed row too long", "CariEkstreVer", streamedTableReply(twoInts, {QCborArray{1, 2, 3}}, true));
    // A definite-length row inside an indefinite rows array is checked against the column count
    // too.
    row("sized row too short in streamed rows", "CariEkstreVer",
        streamedTableReply(twoInts, {QCborArray{1, 2}, QCborArray{1}}, false));
    row("text in integer column", "CariEkstreVer", simpleTable(twoInts, QCborArray{QCborArray{QStringLiteral("1"), 2}}));
    row("double in integer column", "CariEkstreVer", simpleTable(twoInts, QCborArray{QCborArray{1.5, 2}}));
    row("integer column above 32 bits", "CariEkstreVer",
        simpleTable(twoInts, QCborArray{QCborArray{qint64(1) << 31, 2}}));
    row("text in float column", "CariEkstreVer",
        simpleTable(QCborArray{column("F", "float")}, QCborArray{QCborArray{QStringLiteral("1.5")}}));
    row("text in date column", "CariEkstreVer",
        simpleTable(QCborArray{column("T", "date")}, QCborArray{QCborArray{QStringLiteral("2024-01-01")}}));
    row("number in string column", "CariEkstreVer",
        simpleTable(QCborArray{column("S", "string", 10)}, QCborArray{QCborArray{5}}));
    row("bytes in memo column", "CariEkstreVer",
        simpleTable(QCborArray{column("M", "memo")}, QCborArray{QCborArray{QByteArray("x")}}));
    row("text in blob column", "CariEkstreVer",
        simpleTable(QCborArray{column("B", "blob")}, QCborArray{QCborArray{QStringLiteral("x")}}));
    row("integer in boolean column", "CariEkstreVer",
        simpleTable(QCborArray{column("B", "boolean")}, QCborArray{QCborArray{1}}));
    row("text in largeint column", "CariEkstreVer",
        simpleTable(QCborArray{column("L", "largeint")}, QCborArray{QCborArray{QStringLiteral("1")}}));
    // Member order counts inside the table: rows before columns is refused even though both are
    // present.
    row("rows before columns", "CariEkstreVer",
        tableReply(QCborMap{{QStringLiteral("rows"), QCborArray{}}, {QStringLiteral("columns"), twoInts}}));
    row("no rows", "CariEkstreVer", tableReply(QCborMap{{QStringLiteral("columns"), twoInts}}));
    row("no columns", "CariEkstreVer", tableReply(QCborMap{{QStringLiteral("rows"), QCborArray{}}}));
    // Column type names come from a fixed lowercase set, so both money and INTEGER are unknown.
    row("unknown column type", "CariEkstreVer",
        simpleTable(QCborArray{column("P", "money")}, QCborArray{QCborArray{1}}));
    row("column type in capitals", "CariEkstreVer", simpleTable(QCborArray{column("P", "INTEGER")}, QCborArray{}));
    row("column of two members", "CariEkstreVer",
        simpleTable(QCborArray{QCborArray{QStringLiteral("A"), QStringLiteral("integer")}}, QCborArray{}));
    row("column of four members", "CariEkstreVer",
        simpleTable(QCborArray{QCborArray{QStringLiteral("A"), QStringLiteral("integer"), 0, 0}}, QCborArray{}));
    row("column size as text", "CariEkstreVer",
        simpleTable(QCborArray{QCborArray{QStringLiteral("A"), QStringLiteral("integer"), QStringLiteral("4")}}, QCborArray{}));
    row("columns not an array", "CariEkstreVer",
        tableReply(QCborMap{{QStringLiteral("columns"), 1}, {QStringLiteral("rows"), QCborArray{}}}));
    row("rows not an array", "CariEkstreVer",
        tableReply(QCborMap{{QStringLiteral("columns"), twoInts}, {QStringLiteral("rows"), 1}}));

    {
        // Writes the largest unsigned 64-bit value into the Int64 out slot, which a signed 64-bit
        // value cannot hold.
        QByteArray out;
        QCborStreamWriter w(&out);
        w.startMap(1);
        w.append(QLatin1StringView("params"));
        w.startArray(3);
        w.appendNull();
        w.append(std::numeric_limits<quint64>::max());
        w.append(QByteArray());
        w.endArray();
        w.endMap();
        row("Int64 above 64 bits", "SAnalPosPdfVer", out);
    }
    {
        // A text announcing a megabyte where three bytes follow.
        const QByteArray text("\xa1\x66params\x81\x7a\x00\x0f\x42\x40" "abc", 17);
        // The declared text length exceeds the remaining payload, and the decoder must refuse it
        // rather than read past the end.
        row("text longer than the message", "KayanYaziGetir", text);
        const QByteArray bytes("\xa1\x66params\x83\xf6\x00\x5b\x7f\xff\xff\xff\xff\xff\xff\xff" "abc", 23);
        // The stream slot's byte string likewise declares far more bytes than the payload holds.
        row("stream longer than the message", "SAnalPosPdfVer", bytes);
    }
}

void tst_WireCodec::malformedReply()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, payload);
    // Every row must throw ProtocolError; a RemoteError or ConversionError fails the row as well.
    QVERIFY_THROWS_EXCEPTION(ProtocolError, rpc::decodeReply(method(qPrintable(name)), payload));
}

void tst_WireCodec::rowCountBeyondTheMessageIsRefusedFirst()
{
    // 1000 columns and a row count the 9 KB message cannot hold (a row takes at least a
    // byte per cell): refused before anything is reserved for the announced rows, rather
    // than after reserving 1000 x 4000 cells and running out of bytes.
    QByteArray payload;
    // The payload stops right after the rows array header, so no row bytes follow at all.
    QCborStreamWriter w(&payload);
    w.startMap(1);
    w.append(QLatin1StringView("params"));
    w.startArray(2);
    w.appendNull();
    w.startMap(2);
    w.append(QLatin1StringView("columns"));
    w.startArray(1000);
    for (int c = 0; c < 1000; ++c)
        QCborValue(column("", "float")).toCbor(w);
    w.endArray();
    w.append(QLatin1StringView("rows"));
    // 4000 rows of 1000 cells need at least 4,000,000 bytes, far beyond what this payload holds.
    w.startArray(4000);
    // The payload exceeds 4000 bytes, so comparing the row count with the byte count alone would
    // not fire. The refusal must weigh rows against cells per row.
    QVERIFY(payload.size() > 4000);
    try {
        rpc::decodeReply(method("CariEkstreVer"), payload);
        QFAIL("no ProtocolError");
    } catch (const ProtocolError &e) {
        // The message is matched, so a ProtocolError for running out of bytes later does not count
        // as this one.
        QVERIFY2(e.message().contains(u"more rows than the message can hold"), qPrintable(e.message()));
    }
}

// Finite values beyond the qint64 range clamp to its ends, fractions truncate toward zero, and
// infinity and NaN give 0.
void tst_WireCodec::numberCellsReadAsIntegers_data()
{
    QTest::addColumn<double>("cell");
    QTest::addColumn<qint64>("integer");
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    QTest::newRow("1e300") << 1e300 << max;
    QTest::newRow("-1e300") << -1e300 << min;
    // 2^63 itself is one past qint64's maximum, so it clamps to the maximum.
    QTest::newRow("2^63") << 0x1p63 << max;
    QTest::newRow("-2^63") << -0x1p63 << min;
    // The largest double below 2^63 fits exactly in qint64: 2^63 minus 1024.
    QTest::newRow("largest below 2^63") << 0x1.fffffffffffffp62 << qint64(0x7ffffffffffffc00);
    QTest::newRow("fraction truncated") << -2.75 << qint64(-2);
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << qint64(0);
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
}

void tst_WireCodec::numberCellsReadAsIntegers()
{
    // Any double may arrive in a float or date column; read as an integer it saturates.
    QFETCH(double, cell);
    QFETCH(qint64, integer);
    // The same double goes into a float and a datetime column, and toInt must give the same
    // integer for both.
    const Values v = rpc::decodeReply(method("CariEkstreVer"),
                                      simpleTable(QCborArray{column("F", "float"), column("T", "datetime")},
                                                  QCborArray{QCborArray{cell, cell}}));
    const DataTable &t = std::get<DataTable>(v[1]);
    QCOMPARE(t.toInt(0, 0), integer);
    QCOMPARE(t.toInt(0, 1), integer);
}

void tst_WireCodec::everyTruncationIsRefused()
{
    const MethodInfo &m = method("CariEkstreVer");
    const QByteArray payload = rpc::encodeReply(m, values(std::monostate(), sampleTable(12)));
    // Every proper prefix of a valid reply, from zero bytes up to one short of the whole, must
    // throw ProtocolError. Any other outcome fails the test.
    for (qsizetype n = 0; n < payload.size(); ++n) {
        try {
            rpc::decodeReply(m, payload.left(n));
            QFAIL(qPrintable(QStringLiteral("a reply cut to %1 of %2 bytes was accepted").arg(n).arg(payload.size())));
        } catch (const ProtocolError &) {
        }
    }
    const MethodInfo &sepet = method("SepetEkle2");
    // Fourteen values must match SepetEkle2's parameter count, since encodeCall refuses a wrong
    // count. Slot 0 takes a record's JSON.
    Values params = nulls(14);
    params[0] = json(TSonucBilgisi());
    // Each slot gets a value fitting its catalogue kind: text, 0.5, or the index as an integer for
    // any other kind.
    for (int i = 1; i < 14; ++i)
        params[size_t(i)] = sepet.params[size_t(i)].kind == WireKind::String ? WireValue(QStringLiteral("ı"))
                          : sepet.params[size_t(i)].kind == WireKind::Double ? WireValue(0.5)
                                                                             : WireValue(qint64(i));
    const QByteArray call = rpc::encodeCall(sepet, params);
    // The same sweep over the call: each prefix, including the empty one, must be refused by
    // decodeCall.
    for (qsizetype n = 0; n < call.size(); ++n)
        QVERIFY_THROWS_EXCEPTION(ProtocolError, rpc::decodeCall(call.left(n)));
}

void tst_WireCodec::corruptBytesNeverCrash()
{
    // A damaged byte may still leave a readable message; it must never be anything worse
    // than a ProtocolError.
    const MethodInfo &m = method("CariEkstreVer");
    const QByteArray payload = rpc::encodeReply(m, values(std::monostate(), sampleTable(6)));
    int refused = 0;
    for (qsizetype i = 0; i < payload.size(); ++i) {
        // Five replacement bytes per position. A byte already equal to the replacement is skipped,
        // so every attempt really changes the payload.
        for (const char replacement : {'\x00', '\xff', '\x9f', '\x7b', '\x1b'}) {
            QByteArray damaged = payload;
            if (damaged[i] == replacement)
                continue;
            damaged[i] = replacement;
            // Only ProtocolError is caught. A decode that still succeeds is allowed, but any other
            // exception or a crash ends the test.
            try {
                rpc::decodeReply(m, damaged);
            } catch (const ProtocolError &) {
                ++refused;
            }
        }
    }
    // At least one damaged copy must be refused, so the sweep cannot pass with a decoder that
    // never refuses input.
    QVERIFY(refused > 0);
}

// A member nested 100000 levels deep comes before params. The decoder may skip it or refuse it,
// but must not exhaust the stack.
void tst_WireCodec::deeplyNestedMemberNeverCrashes()
{
    QByteArray payload("\xa2\x61x", 3);
    payload += QByteArray(100000, '\x81'); // arrays of one element, nested
    payload += '\x01';
    payload += QByteArray("\x66params\x82\xf6\x05", 10);
    // Either outcome passes: a successful decode must give null and 5, and a refusal must be a
    // ProtocolError.
    try {
        const Values v = rpc::decodeReply(method("SepetSayisi"), payload);
        compareValues(v, values(std::monostate(), qint64(5)));
    } catch (const ProtocolError &) {
    }
}

// The codec passes a record's JSON through as text without checking its fields. Only
// recordFromJson, reading it as TSonucBilgisi, rejects the unknown member.
void tst_WireCodec::unknownRecordMemberSurfacesWhenRead()
{
    const MethodInfo &m = method("BuyukGetir");
    const QString text = QStringLiteral(R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FYeniAlan":1}})");
    const Values v = rpc::decodeReply(m, reply(QCborArray{null, text}));
    QCOMPARE(std::get<QString>(v[1]), text);
    QVERIFY_THROWS_EXCEPTION(ConversionError, recordFromJson<TSonucBilgisi>(text.toUtf8()));
}

void tst_WireCodec::hello()
{
    // checkHello returns normally for the codec's own hello. helloToken gives an empty string when
    // no token was encoded and the given token otherwise.
    rpc::checkHello(rpc::encodeHello());
    QCOMPARE(rpc::helloToken(rpc::encodeHello()), QString());
    QCOMPARE(rpc::helloToken(rpc::encodeHello(QStringLiteral("t0ken"))), QStringLiteral("t0ken"));
    // Members in another order and unknown members are fine.
    rpc::checkHello(cbor(QCborMap{{QStringLiteral("version"), 2},
                                  {QStringLiteral("server"), QStringLiteral("trelvan-appserver")},
                                  {QStringLiteral("hello"), QStringLiteral("trelvan-rpc")}}));
}

void tst_WireCodec::badHello_data()
{
    // remote marks the one row that must raise RemoteError with the server's text; every other row
    // must raise ProtocolError.
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("remote");
    auto hello = [](const QCborValue &name, const QCborValue &version) {
        return cbor(QCborMap{{QStringLiteral("hello"), name}, {QStringLiteral("version"), version}});
    };
    // Only the expected protocol name with version 2 as an integer is accepted.
    QTest::newRow("other version") << hello(QStringLiteral("trelvan-rpc"), 1) << false;
    QTest::newRow("version as text") << hello(QStringLiteral("trelvan-rpc"), QStringLiteral("2")) << false;
    QTest::newRow("other protocol") << hello(QStringLiteral("http"), 2) << false;
    // A token, when present, must be text.
    QTest::newRow("token not a text")
        << cbor(QCborMap{{QStringLiteral("hello"), QStringLiteral("trelvan-rpc")},
                         {QStringLiteral("version"), 2},
                         {QStringLiteral("token"), 7}})
        << false;
    QTest::newRow("no version") << cbor(QCborMap{{QStringLiteral("hello"), QStringLiteral("trelvan-rpc")}}) << false;
    QTest::newRow("not a map") << cbor(QStringLiteral("trelvan-rpc")) << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("trailing bytes") << rpc::encodeHello() + '\0' << false;
    // An error reply in place of a hello is reported as the server's error, not as a protocol
    // fault.
    QTest::newRow("error") << rpc::encodeError(QStringLiteral("Sunucu meşgul")) << true;
}

void tst_WireCodec::badHello()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, remote);
    if (remote) {
        try {
            rpc::checkHello(payload);
            QFAIL("no RemoteError");
        } catch (const RemoteError &e) {
            QCOMPARE(e.message(), QStringLiteral("Sunucu meşgul"));
        }
    } else {
        QVERIFY_THROWS_EXCEPTION(ProtocolError, rpc::checkHello(payload));
    }
}

// Runs the tests without a GUI application object. The moc include supplies the meta-object for
// the class declared in this .cpp.
QTEST_GUILESS_MAIN(tst_WireCodec)
#include "tst_wirecodec.moc"
