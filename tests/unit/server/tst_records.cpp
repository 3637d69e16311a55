/*
 * Unit tests for the record types: the defaults of fresh records, setters that change only their
 * own field, Kopyala copying every field from a value or a pointer, deep copies of record lists,
 * list ownership and length-aware equality, and field-by-field ==. Filled records come from
 * samples::filled with a seed, and checkKopyala first asserts that two neighbouring seeds give
 * different records, so that a copy can be seen to happen. fieldsEqualTo walks the fields of two
 * records side by side through forEachField to find the fields where they agree.
 */
#include "records.h"
#include "recordsamples.h"

#include <QTest>

// Record lists are reduced to their element count so that any field can be held in a QVariant and
// compared with ==; every other value is wrapped as it is.
template <class V>
static QVariant asVariant(const V &v)
{
    if constexpr (IsRecordList<V>::value)
        return v.Count();
    else
        return QVariant::fromValue(v);
}

// Names of the fields that hold the same value in a and b.
template <class R>
static QStringList fieldsEqualTo(const R &a, const R &b)
{
    // Collects a's values in visiting order, then matches b's fields by position through the
    // running index i, so this relies on forEachField visiting the same fields in the same order
    // for both records of type R; list fields match when their counts match.
    QList<QVariant> values;
    a.forEachField([&](QStringView, const auto &v) { values.append(asVariant(v)); });
    QStringList same;
    int i = 0;
    b.forEachField([&](QStringView name, const auto &v) {
        if (values.at(i++) == asVariant(v))
            same.append(name.toString());
    });
    return same;
}

class tst_Records : public QObject
{
    Q_OBJECT

private slots:
    void sessionDefaults();
    void stockCardDefaults();
    void otherDefaults();
    void accessorsAndSetters();
    void kopyalaCopiesEveryField();
    void kopyalaEmptiesTexts();
    void kopyalaFromPointer();
    void listsCopyDeeply();
    void listOwnsAndCompares();
    void equality();
};

void tst_Records::sessionDefaults()
{
    // A default session record starts with MusteriTipi and Version at 1, the other numbers at
    // zero, Varmi false and each listed text empty.
    const TSonucBilgisi s;
    QCOMPARE(s.MusteriTipi(), 1);
    QCOMPARE(s.Version(), 1);
    QCOMPARE(s.Varmi(), false);
    QCOMPARE(s.Sirano(), 0);
    QCOMPARE(s.SaticiNo(), 0);
    QCOMPARE(s.CARINO(), 0);
    QCOMPARE(s.AKTIF(), 0);
    for (const QString &text : {s.BILGISAYARID(), s.SaticiMail(), s.CariAdi(), s.SIFRE(),
                                s.Kullanicimail(), s.ADI(), s.SaticiTelefon(), s.carikod(),
                                s.SaticiAdi(), s.BilgiSayarAdi(), s.Disip(), s.Icip(),
                                s.BilgisayarKullanici()})
        QVERIFY(text.isEmpty());
}

void tst_Records::stockCardDefaults()
{
    // Stock cards default to the unit ADET and a KDV of 18, while the number and price start at
    // zero.
    const TMobilStok s;
    QCOMPARE(s.Birim(), QStringLiteral("ADET"));
    QCOMPARE(s.KDV(), 18.0);
    QCOMPARE(s.StokNo(), 0);
    QCOMPARE(s.Fiyat(), 0.0);
    QVERIFY(s.Kod().isEmpty());
    QVERIFY(s.Adi().isEmpty());
}

void tst_Records::otherDefaults()
{
    const TMobilSepet line;
    QCOMPARE(line.TARIH(), 0.0);
    QCOMPARE(line.KDV(), 0.0);
    QVERIFY(line.STOKADI().isEmpty());
    const TTusSonuclari counters;
    // The six counters are summed so that one comparison covers them all.
    QCOMPARE(counters.Alindi() + counters.Onaylandi() + counters.ParcaliHazirlandi() +
                 counters.SevkEdildi() + counters.Hazirlandi() + counters.Goruldu(),
             0);
    QCOMPARE(TAcilisEkranlariki().Ekranlar().Count(), 0);
    QVERIFY(TMobilStoklar().isEmpty());
    QCOMPARE(TAcilisEkran().SiraNo(), 0);
    QCOMPARE(TMobilCariBilgisi().TLBAKIYE(), 0.0);
    QVERIFY(TSiparisDipAyrinti().SaticiNotu().isEmpty());
}

void tst_Records::accessorsAndSetters()
{
    TSonucBilgisi s;
    s.SetCariAdi(QStringLiteral("Şahin Oto Yedek Parça"));
    s.SetCARINO(4711);
    s.SetVarmi(true);
    s.SetMusteriTipi(3);
    QCOMPARE(s.CariAdi(), QStringLiteral("Şahin Oto Yedek Parça"));
    QCOMPARE(s.CARINO(), 4711);
    QVERIFY(s.Varmi());
    QCOMPARE(s.MusteriTipi(), 3);
    QCOMPARE(s.Version(), 1); // untouched neighbours keep their values

    TMobilSepet line;
    line.SetTARIH(45292.5);
    line.SetMIKTAR(-2.5);
    QCOMPARE(line.TARIH(), 45292.5);
    QCOMPARE(line.MIKTAR(), -2.5);

    // SetEkranlar must keep its own copy: renaming the source list's element after the call leaves
    // the stored title as Kampanya.
    TAcilisEkranlariki screens;
    RecordList<TAcilisEkran> list;
    list.Add()->SetBaslik(QStringLiteral("Kampanya"));
    screens.SetEkranlar(list);
    list[0]->SetBaslik(QStringLiteral("changed"));
    QCOMPARE(screens.Ekranlar().Count(), 1);
    QCOMPARE(screens.Ekranlar()[0]->Baslik(), QStringLiteral("Kampanya"));
}

template <class R>
static void checkKopyala(int seed)
{
    // seed and seed + 1 must give records that differ, and this is checked first; otherwise a
    // Kopyala that did nothing would still leave target equal to source.
    const R source = samples::filled<R>(seed);
    R target = samples::filled<R>(seed + 1);
    QVERIFY(!(target == source));
    target.Kopyala(source);
    QVERIFY(target == source);
    // The sample differs from a fresh record in every field, so nothing was left behind.
    QCOMPARE(fieldsEqualTo(R(), source), QStringList());
}

void tst_Records::kopyalaCopiesEveryField()
{
    checkKopyala<TSonucBilgisi>(1);
    checkKopyala<TSiparisDipAyrinti>(2);
    checkKopyala<TTusSonuclari>(3);
    checkKopyala<TMobilCariBilgisi>(4);
    checkKopyala<TMobilStok>(5);
    checkKopyala<TMobilSepet>(6);
}

template <class R>
static void checkKopyalaFromDefault()
{
    // Copying from a default record must reset every field, texts included, so Kopyala cannot skip
    // empty or zero values in its source.
    R target = samples::filled<R>(9);
    const R empty;
    target.Kopyala(empty);
    QVERIFY(target == empty);
}

void tst_Records::kopyalaEmptiesTexts()
{
    // Only CARINO is set on the source, so after the copy the target holds 12 there and defaults
    // elsewhere, MusteriTipi 1 and Varmi false, rather than the filled sample's values.
    TSonucBilgisi target = samples::filled<TSonucBilgisi>(0);
    TSonucBilgisi source;
    source.SetCARINO(12);
    target.Kopyala(source);
    QVERIFY(target.CariAdi().isEmpty());
    QVERIFY(target.SaticiMail().isEmpty());
    QVERIFY(target.BilgisayarKullanici().isEmpty());
    QCOMPARE(target.CARINO(), 12);
    QCOMPARE(target.MusteriTipi(), 1);
    QCOMPARE(target.Varmi(), false);

    checkKopyalaFromDefault<TSonucBilgisi>();
    checkKopyalaFromDefault<TSiparisDipAyrinti>();
    checkKopyalaFromDefault<TTusSonuclari>();
    checkKopyalaFromDefault<TMobilCariBilgisi>();
    checkKopyalaFromDefault<TMobilStok>();
    checkKopyalaFromDefault<TMobilSepet>();

    // Non-zero defaults are copied back too: a filled stock card copied from a fresh one returns
    // to ADET and 18.
    TMobilStok stock = samples::filled<TMobilStok>(4);
    stock.Kopyala(TMobilStok());
    QCOMPARE(stock.Birim(), QStringLiteral("ADET"));
    QCOMPARE(stock.KDV(), 18.0);
}

void tst_Records::kopyalaFromPointer()
{
    const TMobilSepet source = samples::filled<TMobilSepet>(5);
    TMobilSepet target;
    // The pointer overload of Kopyala must copy the same fields as the value overload.
    target.Kopyala(&source);
    QVERIFY(target == source);
}

void tst_Records::listsCopyDeeply()
{
    TMobilStoklar list = samples::filled<TMobilStoklar>(1);
    QCOMPARE(list.Count(), 3);
    // Differing element pointers show that the copy holds its own elements, so editing copy[1]
    // changes only the copy.
    TMobilStoklar copy = list;
    QVERIFY(copy == list);
    QVERIFY(copy[0] != list[0]);
    copy[1]->SetAdi(QStringLiteral("fren balatası"));
    QVERIFY(!(copy == list));
    QVERIFY(list[1]->Adi() != QStringLiteral("fren balatası"));

    TAcilisEkranlariki screens = samples::filled<TAcilisEkranlariki>(2);
    QCOMPARE(screens.Ekranlar().Count(), 3);
    // Assigning into an existing record must copy its list as deeply as the copy constructor does.
    TAcilisEkranlariki assigned;
    assigned = screens;
    QVERIFY(assigned == screens);
    QVERIFY(assigned.Ekranlar()[0] != screens.Ekranlar()[0]);
}

void tst_Records::listOwnsAndCompares()
{
    TAcilisEkranlar list;
    // Add() creates and owns a new element; Add with a unique_ptr takes over the given element and
    // returns the same raw pointer, which stays valid while the list lives.
    TAcilisEkran *first = list.Add();
    first->SetSiraNo(5);
    auto second = std::make_unique<TAcilisEkran>();
    TAcilisEkran *raw = second.get();
    QCOMPARE(list.Add(std::move(second)), raw);
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list[0]->SiraNo(), 5);
    QCOMPARE(list[1], raw);
    // Equality also compares lengths: shorter matches list's first element (SiraNo 5) but has one
    // element against two.
    TAcilisEkranlar shorter;
    shorter.Add()->SetSiraNo(5);
    QVERIFY(!(list == shorter));
    list.Clear();
    QVERIFY(list.isEmpty());
}

void tst_Records::equality()
{
    const TMobilCariBilgisi a = samples::filled<TMobilCariBilgisi>(3);
    TMobilCariBilgisi b = a;
    QVERIFY(a == b);
    b.SetILCE(b.ILCE() + u'x'); // the last field counts too
    QVERIFY(!(a == b));
    b = a;
    b.SetBILGISAYARID(QString()); // and the first
    QVERIFY(!(a == b));
}

// Runs the test class under a core application without a GUI.
QTEST_GUILESS_MAIN(tst_Records)
#include "tst_records.moc"
