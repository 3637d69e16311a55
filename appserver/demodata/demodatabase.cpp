/*
 * Opens or creates the database for demo serving and refuses any file whose contents are not the
 * demo world. It also lists the logins, showing each demo password only while the stored hash
 * still verifies against it.
 */
#include "demodata.h"

#include "accounts.h"
#include "database.h"
#include "passwords.h"

#include <QSqlQuery>

QString prepareDemoDatabase(const QString &location, const DemoOptions &options)
{
    database::NewDatabase make;
    make.contents = database::Contents::Demo;
    // Captures options by reference, so the callback must not be kept past this call.
    make.fill = [&options](QSqlDatabase &db) { fillDemoData(db, options); };
    make.announce = QStringLiteral("filling the new database with demo data (%1 stocks)").arg(options.stocks);
    database::Contents contents = database::Contents::Nothing;
    // prepare reports through contents what the file holds; contents starts as Nothing.
    if (const QString error = database::prepare(location, make, &contents); !error.isEmpty())
        return error;
    // The demo users' passwords are published: never let them into a distributor's data.
    if (contents != database::Contents::Demo)
        return QStringLiteral("%1 holds the distributor's own data, not the demo world: start without --demo")
            .arg(database::describeLocation(location));
    return {};
}

QString describeDemoLogins(const QString &path)
{
    QString text = QStringLiteral("Demo logins (user / password / type / active / registered computer IDs):\n");
    try {
        const QSqlDatabase db = database::forThisThread(path);
        QSqlQuery q(db);
        // Returns one row per user in sirano order, with that user's computer IDs joined into one
        // text by the subquery.
        q.prepare(QStringLiteral(
            "SELECT k.adi, k.sifre, k.musteritipi, k.aktif,"
            "       (SELECT %1 FROM bilgisayarlar b WHERE b.kullanici = k.sirano)"
            "  FROM kullanicilar k ORDER BY k.sirano").arg(database::joinedList(db, QStringLiteral("bilgisayarid"))));
        database::exec(q);
        while (q.next()) {
            // Only a demo login still on its first password is shown; the hash hides any other.
            const QString name = q.value(0).toString();
            const QString demo = demoPassword(name);
            // Shows the original password only for a demo login whose stored value still verifies
            // against it; every other row prints "(changed)".
            const QString shown = !demo.isEmpty() && passwords::verify(q.value(1).toString(), demo)
                                      ? demo
                                      : QStringLiteral("(changed)");
            // Negative widths left-align: the name is padded to 9 characters and the password to
            // 10. An empty ID list prints "-".
            text += QStringLiteral("  %1 / %2 / %3 / %4 / %5\n")
                        .arg(name, -9)
                        .arg(shown, -10)
                        .arg(q.value(2).toInt())
                        .arg(q.value(3).toInt() == 1 ? QStringLiteral("active") : QStringLiteral("inactive"))
                        .arg(q.value(4).toString().isEmpty() ? QStringLiteral("-") : q.value(4).toString());
        }
    } catch (const TrelvanError &e) {
        // A database error ends the list early; its message is appended after the rows already
        // built.
        text += e.message() + u'\n';
    }
    return text;
}
