/*
 * Applies the ERP's answers about orders: each row names an order by its B2B number and may set
 * its state, the ERP's order number, a note and the shipped total of one stock. planRow checks a
 * row against a copy of the order held in m_orders, so later rows of the same order start from
 * what earlier rows left. It records each difference as a named change, and applyPlans walks those
 * changes to update the order, its lines and the stocks' waiting quantities. The first answer
 * about an order that sits in the outbox also acknowledges it there through outbox::accept or
 * outbox::reject.
 */
#include "importrun.h"

#include "commandline.h"
#include "database.h"
#include "orderoutbox.h"
#include "sqlsupport.h"

#include <QDateTime>
#include <QSqlQuery>

#include <optional>

namespace imports::detail {
namespace {

// The order states of the schema, by number or by a word the ERP may use; a rejection by the
// ERP is a cancellation too.
struct StateWord
{
    // The schema's order state, 1 to 8.
    int state = 0;
    // Set only for the rejection words: they still map to state 8, but they make the outbox entry
    // "red" instead of "kabul".
    bool rejected = false;
};
// Numeric text is taken as a state only from 1 to 8, so "0" or "9" gives nullopt and the row is
// rejected; "6" gives state 6. Other text is looked up by normalName(text), so the table's keys
// must be written in the form normalName produces; "RED" gives state 8 with rejected set.
std::optional<StateWord> orderStateOf(const QString &text)
{
    bool number = false;
    const int n = text.toInt(&number);
    if (number)
        return n >= 1 && n <= 8 ? std::optional(StateWord{n, false}) : std::nullopt;
    static const QHash<QString, StateWord> words{
        {QStringLiteral("ALINDI"), {1, false}},       {QStringLiteral("RECEIVED"), {1, false}},
        {QStringLiteral("ONAYLANDI"), {2, false}},    {QStringLiteral("ONAY"), {2, false}},
        {QStringLiteral("KABUL"), {2, false}},        {QStringLiteral("ACCEPTED"), {2, false}},
        {QStringLiteral("GORULDU"), {3, false}},      {QStringLiteral("SEEN"), {3, false}},
        {QStringLiteral("PARCALIHAZIRLANDI"), {4, false}}, {QStringLiteral("PARCALI"), {4, false}},
        {QStringLiteral("PARTIAL"), {4, false}},      {QStringLiteral("HAZIRLANDI"), {5, false}},
        {QStringLiteral("PREPARED"), {5, false}},     {QStringLiteral("SEVKEDILDI"), {6, false}},
        {QStringLiteral("SEVK"), {6, false}},         {QStringLiteral("SHIPPED"), {6, false}},
        {QStringLiteral("TESLIMEDILDI"), {7, false}}, {QStringLiteral("TESLIM"), {7, false}},
        {QStringLiteral("DELIVERED"), {7, false}},    {QStringLiteral("IPTAL"), {8, false}},
        {QStringLiteral("CANCELLED"), {8, false}},    {QStringLiteral("CANCELED"), {8, false}},
        {QStringLiteral("RED"), {8, true}},           {QStringLiteral("REDDEDILDI"), {8, true}},
        {QStringLiteral("REJECTED"), {8, true}}};
    const auto it = words.constFind(normalName(text));
    return it == words.constEnd() ? std::nullopt : std::optional(*it);
}

// The same number that the IPTAL and RED entries of the table carry.
constexpr int stateCancelled = 8;

// order-states: what the ERP did with each order. A row names the order by its B2B number
// and may carry the ERP's order number, its state, a note, and a stock's shipped quantity
// (the whole of it so far, so a file imported twice changes nothing). The first answer
// about an order in the outbox acknowledges it there.
class OrderStateImport : public Import
{
public:
    using Import::Import;

protected:
    void prepare() override {}
    // Several rows may name one order, each planned on top of the ones before it through m_orders.
    bool uniqueKeys() const override { return false; } // a row per order line
    void finishPlans() override
    {
        if (m_options.mode == Mode::Full)
            throw admin::Refusal(QStringLiteral("order states come as changes, not as a full file: import without "
                                                "--full"));
    }

    void planRow(RowPlan &plan, const QVariantList &v) override
    {
        // Column 0 holds the order's B2B number (siparisler.idno).
        const qint64 number = v.at(0).toLongLong();
        // Returns the cached order, so a second row of the same order sees what the first row
        // changed.
        OrderNow *order = orderNamed(number);
        if (!order) {
            reject(plan, m_header.at(m_columnOf[0]), QStringLiteral("there is no order %1").arg(number));
            return;
        }
        plan.number = number;
        plan.values = v;
        const QString erpNumber = v.at(1).toString().trimmed();
        const QString stateText = v.at(2).toString().trimmed();
        const QString stock = v.at(3).toString().trimmed();
        const bool shippedGiven = m_columnOf[4] >= 0 && !plan.cells.value(m_columnOf[4]).trimmed().isEmpty();
        const QString note = v.at(5).toString().trimmed();
        // Changes go to a copy; the cached order is replaced only when the row is accepted as an
        // update, so a rejected row leaves no trace.
        OrderNow next = *order;
        std::optional<StateWord> state;
        // An empty state cell keeps the current state; only non-empty text that orderStateOf
        // cannot read rejects the row.
        if (!stateText.isEmpty() && !(state = orderStateOf(stateText))) {
            reject(plan, m_header.at(m_columnOf[2]),
                   QStringLiteral("%1 is no order state (1 to 8, or alındı, onaylandı, görüldü, parçalı, hazırlandı, "
                                  "sevk, teslim, iptal, red)").arg(stateText));
            return;
        }
        if (state)
            next.state = state->state;
        if (!erpNumber.isEmpty())
            next.erpNumber = erpNumber;
        if (!note.isEmpty())
            next.note = note;
        // Only an order present in the outbox (non-empty state from the LEFT JOIN) and not yet
        // "kabul" or "red" moves. Any row acknowledges it, even one with just an ERP number, and a
        // rejection word makes it "red". An acknowledged entry is never changed again by later
        // rows.
        if (!next.outbox.isEmpty() && next.outbox != QLatin1String("kabul") && next.outbox != QLatin1String("red"))
            next.outbox = state && state->rejected ? QStringLiteral("red") : QStringLiteral("kabul");
        // A stock without a shipped quantity, or a quantity without a stock, rejects the row.
        if (shippedGiven || !stock.isEmpty()) {
            if (stock.isEmpty() || !shippedGiven) {
                reject(plan, QString(), QStringLiteral("a shipped quantity (sevkedilen) goes with its stock (stokkod)"));
                return;
            }
            // The shipped total is spread over the order's lines of that stock in their sirano
            // order, each line capped at its ordered quantity. With lines of 5 and 3 and a total
            // of 6, delivered becomes 5 and 1; a total of 9 leaves 1 over and rejects the row.
            // Because the cell is a running total, a lower value lowers the delivered amounts.
            double left = v.at(4).toDouble(), ordered = 0;
            bool found = false;
            for (LineNow &l : next.lines) {
                if (l.stock != stock)
                    continue;
                found = true;
                ordered += l.quantity;
                l.delivered = qMin(l.quantity, left);
                left -= l.delivered;
            }
            if (!found) {
                reject(plan, m_header.at(m_columnOf[3]), QStringLiteral("order %1 has no line of %2").arg(number).arg(stock));
                return;
            }
            // A small tolerance, so rounding in the double subtraction does not reject an exact
            // total.
            if (left > 1e-9) {
                reject(plan, m_header.at(m_columnOf[4]),
                       QStringLiteral("%1 shipped, but order %2 has %3 of %4").arg(shown(v.at(4))).arg(number).arg(
                           shown(ordered), stock));
                return;
            }
        }
        // The state read from the cache counts, so an order cancelled by an earlier row of the
        // same file is also closed to shipments. LineNow's == compares only line and delivered, so
        // only a change in delivered amounts triggers this.
        if (next.state == stateCancelled && order->state == stateCancelled && next.lines != order->lines) {
            reject(plan, QString(), QStringLiteral("order %1 is cancelled: nothing more is shipped").arg(number));
            return;
        }
        // The change names ("durum", "erpsiparisno", "bizimmesaj", "outbox") are the keys
        // applyPlans dispatches on; before and after are kept as text.
        if (next.state != order->state)
            plan.changes.append({QStringLiteral("durum"), QString::number(order->state), QString::number(next.state)});
        if (next.erpNumber != order->erpNumber)
            plan.changes.append({QStringLiteral("erpsiparisno"), order->erpNumber, next.erpNumber});
        if (next.note != order->note)
            plan.changes.append({QStringLiteral("bizimmesaj"), order->note, next.note});
        if (next.outbox != order->outbox)
            plan.changes.append({QStringLiteral("outbox"), order->outbox, next.outbox});
        // next.lines is a copy of order->lines, so both lists have the same size and order. Each
        // line change carries the line's sirano as its target, which is how applyPlans tells line
        // changes apart.
        for (qsizetype i = 0; i < next.lines.size(); ++i)
            if (next.lines.at(i).delivered != order->lines.at(i).delivered)
                plan.changes.append({QStringLiteral("teslimedilen %1").arg(next.lines.at(i).stock),
                                     shown(order->lines.at(i).delivered), shown(next.lines.at(i).delivered),
                                     next.lines.at(i).line});
        // A row that changes nothing is reported as unchanged and writes nothing.
        plan.action = plan.changes.isEmpty() ? Action::Unchanged : Action::Update;
        if (plan.action == Action::Update)
            *order = next; // the next row of the order starts from here
    }

    // Applies changes in the order planRow appended them, so the state is written before the
    // outbox and line changes. It counts every plan, whatever its action.
    qint64 applyPlans() override
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        qint64 done = 0;
        m_plans.forEach([&](const RowPlan &p) {
            ++done;
            if (p.action != Action::Update)
                return;
            for (const Change &c : p.changes) {
                if (c.field == QLatin1String("durum")) {
                    database::query(m_db, QStringLiteral("UPDATE siparisler SET durum = ? WHERE idno = ?"),
                                    {c.after.toInt(), p.number});
                    // A cancelled order no longer holds its undelivered quantities on the stocks.
                    if (c.after.toInt() == stateCancelled)
                        database::query(m_db,
                                        QStringLiteral("UPDATE stoklar SET alinansiparis = CASE WHEN alinansiparis > r.kalan"
                                                       " THEN alinansiparis - r.kalan ELSE 0 END"
                                                       "  FROM (SELECT stokno, SUM(miktar - teslimedilen) AS kalan"
                                                       "          FROM siparissatirlari WHERE idno = ? GROUP BY stokno) r"
                                                       " WHERE stoklar.stokno = r.stokno"),
                                        {p.number});
                } else if (c.field == QLatin1String("erpsiparisno")) {
                    // notNull (defined elsewhere) wraps the new value before it is written.
                    database::query(m_db, QStringLiteral("UPDATE siparisler SET erpsiparisno = ? WHERE idno = ?"),
                                    {notNull(c.after), p.number});
                } else if (c.field == QLatin1String("bizimmesaj")) {
                    database::query(m_db, QStringLiteral("UPDATE siparisler SET bizimmesaj = ? WHERE idno = ?"),
                                    {notNull(c.after), p.number});
                } else if (c.field == QLatin1String("outbox")) {
                    // A rejection stores the row's "not" value as its reason; an acceptance stores
                    // the row's ERP number.
                    if (c.after == QLatin1String("red"))
                        outbox::reject(m_db, p.number, valueOf(p, "not").toString(), now);
                    else
                        outbox::accept(m_db, p.number, valueOf(p, "erpsiparisno").toString().trimmed(), now);
                } else if (c.target != 0) {
                    // Only the difference is taken off the stock's waiting quantity, floored at 0.
                    // Going from 2 delivered to 5 takes 3 off, and lowering a total gives a
                    // negative delta that adds the quantity back.
                    const double delta = c.after.toDouble() - c.before.toDouble();
                    database::query(m_db, QStringLiteral("UPDATE siparissatirlari SET teslimedilen = ? WHERE sirano = ?"),
                                    {c.after.toDouble(), c.target});
                    // What is shipped no longer waits on customer orders.
                    database::query(m_db,
                                    QStringLiteral("UPDATE stoklar SET alinansiparis = CASE WHEN alinansiparis > ?"
                                                   " THEN alinansiparis - ? ELSE 0 END"
                                                   " WHERE stokno = (SELECT stokno FROM siparissatirlari WHERE sirano = ?)"),
                                    {delta, delta, c.target});
                }
            }
        });
        // Counts every plan, including rejected and unchanged ones.
        return done;
    }

private:
    // One order line as planning sees it: line is its sirano, stock its stock code.
    struct LineNow
    {
        qint64 line = 0;
        QString stock;
        double quantity = 0, delivered = 0;
        // Ignores stock and quantity, which planning never changes, so two lists compare equal
        // when the same lines have the same delivered amounts.
        bool operator==(const LineNow &o) const { return line == o.line && delivered == o.delivered; }
    };
    // The order's state, ERP number, note and outbox state (empty when it is not in the outbox),
    // with its lines.
    struct OrderNow
    {
        int state = 0;
        QString erpNumber, note, outbox;
        QList<LineNow> lines;
    };

    // The order as the rows so far leave it; null when there is none.
    OrderNow *orderNamed(qint64 number)
    {
        // A cached order is returned as the rows so far left it and not read again.
        if (const auto it = m_orders.find(number); it != m_orders.end())
            return &*it;
        QSqlQuery q = database::query(m_db,
                                      QStringLiteral("SELECT o.durum, o.erpsiparisno, o.bizimmesaj, COALESCE(g.durum, '')"
                                                     "  FROM siparisler o LEFT JOIN siparisgiden g ON g.idno = o.idno"
                                                     " WHERE o.idno = ?"),
                                      {number});
        if (!q.next())
            return nullptr;
        // The first result is finished before the lines' query runs on the same connection.
        OrderNow o{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), {}};
        q.finish();
        // Lines come in sirano order, which decides which line of a stock planRow fills first.
        QSqlQuery l = database::query(m_db,
                                      QStringLiteral("SELECT l.sirano, s.kod, l.miktar, l.teslimedilen"
                                                     "  FROM siparissatirlari l JOIN stoklar s ON s.stokno = l.stokno"
                                                     " WHERE l.idno = ? ORDER BY l.sirano"),
                                      {number});
        while (l.next())
            o.lines.append({l.value(0).toLongLong(), l.value(1).toString(), l.value(2).toDouble(), l.value(3).toDouble()});
        // Returns a pointer into m_orders; planRow writes the accepted row's copy through it.
        return &*m_orders.insert(number, o);
    }

    // Every order named so far in this run, keyed by its B2B number.
    QHash<qint64, OrderNow> m_orders;
};

} // namespace

// Builds the import for the order-states kind and runs it to its summary.
Summary runOrderStates(QSqlDatabase db, const Options &options)
{
    OrderStateImport import(db, options, orderStatesKind());
    return import.run();
}

} // namespace imports::detail
