/*
 * Tests the static method catalog, a fixed array of MethodInfo entries reached by MethodId or by
 * method text. Each entry holds a name, parameters, a result kind and a calledByClient flag.
 * Besides spot checks of single parameters and results, the tests walk the whole array for rules
 * every entry must keep. They also check that normalizeRecordJson rewrites incoming record JSON
 * into exactly the text recordToJson produces.
 */
#include "errors.h"
#include "methodcatalog.h"
#include "recordjson.h"
#include "records.h"

#include <QSet>
#include <QTest>

class tst_MethodCatalog : public QObject
{
    Q_OBJECT

private slots:
    void counts();
    void idsAndNames();
    void findMethod_data();
    void findMethod();
    void parameters_data();
    void parameters();
    void results_data();
    void results();
    void recordTypesFollowKinds();
    void normalizeRecordJson();
};

void tst_MethodCatalog::counts()
{
    QCOMPARE(methodCount, 107);
    QCOMPARE(allMethods().size(), size_t(107));
    int called = 0;
    for (const MethodInfo &m : allMethods())
        called += m.calledByClient ? 1 : 0;
    // The number of client-called methods is pinned, and the flag differs between close names:
    // SepetEkle2 is called by the client, SepetEkle is not.
    QCOMPARE(called, 46);
    QVERIFY(methodInfo(MethodId::SepetEkle2).calledByClient);
    QVERIFY(methodInfo(MethodId::MailGonserCariNormal).calledByClient);
    QVERIFY(!methodInfo(MethodId::EchoString).calledByClient);
    QVERIFY(!methodInfo(MethodId::SepetEkle).calledByClient);
}

void tst_MethodCatalog::idsAndNames()
{
    QSet<QString> names;
    int index = 0;
    for (const MethodInfo &m : allMethods()) {
        // An entry's id equals its position, and methodInfo returns a reference into this same
        // array, which comparing addresses shows.
        QCOMPARE(m.id, index);
        QCOMPARE(&methodInfo(MethodId(index)), &m);
        const QString name = QString::fromLatin1(m.name);
        QVERIFY2(!names.contains(name), m.name);
        names.insert(name);
        // text() prefixes the name with "TServerMethods1.", and findMethod must lead from that
        // text back to this exact entry; the set check keeps every name unique.
        QCOMPARE(m.text(), QStringLiteral("TServerMethods1.") + name);
        QCOMPARE(::findMethod(name), &m);
        ++index;
    }
    // Ties one MethodId constant to the entry carrying its name.
    QCOMPARE(QString::fromLatin1(methodInfo(MethodId::BuyukGetir).name), QStringLiteral("BuyukGetir"));
}

void tst_MethodCatalog::findMethod_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name"); // empty: not found
    QTest::newRow("full") << QStringLiteral("TServerMethods1.SepetEkle2") << QStringLiteral("SepetEkle2");
    QTest::newRow("bare") << QStringLiteral("SepetEkle2") << QStringLiteral("SepetEkle2");
    QTest::newRow("last") << QStringLiteral("TServerMethods1.AltGrupVer") << QStringLiteral("AltGrupVer");
    // Names are matched exactly, odd capitals included, and only the "TServerMethods1." prefix is
    // optional; another class prefix, a different case, a bare prefix or empty text find nothing.
    QTest::newRow("odd capitals are the name") << QStringLiteral("AcilisREklamVer") << QStringLiteral("AcilisREklamVer");
    QTest::newRow("wrong case") << QStringLiteral("sepetekle2") << QString();
    QTest::newRow("unknown") << QStringLiteral("TServerMethods1.Yok") << QString();
    QTest::newRow("other class") << QStringLiteral("TServerMethods2.SepetEkle2") << QString();
    QTest::newRow("prefix only") << QStringLiteral("TServerMethods1.") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void tst_MethodCatalog::findMethod()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    const MethodInfo *m = ::findMethod(text);
    if (name.isEmpty()) {
        QCOMPARE(m, nullptr);
    } else {
        QVERIFY(m);
        QCOMPARE(QString::fromLatin1(m->name), name);
    }
}

void tst_MethodCatalog::parameters_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("out");

    // Kinds are stored as int in the data table so the column needs no metatype for WireKind; the
    // helper keeps each row on one line.
    auto p = [](const char *tag, const char *method, int count, int index, const char *name, WireKind kind, bool out) {
        QTest::newRow(tag) << QString::fromLatin1(method) << count << index << QString::fromLatin1(name)
                           << int(kind) << out;
    };
    p("SepetEkle2 first", "SepetEkle2", 14, 0, "bilgim", WireKind::Record, false);
    p("SepetEkle2 carino", "SepetEkle2", 14, 1, "carino", WireKind::Integer, false);
    p("SepetEkle2 barkod", "SepetEkle2", 14, 3, "barkod", WireKind::String, false);
    p("SepetEkle2 fiyat", "SepetEkle2", 14, 7, "fiyat", WireKind::Double, false);
    p("SepetEkle2 ind1", "SepetEkle2", 14, 8, "ind1", WireKind::Double, false);
    p("SepetEkle2 k", "SepetEkle2", 14, 10, "k", WireKind::Integer, false);
    p("SepetEkle2 last", "SepetEkle2", 14, 13, "ind4", WireKind::Double, false);
    // A leading underscore is part of the stored name.
    p("SepetGuncelle2 sepetsirano", "SepetGuncelle2", 14, 10, "_sepetsirano", WireKind::Integer, false);
    p("BelgeIndir2 sirano", "BelgeIndir2", 4, 0, "sirano", WireKind::Integer, false);
    // Direction is set per parameter: in BelgeIndir2, positions 1 and 2 are out and positions 0
    // and 3 are not.
    p("BelgeIndir2 size", "BelgeIndir2", 4, 1, "size", WireKind::Int64, true);
    p("BelgeIndir2 adi", "BelgeIndir2", 4, 2, "adi", WireKind::String, true);
    p("BelgeIndir2 bilgi", "BelgeIndir2", 4, 3, "bilgi", WireKind::Record, false);
    p("SAnalPosPdfVer boy", "SAnalPosPdfVer", 2, 1, "boy", WireKind::Int64, true);
    p("RaporGetir size", "RaporGetir", 8, 7, "size", WireKind::Int64, true);
    p("RaporGetir tarih1", "RaporGetir", 8, 5, "tarih1", WireKind::Double, false);
    p("KurlariAl usd", "KurlariAl", 2, 0, "usd", WireKind::Double, true);
    p("MobilStokaraAdimli kalan", "MobilStokaraAdimli", 8, 6, "kalan", WireKind::Boolean, true);
    p("MobilStokaraAdimli toplam", "MobilStokaraAdimli", 8, 7, "toplam", WireKind::Integer, true);
    p("MobilStokaraGeri callback", "MobilStokaraGeri", 5, 4, "geri", WireKind::Callback, false);
    p("DSServerModuleCreate sender", "DSServerModuleCreate", 1, 0, "Sender", WireKind::JsonValue, false);
    p("BalonGetir2 dosya", "BalonGetir2", 7, 6, "dosya", WireKind::Integer, true);
    p("StokAraGetirVonu bilgi", "StokAraGetirVonu", 9, 8, "bilgi", WireKind::Record, false);
    p("StokAraGetirVonu kampanya", "StokAraGetirVonu", 9, 4, "_kampanya", WireKind::Boolean, false);
    p("MailGonserCari last", "MailGonserCari", 16, 15, "kargoambar", WireKind::String, false);
    p("MailGonserCariNormal konu", "MailGonserCariNormal", 17, 16, "konu", WireKind::String, false);
    p("BakiyeFiyatDegistir ind", "BakiyeFiyatDegistir", 9, 8, "ind", WireKind::Double, false);
    p("BakiyeDuzenle barkod", "BakiyeDuzenle", 7, 6, "barkod", WireKind::String, false);
    p("SiparisKaydet BB", "SiparisKaydet", 7, 0, "BB", WireKind::Record, false);
}

void tst_MethodCatalog::parameters()
{
    QFETCH(QString, method);
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(bool, out);
    const MethodInfo *m = ::findMethod(method);
    QVERIFY(m);
    // params is indexed by position, so each row pins both the list length and what sits at one
    // position.
    QCOMPARE(int(m->params.size()), count);
    const ParamInfo &p = m->params[size_t(index)];
    QCOMPARE(QString::fromLatin1(p.name), name);
    // Kinds are compared by name so a failure prints readable text rather than two numbers.
    QCOMPARE(wireKindName(WireKind(p.kind)), wireKindName(WireKind(kind)));
    QCOMPARE(p.out, out);
}

void tst_MethodCatalog::results_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("recordType");
    // A null type means the method's result has no record type.
    auto r = [](const char *method, WireKind kind, const char *type = nullptr) {
        QTest::newRow(method) << QString::fromLatin1(method) << int(kind)
                              << (type ? QString::fromLatin1(type) : QString());
    };
    r("BuyukGetir", WireKind::Record, "baglantiu.TSonucBilgisi");
    r("SiparisAytintisiDip", WireKind::Record, "baglantiu.TSiparisDipAyrinti");
    r("TusSonuclariVer", WireKind::Record, "baglantiu.TTusSonuclari");
    r("MobilCariBilgisiGetir", WireKind::Record, "mobilstokunit.TMobilCariBilgisi");
    r("AcilisEkranlarVer2", WireKind::Record, "mobilstokunit.TAcilisEkranlariki");
    r("AcilisREklamVer", WireKind::Record, "mobilstokunit.TAcilisEkran");
    r("MobilStokara", WireKind::Record, "mobilstokunit.TMobilStoklar");
    r("SepetMobilVer", WireKind::Record, "mobilstokunit.TMobilSepetler");
    r("AcilisEkranlarVer", WireKind::Record, "mobilstokunit.TAcilisEkranlar");
    r("MobilStokNoAra", WireKind::Record, "mobilstokunit.TMobilStok");
    r("SepetEkle2", WireKind::Integer);
    r("SiparisKaydet", WireKind::Boolean);
    r("KayanYaziGetir", WireKind::String);
    r("SepetSecimGuncelle", WireKind::Void);
    r("TeslimVer", WireKind::ResultSet);
    r("TrelvanStokAraGetir", WireKind::DataPacket);
    r("SAnalPosPdfVer", WireKind::Stream);
    // ResimVer6 and CarileriVer return a JSON array rather than a record, so they have no record
    // type.
    r("ResimVer6", WireKind::JsonArray);
    r("CarileriVer", WireKind::JsonArray);
}

void tst_MethodCatalog::results()
{
    QFETCH(QString, method);
    QFETCH(int, result);
    QFETCH(QString, recordType);
    const MethodInfo *m = ::findMethod(method);
    QVERIFY(m);
    QCOMPARE(wireKindName(m->result), wireKindName(WireKind(result)));
    // hasResult is false only for a Void result, as with SepetSecimGuncelle.
    QCOMPARE(m->hasResult(), WireKind(result) != WireKind::Void);
    // resultRecordType is a callable, null when the result is not a record, that yields the
    // qualified record type name.
    if (recordType.isEmpty())
        QVERIFY(!m->resultRecordType);
    else
        QCOMPARE(m->resultRecordType ? m->resultRecordType() : QString(), recordType);
}

void tst_MethodCatalog::recordTypesFollowKinds()
{
    for (const MethodInfo &m : allMethods()) {
        // Across the whole array, a record type is set exactly when the kind is Record, for
        // results and parameters alike.
        QCOMPARE(m.resultRecordType != nullptr, m.result == WireKind::Record);
        for (const ParamInfo &p : m.params) {
            // Every parameter needs a non-empty name and may be neither Void nor a table kind.
            QVERIFY2(p.name && *p.name, m.name);
            QCOMPARE(p.recordType != nullptr, p.kind == WireKind::Record);
            QVERIFY2(p.kind != WireKind::Void, m.name);
            QVERIFY2(!isTableKind(p.kind), m.name);
        }
    }
    // SepetEkle2's first parameter has the same record type that BuyukGetir returns.
    const ParamInfo &bilgim = methodInfo(MethodId::SepetEkle2).params[0];
    QCOMPARE(bilgim.recordType(), QStringLiteral("baglantiu.TSonucBilgisi"));
}

void tst_MethodCatalog::normalizeRecordJson()
{
    // The input has extra spaces and keys in an order a sender might choose; normalizing must give
    // the exact string that serializing an equal TMobilStok gives.
    const QString messy = QStringLiteral(
        R"({ "fields" : { "FKDV" : 8, "FStokNo" : 3 }, "id" : 1, "type" : "mobilstokunit.TMobilStok" })");
    TMobilStok expected;
    expected.SetStokNo(3);
    expected.SetKDV(8);
    QCOMPARE(::normalizeRecordJson(QStringLiteral("mobilstokunit.TMobilStok"), messy),
             QString::fromUtf8(recordToJson(expected)));
    // An empty JSON array comes back unchanged.
    QCOMPARE(::normalizeRecordJson(QStringLiteral("mobilstokunit.TAcilisEkranlar"), QStringLiteral("[]")),
             QStringLiteral("[]"));
    // An unknown type name, record JSON that does not belong to the requested type, and an unknown
    // field each raise ConversionError.
    QVERIFY_THROWS_EXCEPTION(ConversionError,
                             ::normalizeRecordJson(QStringLiteral("mobilstokunit.TYok"), QStringLiteral("{}")));
    QVERIFY_THROWS_EXCEPTION(ConversionError,
                             ::normalizeRecordJson(QStringLiteral("baglantiu.TSonucBilgisi"), messy));
    QVERIFY_THROWS_EXCEPTION(
        ConversionError,
        ::normalizeRecordJson(QStringLiteral("mobilstokunit.TMobilStok"),
                              QStringLiteral(R"({"type":"mobilstokunit.TMobilStok","id":1,"fields":{"FYok":1}})")));
}

QTEST_GUILESS_MAIN(tst_MethodCatalog)
#include "tst_methodcatalog.moc"
