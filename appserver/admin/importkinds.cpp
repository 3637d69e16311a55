/*
 * Defines the catalogue of import kinds as data. Small builders produce FieldSpec values, and
 * makeKinds and makeDocuments assemble them into KindSpec and DocumentSpec lists. Each public
 * accessor keeps its result in a function-local static built on its first call, so the references
 * and pointers it hands out stay valid for the rest of the program. Lookups by name search those
 * statics one by one and return null when nothing matches. The statement, invoice and collection
 * kinds share one afterApply statement that links each statement movement to its invoice or
 * collection.
 */
#include "importkinds.h"

namespace imports {
namespace {

// A Text field; the default maxLength of 100 equals FieldSpec's own, so text("x") gives the same
// spec as of("x", FieldType::Text).
FieldSpec text(const char *name, int maxLength = 100, bool required = false)
{
    FieldSpec f{name, FieldType::Text};
    f.maxLength = maxLength;
    f.required = required;
    return f;
}

// Any type with no limits; for Whole it would leave minimum and maximum both 0, which is why every
// whole number here goes through whole() instead.
FieldSpec of(const char *name, FieldType type, bool required = false)
{
    FieldSpec f{name, type};
    f.required = required;
    return f;
}

// A Whole field valid from minimum to maximum; whenEmpty is the text an empty cell stands for, so
// whole("vade", 0, 3650, "30") reads an empty cell as 30, while without it an empty cell becomes
// NULL.
FieldSpec whole(const char *name, int minimum, int maximum, const char *whenEmpty = nullptr)
{
    FieldSpec f{name, FieldType::Whole};
    f.minimum = minimum;
    f.maximum = maximum;
    f.whenEmpty = whenEmpty;
    return f;
}

// The file's column, name, holds the other row's code, which is looked up in table's code column;
// the number found is stored under column. In dealer() a carikod from the file is found in
// cariler.carikod and that row's carino is written to carino.
FieldSpec reference(const char *name, const char *column, const char *table, const char *code, const char *number)
{
    FieldSpec f{name, FieldType::Reference};
    f.column = column;
    f.refTable = table;
    f.refCode = code;
    f.refNumber = number;
    return f;
}

// An invoice's or a collection's statement movement opens its document: by its number, for
// the same dealer.
const QString linkStatementToDocuments = QStringLiteral(
    "UPDATE carihareketleri SET idno = COALESCE(CASE"
    " WHEN turadi LIKE '%Fatura%' THEN (SELECT MAX(f.idno) FROM faturalar f"
    "   WHERE f.evrakno = carihareketleri.evrak AND f.carino = carihareketleri.carino)"
    " WHEN turadi IN ('Tahsilat', 'Tediye') THEN (SELECT MAX(t.idno) FROM tahsilatlar t"
    "   WHERE t.evrakno = carihareketleri.evrak AND t.carino = carihareketleri.carino)"
    " END, 0) WHERE erpkod <> ''");

// These four take their FieldSpec by value and return the changed copy, so they wrap a builder's
// result, as in required(reference(...)).
FieldSpec required(FieldSpec f)
{
    f.required = true;
    return f;
}

// In invoices the file's siparisno is written to siparisidno; in collections the entry's belgeno
// goes to the lines' evrakno column.
FieldSpec inColumn(FieldSpec f, const char *column)
{
    f.column = column;
    return f;
}

// The text an empty cell stands for, such as "TL" for an empty kur.
FieldSpec whenEmpty(FieldSpec f, const char *means)
{
    f.whenEmpty = means;
    return f;
}

// The named field belongs to the same row: an empty vade takes that row's tarih.
FieldSpec emptyFrom(FieldSpec f, const char *field)
{
    f.emptyFrom = field;
    return f;
}

// The dealer a row belongs to, and the stock a line is of, by their ERP codes.
FieldSpec dealer()
{
    // Required, so the file must carry the column and every row a value: no movement, invoice or
    // order line is left without its dealer.
    return required(reference("carikod", "carino", "cariler", "carikod", "carino"));
}
FieldSpec stock()
{
    // The stock table's code column is kod, not stokkod, hence refCode differs from the field's
    // name.
    return required(reference("stokkod", "stokno", "stoklar", "kod", "stokno"));
}

// Each reference here points at a kind appended earlier (dealers and users at salesmen, users and
// statement at dealers, cargo firms at cargo types), and kindNames reports them in this order. The
// braces are positional: name, description, table, numberColumn, keyField, activeColumn, fields.
QList<KindSpec> makeKinds()
{
    QList<KindSpec> kinds;
    // Salesmen are keyed by kod, and aktif is the column a full file clears for salesmen it no
    // longer lists.
    kinds.append({"salesmen", "the distributor's sales representatives", "saticilar", "saticino", "kod", "aktif",
                  {text("kod", 20, true), text("adi", 100, true), text("telefon", 50), text("mail", 100),
                   text("bolge", 50)}});
    // An empty vade means 30 and an empty fiyatlistesi means 1; given values must fall within 0 to
    // 3650 and 1 to 4.
    kinds.append({"dealers", "dealer accounts, with their discounts, salesman and risk limit", "cariler", "carino",
                  "carikod", "aktif",
                  {text("carikod", 30, true),
                   text("cariadi", 200, true),
                   reference("saticikod", "saticino", "saticilar", "kod", "saticino"),
                   of("ind1", FieldType::Percent),
                   of("ind2", FieldType::Percent),
                   of("ind3", FieldType::Percent),
                   of("ind4", FieldType::Percent),
                   whole("vade", 0, 3650, "30"),
                   whole("fiyatlistesi", 1, 4, "1"),
                   of("risklimiti", FieldType::Amount),
                   of("aktif", FieldType::Flag),
                   text("yetkili", 100),
                   text("adres1", 200),
                   text("adres2", 200),
                   text("ilce", 50),
                   text("il", 50),
                   text("tel1", 50),
                   text("tel2", 50),
                   text("gsm", 50),
                   text("email", 100),
                   text("vergidairesi", 100),
                   text("vergino", 20),
                   text("ozelkod", 50),
                   text("anagrup", 50),
                   text("altgrup", 50)}});
    // Built as a named value so userPassword, which the brace list does not reach, can be set
    // before it is appended.
    KindSpec users{"users", "who logs in: dealers' staff and the distributor's salesmen", "kullanicilar", "sirano",
                   "adi", "aktif",
                   {text("adi", 50, true),
                    whole("musteritipi", 0, 4, "0"),
                    reference("carikod", "carino", "cariler", "carikod", "carino"),
                    reference("saticikod", "saticino", "saticilar", "kod", "saticino"),
                    text("mail", 100),
                    of("aktif", FieldType::Flag)}};
    users.userPassword = true;
    kinds.append(users);
    // listefiyat and kdv are required and kdv must be one of vatRates(); durum has no whenEmpty,
    // so an empty cell leaves it NULL.
    KindSpec stocks{"stocks", "the catalogue: codes, names, OEM numbers, prices, VAT and stock state", "stoklar",
                    "stokno", "kod", "aktif",
                    {text("kod", 50, true),
                     text("adi", 200, true),
                     text("digeradi", 200),
                     text("barkod", 50),
                     text("marka", 50),
                     text("model", 500),
                     text("ureticikodu", 50),
                     text("oemno", 50),
                     text("oem1", 50),
                     text("oem2", 50),
                     text("oem3", 50),
                     text("oem4", 50),
                     text("finishkod", 50),
                     text("dpkod", 50),
                     text("pkod", 50),
                     text("departman", 50),
                     text("anagrup", 50),
                     text("altgrup", 50),
                     text("ozelkod", 50),
                     text("birim", 20),
                     text("renk", 50),
                     text("beden", 50),
                     of("listefiyat", FieldType::Amount, true),
                     of("listefiyat2", FieldType::Amount),
                     of("listefiyat3", FieldType::Amount),
                     of("listefiyat4", FieldType::Amount),
                     of("kampfiyat", FieldType::Amount),
                     of("kdv", FieldType::VatRate, true),
                     whole("durum", 0, 6),
                     of("yeni", FieldType::Flag),
                     of("kalan", FieldType::Amount)}};
    stocks.searchText = true;
    kinds.append(stocks);
    // No activeColumn, so a full statement file has no column to clear for movements it no longer
    // lists; each movement is keyed by its erpkod.
    KindSpec statement{"statement", "the dealers' account statements, a row per movement in statement order",
                       "carihareketleri", "sirano", "erpkod", nullptr,
                       {text("erpkod", 50, true),
                        dealer(),
                        of("tarih", FieldType::Date, true),
                        emptyFrom(of("vade", FieldType::Date), "tarih"), // without its own, due the day it is dated
                        text("turadi", 50, true),
                        text("evrak", 50),
                        of("borc", FieldType::Amount),
                        of("alacak", FieldType::Amount),
                        whenEmpty(text("kur", 10), "TL"),
                        text("aciklama", 200)}};
    // Runs after the rows in the same transaction: every row with a non-empty erpkod gets as idno
    // the highest matching invoice idno when turadi contains Fatura, the highest matching
    // collection idno for Tahsilat or Tediye, and 0 otherwise or when none matches, matching on
    // document number and dealer.
    statement.afterApply = {linkStatementToDocuments};
    kinds.append(statement);
    // What the order panel offers; a firm belongs to one cargo type.
    kinds.append({"delivery-types", "the delivery types an order may ask for", "teslimtipleri", "sirano", "adi",
                  nullptr, {text("adi", 100, true)}});
    kinds.append({"cargo-types", "the cargo types an order may ask for", "kargotipleri", "sirano", "adi", nullptr,
                  {text("adi", 100, true)}});
    // Each firm must name its cargo type by adi; that type's sirano is stored in the firm's
    // kargotipi column.
    kinds.append({"cargo-firms", "the cargo firms of each cargo type, with the warning shown when one is chosen",
                  "kargofirmalari", "sirano", "adi", nullptr,
                  {text("adi", 100, true), required(reference("kargotipi", "kargotipi", "kargotipleri", "adi", "sirano")),
                   text("uyari", 500)}});
    return kinds;
}

} // namespace

// A function-local static is built once, on the first call, with thread-safe initialisation, and
// lives until exit, so the pointers tableKind returns stay valid.
const QList<KindSpec> &tableKinds()
{
    static const QList<KindSpec> kinds = makeKinds();
    return kinds;
}

// Keyed by siparisno, the portal's own order number, in siparisler, whose number column is idno.
const KindSpec &orderStatesKind()
{
    static const KindSpec kind = [] {
        // Required and from 1 up to 2147483647, the largest 32-bit signed integer, so every row
        // must give an order number of at least 1.
        const FieldSpec order = required(whole("siparisno", 1, 2147483647));
        return KindSpec{"order-states",
                        "each order's state coming back from the ERP: its order number, accepted, shipped quantities, "
                        "cancelled",
                        "siparisler",
                        "idno",
                        "siparisno",
                        nullptr,
                        {order, text("erpsiparisno", 50), text("durum", 30), text("stokkod", 50),
                         of("sevkedilen", FieldType::Amount), text("not", 500)}};
    }();
    return kind;
}

namespace {

// A header's fields include its lines' fields; lineFields says which belong to a line, and
// lineTable is where the lines go.
QList<DocumentSpec> makeDocuments()
{
    QList<DocumentSpec> documents;
    // The invoice's own fields come first, then from stokkod on the line's; an empty siparisno
    // means 0 and is stored as siparisidno.
    KindSpec invoices{"invoices",
                      "sales and return invoices, a row per line: the invoice's fields repeated, then the line's",
                      "faturalar",
                      "idno",
                      "evrakno",
                      nullptr,
                      {text("evrakno", 30, true),
                       dealer(),
                       text("turu", 30, true),
                       of("tarih", FieldType::Date, true),
                       text("saat", 8),
                       whole("vadegun", 0, 3650, "0"),
                       text("irsaliyeno", 30),
                       of("irsaliyetarihi", FieldType::Date),
                       reference("saticikod", "saticino", "saticilar", "kod", "saticino"),
                       inColumn(whole("siparisno", 0, 2147483647, "0"), "siparisidno"),
                       of("toplam", FieldType::Amount),
                       stock(),
                       of("miktar", FieldType::Amount, true),
                       of("birimfiyat", FieldType::Amount, true),
                       of("ind1", FieldType::Percent),
                       of("ind2", FieldType::Percent),
                       of("masraf", FieldType::Amount),
                       of("kdv", FieldType::VatRate, true),
                       text("aciklama", 200)}};
    invoices.afterApply = {linkStatementToDocuments};
    // Lines go to faturasatirlari, and toplam is the field checked against the invoice's lines.
    documents.append({invoices,
                      "faturasatirlari",
                      {QStringLiteral("stokkod"), QStringLiteral("miktar"), QStringLiteral("birimfiyat"),
                       QStringLiteral("ind1"), QStringLiteral("ind2"), QStringLiteral("masraf"), QStringLiteral("kdv"),
                       QStringLiteral("aciklama")},
                      "toplam"});
    // An empty vade takes tarih, an empty kur means TL and an empty kurtl means 1.
    KindSpec collections{"collections",
                         "collections and payments, a row per entry (cash, card, cheque, bill, transfer): the "
                         "document's fields repeated, then the entry's",
                         "tahsilatlar",
                         "idno",
                         "evrakno",
                         nullptr,
                         {text("evrakno", 30, true),
                          dealer(),
                          text("turu", 30, true),
                          of("tarih", FieldType::Date, true),
                          text("saat", 8),
                          of("toplam", FieldType::Amount),
                          text("cins", 30, true),
                          inColumn(text("belgeno", 30), "evrakno"),
                          emptyFrom(of("vade", FieldType::Date), "tarih"),
                          of("tutar", FieldType::Amount, true),
                          whenEmpty(text("kur", 10), "TL"),
                          whenEmpty(of("kurtl", FieldType::Amount), "1"),
                          of("doviztutar", FieldType::Amount),
                          text("aciklama", 200),
                          text("ref", 50)}};
    collections.afterApply = {linkStatementToDocuments};
    // Entries go to tahsilatsatirlari, their belgeno into that table's evrakno; toplam is checked
    // against the entries.
    documents.append({collections,
                      "tahsilatsatirlari",
                      {QStringLiteral("cins"), QStringLiteral("belgeno"), QStringLiteral("vade"), QStringLiteral("tutar"),
                       QStringLiteral("kur"), QStringLiteral("kurtl"), QStringLiteral("doviztutar"),
                       QStringLiteral("aciklama"), QStringLiteral("ref")},
                      "toplam"});
    return documents;
}

} // namespace

// Built once on the first call, like tableKinds.
const QList<DocumentSpec> &documentKinds()
{
    static const QList<DocumentSpec> documents = makeDocuments();
    return documents;
}

// Writes siparisler, the same table as order states, but keyed by erpsiparisno rather than
// siparisno; it is not part of documentKinds.
const DocumentSpec &balancesKind()
{
    static const DocumentSpec spec = [] {
        KindSpec header{"balances",
                        "the ERP's open orders (taken by phone or at the counter), a row per line with what is still "
                        "to deliver",
                        "siparisler",
                        "idno",
                        "erpsiparisno",
                        nullptr,
                        {text("erpsiparisno", 50, true), dealer(), of("tarih", FieldType::Date, true), stock(),
                         of("miktar", FieldType::Amount, true), of("teslimedilen", FieldType::Amount),
                         of("birimfiyat", FieldType::Amount, true), of("ind1", FieldType::Percent),
                         of("ind2", FieldType::Percent), of("ind3", FieldType::Percent), of("ind4", FieldType::Percent),
                         of("kdv", FieldType::VatRate, true)}};
        // totalField is null: balance lines carry no document total to check.
        return DocumentSpec{header,
                            "siparissatirlari",
                            {QStringLiteral("stokkod"), QStringLiteral("miktar"), QStringLiteral("teslimedilen"),
                             QStringLiteral("birimfiyat"), QStringLiteral("ind1"), QStringLiteral("ind2"),
                             QStringLiteral("ind3"), QStringLiteral("ind4"), QStringLiteral("kdv")},
                            nullptr};
    }();
    return spec;
}

// Searches documentKinds only, so invoices and collections are found, while balances, though also
// a DocumentSpec, gives null.
const DocumentSpec *documentKind(const QString &name)
{
    for (const DocumentSpec &d : documentKinds())
        if (name == QLatin1StringView(d.header.name))
            return &d;
    return nullptr;
}

// Keyed by dosya, the image's file name, with stokno as the number column.
const KindSpec &picturesKind()
{
    static const KindSpec kind{"pictures",
                               "stock pictures: a folder of images named by stock code (PNG, JPEG, GIF or BMP)",
                               "stokresimleri",
                               "stokno",
                               "dosya",
                               nullptr,
                               {text("dosya", 255, true)}};
    return kind;
}

// Each payment's tahsilatno is looked up in tahsilatlar by evrakno and that collection's idno is
// stored in the tahsilat column; taksit runs from 1 to 36 and an empty one means 1.
const KindSpec &receiptsKind()
{
    static const KindSpec kind = [] {
        const FieldSpec collection = required(reference("tahsilatno", "tahsilat", "tahsilatlar", "evrakno", "idno"));
        return KindSpec{"receipts",
                        "card payments through the virtual POS, each of a collection, with the bank's receipt as a "
                        "PDF file beside the import file",
                        "sanalposodemeleri",
                        "sirano",
                        "tahsilatno",
                        nullptr,
                        {collection, text("kartsahibi", 100, true), text("kartno", 30, true), text("banka", 100, true),
                         whole("taksit", 1, 36, "1"), of("tutar", FieldType::Amount, true), text("onaykodu", 30, true),
                         of("tarih", FieldType::Date, true), text("pdf", 255)}};
    }();
    return kind;
}

// Searches tableKinds only, so the document, receipt, picture, balance and order-state names all
// give null here.
const KindSpec *tableKind(const QString &name)
{
    for (const KindSpec &k : tableKinds())
        if (name == QLatin1StringView(k.name))
            return &k;
    return nullptr;
}

// Table kinds in list order, then invoices and collections, then receipts, pictures, balances and
// order states; receipts come after the collections they refer to.
QStringList kindNames()
{
    QStringList names;
    for (const KindSpec &k : tableKinds())
        names << QLatin1StringView(k.name);
    for (const DocumentSpec &d : documentKinds())
        names << QLatin1StringView(d.header.name);
    return names << QLatin1StringView(receiptsKind().name) << QLatin1StringView(picturesKind().name)
                 << QLatin1StringView(balancesKind().header.name) << QLatin1StringView(orderStatesKind().name);
}

// The fixed list a VatRate field must match, built once on the first call.
const QList<double> &vatRates()
{
    static const QList<double> rates{0, 1, 10, 20};
    return rates;
}

} // namespace imports
