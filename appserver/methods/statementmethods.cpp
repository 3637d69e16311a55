// Account statement, invoices, collections and card-payment receipts.

#include "calldispatcher.h"
#include "database.h"
#include "dealerchecks.h"
#include "documents.h"
#include "errors.h"
#include "invoicefigures.h"
#include "numberpattern.h"
#include "sqlsupport.h"

#include <QSqlQuery>

#include <cmath>
#include <functional>

namespace {

// Column names with Turkish letters (the collection grid shows field names as captions).
ColumnDef column(const char *utf8Name, FieldType type, int size = 0)
{
    // The name is decoded as UTF-8 so captions such as "Türü" and "Açıklama" keep their Turkish
    // letters.
    return {QString::fromUtf8(utf8Name), type, size};
}

// A day count without its time; null for 0, which the tables use for "no date".
QVariant day(const QVariant &dayCount)
{
    // The count is read as a double; its fractional part is the time of day that floor drops, e.g.
    // 45000.75 becomes 45000.
    const double d = dayCount.toDouble();
    // An exact 0 gives a null QVariant, so the cell stays empty instead of showing day zero.
    return d == 0 ? QVariant() : QVariant(std::floor(d));
}

// The statement in statement order, with the running balance the client will compute
// again: BAKIYE is debit minus credit so far, D "B" for a debit balance, "A" for a credit
// one, a blank at zero.
void cariEkstreVer(CallContext &ctx)
{
    const int carino = ctx.integer(0);
    // The account is checked before any row is read, and its kur is kept for movements that carry
    // no currency of their own.
    const Account account = requireAccount(ctx.db(), carino);
    // Rows come in sirano order, so the running balance follows the order the movements were
    // entered; another order would give other intermediate balances.
    QSqlQuery q = database::query(
        ctx.db(),
        QStringLiteral(
            "SELECT tarih, turadi, evrak, borc, alacak, kur, idno, aciklama, vade, sirano"
            "  FROM carihareketleri WHERE carino = ? ORDER BY sirano"),
        {carino});
    DataTable t({intColumn("CARINO"), dateColumn("TARIH"), textColumn("TURADI", 50),
                 textColumn("EVRAK", 30), floatColumn("BORC"), floatColumn("ALACAK"),
                 textColumn("KUR", 10), floatColumn("BAKIYE"), textColumn("D", 1),
                 intColumn("IDNO"), textColumn("ACIKLAMA", 200), dateColumn("VADE"),
                 intColumn("SIRANO")});
    // The running total starts at zero with the first movement; no opening balance is added.
    double bakiye = 0;
    while (q.next()) {
        const double borc = q.value(3).toDouble();
        const double alacak = q.value(4).toDouble();
        // Rounding at every step keeps float error from building up. Example: 0 + 100.10 − 0 =
        // 100.10, then 100.10 + 0 − 30.05 = 70.05 gives D "B"; a later credit of 100 gives −29.95
        // and D "A".
        bakiye = RoundCents(bakiye + borc - alacak);
        t.appendInt(carino);
        appendCell(t, day(q.value(0)));
        appendCell(t, q.value(1));
        appendCell(t, q.value(2));
        t.appendDouble(borc);
        t.appendDouble(alacak);
        // An empty currency on the movement falls back to the account's kur.
        appendCell(t, q.value(5).toString().isEmpty() ? account.kur : q.value(5));
        t.appendDouble(bakiye);
        // Exactly zero, which the rounding lets equal debits and credits reach, gets a blank.
        t.appendText(bakiye > 0 ? u"B" : bakiye < 0 ? u"A" : u" ");
        appendCell(t, q.value(6));
        appendCell(t, q.value(7));
        appendCell(t, day(q.value(8)));
        appendCell(t, q.value(9));
        t.endRow();
    }
    t.squeeze();
    ctx.setResult(std::move(t));
}

// One invoice line with its invoice, stock, account and order, as FaturaGetir lists it.
struct InvoiceLine
{
    // Not owned: faturaGetir points it at its own query, which outlives the loop, and v() reads
    // whichever row that query is on.
    QSqlQuery *q = nullptr; // positioned on the line; fields by name below
    // Figures of the current row, computed before any column reads them.
    InvoiceLineFigures f;
    // Lookup by name, so the SELECT's column order does not matter, but each name must match a
    // column or alias of the query.
    QVariant v(const char *name) const { return q->value(QString::fromLatin1(name)); }
};

using LineValue = std::function<QVariant(const InvoiceLine &)>;
// Pairs an output column with the way its value is taken from a line, so the table's definition
// and its filling come from one list in one order.
struct LineColumn
{
    ColumnDef def;
    LineValue value;
};

LineValue field(const char *name)
{
    // The pointer is captured, not the text; every caller here passes a string literal, which
    // lives as long as the program.
    return [name](const InvoiceLine &l) { return l.v(name); };
}
LineValue dayField(const char *name)
{
    // As field, but through day(), so the time is dropped and a 0 date becomes null.
    return [name](const InvoiceLine &l) { return day(l.v(name)); };
}
LineValue figure(double InvoiceLineFigures::*member)
{
    // The member pointer picks the computed figure, e.g. &InvoiceLineFigures::netTutar.
    return [member](const InvoiceLine &l) { return QVariant(l.f.*member); };
}
LineValue zero()
{
    // Fills columns for which the line data holds nothing.
    return [](const InvoiceLine &) { return QVariant(0.0); };
}

// Rates beyond the two an invoice line carries are 0; the lines are in lira, so the
// foreign-currency figures equal the lira ones at rate 1.
const QList<LineColumn> &invoiceLineColumns()
{
    // Built once on the first call; the order of the entries is the order of the result's columns.
    static const QList<LineColumn> columns{
        {textColumn("OEMNO"), field("oemno")},
        {textColumn("STOKADI", 200), field("stokadi")},
        {textColumn("FINISHKOD"), field("finishkod")},
        {textColumn("MARKA"), field("marka")},
        {textColumn("MODEL", 200), field("model")},
        {textColumn("ANAGRUP"), field("anagrup")},
        {textColumn("BIRIM", 20), field("birim")},
        {floatColumn("STOKHAR_MIKTAR"), field("miktar")},
        {floatColumn("STOKHAR_TLBIRIMFIYATI"), field("birimfiyat")},
        {floatColumn("STOKHAR_TLTUTAR"), figure(&InvoiceLineFigures::tutar)},
        {floatColumn("STOKHAR_INDIRIM1"), field("ind1")},
        {floatColumn("STOKHAR_INDIRIM2"), field("ind2")},
        {floatColumn("KDV"), field("kdv")},
        {floatColumn("STOKHAR_TOPLAMINDIRIM"), figure(&InvoiceLineFigures::indirimTutar)},
        {floatColumn("STOKHAR_TOPLAMMASRAF"), figure(&InvoiceLineFigures::masraf)},
        {floatColumn("STOKHAR_NETTLBIRIMFIYATI"), figure(&InvoiceLineFigures::netBirimFiyat)},
        {floatColumn("STOKHAR_NETTLTUTAR"), figure(&InvoiceLineFigures::netTutar)},
        {textColumn("OZELKOD"), field("ozelkod")},
        {textColumn("BARKOD", 50), field("barkod")},
        {dateColumn("STOKHAR_HAREKETTARIHI"), dayField("tarih")},
        {textColumn("STOKHAR_HAREKETTIPI2", 50), field("turu")},
        {textColumn("EVRAKNO", 30), field("evrakno")},
        {floatColumn("STOKHAR_TLVERGI"), figure(&InvoiceLineFigures::vergi)},
        {textColumn("IRSALIYEEVRAKNO", 30), field("irsaliyeno")},
        {dateColumn("STOKHAR_IRSTARIHI"), dayField("irsaliyetarihi")},
        {textColumn("SATIRACIKLMASI", 200), field("aciklama")},
        {textColumn("STOKHAR_SAAT", 10), field("saat")},
        {intColumn("STOKHAR_VADE"), field("vadegun")},
        {textColumn("SIPARISEVRAKNO", 30), field("siparisevrakno")},
        {dateColumn("SIPARISTARIHI"), dayField("siparistarihi")},
        {textColumn("IRSALIYETIP2", 50), field("irsaliyetipi")},
        {floatColumn("STOKHAR_INDIRIM3"), zero()},
        {floatColumn("STOKHAR_INDIRIM4"), zero()},
        {floatColumn("STOKHAR_INDIRIM5"), zero()},
        {floatColumn("STOKHAR_INDIRIM6"), zero()},
        {floatColumn("STOKHAR_INDIRIM7"), zero()},
        {floatColumn("STOKHAR_INDIRIM8"), zero()},
        {floatColumn("STOKHAR_DOVIZBIRIMFIYATI"), field("birimfiyat")},
        {floatColumn("STOKHAR_DOVIZVERGI"), figure(&InvoiceLineFigures::vergi)},
        {floatColumn("STOKHAR_DOVIZTUTAR"), figure(&InvoiceLineFigures::tutar)},
        {textColumn("STOKHAR_PARTI", 30), [](const InvoiceLine &) { return QVariant(QString()); }},
        {textColumn("STOKHAR_BEDEN", 30), field("beden")},
        {textColumn("STOKHAR_RENK", 30), field("renk")},
        {floatColumn("STOKHAR_MASRAF1"),
         [](const InvoiceLine &l) {
             // The expense as a rate of the discounted amount.
             const double base = l.f.netTutar - l.f.masraf;
             // Example: netTutar 110 and masraf 10 give a base of 100 and a rate of 10 * 100 / 100
             // = 10; a zero base gives 0 instead of dividing by zero.
             return QVariant(base != 0 ? RoundCents(l.f.masraf * 100 / base) : 0.0);
         }},
        {floatColumn("STOKHAR_MASRAF2"), zero()},
        {floatColumn("STOKHAR_DOVIZTOPLAMINDIRIM"), figure(&InvoiceLineFigures::indirimTutar)},
        {floatColumn("STOKHAR_DOVIZTOPLAMMASRAF"), figure(&InvoiceLineFigures::masraf)},
        {floatColumn("STOKHAR_NETDOVIZBIRIMFIYATI"), figure(&InvoiceLineFigures::netBirimFiyat)},
        {floatColumn("STOKHAR_NETDOVIZTUTAR"), figure(&InvoiceLineFigures::netTutar)},
        {floatColumn("STOKHAR_KURTL"), [](const InvoiceLine &) { return QVariant(1.0); }},
        {textColumn("SIPARISTIPI", 30), field("siparistipi")},
        {intColumn("IRSALIYETIPINO"), field("irsaliyetipino")},
        {textColumn("STOKCARIKOD", 25), field("carikod")},
        {intColumn("SUBE_NO"), [](const InvoiceLine &) { return QVariant(0); }},
        {intColumn("STOKHAR_CARINO"), field("carino")},
        {textColumn("KUR_KURSIMGE", 10), field("kur")},
        {textColumn("SATICIADI"), field("saticiadi")},
        {textColumn("URETICIKODU"), field("ureticikodu")},
        {textColumn("DPKOD"), field("dpkod")},
        {textColumn("ENADI", 200), field("digeradi")},
        {textColumn("PKOD"), field("pkod")},
        {intColumn("BELGENO"), field("satirno")},
        {intColumn("IDNO"), field("idno")},
        {intColumn("STOKNO"), field("stokno")},
        {textColumn("KOD"), field("kod")},
    };
    return columns;
}

// The account of invoice idno.
int requireInvoice(QSqlDatabase db, int idno)
{
    // Returns the invoice's account so the caller can check that the invoice belongs to it.
    QSqlQuery q =
        database::query(db, QStringLiteral("SELECT carino FROM faturalar WHERE idno = ?"), {idno});
    if (!q.next())
        throw RemoteError(QStringLiteral("Fatura bulunamadı: %1").arg(idno));
    return q.value(0).toInt();
}

// The lines of an invoice of the account: stock, figures, and the invoice's header on every
// line (the detail window reads its header from the lines).
void faturaGetir(CallContext &ctx)
{
    const int carino = ctx.integer(0);
    const int idno = ctx.integer(1);
    requireAccount(ctx.db(), carino);
    // An invoice of another account is refused even when its idno exists, so one account's lines
    // are never listed under another's.
    if (requireInvoice(ctx.db(), idno) != carino)
        throw RemoteError(QStringLiteral("Fatura %1 bu carinin değil: %2").arg(idno).arg(carino));
    // With no waybill number, the waybill date is 0, its type is empty and its type number 0; a
    // waybill of an 'İade Faturası' is type 2, any other type 1. The order fields are empty when
    // siparisidno is 0, and the LEFT JOINs keep lines whose invoice has no salesman or order.
    QSqlQuery q = database::query(
        ctx.db(),
        QStringLiteral(
            "SELECT l.sirano AS satirno, l.stokno, l.miktar, l.birimfiyat, l.ind1, l.ind2, "
            "l.masraf, l.kdv,"
            "       l.aciklama, s.kod, s.oemno, s.adi AS stokadi, s.finishkod, s.marka, s.model, "
            "s.anagrup,"
            "       s.birim, s.ozelkod, s.barkod, s.beden, s.renk, s.ureticikodu, s.dpkod, "
            "s.digeradi, s.pkod,"
            "       f.idno, f.carino, f.evrakno, f.turu, f.tarih, f.saat, f.vadegun, f.irsaliyeno,"
            "       CASE WHEN f.irsaliyeno = '' THEN 0 ELSE f.irsaliyetarihi END AS irsaliyetarihi,"
            "       CASE WHEN f.siparisidno = 0 THEN '' ELSE CAST(f.siparisidno AS TEXT) END AS "
            "siparisevrakno,"
            "       o.tarih AS siparistarihi,"
            "       CASE WHEN f.siparisidno = 0 THEN '' ELSE 'Alınan Sipariş' END AS siparistipi,"
            "       CASE WHEN f.irsaliyeno = '' THEN '' ELSE replace(f.turu, 'Faturası', "
            "'İrsaliyesi') END"
            "         AS irsaliyetipi,"
            "       CASE WHEN f.irsaliyeno = '' THEN 0 WHEN f.turu = 'İade Faturası' THEN 2 ELSE 1 "
            "END"
            "         AS irsaliyetipino,"
            "       c.carikod, c.kur, COALESCE(sa.adi, '') AS saticiadi"
            "  FROM faturasatirlari l JOIN faturalar f ON f.idno = l.idno"
            "  JOIN stoklar s ON s.stokno = l.stokno JOIN cariler c ON c.carino = f.carino"
            "  LEFT JOIN saticilar sa ON sa.saticino = f.saticino"
            "  LEFT JOIN siparisler o ON o.idno = f.siparisidno"
            " WHERE l.idno = ? ORDER BY l.sirano"),
        {idno});
    const QList<LineColumn> &columns = invoiceLineColumns();
    // The definitions are taken from the same list the values come from below, so the headers and
    // the cells stay in one order.
    QList<ColumnDef> defs;
    for (const LineColumn &c : columns)
        defs << c.def;
    DataTable t(defs);
    // One InvoiceLine serves every row: it reads the row q is on, and only its figures are
    // replaced per row.
    InvoiceLine line;
    line.q = &q;
    while (q.next()) {
        // The figures come before the columns, since several columns and the MASRAF1 rate read
        // them.
        line.f = invoiceLineFigures(line.v("birimfiyat").toDouble(), line.v("miktar").toDouble(),
                                    line.v("ind1").toDouble(), line.v("ind2").toDouble(),
                                    line.v("masraf").toDouble(), line.v("kdv").toDouble());
        for (const LineColumn &c : columns)
            appendCell(t, c.value(line));
        t.endRow();
    }
    t.squeeze();
    ctx.setResult(std::move(t));
}

// The totals row of an invoice; an invoice without lines has a row of zeros.
void faturaAltGetir(CallContext &ctx)
{
    const int idno = ctx.integer(0);
    // The invoice was just found here, so head.next() below lands on its row.
    requireInvoice(ctx.db(), idno);
    QSqlQuery head = database::query(
        ctx.db(), QStringLiteral("SELECT evrakno, turu FROM faturalar WHERE idno = ?"), {idno});
    head.next();
    const InvoiceTotals totals = invoiceTotals(ctx.db(), idno);
    DataTable t({intColumn("IDNO"), textColumn("EVRAKNO", 30), textColumn("TURU", 50),
                 floatColumn("TOPLAM"), floatColumn("TOPLAMINDIRIM"), floatColumn("TOPLAMMASRAF"),
                 floatColumn("MATRAH"), floatColumn("KDVTUTAR"), floatColumn("KDVDAHIL"),
                 intColumn("SATIRSAYISI")});
    t.appendInt(idno);
    appendCell(t, head.value(0));
    appendCell(t, head.value(1));
    // These six values fill TOPLAM through KDVDAHIL and must stay in the order of the columns
    // above.
    for (const double v :
         {totals.toplam, totals.indirim, totals.masraf, totals.matrah, totals.kdv, totals.kdvDahil})
        t.appendDouble(v);
    t.appendInt(totals.lines);
    t.endRow();
    ctx.setResult(std::move(t));
}

void requireCollection(QSqlDatabase db, int idno)
{
    // Existence only; an unknown idno ends the call with a RemoteError.
    if (!database::query(db, QStringLiteral("SELECT 1 FROM tahsilatlar WHERE idno = ?"), {idno})
             .next())
        throw RemoteError(QStringLiteral("Tahsilat bulunamadı: %1").arg(idno));
}

// The entries of a collection or payment; an entry without its own document number (cash,
// a transfer) carries the collection's.
void tahsilat(CallContext &ctx)
{
    const int idno = ctx.integer(0);
    requireCollection(ctx.db(), idno);
    // The CASE gives an entry with an empty document number the collection's own; the 13 selected
    // values map in order onto the 13 columns below.
    QSqlQuery q = database::query(
        ctx.db(),
        QStringLiteral("SELECT t.tarih, t.turu, l.cins, CASE WHEN l.evrakno = '' THEN "
                       "t.evrakno ELSE l.evrakno END,"
                       "       l.vade, l.tutar, l.kur, l.kurtl, l.aciklama, l.doviztutar, "
                       "l.ref, t.saat, l.sirano"
                       "  FROM tahsilatsatirlari l JOIN tahsilatlar t ON t.idno = l.idno"
                       " WHERE l.idno = ? ORDER BY l.sirano"),
        {idno});
    DataTable t({column("Tarih", FieldType::Date), column("Türü", FieldType::String, 20),
                 column("Cins", FieldType::String, 20), column("EvrakNo", FieldType::String, 30),
                 column("Vade", FieldType::Date), column("Tutar", FieldType::Float),
                 column("Kur", FieldType::String, 10), column("KurTL", FieldType::Float),
                 column("Açıklama", FieldType::String, 200),
                 column("Döviz Tutar", FieldType::Float), column("Ref", FieldType::String, 50),
                 column("Saat", FieldType::String, 10), column("SIRANO", FieldType::Integer)});
    while (q.next()) {
        // Values 0 and 4 are dates and go through day(); every other value is copied as it is.
        appendCell(t, day(q.value(0)));
        for (int c = 1; c <= 3; ++c)
            appendCell(t, q.value(c));
        appendCell(t, day(q.value(4)));
        for (int c = 5; c <= 12; ++c)
            appendCell(t, q.value(c));
        t.endRow();
    }
    t.squeeze();
    ctx.setResult(std::move(t));
}

// 0 when the collection was not made by card through the virtual POS.
void sanalposSiranoVer(CallContext &ctx)
{
    const int idno = ctx.integer(0);
    requireCollection(ctx.db(), idno);
    QSqlQuery q = database::query(
        ctx.db(), QStringLiteral("SELECT sirano FROM sanalposodemeleri WHERE tahsilat = ?"),
        {idno});
    // A collection with no virtual-POS row gives 0; the result is sent as a 64-bit integer.
    ctx.setResult(qint64(q.next() ? q.value(0).toInt() : 0));
}

void sanalPosPdfVer(CallContext &ctx)
{
    // The virtual-POS payment's number, as SanalposSiranoVer returns it for a collection.
    const int sirano = ctx.integer(0);
    QSqlQuery stored = database::query(
        ctx.db(), QStringLiteral("SELECT pdf FROM sanalposodemeleri WHERE sirano = ?"), {sirano});
    if (!stored.next())
        throw RemoteError(QStringLiteral("Sanal POS dekontu bulunamadı: %1").arg(sirano));
    // The bank's own receipt where the ERP gave one, else one drawn from the payment.
    QByteArray pdf = stored.value(0).toByteArray();
    // Releases the query's result before renderReceiptPdf runs its own queries on the same
    // connection.
    stored.finish();
    // An empty or null stored value both lead to a drawn receipt.
    if (pdf.isEmpty())
        pdf = renderReceiptPdf(ctx.db(), sirano);
    // Out parameter 1 carries the PDF's length in bytes alongside the data.
    ctx.setOut(1, qint64(pdf.size()));
    ctx.setResult(pdf);
}

} // namespace

void registerStatementMethods()
{
    // Each handler is added to the shared dispatcher under its method ID.
    auto &d = CallDispatcher::instance();
    d.add(MethodId::CariEkstreVer, cariEkstreVer);
    d.add(MethodId::FaturaGetir, faturaGetir);
    d.add(MethodId::FaturaAltGetir, faturaAltGetir);
    d.add(MethodId::Tahsilat, tahsilat);
    d.add(MethodId::SanalposSiranoVer, sanalposSiranoVer);
    d.add(MethodId::SAnalPosPdfVer, sanalPosPdfVer);
}
