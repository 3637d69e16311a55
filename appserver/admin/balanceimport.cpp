// balances: the ERP's open orders that no client sent (taken by phone, at the counter), so
// that the dealer's previous orders and balances show them too. An order is the rows of its
// ERP number, replaced whole; its lines priced by the server's own arithmetic and its
// undelivered quantities held on the stocks. An ERP number a client's order carries already
// is refused: that order's shipments come with order-states. A full file closes (delivered)
// the ERP's orders it no longer lists.

#include "documentimport.h"

#include "commandline.h"
#include "database.h"
#include "ordertotals.h"
#include "pricing.h"
#include "sqlsupport.h"

#include <QSet>
#include <QSqlQuery>

namespace imports::detail {
namespace {

constexpr int stateAccepted = 2, stateDelivered = 7;

// Imports the balances file as a DocumentImport whose documents are ERP orders, each keyed by its
// ERP number.
class BalanceImport : public DocumentImport
{
public:
    using DocumentImport::DocumentImport;

protected:
    // Together with the open orders prepare puts into m_existing, this lets a full file close the
    // ERP orders it no longer lists.
    bool takesFullFiles() const override { return true; }

    // Sorts every order with an ERP number into the sets the planning needs. Each ERP number maps
    // to its idno in m_numberOf, and client orders (verenidno not 0) go to m_fromClient. ERP
    // orders with some line where miktar exceeds teslimedilen, and durum not 8, go to m_existing.
    // A fully delivered ERP order is only in m_numberOf.
    void prepare() override
    {
        QSqlQuery q = database::query(
            m_db, QStringLiteral("SELECT o.idno, o.erpsiparisno, o.verenidno,"
                                 "       EXISTS (SELECT 1 FROM siparissatirlari l WHERE l.idno = o.idno"
                                 "               AND l.miktar > l.teslimedilen) AND o.durum <> 8"
                                 "  FROM siparisler o WHERE o.erpsiparisno <> ''"));
        while (q.next()) {
            const QString key = q.value(1).toString();
            m_numberOf.insert(key, q.value(0).toLongLong());
            if (q.value(2).toInt() != 0)
                m_fromClient.insert(key);
            else if (q.value(3).toBool())
                m_existing.insert(key, {q.value(0).toLongLong(), {}, true}); // open: a full file may close it
        }
    }

    // All lines of one ERP number are rejected together, so an order is never imported in part.
    // This happens when a client's order holds that number, or when any line delivers more than it
    // orders. For example, miktar 5 with teslimedilen 6 rejects every line of the order. Only then
    // does the base planning run.
    void planAgainstDatabase(RowPlan &head, const QList<qsizetype> &rows) override
    {
        if (m_fromClient.contains(head.key)) {
            for (const qsizetype r : rows)
                reject(m_plans[r], m_header.at(m_columnOf[0]),
                       QStringLiteral("order %1 came from a client: its shipments come with order-states").arg(head.key));
            return;
        }
        for (const qsizetype r : rows)
            if (value(m_plans.at(r).values, "teslimedilen") > value(m_plans.at(r).values, "miktar")) {
                for (const qsizetype other : rows)
                    reject(m_plans[other], QString(),
                           QStringLiteral("line %1 delivers more than it orders").arg(m_plans.at(r).line));
                return;
            }
        DocumentImport::planAgainstDatabase(head, rows);
    }

    // Returns the count of every row of every document, including those rejected or left
    // unchanged.
    qint64 applyPlans() override
    {
        qint64 done = 0;
        for (const auto &[first, rows] : m_documents) {
            const RowPlan &head = m_plans.at(first);
            done += rows.size();
            if (head.action != Action::Create && head.action != Action::Update)
                continue;
            const QVariantList &h = head.values;
            qint64 number = head.number;
            if (head.action == Action::Create) {
                // h.at(1) is both the order's carino and the key used to copy the dealer's kur
                // from cariler.
                database::query(m_db,
                                QStringLiteral("INSERT INTO siparisler (carino, tarih, durum, verenidno, veren, erpsiparisno,"
                                               " kur) SELECT ?, ?, ?, 0, 'ERP', ?, kur FROM cariler WHERE carino = ?"),
                                {h.at(1), h.at(2), stateAccepted, head.key, h.at(1)});
                // The new idno is read back as the highest idno carrying this ERP number.
                QSqlQuery made = database::query(m_db, QStringLiteral("SELECT MAX(idno) FROM siparisler WHERE erpsiparisno = ?"),
                                                 {head.key});
                made.next();
                number = made.value(0).toLongLong();
            } else {
                database::query(m_db, QStringLiteral("UPDATE siparisler SET carino = ?, tarih = ? WHERE idno = ?"),
                                {h.at(1), h.at(2), number});
                // The old holds must be released before the lines are deleted, because
                // holdOnStocks computes them from siparissatirlari.
                holdOnStocks(number, -1);
                database::query(m_db, QStringLiteral("DELETE FROM siparissatirlari WHERE idno = ?"), {number});
            }
            for (const qsizetype r : rows)
                insertLine(number, head, m_plans.at(r).values);
            // With the -1 above, each stock changes by new minus old remaining. For example, an
            // old line of 10 with 4 delivered held 6 and a new one with 7 delivered holds 3, so
            // alinansiparis goes down by 3.
            holdOnStocks(number, +1);
            recomputeOrderTotals(m_db, int(number));
        }
        // What a full file no longer lists has been delivered.
        for (const RowPlan &p : m_deactivations) {
            // The hold is released while the lines still show their remaining quantities; marking
            // them delivered first would leave nothing to release.
            holdOnStocks(p.number, -1);
            database::query(m_db, QStringLiteral("UPDATE siparissatirlari SET teslimedilen = miktar WHERE idno = ?"), {p.number});
            database::query(m_db, QStringLiteral("UPDATE siparisler SET durum = ? WHERE idno = ?"), {stateDelivered, p.number});
        }
        return done;
    }

private:
    // The unit price fills both birimfiyat and ilkfiyat; the amounts come from lineAmounts, and
    // the line's tarih is the order's date, head.values.at(2). The stock's code, barcode and name
    // are copied from stoklar by the stokno in v.at(3).
    void insertLine(qint64 order, const RowPlan &head, const QVariantList &v)
    {
        const double price = value(v, "birimfiyat"), quantity = value(v, "miktar");
        const DiscountRates rates{value(v, "ind1"), value(v, "ind2"), value(v, "ind3"), value(v, "ind4")};
        const LineAmounts a = lineAmounts(price, quantity, rates, value(v, "kdv"));
        database::query(
            m_db,
            QStringLiteral("INSERT INTO siparissatirlari (idno, stokno, barkod, stokadi, miktar, teslimedilen, kdv,"
                           " birimfiyat, ilkfiyat, ind1, ind2, ind3, ind4, tutar, indirimtutar, nettutar, netbirimfiyat,"
                           " vergitutari, kdvlitutar, verenidno, veren, tarih)"
                           " SELECT ?, stokno, barkod, adi, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 'ERP', ?"
                           "   FROM stoklar WHERE stokno = ?"),
            {order, quantity, value(v, "teslimedilen"), value(v, "kdv"), price, price, rates[0], rates[1], rates[2],
             rates[3], a.tutar, a.indirimTutar, a.netTutar, a.netBirimFiyat, a.vergiTutari, a.kdvliTutar,
             head.values.at(2), v.at(3)});
    }

    // Adds (sign +1) or takes back (-1) the order's undelivered quantities on its stocks.
    void holdOnStocks(qint64 order, int sign)
    {
        // Sums miktar minus teslimedilen per stock over the order's lines and adds sign times that
        // sum to alinansiparis, floored at 0. For example, 4 minus 6 gives 0, not -2.
        database::query(m_db,
                        QStringLiteral("UPDATE stoklar SET alinansiparis = CASE WHEN alinansiparis + ? * r.kalan > 0"
                                       " THEN alinansiparis + ? * r.kalan ELSE 0 END"
                                       "  FROM (SELECT stokno, SUM(miktar - teslimedilen) AS kalan FROM siparissatirlari"
                                       "         WHERE idno = ? GROUP BY stokno) r"
                                       " WHERE stoklar.stokno = r.stokno"),
                        {sign, sign, order});
    }

    // The ERP numbers held by client orders, filled by prepare; every line carrying one is
    // rejected.
    QSet<QString> m_fromClient;
};

} // namespace

Summary runBalances(QSqlDatabase db, const Options &options)
{
    BalanceImport import(db, options, balancesKind());
    return import.run();
}

} // namespace imports::detail
