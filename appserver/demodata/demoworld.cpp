/*
 * Shared helpers of the demo-data generators. RowWriter wraps one prepared positional INSERT that
 * throws RemoteError when the statement or a row is refused. demoPrice and agedPrice make a
 * stock's price for a given age in days from the day's price. demoQuantity draws an order quantity
 * by unit, and demoDay and demoTime turn a date and clock time into the stored forms.
 */
#include "demoworld.h"

#include "daycount.h"
#include "errors.h"
#include "numberpattern.h"

#include <QSqlError>
#include <QStringList>

RowWriter::RowWriter(QSqlDatabase db, const QString &table, const QStringList &columns)
    : m_query(db), m_columns(columns.size())
{
    // One "?" per column, so a table given six columns gets "VALUES (?,?,?,?,?,?)"; values are
    // then bound by position in the order of columns.
    QStringList marks;
    marks.fill(QStringLiteral("?"), columns.size());
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, columns.join(u','), marks.join(u','));
    // A statement the database refuses fails here, before any row is attempted.
    if (!m_query.prepare(sql))
        throw RemoteError(QStringLiteral("Demo data: ") + m_query.lastError().text());
}

void RowWriter::add(const QVariantList &values)
{
    Q_ASSERT(values.size() == m_columns);
    for (qsizetype i = 0; i < values.size(); ++i) {
        // A null QString binds as SQL NULL; the text columns want ''.
        const QVariant &v = values[i];
        if (v.metaType() == QMetaType::fromType<QString>() && v.toString().isNull())
            m_query.bindValue(int(i), QStringLiteral(""));
        else
            m_query.bindValue(int(i), v);
    }
    if (!m_query.exec())
        throw RemoteError(QStringLiteral("Demo data: ") + m_query.lastError().text());
}

qint64 RowWriter::lastId() const
{
    // The id the driver reports for the row of the last add; toLongLong yields 0 when the driver
    // gives none.
    return m_query.lastInsertId().toLongLong();
}

StockPrice demoPrice(const DemoStock &s, const DemoAccount &a, int age)
{
    // The campaign price counts only when one is set and the age is at most 30 days; otherwise 0
    // is passed and the list price applies.
    const bool campaign = s.kampfiyat > 0 && age <= 30;
    return agedPrice(priceStock(s.listefiyat, campaign ? s.kampfiyat : 0, s.kdv, a.rates), age);
}

StockPrice agedPrice(StockPrice p, int age)
{
    // The drop is linear in age, e.g. age 60 gives 1 - 0.03*60/30 = 0.94, so 100 becomes 94; ages
    // up to 30 keep the day's price.
    if (age > 30)
        p.fiyat = RoundCents(p.fiyat * (1 - 0.03 * age / 30.0));
    return p;
}

double demoQuantity(DemoRandom &rng, const DemoStock &s)
{
    if (s.birim == u"LİTRE") {
        // 4 appears twice, so four litres is drawn twice as often as each other size.
        static const int litres[] = {1, 4, 4, 5, 10, 20};
        return rng.pick(litres);
    }
    if (s.birim == u"METRE") {
        static const int metres[] = {5, 10, 10, 20, 25, 50};
        return rng.pick(metres);
    }
    if (s.birim == u"TAKIM")
        return rng.between(1, 3);
    // Any other unit gets one more than a skewed draw.
    return 1 + rng.skewed(12, 1.8);
}

double demoDay(QDate date, int hour, int minute, int second)
{
    // Not through QDateTime: a local time that a clock change skips would move.
    return toDayCount(date) + double(hour * 3600 + minute * 60 + second) / 86400.0;
}

QString demoTime(int hour, int minute, int second)
{
    // Zero-padded 24-hour form, e.g. (9, 5, 0) gives "09:05:00".
    return QTime(hour, minute, second).toString(QStringLiteral("HH:mm:ss"));
}
