/*
 * Parses numbers written with either decimal sign, sends each kind name to the runner for that
 * kind, and phrases a summary line for the user.
 */
#include "importer.h"

#include "commandline.h"
#include "importkinds.h"
#include "importrun.h"

#include <QRegularExpression>

#include <cmath>

namespace imports {

// Parses text as a number. "1.234,50" has both signs and the comma is last, so the comma is the
// point and the dot groups, giving 1234.5. With Auto, "1,5" has one digit after its sign and gives
// 1.5, while "1.234" is refused as ambiguous.
bool parseNumber(const QString &text, Decimal decimal, double *value, QString *why)
{
    QString t = text.trimmed();
    t.remove(u' ');
    const auto notANumber = [&] {
        *why = QStringLiteral("not a number: %1").arg(text.trimmed());
        return false;
    };
    bool negative = t.startsWith(u'-');
    if (negative)
        t.remove(0, 1);
    const bool comma = t.contains(u','), dot = t.contains(u'.');
    QChar point, group;
    if (comma && dot) {
        point = t.lastIndexOf(u',') > t.lastIndexOf(u'.') ? u',' : u'.';
    } else if (comma || dot) {
        const QChar sign = comma ? u',' : u'.';
        // A sign repeated, as in "1.234.567", can only group thousands, so there is no decimal
        // point.
        if (t.count(sign) > 1) {
            group = sign; // "1.234.567": every sign groups thousands
        } else if (decimal != Decimal::Auto) {
            point = decimal == Decimal::Comma ? u',' : u'.';
            if (point != sign)
                group = sign;
        } else if (t.size() - t.indexOf(sign) - 1 == 3 && !t.startsWith(u'0') && t.indexOf(sign) <= 3) {
            *why = QStringLiteral("%1 could be a thousand or a fraction: write 1234,5 or 1.234,50, or say which "
                                  "with --decimal").arg(text.trimmed());
            return false;
        } else {
            point = sign;
        }
    }
    // Once the point is chosen, the other sign becomes the group separator.
    if (!point.isNull() && group.isNull())
        group = point == u',' ? u'.' : u',';
    QString whole = t, fraction;
    if (!point.isNull() && t.contains(point)) {
        whole = t.left(t.lastIndexOf(point));
        fraction = t.mid(t.lastIndexOf(point) + 1);
        // "1," (nothing after the point) is refused here.
        if (fraction.isEmpty() || whole.contains(point))
            return notANumber();
    }
    if (!group.isNull() && whole.contains(group)) {
        const QStringList groups = whole.split(group);
        // Grouping must be exact: "1234.567,8" fails on its first group of four, and "1.23,5"
        // fails on a group of two.
        if (groups.first().isEmpty() || groups.first().size() > 3)
            return notANumber();
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups.at(i).size() != 3)
                return notANumber();
        whole.remove(group);
    }
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(whole).hasMatch() || (!fraction.isEmpty() && !digits.match(fraction).hasMatch()))
        return notANumber();
    bool ok = false;
    const double v = (whole + (fraction.isEmpty() ? QString() : u'.' + fraction)).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return notANumber();
    *value = negative ? -v : v;
    return true;
}

// The special kinds are tried before the document and table kinds; a name matching none of them
// throws a UsageError.
Summary run(QSqlDatabase db, const Options &options)
{
    if (options.kind == QLatin1StringView(orderStatesKind().name))
        return detail::runOrderStates(db, options);
    if (options.kind == QLatin1StringView(picturesKind().name))
        return detail::runPictures(db, options);
    if (options.kind == QLatin1StringView(receiptsKind().name))
        return detail::runReceipts(db, options);
    if (options.kind == QLatin1StringView(balancesKind().header.name))
        return detail::runBalances(db, options);
    if (const DocumentSpec *documents = documentKind(options.kind))
        return detail::runDocuments(db, options, *documents);
    const KindSpec *kind = tableKind(options.kind);
    if (!kind)
        throw admin::UsageError(QStringLiteral("no kind %1 (one of: %2)").arg(options.kind, kindNames().join(QStringLiteral(", "))));
    detail::Import import(db, options, *kind);
    return import.run();
}

// A dry run says so, and a run that was not applied says nothing was changed.
QString describe(const QString &kind, const Summary &s, bool dryRun)
{
    QString text = QStringLiteral("%1: %2 rows read: %3 new, %4 changed, %5 unchanged, %6 deactivated, %7 rejected")
                       .arg(kind)
                       .arg(s.read)
                       .arg(s.created)
                       .arg(s.updated)
                       .arg(s.unchanged)
                       .arg(s.deactivated)
                       .arg(s.rejected);
    if (dryRun)
        text += QStringLiteral(" (dry run: nothing was changed)");
    else if (!s.applied)
        text += QStringLiteral(" (nothing was changed)");
    return text;
}

} // namespace imports
