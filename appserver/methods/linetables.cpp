/*
 * Builds the basket and order-line tables. A query joins the lines with their account and stock,
 * and a Fields reader copies each result row by column name into a LineRow. makeTable then turns
 * the rows into a DataTable by running a list of column descriptors over each row. Both tables end
 * with the same common columns, after the basket's three or the order lines' eleven. Outstanding
 * order lines get their amounts recomputed on the quantity not yet delivered.
 */
#include "linetables.h"

#include "database.h"
#include "sqlsupport.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <vector>

namespace {

// One output column: its name, its type, and a function that draws the cell from a row.
struct LineField
{
    const char *name;
    FieldType type;
    QVariant (*value)(const LineRow &);
};

// The lambda captures nothing, so it converts to LineField's plain function pointer; maybe_unused
// covers entries that ignore the row, such as AKTAR's constant 0.
#define TV_FIELD(name, type, expr)                                                                \
    LineField { name, FieldType::type, []([[maybe_unused]] const LineRow &r) -> QVariant { return expr; } }

// Columns every line table has.
const LineField commonFields[] = {
    TV_FIELD("SIRANO", Integer, r.sirano),
    TV_FIELD("SIPARISNO", Integer, r.idno),
    TV_FIELD("CARINO", Integer, r.carino),
    TV_FIELD("TARIH", Date, std::floor(r.tarih)),
    TV_FIELD("AKTAR", Integer, 0),
    TV_FIELD("STOKNO", Integer, r.stokno),
    TV_FIELD("MIKTAR", Float, r.miktar),
    TV_FIELD("BIRIMFIYAT", Float, r.birimfiyat),
    TV_FIELD("TUTAR", Float, r.amounts.tutar),
    TV_FIELD("INDIRIMORANI1", Float, r.rates[0]),
    TV_FIELD("INDIRIMORANI2", Float, r.rates[1]),
    TV_FIELD("INDIRIMORANI3", Float, r.rates[2]),
    TV_FIELD("INDIRIMORANI4", Float, r.rates[3]),
    TV_FIELD("INDIRIMTUTAR", Float, r.amounts.indirimTutar),
    TV_FIELD("INDIRIMYAZI", String, discountText(r.rates)),
    TV_FIELD("NETBIRIMFIYAT", Float, r.amounts.netBirimFiyat),
    TV_FIELD("KDV", Float, r.kdv),
    TV_FIELD("VERGITUTARI", Float, r.amounts.vergiTutari),
    TV_FIELD("NETTUTAR", Float, r.amounts.netTutar),
    TV_FIELD("KDVLITUTAR", Float, r.amounts.kdvliTutar),
    TV_FIELD("KUR", String, r.kur),
    TV_FIELD("KURTL", Float, r.kurtl),
    TV_FIELD("VERENIDNO", Integer, r.verenidno),
    TV_FIELD("SAAT", String, r.saat),
    TV_FIELD("VERILISTARIHI", DateTime, r.siparisTarihi),
    TV_FIELD("TESLIMID", Integer, r.teslimid),
    TV_FIELD("KARGOID", Integer, r.kargoid),
    TV_FIELD("IDNO", Integer, r.idno),
    TV_FIELD("VERENSIRANO", Integer, r.verenidno),
    TV_FIELD("VEREN", String, r.veren),
    TV_FIELD("CARIKOD", String, r.carikod),
    TV_FIELD("CARIADI", String, r.cariadi),
    TV_FIELD("OEM1", String, r.oem1),
    TV_FIELD("OEM2", String, r.oem2),
    TV_FIELD("OEM3", String, r.oem3),
    TV_FIELD("OEM4", String, r.oem4),
    TV_FIELD("STOK_STOKNO", Integer, r.stokno),
    TV_FIELD("FINISHKOD", String, r.finishkod),
    TV_FIELD("URETICIKODU", String, r.ureticikodu),
    TV_FIELD("STOKADI", String, r.stokadi),
    TV_FIELD("BARKOD", String, r.barkod),
    TV_FIELD("DIGERADI", String, r.digeradi),
    TV_FIELD("DPKOD", String, r.dpkod),
    TV_FIELD("OEMNO", String, r.oemno),
    TV_FIELD("MARKA", String, r.marka),
    TV_FIELD("MODEL", String, r.model),
    TV_FIELD("ANAGRUP", String, r.anagrup),
    TV_FIELD("OZELKOD", String, r.ozelkod),
    TV_FIELD("PKOD", String, r.pkod),
    TV_FIELD("DURUM", Integer, r.durum),
    TV_FIELD("K", Integer, r.k),
    TV_FIELD("RESIM", Integer, r.resim),
};

const LineField basketFields[] = {
    TV_FIELD("SEC", Integer, r.sec),
    TV_FIELD("ACIKLAMA", Integer, r.aciklama),
    TV_FIELD("KALAN", Float, r.eldeki), // the stock on hand, as on a stock card
};

// ACIKLAMA here is the stock name as text, while the basket's is an integer; a delivery above the
// quantity makes KALAN negative.
const LineField orderFields[] = {
    TV_FIELD("STOKHAR_NO", Integer, r.stokharNo),
    TV_FIELD("ILKFIYAT", Float, r.ilkfiyat),
    TV_FIELD("TESLIM", String, r.teslim),
    TV_FIELD("KARGO", String, r.kargo),
    TV_FIELD("SIPARISDURUMU", String, r.siparisDurumu),
    TV_FIELD("ACIKLAMA", String, r.stokadi),
    TV_FIELD("TESLIMEDILEN", Float, r.teslimedilen),
    TV_FIELD("KALAN", Float, r.miktar - r.teslimedilen), // the balance still to deliver
    TV_FIELD("ELDEKI", Float, r.eldeki),
    TV_FIELD("ALINANSIPARIS", Float, r.alinansiparis),
    TV_FIELD("VERILENSIPARIS", Float, r.verilensiparis),
};

#undef TV_FIELD

// The vector lists head's fields before tail's, which sets the table's column order.
template <size_t N, size_t M>
std::vector<LineField> join(const LineField (&head)[N], const LineField (&tail)[M])
{
    std::vector<LineField> out(std::begin(head), std::end(head));
    out.insert(out.end(), std::begin(tail), std::end(tail));
    return out;
}

// String columns are declared with size 100, others with 0; each row gets one appendCell per
// field, in field order, before endRow.
DataTable makeTable(const std::vector<LineField> &fields, const std::vector<LineRow> &rows)
{
    QList<ColumnDef> defs;
    for (const LineField &f : fields)
        defs.append({QString::fromLatin1(f.name), f.type, f.type == FieldType::String ? 100 : 0});
    DataTable table(defs);
    table.reserve(int(rows.size()));
    for (const LineRow &r : rows) {
        for (const LineField &f : fields)
            appendCell(table, f.value(r));
        table.endRow();
    }
    return table;
}

// Result columns by name, looked up once per query.
class Fields
{
public:
    // The record lists the result columns only once the query has run, so Fields is built after
    // exec; each read is then a hash lookup by name.
    explicit Fields(const QSqlQuery &q) : m_q(q)
    {
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i)
            m_index.insert(record.fieldName(i), i);
    }
    // An unknown name maps to -1, for which value() gives an invalid QVariant, so a misspelt
    // column reads as empty text or 0 instead of failing.
    QVariant value(const char *name) const { return m_q.value(m_index.value(QString::fromLatin1(name), -1)); }
    QString text(const char *name) const { return value(name).toString(); }
    double number(const char *name) const { return value(name).toDouble(); }
    int integer(const char *name) const { return value(name).toInt(); }

private:
    // A reference: Fields must not outlive its query.
    const QSqlQuery &m_q;
    QHash<QString, int> m_index;
};

// Stock columns for both queries; the aliases eldeki and resim are the names readStock asks for.
const char stockColumns[] =
    "s.oem1, s.oem2, s.oem3, s.oem4, s.oemno, s.finishkod, s.ureticikodu, s.digeradi, s.dpkod,"
    " s.marka, s.model, s.anagrup, s.ozelkod, s.pkod, s.durum, s.kalan AS eldeki, s.alinansiparis,"
    " s.verilensiparis, EXISTS (SELECT 1 FROM stokresimleri p WHERE p.stokno = s.stokno) AS resim";

// Only the stock-card fields; the barcode and stock name come from the line in readLine.
void readStock(const Fields &f, LineRow &r)
{
    r.oem1 = f.text("oem1");
    r.oem2 = f.text("oem2");
    r.oem3 = f.text("oem3");
    r.oem4 = f.text("oem4");
    r.oemno = f.text("oemno");
    r.finishkod = f.text("finishkod");
    r.ureticikodu = f.text("ureticikodu");
    r.digeradi = f.text("digeradi");
    r.dpkod = f.text("dpkod");
    r.marka = f.text("marka");
    r.model = f.text("model");
    r.anagrup = f.text("anagrup");
    r.ozelkod = f.text("ozelkod");
    r.pkod = f.text("pkod");
    // durum is kept as the raw value, not converted like the other fields.
    r.durum = f.value("durum");
    r.eldeki = f.number("eldeki");
    r.alinansiparis = f.number("alinansiparis");
    r.verilensiparis = f.number("verilensiparis");
    r.resim = f.integer("resim");
}

// Needs a query that selects lineColumns and stockColumns; the stored amounts are taken as saved.
void readLine(const Fields &f, LineRow &r)
{
    r.carino = f.integer("carino");
    r.carikod = f.text("carikod");
    r.cariadi = f.text("cariadi");
    r.kur = f.text("kur");
    r.tarih = f.number("tarih");
    r.saat = f.text("saat");
    r.stokno = f.integer("stokno");
    r.barkod = f.text("barkod");
    r.stokadi = f.text("stokadi");
    r.miktar = f.number("miktar");
    r.kdv = f.number("kdv");
    r.birimfiyat = f.number("birimfiyat");
    r.rates = {f.number("ind1"), f.number("ind2"), f.number("ind3"), f.number("ind4")};
    r.k = f.integer("k");
    r.amounts.tutar = f.number("tutar");
    r.amounts.indirimTutar = f.number("indirimtutar");
    r.amounts.netTutar = f.number("nettutar");
    r.amounts.netBirimFiyat = f.number("netbirimfiyat");
    r.amounts.vergiTutari = f.number("vergitutari");
    r.amounts.kdvliTutar = f.number("kdvlitutar");
    r.verenidno = f.integer("verenidno");
    r.veren = f.text("veren");
    readStock(f, r);
}

// kur is not in this list: the basket query takes it from the account and the order query from the
// order. l and c must alias the line and account tables.
const char lineColumns[] =
    "l.tarih, l.saat, l.stokno, l.barkod, l.stokadi, l.miktar, l.kdv, l.birimfiyat, l.ind1, l.ind2,"
    " l.ind3, l.ind4, l.k, l.tutar, l.indirimtutar, l.nettutar, l.netbirimfiyat, l.vergitutari,"
    " l.kdvlitutar, l.verenidno, l.veren, c.carino, c.carikod, c.cariadi";

} // namespace

// A basket has no order header, so the order date repeats the line's date and the order-only
// fields keep LineRow's defaults.
DataTable basketTable(QSqlDatabase db, int carino)
{
    QSqlQuery q(db);
    // Forward only, since the rows are read once in order.
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT l.sirano, l.sec, l.aciklama, c.kur, %1, %2"
                             "  FROM sepet l JOIN cariler c ON c.carino = l.carino"
                             "  JOIN stoklar s ON s.stokno = l.stokno"
                             " WHERE l.carino = ? ORDER BY l.sirano")
                  .arg(QLatin1StringView(lineColumns), QLatin1StringView(stockColumns)));
    q.addBindValue(carino);
    database::exec(q);
    const Fields f(q);
    std::vector<LineRow> rows;
    while (q.next()) {
        LineRow r;
        readLine(f, r);
        r.sirano = f.integer("sirano");
        r.sec = f.integer("sec");
        r.aciklama = f.integer("aciklama");
        r.siparisTarihi = r.tarih;
        rows.push_back(std::move(r));
    }
    // A function-local static: the column list is joined once, on the first call.
    static const std::vector<LineField> fields = join(basketFields, commonFields);
    return makeTable(fields, rows);
}

// where and orderBy are pasted into the SQL as given, so they may use the aliases l, o, c, s, t,
// kt and d; values are bound to their placeholders.
DataTable orderLineTable(QSqlDatabase db, const QString &where, const QVariantList &values,
                         const QString &orderBy, OrderLines figures)
{
    QSqlQuery q = database::query(
        db,
        QStringLiteral(
            "SELECT l.sirano AS stokharno, l.sepetsirano, l.idno, l.teslimedilen, l.ilkfiyat,"
            "       o.tarih AS siparistarihi, o.kur, o.kurtl, o.teslimid, o.kargoid,"
            "       t.adi AS teslim, kt.adi AS kargo, d.adi AS siparisdurumu, %1, %2"
            "  FROM siparissatirlari l JOIN siparisler o ON o.idno = l.idno"
            "  JOIN cariler c ON c.carino = o.carino JOIN stoklar s ON s.stokno = l.stokno"
            "  LEFT JOIN teslimtipleri t ON t.sirano = o.teslimid"
            "  LEFT JOIN kargotipleri kt ON kt.sirano = o.kargoid"
            "  LEFT JOIN siparisdurumlari d ON d.durum = o.durum"
            " WHERE %3 ORDER BY %4")
            .arg(QLatin1StringView(lineColumns), QLatin1StringView(stockColumns), where, orderBy),
        values);
    const Fields f(q);
    std::vector<LineRow> rows;
    while (q.next()) {
        LineRow r;
        readLine(f, r);
        // The line's own sirano becomes STOKHAR_NO and the basket sirano it came from fills
        // SIRANO, as in the basket table.
        r.stokharNo = f.integer("stokharno");
        r.sirano = f.integer("sepetsirano");
        r.idno = f.integer("idno");
        r.teslimedilen = f.number("teslimedilen");
        r.ilkfiyat = f.number("ilkfiyat");
        // VERILISTARIHI takes the order's date, while TARIH keeps the line's.
        r.siparisTarihi = f.number("siparistarihi");
        r.kurtl = f.number("kurtl");
        r.teslimid = f.integer("teslimid");
        r.kargoid = f.integer("kargoid");
        r.teslim = f.text("teslim");
        r.kargo = f.text("kargo");
        r.siparisDurumu = f.text("siparisdurumu");
        // The amounts are recomputed on what is left to deliver: miktar 10 with 4 delivered is
        // priced as 6, while MIKTAR still shows 10 and KALAN 6.
        if (figures == OrderLines::Outstanding)
            r.amounts = lineAmounts(r.birimfiyat, r.miktar - r.teslimedilen, r.rates, r.kdv);
        rows.push_back(std::move(r));
    }
    static const std::vector<LineField> fields = join(orderFields, commonFields);
    return makeTable(fields, rows);
}
