/*
 * Tests recordToJson, recordFromJson and recordjson::Writer for the record classes listed by
 * TRELVAN_FOR_EACH_RECORD. Each record is written as an object with type, id and fields, in that
 * order, with F-prefixed field names; list classes become arrays of such objects, and an object
 * written again in one message becomes a ref to its first id. Because QJsonObject sorts its keys,
 * a small byte scanner made of orderedMembers and its skip helpers recovers member order from the
 * text. The read side is checked for free member order, defaults, refs, exact texts and strict
 * rejection with ConversionError.
 */
#include "errors.h"
#include "recordjson.h"
#include "records.h"
#include "recordsamples.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>

namespace {

// The members of a JSON object in the order they were written, each with its raw value
// text. QJsonObject sorts its keys, so the order has to be read from the text itself.
struct Member
{
    // The member name without its quotes; escape sequences stay as written.
    QByteArray name;
    // The value text exactly as it stands, quotes and nested brackets included, trailing
    // whitespace excluded.
    QByteArray raw;
};

void skipSpace(QByteArrayView json, qsizetype &pos)
{
    while (pos < json.size() && (json[pos] == ' ' || json[pos] == '\n' || json[pos] == '\r' ||
                                 json[pos] == '\t'))
        ++pos;
}

// Expects pos on an opening quote and leaves it just past the closing one; a backslash skips
// itself and the next byte, so an escaped quote does not end the string.
void skipString(QByteArrayView json, qsizetype &pos)
{
    ++pos; // opening quote
    while (pos < json.size() && json[pos] != '"')
        pos += json[pos] == '\\' ? 2 : 1;
    ++pos;
}

// Moves pos past one value, whether string, array, object or a scalar such as a number, true or
// null; pos must sit on the value's first byte.
void skipJsonValue(QByteArrayView json, qsizetype &pos)
{
    if (json[pos] == '"') {
        skipString(json, pos);
        return;
    }
    if (json[pos] == '{' || json[pos] == '[') {
        // depth counts open brackets of either kind, and strings are skipped whole so brackets
        // inside them are ignored: for [1,{"a":"]"}] depth rises to 2 and returns to 0 only at the
        // final bracket.
        int depth = 0;
        do {
            if (json[pos] == '"') {
                skipString(json, pos);
                // skipString has already moved pos past the string; continue goes straight to the
                // loop test, where depth is still above zero.
                continue;
            }
            if (json[pos] == '{' || json[pos] == '[')
                ++depth;
            else if (json[pos] == '}' || json[pos] == ']')
                --depth;
            ++pos;
        } while (depth > 0 && pos < json.size());
        return;
    }
    // A scalar ends at the first delimiter or whitespace byte.
    while (pos < json.size() && !QByteArrayView(",}] \n\r\t").contains(json[pos]))
        ++pos;
}

// Splits one JSON object into its top-level members in text order; text not starting with '{'
// gives an empty list. The text is taken as well formed: the byte after a name is skipped as the
// colon without checking it.
QList<Member> orderedMembers(QByteArrayView json)
{
    QList<Member> members;
    qsizetype pos = 0;
    skipSpace(json, pos);
    if (pos >= json.size() || json[pos] != '{')
        return members;
    ++pos;
    for (;;) {
        skipSpace(json, pos);
        if (pos >= json.size() || json[pos] == '}')
            break;
        // nameStart skips the opening quote, and the slice below drops the closing one, hence the
        // -1.
        const qsizetype nameStart = pos + 1;
        skipString(json, pos);
        Member m;
        m.name = json.sliced(nameStart, pos - nameStart - 1).toByteArray();
        skipSpace(json, pos);
        ++pos; // ':'
        skipSpace(json, pos);
        const qsizetype valueStart = pos;
        skipJsonValue(json, pos);
        m.raw = json.sliced(valueStart, pos - valueStart).toByteArray();
        members.append(m);
        skipSpace(json, pos);
        if (pos < json.size() && json[pos] == ',')
            ++pos;
    }
    return members;
}

QByteArrayList namesOf(const QList<Member> &members)
{
    QByteArrayList names;
    for (const Member &m : members)
        names.append(m.name);
    return names;
}

// Reads json as the record class called className; the class decides the defaults.
void readAs(const QString &className, const QByteArray &json)
{
// Each record class gets an if on its name; the first match reads and returns, so only a name that
// matches no class reaches QFAIL. The record is discarded because readRejects cares only whether
// reading throws.
#define TV_READ_AS(R)                                                                             \
    if (className == QLatin1StringView(#R)) {                                                     \
        (void)recordFromJson<R>(json);                                                            \
        return;                                                                                   \
    }
    TRELVAN_FOR_EACH_RECORD(TV_READ_AS)
#undef TV_READ_AS
    QFAIL("unknown record class in the test table");
}

template <class R>
void roundTripOne(int seed)
{
    // A sample record built from the seed; each seed gives the fields other values.
    const R original = samples::filled<R>(seed);
    const QByteArray json = recordToJson(original);

    // The text must be valid JSON to Qt's parser too, not only to recordFromJson.
    QJsonParseError error;
    QJsonDocument::fromJson(json, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Bytes below 0x20 may appear only as escapes.
    for (const char c : json)
        QVERIFY2(static_cast<unsigned char>(c) >= 0x20, "a raw control character in the JSON text");

    const std::unique_ptr<R> back = recordFromJson<R>(json);
    QVERIFY(back);
    QVERIFY(*back == original);
    // Writing the read copy must repeat the bytes exactly, so field order and number text are
    // stable.
    QCOMPARE(recordToJson(*back), json);

    // A default record must survive the trip too and come back equal to R().
    const std::unique_ptr<R> fresh = recordFromJson<R>(recordToJson(R()));
    QVERIFY(*fresh == R());
}

} // namespace

class tst_RecordJson : public QObject
{
    Q_OBJECT

private slots:
    void sessionExactText();
    void wireFormPerClass_data();
    void wireFormPerClass();
    void idsCountWithinOneMessage();
    void repeatedObjectIsWrittenAsRef();
    void roundTrip_data();
    void roundTrip();
    void escapesControlCharacters();
    void textsReadBackExactly_data();
    void textsReadBackExactly();
    void nonFiniteNumberIsRefused();
    void readAcceptsAnyMemberOrder();
    void readKeepsDefaultsForMissingMembers();
    void readResolvesRefs();
    void readEmptyScreenList();
    void readRejects_data();
    void readRejects();
};

void tst_RecordJson::sessionExactText()
{
    TSonucBilgisi s;
    s.SetBILGISAYARID(QStringLiteral("PC-7"));
    s.SetSirano(42);
    s.SetCariAdi(QStringLiteral("Oto \"Yildiz\" C:\\Depo"));
    s.SetCARINO(-7);
    s.SetVarmi(true);
    s.SetIcip(QStringLiteral("10.0.0.5"));
    s.SetVersion(8);
    // Fields follow a fixed order that is not alphabetical, unset texts appear as "", MusteriTipi
    // starts at 1, and the quote and backslash in CariAdi are escaped.
    const QByteArray expected =
        R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FBILGISAYARID":"PC-7",)"
        R"("FSaticiMail":"","FSirano":42,"FCariAdi":"Oto \"Yildiz\" C:\\Depo","FSIFRE":"",)"
        R"("FSaticiNo":0,"FCARINO":-7,"FAKTIF":0,"FKullanicimail":"","FADI":"",)"
        R"("FSaticiTelefon":"","Fcarikod":"","FVarmi":true,"FSaticiAdi":"","FBilgiSayarAdi":"",)"
        R"("FDisip":"","FIcip":"10.0.0.5","FBilgisayarKullanici":"","FMusteriTipi":1,)"
        R"("FVersion":8}})";
    QCOMPARE(recordToJson(s), expected);
}

void tst_RecordJson::wireFormPerClass_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("isList");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("firstField");
    QTest::addColumn<QByteArray>("lastField");
    QTest::addColumn<int>("fieldCount");

    // record and list add rows that differ only in isList; for lists the type column names the
    // element class.
    auto record = [](const char *tag, const QByteArray &json, const char *type, const char *first,
                     const char *last, int count) {
        QTest::newRow(tag) << json << false << QString::fromLatin1(type) << QByteArray(first)
                           << QByteArray(last) << count;
    };
    auto list = [](const char *tag, const QByteArray &json, const char *elementType,
                   const char *first, const char *last, int count) {
        QTest::newRow(tag) << json << true << QString::fromLatin1(elementType) << QByteArray(first)
                           << QByteArray(last) << count;
    };
    // Takes the list by value, adds one default element and writes it, giving a one-element array.
    auto oneOf = [](auto list) {
        list.Add();
        return recordToJson(list);
    };

    // The counts are the number of fields each class writes; 20 for TSonucBilgisi matches the text
    // in sessionExactText.
    record("TSonucBilgisi", recordToJson(TSonucBilgisi()), "baglantiu.TSonucBilgisi",
           "FBILGISAYARID", "FVersion", 20);
    record("TSiparisDipAyrinti", recordToJson(TSiparisDipAyrinti()),
           "baglantiu.TSiparisDipAyrinti", "FSizinMesaj", "FSaticiNotu", 8);
    record("TTusSonuclari", recordToJson(TTusSonuclari()), "baglantiu.TTusSonuclari", "FAlindi",
           "FGoruldu", 6);
    record("TMobilCariBilgisi", recordToJson(TMobilCariBilgisi()),
           "mobilstokunit.TMobilCariBilgisi", "FBILGISAYARID", "FILCE", 30);
    record("TAcilisEkran", recordToJson(TAcilisEkran()), "mobilstokunit.TAcilisEkran", "FSiraNo",
           "FArama", 4);
    // TAcilisEkranlariki writes a single field, its nested screen list, so first and last are the
    // same.
    record("TAcilisEkranlariki", recordToJson(TAcilisEkranlariki()),
           "mobilstokunit.TAcilisEkranlariki", "FEkranlar", "FEkranlar", 1);
    record("TMobilStok", recordToJson(TMobilStok()), "mobilstokunit.TMobilStok", "FStokNo",
           "FFiyat", 35);
    record("TMobilSepet", recordToJson(TMobilSepet()), "mobilstokunit.TMobilSepet", "FKARGOID",
           "FResim", 53);
    list("TMobilStoklar", oneOf(TMobilStoklar()), "mobilstokunit.TMobilStok", "FStokNo", "FFiyat",
         35);
    list("TMobilSepetler", oneOf(TMobilSepetler()), "mobilstokunit.TMobilSepet", "FKARGOID",
         "FResim", 53);
    list("TAcilisEkranlar", oneOf(TAcilisEkranlar()), "mobilstokunit.TAcilisEkran", "FSiraNo",
         "FArama", 4);
}

void tst_RecordJson::wireFormPerClass()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, isList);
    QFETCH(QString, type);
    QFETCH(QByteArray, firstField);
    QFETCH(QByteArray, lastField);
    QFETCH(int, fieldCount);

    QByteArray object = json;
    // A list is checked through its one element: the outer brackets are cut off and the object
    // inside is scanned like a record.
    if (isList) {
        const QJsonDocument doc = QJsonDocument::fromJson(json);
        QVERIFY(doc.isArray());
        QCOMPARE(doc.array().size(), 1);
        QVERIFY(json.startsWith('[') && json.endsWith(']'));
        object = json.mid(1, json.size() - 2);
    }
    const QList<Member> top = orderedMembers(object);
    // Top-level order must be exactly type, id, fields, which a QJsonObject could not show.
    QCOMPARE(namesOf(top), (QByteArrayList{"type", "id", "fields"}));
    QCOMPARE(top[0].raw, '"' + type.toLatin1() + '"');
    // The first object written in a message carries id 1.
    QCOMPARE(top[1].raw, QByteArray("1"));

    // The raw text of fields is scanned again to get the field names in order.
    const QByteArrayList fields = namesOf(orderedMembers(top[2].raw));
    QCOMPARE(fields.size(), fieldCount);
    QCOMPARE(fields.first(), firstField);
    QCOMPARE(fields.last(), lastField);
    for (const QByteArray &name : fields)
        QVERIFY2(name.startsWith('F'), name.constData());
}

void tst_RecordJson::idsCountWithinOneMessage()
{
    // filled<TMobilStoklar>(1) is expected to hold three stocks, whose ids follow writing order, 1
    // to 3.
    const QJsonArray stocks =
        QJsonDocument::fromJson(recordToJson(samples::filled<TMobilStoklar>(1))).array();
    QCOMPARE(stocks.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(stocks[i].toObject().value(u"id").toInt(), i + 1);

    const QJsonObject screens =
        QJsonDocument::fromJson(recordToJson(samples::filled<TAcilisEkranlariki>(1))).object();
    // Ids run on through nesting: the outer record takes 1 and its three inner screens 2 to 4,
    // hence i + 2.
    QCOMPARE(screens.value(u"id").toInt(), 1);
    const QJsonArray inner = screens.value(u"fields").toObject().value(u"FEkranlar").toArray();
    QCOMPARE(inner.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(inner[i].toObject().value(u"type").toString(),
                 QStringLiteral("mobilstokunit.TAcilisEkran"));
        QCOMPARE(inner[i].toObject().value(u"id").toInt(), i + 2);
    }

    // A new message starts again from 1.
    QCOMPARE(QJsonDocument::fromJson(recordToJson(TTusSonuclari())).object().value(u"id").toInt(),
             1);
}

void tst_RecordJson::repeatedObjectIsWrittenAsRef()
{
    TSonucBilgisi session;
    session.SetCARINO(77);
    TTusSonuclari counters;
    // One Writer puts three records into one text with no separator; its id counter and its memory
    // of written objects span all three.
    recordjson::Writer writer;
    writer.writeRecord(session);
    writer.writeRecord(counters);
    writer.writeRecord(session);
    const QByteArray text = writer.take();
    const QByteArray first = recordToJson(session);
    // The first record comes out exactly as a lone recordToJson would write it.
    QVERIFY(text.startsWith(first));
    QVERIFY(text.contains(R"({"type":"baglantiu.TTusSonuclari","id":2,"fields":{)"));
    // The second write of session is a bare ref to id 1 with no fields; counters, written in
    // between, took id 2.
    QVERIFY(text.endsWith(R"(}}{"type":"baglantiu.TSonucBilgisi","ref":1})"));
}

void tst_RecordJson::roundTrip_data()
{
    QTest::addColumn<QString>("className");
// One row per record class, named after the class, so each class the macro lists is covered.
#define TV_ROW(R) QTest::newRow(#R) << QStringLiteral(#R);
    TRELVAN_FOR_EACH_RECORD(TV_ROW)
#undef TV_ROW
}

void tst_RecordJson::roundTrip()
{
    QFETCH(QString, className);
    bool ran = false;
    // Several seeds so that every field meets several of the awkward values.
    for (int seed = 0; seed < 8; ++seed) {
// The macro expands to one if per class, so only the class named by the row runs.
#define TV_RUN(R)                                                                                 \
    if (className == QLatin1StringView(#R)) {                                                     \
        roundTripOne<R>(seed);                                                                    \
        ran = true;                                                                               \
    }
        // A failed check inside roundTripOne returns only from that helper, so the loop checks
        // currentTestFailed to stop at the first failing seed.
        TRELVAN_FOR_EACH_RECORD(TV_RUN)
#undef TV_RUN
        if (QTest::currentTestFailed())
            return;
    }
    // ran catches a row name that matches no class, which would otherwise pass without checking
    // anything.
    QVERIFY(ran);
}

void tst_RecordJson::escapesControlCharacters()
{
    TAcilisEkran screen;
    QString all;
    // All 32 control characters, then quote, backslash, slash and DEL, go into one title.
    for (char16_t c = 0; c < 0x20; ++c)
        all += QChar(c);
    all += QStringLiteral("\"\\/\u007f");
    screen.SetBaslik(all);
    const QByteArray json = recordToJson(screen);
    // No raw byte below 0x20 may remain, yet both Qt's parser and recordFromJson must recover the
    // exact string.
    for (const char c : json)
        QVERIFY(static_cast<unsigned char>(c) >= 0x20);
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    QCOMPARE(doc.object().value(u"fields").toObject().value(u"FBaslik").toString(), all);
    QCOMPARE(recordFromJson<TAcilisEkran>(json)->Baslik(), all);
}

void tst_RecordJson::textsReadBackExactly_data()
{
    // Texts as a peer may send them; a lone surrogate has no UTF-8 form and must not be
    // lost on the way back.
    QTest::addColumn<QByteArray>("escaped");
    QTest::addColumn<QString>("text");
    // The escaped column is JSON string content as sent; characters such as ş sit in the raw
    // literal unescaped.
    QTest::newRow("lone high surrogate") << QByteArray(R"(\ud800x)") << QStringView(u"\xd800x").toString();
    QTest::newRow("lone low surrogate") << QByteArray(R"(a\udc00)") << QStringView(u"a\xdc00").toString();
    QTest::newRow("pair reversed") << QByteArray(R"(\udc00\ud800)") << QStringView(u"\xdc00\xd800").toString();
    QTest::newRow("high surrogate last") << QByteArray(R"(ş\udbff)") << QStringView(u"ş\xdbff").toString();
    QTest::newRow("surrogate pair") << QByteArray(R"(\ud83d\ude97 ı)") << QStringLiteral("🚗 ı");
}

void tst_RecordJson::textsReadBackExactly()
{
    QFETCH(QByteArray, escaped);
    QFETCH(QString, text);
    // The object has no id member and is still expected to read.
    const QByteArray sent = R"({"type":"baglantiu.TSonucBilgisi","fields":{"FADI":")" + escaped + R"("}})";
    const auto read = recordFromJson<TSonucBilgisi>(sent);
    QCOMPARE(read->ADI(), text);
    // Written back, the lone surrogates must read again as the same UTF-16 text, and a second
    // write must equal the first.
    const QByteArray written = recordToJson(*read);
    QCOMPARE(recordFromJson<TSonucBilgisi>(written)->ADI(), text);
    QCOMPARE(recordToJson(*recordFromJson<TSonucBilgisi>(written)), written);
}

void tst_RecordJson::nonFiniteNumberIsRefused()
{
    TMobilStok stock;
    stock.SetFiyat(std::numeric_limits<double>::quiet_NaN());
    // JSON has no number text for NaN or infinity, so writing either throws ConversionError.
    QVERIFY_THROWS_EXCEPTION(ConversionError, recordToJson(stock));
    stock.SetFiyat(-std::numeric_limits<double>::infinity());
    QVERIFY_THROWS_EXCEPTION(ConversionError, recordToJson(stock));
}

void tst_RecordJson::readAcceptsAnyMemberOrder()
{
    // fields comes before type, and the fields inside are out of their written order; reading
    // matches them by name.
    const QByteArray json =
        R"({"fields":{"FVersion":3,"FCariAdi":"Işık Oto","FSirano":9},"id":1,)"
        R"("type":"baglantiu.TSonucBilgisi"})";
    const auto s = recordFromJson<TSonucBilgisi>(json);
    QCOMPARE(s->Version(), 3);
    QCOMPARE(s->CariAdi(), QStringLiteral("Işık Oto"));
    QCOMPARE(s->Sirano(), 9);
    // MusteriTipi is absent from the text and keeps its default of 1.
    QCOMPARE(s->MusteriTipi(), 1);
}

void tst_RecordJson::readKeepsDefaultsForMissingMembers()
{
    const auto stock = recordFromJson<TMobilStok>(
        R"({"type":"mobilstokunit.TMobilStok","id":1,"fields":{"FStokNo":12,"FKod":"BRK-01"}})");
    QCOMPARE(stock->StokNo(), 12);
    QCOMPARE(stock->Kod(), QStringLiteral("BRK-01"));
    // Birim and KDV are absent and keep the class defaults ADET and 18.
    QCOMPARE(stock->Birim(), QStringLiteral("ADET"));
    QCOMPARE(stock->KDV(), 18.0);
    QCOMPARE(stock->Fiyat(), 0.0);

    const auto session =
        recordFromJson<TSonucBilgisi>(R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{}})");
    // An empty fields object gives a record equal to a default one.
    QVERIFY(*session == TSonucBilgisi());

    // List elements start from the class defaults too, not from zeroed values.
    const auto list = recordFromJson<TMobilStoklar>(
        R"([{"type":"mobilstokunit.TMobilStok","id":1,"fields":{"FAdi":"Yağ filtresi"}}])");
    QCOMPARE(list->Count(), 1);
    QCOMPARE((*list)[0]->Birim(), QStringLiteral("ADET"));
    QCOMPARE((*list)[0]->KDV(), 18.0);
    QCOMPARE((*list)[0]->Adi(), QStringLiteral("Yağ filtresi"));
}

void tst_RecordJson::readResolvesRefs()
{
    // The third element refers back to id 1 instead of repeating its fields.
    const auto list = recordFromJson<TMobilStoklar>(
        R"([{"type":"mobilstokunit.TMobilStok","id":1,"fields":{"FStokNo":5,"FAdi":"Balata"}},)"
        R"({"type":"mobilstokunit.TMobilStok","id":2,"fields":{"FStokNo":6}},)"
        R"({"type":"mobilstokunit.TMobilStok","ref":1}])");
    QCOMPARE(list->Count(), 3);
    QVERIFY(*(*list)[2] == *(*list)[0]);
    // A pointer comparison: the ref yields a separately owned object, not a shared one.
    QVERIFY((*list)[2] != (*list)[0]); // an equal copy, owned separately
    QCOMPARE((*list)[2]->Adi(), QStringLiteral("Balata"));
    QCOMPARE((*list)[1]->StokNo(), 6);
}

void tst_RecordJson::readEmptyScreenList()
{
    const auto screens = recordFromJson<TAcilisEkranlariki>(
        R"({"type":"mobilstokunit.TAcilisEkranlariki","id":1,"fields":{"FEkranlar":[]}})");
    // An empty array reads as an empty list, both nested in a record and as a whole message.
    QCOMPARE(screens->Ekranlar().Count(), 0);
    QCOMPARE(recordFromJson<TAcilisEkranlar>("[]")->Count(), 0);
}

void tst_RecordJson::readRejects_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QByteArray>("json");

    // session and stock wrap a fields body in a valid header, so each row differs from a good
    // record only in its fields; raw takes the whole text.
    auto session = [](const char *tag, const char *fields) {
        QTest::newRow(tag) << QStringLiteral("TSonucBilgisi")
                           << QByteArray(R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{)") +
                                  fields + "}}";
    };
    auto stock = [](const char *tag, const char *fields) {
        QTest::newRow(tag) << QStringLiteral("TMobilStok")
                           << QByteArray(R"({"type":"mobilstokunit.TMobilStok","id":1,"fields":{)") +
                                  fields + "}}";
    };
    auto raw = [](const char *tag, const char *className, const char *json) {
        QTest::newRow(tag) << QString::fromLatin1(className) << QByteArray(json);
    };

    // Field names must match exactly, F prefix included, and one unknown name rejects the record
    // even after valid ones.
    session("unknown field", R"("FYok":1)");
    session("field without F prefix", R"("Sirano":1)");
    session("unknown field after good ones", R"("FSirano":1,"FCariAdi":"x","FFazla":"y")");
    // No coercion between JSON types: ints take only whole numbers, strings only strings, bools
    // only true or false, and null is refused for each kind.
    session("string for int", R"("FSirano":"5")");
    session("fraction for int", R"("FSirano":1.5)");
    session("null for int", R"("FSirano":null)");
    session("bool for int", R"("FCARINO":true)");
    session("array for int", R"("FCARINO":[1])");
    // 2147483648 is one past the largest 32-bit int and -2147483649 one below the smallest, so int
    // fields hold 32 bits.
    session("int above 32 bits", R"("FSirano":2147483648)");
    session("int below 32 bits", R"("FSirano":-2147483649)");
    session("number for string", R"("FCariAdi":5)");
    session("null for string", R"("FCariAdi":null)");
    session("object for string", R"("FCariAdi":{})");
    session("number for bool", R"("FVarmi":1)");
    session("string for bool", R"("FVarmi":"true")");
    session("null for bool", R"("FVarmi":null)");
    stock("string for double", R"("FKDV":"18")");
    stock("null for double", R"("FFiyat":null)");
    stock("bool for double", R"("FFiyat":false)");

    // type must name the requested class with its unit prefix; the same class name under another
    // unit is refused.
    raw("wrong class", "TSonucBilgisi", R"({"type":"baglantiu.TTusSonuclari","id":1,"fields":{}})");
    raw("wrong unit", "TSonucBilgisi", R"({"type":"mobilstokunit.TSonucBilgisi","id":1,"fields":{}})");
    raw("no type", "TSonucBilgisi", R"({"id":1,"fields":{}})");
    raw("fields not an object", "TSonucBilgisi", R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":[]})");
    // Only the known top-level members are allowed.
    raw("unknown top-level member", "TSonucBilgisi",
        R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{},"extra":1})");
    // An id must be a positive whole JSON number; 0, -3, 1.5 and "1" all fail.
    raw("id zero", "TSonucBilgisi", R"({"type":"baglantiu.TSonucBilgisi","id":0,"fields":{}})");
    raw("id negative", "TSonucBilgisi", R"({"type":"baglantiu.TSonucBilgisi","id":-3,"fields":{}})");
    raw("id fraction", "TSonucBilgisi", R"({"type":"baglantiu.TSonucBilgisi","id":1.5,"fields":{}})");
    raw("id string", "TSonucBilgisi", R"({"type":"baglantiu.TSonucBilgisi","id":"1","fields":{}})");
    // A ref must name an id carried by an object in the same message and carries no fields of its
    // own; an id may not be used twice.
    raw("ref to unknown id", "TSonucBilgisi", R"({"type":"baglantiu.TSonucBilgisi","ref":3})");
    raw("ref with fields", "TSonucBilgisi", R"({"type":"baglantiu.TSonucBilgisi","ref":1,"fields":{}})");
    raw("ref to unknown id in a list", "TMobilStoklar",
        R"([{"type":"mobilstokunit.TMobilStok","id":1,"fields":{}},{"type":"mobilstokunit.TMobilStok","ref":2}])");
    raw("id used twice", "TMobilStoklar",
        R"([{"type":"mobilstokunit.TMobilStok","id":1,"fields":{}},{"type":"mobilstokunit.TMobilStok","id":1,"fields":{}}])");
    // The JSON shape must match the class: an array cannot be a record, an object cannot be a
    // list, and list elements must be objects of the element class.
    raw("array for a record", "TSonucBilgisi", "[]");
    raw("not JSON", "TSonucBilgisi", R"({"type":)");
    raw("empty text", "TSonucBilgisi", "");
    // Anything after the top-level value fails, as do empty and cut-off text.
    raw("trailing garbage", "TSonucBilgisi", R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{}} x)");
    raw("object for a list", "TMobilStoklar", R"({"type":"mobilstokunit.TMobilStok","id":1,"fields":{}})");
    raw("list element of another class", "TMobilStoklar",
        R"([{"type":"mobilstokunit.TMobilSepet","id":1,"fields":{}}])");
    raw("list element a number", "TAcilisEkranlar", "[1]");
    raw("screens not an array", "TAcilisEkranlariki",
        R"({"type":"mobilstokunit.TAcilisEkranlariki","id":1,"fields":{"FEkranlar":{}}})");
    raw("screens null", "TAcilisEkranlariki",
        R"({"type":"mobilstokunit.TAcilisEkranlariki","id":1,"fields":{"FEkranlar":null}})");
    // A bad field deep inside a nested screen rejects the whole outer record.
    raw("bad field inside a screen", "TAcilisEkranlariki",
        R"({"type":"mobilstokunit.TAcilisEkranlariki","id":1,"fields":{"FEkranlar":[)"
        R"({"type":"mobilstokunit.TAcilisEkran","id":2,"fields":{"FSiraNo":"bir"}}]}})");
}

void tst_RecordJson::readRejects()
{
    QFETCH(QString, className);
    QFETCH(QByteArray, json);
    // Every row must throw ConversionError from the read, whichever class it names.
    QVERIFY_THROWS_EXCEPTION(ConversionError, readAs(className, json));
}

QTEST_GUILESS_MAIN(tst_RecordJson)
#include "tst_recordjson.moc"
