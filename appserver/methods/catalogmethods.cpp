// Catalogue: stock search, new and campaign lists, each priced for the dealer.

#include "calldispatcher.h"
#include "database.h"
#include "dealerchecks.h"
#include "errors.h"
#include "numberpattern.h"
#include "pricing.h"
#include "searchindex.h"
#include "sqlsupport.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <charconv>
#include <vector>

namespace {

// The stock rows of the three lists; one column set, so a row opens the same stock detail
// whichever list it came from.
const QList<ColumnDef> &stockColumns()
{
    static const QList<ColumnDef> columns{
        intColumn("DURUM"),        textColumn("OEM1"),          textColumn("OEM2"),
        textColumn("OEM3"),        textColumn("BARKOD"),        textColumn("ADI", 200),
        textColumn("OEM4"),        intColumn("STOK_STOKNO"),    textColumn("URETICIKODU"),
        intColumn("BARKOD_BARKODNO"), textColumn("DIGERADI", 200), textColumn("DPKOD"),
        textColumn("OEMNO"),       textColumn("BIRIM", 20),     textColumn("OZELKOD"),
        textColumn("MARKA"),       floatColumn("FIYAT"),        textColumn("MODEL", 200),
        textColumn("ANAGRUP"),     floatColumn("KALAN"),        textColumn("PKOD"),
        floatColumn("KDV"),        floatColumn("ALINANSIPARIS"), floatColumn("VERILENSIPARIS"),
        floatColumn("LISTEFIYAT1"), floatColumn("KAMPFIYAT"),   floatColumn("ESKIFIYAT"),
        intColumn("RESIM"),        intColumn("Y"),              intColumn("K"),
        textColumn("INDIRIMYAZI"), floatColumn("INDIRIM"),      textColumn("FINISHKOD"),
        floatColumn("NETFIYAT"),   floatColumn("KDVDAHIL"),     floatColumn("IND1"),
        floatColumn("IND2"),       floatColumn("IND3"),         floatColumn("IND4"),
    };
    return columns;
}

// The stock rows, read a cell at a time straight into the table, through each database's
// own interface on the connection Qt opened: no variant per cell (about 15 µs a row
// otherwise) and, on PostgreSQL, no statement prepared and released around the query.
class Statement
{
public:
    Statement(QSqlDatabase db, const QString &sql, const QVariantList &values) : m_qt(db)
    {
        const QVariant handle = db.driver()->handle();
        // Qt names libpq's connection by its struct's tag.
        if (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0)
            runPostgres(*static_cast<PGconn *const *>(handle.constData()), sql, values);
        else if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
            prepareSqlite(*static_cast<sqlite3 *const *>(handle.constData()), sql, values);
        else
            throw RemoteError(QStringLiteral("Database error: not a connection this server knows (%1)")
                                  .arg(QString::fromLatin1(handle.typeName())));
    }
    ~Statement()
    {
        sqlite3_finalize(m_stmt);
        PQclear(m_result);
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool next()
    {
        if (m_result)
            return ++m_row < m_rows;
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            failSqlite();
        return false;
    }
    bool isNull(int c) const
    {
        return m_result ? PQgetisnull(m_result, m_row, c) != 0 : sqlite3_column_type(m_stmt, c) == SQLITE_NULL;
    }
    double real(int c) const
    {
        if (!m_result)
            return sqlite3_column_double(m_stmt, c);
        // The C locale's number text whatever the process's locale.
        const QByteArrayView v = text(c);
        double d = 0;
        std::from_chars(v.data(), v.data() + v.size(), d);
        return d;
    }
    qint64 integer(int c) const
    {
        if (!m_result)
            return sqlite3_column_int64(m_stmt, c);
        const QByteArrayView v = text(c);
        if (v == "t" || v == "f") // a truth value
            return v == "t";
        qint64 i = 0;
        std::from_chars(v.data(), v.data() + v.size(), i);
        return i;
    }
    QByteArrayView text(int c) const
    {
        if (m_result)
            return QByteArrayView(PQgetvalue(m_result, m_row, c), PQgetlength(m_result, m_row, c));
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, c));
        return QByteArrayView(bytes, sqlite3_column_bytes(m_stmt, c));
    }
    // The cell into the table's next column, as its type reads it (what appendCell does
    // with a variant).
    void append(DataTable &t, int c) const
    {
        if (isNull(c)) {
            t.appendNull();
            return;
        }
        switch (t.columnDef(t.pendingColumn()).type) {
        case FieldType::Integer:
        case FieldType::LargeInt: t.appendInt(integer(c)); break;
        case FieldType::String:
        case FieldType::Memo: t.appendText(text(c)); break;
        default: t.appendDouble(real(c)); break;
        }
    }

private:
    void prepareSqlite(sqlite3 *db, const QString &sql, const QVariantList &values)
    {
        m_db = db;
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
            failSqlite();
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray text = values[i].toString().toUtf8();
            if (sqlite3_bind_text(m_stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
                failSqlite();
        }
    }

    // The whole answer at once, as text; the query's ? are its $1, $2, ...
    void runPostgres(PGconn *conn, QString sql, const QVariantList &values)
    {
        for (qsizetype at = 0, n = 1; (at = sql.indexOf(u'?', at)) >= 0; ++n)
            sql.replace(at, 1, u'$' + QString::number(n));
        std::vector<QByteArray> texts;
        std::vector<const char *> params;
        for (const QVariant &v : values)
            texts.push_back(v.toString().toUtf8());
        for (const QByteArray &t : texts)
            params.push_back(t.constData());
        m_result = PQexecParams(conn, sql.toUtf8().constData(), int(params.size()), nullptr, params.data(), nullptr,
                                nullptr, 0);
        if (PQresultStatus(m_result) != PGRES_TUPLES_OK) {
            const char *state = m_result ? PQresultErrorField(m_result, PG_DIAG_SQLSTATE) : nullptr;
            const QSqlError error(QString(), QString::fromUtf8(m_result ? PQresultErrorMessage(m_result) : PQerrorMessage(conn)),
                                  QSqlError::StatementError, QString::fromLatin1(state ? state : ""));
            PQclear(m_result);
            m_result = nullptr;
            database::fail(m_qt, error);
        }
        m_rows = PQntuples(m_result);
    }

    [[noreturn]] void failSqlite() const
    {
        throw RemoteError(QStringLiteral("Database error: ") + QString::fromUtf8(sqlite3_errmsg(m_db)));
    }

    QSqlDatabase m_qt;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    PGresult *m_result = nullptr;
    int m_rows = 0, m_row = -1;
};

// Stocks chosen by where (on s = stoklar) with its bound values, priced for account.
DataTable stockTable(QSqlDatabase db, const Account &account, const QString &where,
                     const QVariantList &values)
{
    Statement q(
        db,
        QStringLiteral(
            "SELECT s.durum, s.oem1, s.oem2, s.oem3, s.barkod, s.adi, s.oem4, s.stokno,"
            "       s.ureticikodu, s.barkodno, s.digeradi, s.dpkod, s.oemno, s.birim, s.ozelkod,"
            "       s.marka, s.model, s.anagrup, s.kalan, s.pkod, s.kdv, s.alinansiparis,"
            "       s.verilensiparis, %3, s.kampfiyat, s.yeni, s.finishkod,"
            "       EXISTS (SELECT 1 FROM stokresimleri p WHERE p.stokno = s.stokno)"
            "  FROM stoklar s WHERE s.aktif = 1 AND (%1)"
            " ORDER BY s.kalan DESC, s.adi%2, s.stokno")
            .arg(where, database::byCodeOrder(db), listPriceOf(account.priceList, QStringLiteral("s"))),
        values);

    DataTable t(stockColumns());
    while (q.next()) {
        const double listeFiyat = q.real(23);
        const double kampFiyat = q.real(24);
        const double kdv = q.real(20);
        const StockPrice p = priceStock(listeFiyat, kampFiyat, kdv, account.rates);
        const double indirim =
            listeFiyat > 0 ? RoundCents((listeFiyat - p.netFiyat) * 100 / listeFiyat) : 0;
        for (int c = 0; c <= 15; ++c) // DURUM .. MARKA, as selected
            q.append(t, c);
        t.appendDouble(p.fiyat);
        q.append(t, 16); // MODEL
        q.append(t, 17); // ANAGRUP
        q.append(t, 18); // KALAN
        q.append(t, 19); // PKOD
        t.appendDouble(kdv);
        q.append(t, 21); // ALINANSIPARIS
        q.append(t, 22); // VERILENSIPARIS
        t.appendDouble(listeFiyat);
        t.appendDouble(p.kampanyali ? kampFiyat : 0);
        t.appendDouble(listeFiyat); // ESKIFIYAT: the price before any campaign
        t.appendInt(q.integer(27));
        t.appendInt(q.integer(25) ? 1 : 0);
        t.appendInt(p.kampanyali);
        t.appendText(QStringView(p.indirimYazi));
        t.appendDouble(indirim);
        q.append(t, 26); // FINISHKOD
        t.appendDouble(p.netFiyat);
        t.appendDouble(p.kdvDahil);
        for (const double r : p.rates)
            t.appendDouble(r);
        t.endRow();
    }
    t.squeeze();
    return t;
}

Account sessionAccount(const CallContext &ctx, int position)
{
    const auto session = requireSession(ctx, position);
    return requireAccount(ctx.db(), session->CARINO());
}

void trelvanStokAraGetir(CallContext &ctx)
{
    const Account account = sessionAccount(ctx, 1);
    // Every word must occur, as typed or with the separators of a code left out.
    QStringList conditions;
    QVariantList values;
    for (const QString &word : searchWords(ctx.text(0))) {
        conditions << searchindex::wordCondition(ctx.db(), word, compactCode(word), values);
    }
    if (conditions.isEmpty()) // a blank text finds nothing rather than the whole catalogue
        conditions << QStringLiteral("1 = 0");
    ctx.setResult(stockTable(ctx.db(), account, conditions.join(QStringLiteral(" AND ")), values));
}

void yenilerVer2(CallContext &ctx)
{
    const Account account = requireAccount(ctx.db(), ctx.integer(0));
    ctx.setResult(stockTable(ctx.db(), account, QStringLiteral("s.yeni <> 0"), {}));
}

// The campaign list is the same for every user type; which columns a type sees is the
// client's concern.
void kampanyaliVer2(CallContext &ctx)
{
    const Account account = requireAccount(ctx.db(), ctx.integer(0));
    ctx.setResult(stockTable(ctx.db(), account, QStringLiteral("s.kampfiyat > 0"), {}));
}

} // namespace

void registerCatalogMethods()
{
    auto &d = CallDispatcher::instance();
    d.add(MethodId::TrelvanStokAraGetir, trelvanStokAraGetir);
    d.add(MethodId::YenilerVer2, yenilerVer2);
    d.add(MethodId::KampanyaliVer2, kampanyaliVer2);
}
