// Calls are allowed by who the connection logged in as: a dealer reaches his own account
// only, whatever his arguments say; a dealer's line is never cheaper than the catalogue
// prices it for him; a salesman gives his own prices.

#include "appserverprocess.h"
#include "database.h"
#include "errors.h"
#include "methodcatalog.h"
#include "recordjson.h"
#include "records.h"
#include "sqlscalar.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <map>

using namespace Qt::Literals::StringLiterals;

namespace {

// These are user numbers and BAYI's account number from the demo data; tst_demodata lists the same
// logins with these values.
constexpr int bayi = 1, bayiCari = 1001; // the demo dealer BAYI
constexpr int bolge = 3;                 // the demo regional manager BOLGE
constexpr int bayi3 = 4;                 // the demo dealer BAYI3, of another account

// Builds a session record that holds only the user number, customer type and account, as JSON. A
// test can therefore send any identity as the TSonucBilgisi argument and see whether the server
// takes it.
QString sessionJson(int sirano, int musteriTipi, int carino)
{
    TSonucBilgisi s;
    s.SetSirano(sirano);
    s.SetMusteriTipi(musteriTipi);
    s.SetCARINO(carino);
    return QString::fromUtf8(recordToJson(s));
}

// Gives the same record parsed back, for typed client methods that take a session record rather
// than JSON.
std::unique_ptr<TSonucBilgisi> session(int sirano, int musteriTipi, int carino)
{
    return recordFromJson<TSonucBilgisi>(sessionJson(sirano, musteriTipi, carino).toUtf8());
}

// What an argument says of whose data a call is about.
enum class Names { Nothing, Session, Account, User, Computer, BasketLine, Order, OrderLine,
                   Invoice, Collection, Receipt };

// Classifies a parameter by its record type, its name and its method, in a fixed order. Session
// records are matched first, then account, user and computer parameters by name alone, then row
// numbers by a Method.param key. SiparisAyrintisi's idnosu is thus an Order while FaturaGetir's
// idnosu is an Invoice. BuyukGetir's idsi stays Nothing.
Names namesOf(const MethodInfo &method, const ParamInfo &p)
{
    const QLatin1StringView name(p.name);
    const QLatin1StringView methodName(method.name);
    if (p.kind == WireKind::Record && p.recordType && p.recordType() == TSonucBilgisi::typeName())
        return Names::Session;
    if (name == "carino"_L1 || name == "_carino"_L1 || name == "cario"_L1)
        return Names::Account;
    // idno names a user only in RaporGetir; elsewhere it falls through to the row table or
    // Nothing.
    if (name == "verenid"_L1 || name == "_verenid"_L1 ||
        (methodName == "RaporGetir"_L1 && name == "idno"_L1))
        return Names::User;
    if ((name == "idsi"_L1 || name == "_idsi"_L1) && methodName != "BuyukGetir"_L1)
        return Names::Computer;
    static const std::map<QString, Names> rows{
        {QStringLiteral("SepetSecimGuncelle.sirano"), Names::BasketLine},
        {QStringLiteral("SepetSatirSil.satirno"), Names::BasketLine},
        {QStringLiteral("SepetGuncelle2._sepetsirano"), Names::BasketLine},
        {QStringLiteral("SepetGuncelle._sepetsirano"), Names::BasketLine},
        {QStringLiteral("SiparisAyrintisi2.idnosu"), Names::Order},
        {QStringLiteral("SiparisAyrintisi.idnosu"), Names::Order},
        {QStringLiteral("SiparisAytintisiDip.siranosu"), Names::Order},
        {QStringLiteral("BakiyeDuzenle.siparissirano"), Names::OrderLine},
        {QStringLiteral("BakiyeDegistir.siparissirano"), Names::OrderLine},
        {QStringLiteral("BakiyeFiyatDegistir.siparissirano"), Names::OrderLine},
        {QStringLiteral("FaturaGetir.idnosu"), Names::Invoice},
        {QStringLiteral("FaturaAltGetir.idnosu"), Names::Invoice},
        {QStringLiteral("Tahsilat.idnosu"), Names::Collection},
        {QStringLiteral("SanalposSiranoVer.idnosu"), Names::Collection},
        {QStringLiteral("SAnalPosPdfVer.sirano"), Names::Receipt},
    };
    // The key is the method name, a dot and the parameter name, for example
    // "SepetSatirSil.satirno". Any pair not in the table is Nothing, and such a parameter is
    // neither forged nor checked.
    const auto row = rows.find(methodName + u'.' + name);
    return row == rows.end() ? Names::Nothing : row->second;
}

} // namespace

// One server process serves the class. The test keeps, for each row kind, one row number of BAYI's
// account and one of another dealer's, so any checked argument can be set to either.
class AuthorisationTest : public QObject
{
    Q_OBJECT

    AppServerProcess m_server;
    int m_stokno = 0;
    int m_otherCari = 0;
    // The maps are filled by rowsOf in initTestCase and keyed only by the row kinds it sets.
    std::map<Names, qint64> m_own, m_others; // row numbers of BAYI's account and another's

    TServerMethods1Client &client(const QString &user) { return m_server.clientAs(user); }

    // Opens a direct database connection to the server's file under its own name on first use and
    // reuses it afterwards. The test uses it to read state and to change users behind the server's
    // back.
    QSqlDatabase db()
    {
        const QString name = QStringLiteral("authorisation");
        if (!QSqlDatabase::contains(name)) {
            database::open(m_server.databasePath(), name);
        }
        return QSqlDatabase::database(name);
    }

    QVariant scalar(const QString &sql, const QVariantList &values = {})
    {
        return scalarOf(db(), sql, values);
    }

    // Everything of an account a call could read or change, as text.
    QString accountState(int carino)
    {
        // Each row of the account's basket, orders and order lines becomes one comma-joined line,
        // all in a fixed order. Comparing the text before and after a call shows whether the call
        // wrote anything to that account.
        QStringList out;
        for (const QString &sql :
             {QStringLiteral("SELECT sirano, stokno, miktar, birimfiyat, ind1, sec FROM sepet"
                             " WHERE carino = ? ORDER BY sirano"),
              QStringLiteral("SELECT idno, durum, tutar, nettutar FROM siparisler WHERE carino = ?"
                             " ORDER BY idno"),
              QStringLiteral("SELECT l.sirano, l.miktar, l.birimfiyat, l.ind1 FROM siparissatirlari l"
                             " JOIN siparisler o ON o.idno = l.idno WHERE o.carino = ?"
                             " ORDER BY l.sirano")}) {
            QSqlQuery q(db());
            q.prepare(sql);
            q.addBindValue(carino);
            q.exec();
            while (q.next()) {
                QStringList row;
                for (int c = 0; c < q.record().count(); ++c)
                    row << q.value(c).toString();
                out << row.join(u',');
            }
        }
        return out.join(u'\n');
    }

    // Fills one row number per row kind. A basket line is added first so the account surely has
    // one; the others come from existing data. MIN over no rows is NULL, and toLongLong turns that
    // into 0, which initTestCase rejects for the other dealer.
    void rowsOf(int carino, std::map<Names, qint64> &rows)
    {
        // A basket line given by the regional manager, at any price.
        auto &c = client(QStringLiteral("BOLGE"));
        // BOLGE, type 2, gives the line in his own session and name; SepetEkle2 answers 1 on
        // success.
        QCOMPARE(c.SepetEkle2(session(bolge, 2, carino), carino, m_stokno, {}, {}, 1, 20, 10, 0,
                              bolge, 0, 0, 0, 0),
                 1);
        rows[Names::BasketLine] =
            scalar(QStringLiteral("SELECT MAX(sirano) FROM sepet WHERE carino = ?"), {carino}).toLongLong();
        rows[Names::Order] =
            scalar(QStringLiteral("SELECT MIN(idno) FROM siparisler WHERE carino = ?"), {carino}).toLongLong();
        rows[Names::OrderLine] = scalar(QStringLiteral("SELECT MIN(l.sirano) FROM siparissatirlari l"
                                                       " JOIN siparisler o ON o.idno = l.idno"
                                                       " WHERE o.carino = ?"),
                                        {carino})
                                     .toLongLong();
        rows[Names::Invoice] =
            scalar(QStringLiteral("SELECT MIN(idno) FROM faturalar WHERE carino = ?"), {carino}).toLongLong();
        rows[Names::Collection] =
            scalar(QStringLiteral("SELECT MIN(idno) FROM tahsilatlar WHERE carino = ?"), {carino}).toLongLong();
        rows[Names::Receipt] = scalar(QStringLiteral("SELECT MIN(s.sirano) FROM sanalposodemeleri s"
                                                     " JOIN tahsilatlar t ON t.idno = s.tahsilat"
                                                     " WHERE t.carino = ?"),
                                      {carino})
                                   .toLongLong();
    }

    // The call's arguments with BAYI's own values; at position forged, another dealer's.
    std::vector<WireValue> arguments(const MethodInfo &method, int forged, bool claimType = false)
    {
        // For each parameter, out-parameters are sent null, the one at forged gets another
        // dealer's value of its kind, and all others get BAYI's own values. With forged -1, no
        // parameter is forged.
        std::vector<WireValue> params;
        for (size_t i = 0; i < method.params.size(); ++i) {
            const ParamInfo &p = method.params[i];
            const bool other = int(i) == forged;
            WireValue v;
            switch (namesOf(method, p)) {
            case Names::Session:
                // With claimType, the forged session keeps BAYI's own user and account but claims
                // customer type 2. A refusal then shows the server judges the logged-in user, not
                // the type written in the record.
                v = !other ? sessionJson(bayi, 0, bayiCari)
                    : claimType ? sessionJson(bayi, 2, bayiCari)
                                : sessionJson(bayi, 0, m_otherCari);
                break;
            case Names::Account:
                // The account is sent in the parameter's declared kind, as text or as a number.
                v = p.kind == WireKind::String ? WireValue(QString::number(other ? m_otherCari : bayiCari))
                                               : WireValue(qint64(other ? m_otherCari : bayiCari));
                break;
            case Names::User:
                v = qint64(other ? bayi3 : bayi);
                break;
            case Names::Computer:
                v = AppServerProcess::computerIdOf(other ? QStringLiteral("BAYI3") : QStringLiteral("BAYI"));
                break;
            case Names::Nothing:
                switch (p.kind) {
                case WireKind::Integer:
                case WireKind::Int64:
                    // stokno gets a stock that exists; every other plain number is 1.
                    v = qint64(QLatin1StringView(p.name) == "stokno"_L1 ? m_stokno : 1);
                    break;
                case WireKind::Double:
                    v = 1.0;
                    break;
                case WireKind::Boolean:
                    v = false;
                    break;
                case WireKind::String:
                    v = QStringLiteral("x");
                    break;
                default:
                    break; // null
                }
                break;
            default:
                // Every remaining kind is a row number taken in rowsOf, from BAYI's map or, when
                // forged, from the other account's.
                v = (other ? m_others : m_own)[namesOf(method, p)];
                break;
            }
            params.push_back(p.out ? WireValue() : v);
        }
        return params;
    }

private slots:
    // The other dealer must have an invoice, an order line and a card receipt, so every row kind
    // in m_others can be nonzero. The lowest such account other than 1001 is used.
    void initTestCase()
    {
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
        m_stokno = scalar(QStringLiteral("SELECT MIN(stokno) FROM stoklar")).toInt();
        // Another dealer with every kind of document.
        m_otherCari = scalar(QStringLiteral(
                                 "SELECT c.carino FROM cariler c WHERE c.carino <> ?"
                                 " AND EXISTS (SELECT 1 FROM faturalar f WHERE f.carino = c.carino)"
                                 " AND EXISTS (SELECT 1 FROM siparissatirlari l JOIN siparisler o"
                                 "             ON o.idno = l.idno WHERE o.carino = c.carino)"
                                 " AND EXISTS (SELECT 1 FROM sanalposodemeleri s JOIN tahsilatlar t"
                                 "             ON t.idno = s.tahsilat WHERE t.carino = c.carino)"
                                 " ORDER BY c.carino LIMIT 1"),
                             {bayiCari})
                          .toInt();
        QVERIFY2(m_otherCari > 0, "the demo data has another dealer with documents");
        rowsOf(bayiCari, m_own);
        rowsOf(m_otherCari, m_others);
        for (const auto &[kind, row] : m_others)
            QVERIFY2(row > 0, "every kind of row of the other dealer");
    }

    // Adds one row per in-parameter whose kind is not Nothing, across the whole method catalogue.
    // Session parameters get a second row that claims type 2 instead of naming the other account.
    void forgedArgumentsAreRefusedOnEveryMethod_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("claimType");
        int rows = 0;
        for (const MethodInfo &m : allMethods()) {
            for (size_t i = 0; i < m.params.size(); ++i) {
                const Names names = namesOf(m, m.params[i]);
                if (m.params[i].out || names == Names::Nothing)
                    continue;
                const QString row = QStringLiteral("%1 %2").arg(QLatin1StringView(m.name),
                                                                QLatin1StringView(m.params[i].name));
                QTest::newRow(qPrintable(row)) << QString::fromLatin1(m.name) << int(i) << false;
                if (names == Names::Session)
                    QTest::newRow(qPrintable(row + QStringLiteral(" claiming type 2")))
                        << QString::fromLatin1(m.name) << int(i) << true;
                ++rows;
            }
        }
        QVERIFY(rows > 60); // the catalogue, not a few picks
    }
    // Each row calls one method as BAYI with exactly one argument forged. The reply must be an
    // error containing " refused: ", and the other account's basket, orders and lines must read
    // the same as before the call.
    void forgedArgumentsAreRefusedOnEveryMethod()
    {
        QFETCH(QString, method);
        QFETCH(int, position);
        QFETCH(bool, claimType);
        const MethodInfo &m = *findMethod(method);
        const QString before = accountState(m_otherCari);
        auto &c = client(QStringLiteral("BAYI"));
        try {
            c.Invoke(m, arguments(m, position, claimType));
            QFAIL("answered");
        } catch (const RemoteError &e) {
            QVERIFY2(e.message().contains(QStringLiteral(" refused: ")), qPrintable(e.message()));
        }
        QCOMPARE(accountState(m_otherCari), before);
        // The connection goes on.
        QCOMPARE(c.EchoString(QStringLiteral("açık")), QStringLiteral("açık"));
    }

    // The same calls with the dealer's own values pass the check (they may fail further on,
    // for what the handler finds).
    void ownArgumentsPass()
    {
        // Every catalogue method is called with unforged arguments. Any error but a refusal
        // passes, since handlers may still reject the placeholder values.
        auto &c = client(QStringLiteral("BAYI"));
        for (const MethodInfo &m : allMethods()) {
            try {
                c.Invoke(m, arguments(m, -1));
            } catch (const RemoteError &e) {
                QVERIFY2(!e.message().contains(QStringLiteral(" refused: ")),
                         qPrintable(QString::fromLatin1(m.name) + u' ' + e.message()));
            }
        }
    }

    // BOLGE is type 2, so he may read another account's statement, whose rows must match its
    // movements, and a footer of one of its orders.
    void salesmenActForEveryAccount()
    {
        auto &c = client(QStringLiteral("BOLGE"));
        QCOMPARE(c.CariEkstreVer(m_otherCari).rowCount(),
                 scalar(QStringLiteral("SELECT COUNT(*) FROM carihareketleri WHERE carino = ?"),
                        {m_otherCari})
                     .toInt());
        QVERIFY(c.SiparisAytintisiDip(0, int(m_others[Names::Order])));
        // Still only with his own session record and in his own name.
        QVERIFY_THROWS_EXCEPTION(RemoteError, c.CariAra(session(bayi, 0, bayiCari), QString()));
        // A session record naming BAYI while logged in as BOLGE is refused, as is a basket line
        // whose giver argument is bayi instead of bolge.
        QVERIFY_THROWS_EXCEPTION(RemoteError,
                                 c.SepetEkle2(session(bolge, 2, bayiCari), bayiCari, m_stokno, {}, {},
                                              1, 20, 10, 0, bayi, 0, 0, 0, 0));
    }

    // The user as he is now, not as he logged in: another type or an inactive user acts
    // no more as before, on the connection he already has.
    void changedUserIsTakenAsHeIsNow()
    {
        // Writes straight to the database the server reads, so the change reaches the server
        // without any call.
        auto exec = [this](const QString &sql) {
            QSqlQuery q(db());
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        };
        auto c = m_server.connectionAs(QStringLiteral("BOLGE"));
        c->Open();
        TServerMethods1Client bolgeClient(c.get(), false);
        QVERIFY(bolgeClient.CariEkstreVer(m_otherCari).rowCount() >= 0);
        // The type is changed while BOLGE's connection stays open, and the next statement of
        // another account must be refused on that same connection.
        exec(QStringLiteral("UPDATE kullanicilar SET musteritipi = 0 WHERE adi = 'BOLGE'"));
        QVERIFY_THROWS_EXCEPTION(RemoteError, bolgeClient.CariEkstreVer(m_otherCari));
        // The type is restored so later slots see BOLGE as type 2 again.
        exec(QStringLiteral("UPDATE kullanicilar SET musteritipi = 2 WHERE adi = 'BOLGE'"));

        auto d = m_server.connectionAs(QStringLiteral("BAYI3"));
        d->Open();
        TServerMethods1Client bayi3Client(d.get(), false);
        QCOMPARE(bayi3Client.EchoString(QStringLiteral("x")), QStringLiteral("x"));
        const QString token = d->Token();
        // Deactivating BAYI3 makes even EchoString fail on the connection he already holds.
        exec(QStringLiteral("UPDATE kullanicilar SET aktif = 0 WHERE adi = 'BAYI3'"));
        QVERIFY_THROWS_EXCEPTION(RemoteError, bayi3Client.EchoString(QStringLiteral("x")));
        exec(QStringLiteral("UPDATE kullanicilar SET aktif = 1 WHERE adi = 'BAYI3'"));
        // Its token ended with it: a new connection of that client logs in again by itself.
        auto again = d->Clone();
        // aktif was restored first, so the clone's fresh login succeeds, and its token must differ
        // from the one taken before.
        again->Open();
        QVERIFY(again->Token() != token);
    }

    // priceFactor multiplies the catalogue price or, when below 0, is added to it, so -0.01 gives
    // one cent less. rates replace IND1 to IND4 by position, leaving the rest. vatDelta is added
    // to the VAT rate, floored at 0, so -100 gives 0.
    void dealerPrices_data()
    {
        QTest::addColumn<double>("priceFactor"); // of the catalogue's price; below 0: less by
        QTest::addColumn<QList<double>>("rates"); // -1 keeps the catalogue's rate
        QTest::addColumn<double>("vatDelta");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("the catalogue's figures") << 1.0 << QList<double>{} << 0.0 << true;
        QTest::newRow("no discounts") << 1.0 << QList<double>{0, 0, 0, 0} << 0.0 << true;
        QTest::newRow("a higher price") << 1.5 << QList<double>{} << 0.0 << true;
        QTest::newRow("price 0") << 0.0 << QList<double>{} << 0.0 << false;
        QTest::newRow("a cent less") << -0.01 << QList<double>{} << 0.0 << false;
        QTest::newRow("100 % discount") << 1.0 << QList<double>{100, 0, 0, 0} << 0.0 << false;
        QTest::newRow("a further rate") << 1.0 << QList<double>{-1, -1, -1, 5} << 0.0 << false;
        QTest::newRow("no VAT") << 1.0 << QList<double>{} << -100.0 << false;
        QTest::newRow("another VAT rate") << 1.0 << QList<double>{} << 1.0 << false;
    }
    // The stock is the first row of YenilerVer2 for BAYI's account, with its price, VAT and four
    // discount rates as the dealer's list shows them. Accepted figures must add the line. Any
    // other figures must fail with "bayi fiyatından" and leave the account unchanged. With rates
    // {-1, -1, -1, 5}, only IND4 becomes 5.
    void dealerPrices()
    {
        QFETCH(double, priceFactor);
        QFETCH(QList<double>, rates);
        QFETCH(double, vatDelta);
        QFETCH(bool, accepted);
        auto &c = client(QStringLiteral("BAYI"));
        // A stock of the list, priced as the dealer's list shows it.
        const DataTable stocks = c.YenilerVer2(bayiCari);
        QVERIFY(stocks.rowCount() > 0);
        auto value = [&stocks](const char *name) { return stocks.toDouble(0, stocks.indexOf(QString::fromLatin1(name))); };
        QVERIFY(value("IND1") > 0); // the demo dealer has discounts
        const int stokno = int(value("STOK_STOKNO"));
        // For example, a list price of 10 gives 15 with factor 1.5, 9.99 with -0.01 and 0 with
        // factor 0.
        const double fiyat = priceFactor < 0 ? value("FIYAT") + priceFactor : value("FIYAT") * priceFactor;
        const double kdv = std::max(0.0, value("KDV") + vatDelta);
        double ind[4] = {value("IND1"), value("IND2"), value("IND3"), value("IND4")};
        for (int i = 0; i < rates.size(); ++i)
            if (rates[i] >= 0)
                ind[i] = rates[i];

        const QString before = accountState(bayiCari);
        QString why;
        try {
            QCOMPARE(c.SepetEkle2(session(bayi, 0, bayiCari), bayiCari, stokno, {}, {}, 1, kdv, fiyat,
                                  ind[0], bayi, 0, ind[1], ind[2], ind[3]),
                     1);
        } catch (const RemoteError &e) {
            why = e.message();
        }
        // why is empty exactly when the call succeeded, so this checks that success matches the
        // row's expectation.
        QVERIFY2(why.isEmpty() == accepted, qPrintable(why));
        if (accepted)
            return;
        QVERIFY2(why.contains(QStringLiteral("bayi fiyatından")), qPrintable(why));
        QCOMPARE(accountState(bayiCari), before);

        // Changing a line of that stock (given at the catalogue's figures) to these is refused
        // the same way.
        auto &bolgeClient = client(QStringLiteral("BOLGE"));
        // BOLGE adds a line of the same stock at the catalogue's figures with quantity 2. BAYI
        // then tries to change that line, named by its number, to the rejected figures.
        QCOMPARE(bolgeClient.SepetEkle2(session(bolge, 2, bayiCari), bayiCari, stokno, {}, {}, 2,
                                        value("KDV"), value("FIYAT"), value("IND1"), bolge, 0,
                                        value("IND2"), value("IND3"), value("IND4")),
                 1);
        // The line just added is taken as the account's highest basket sirano.
        const int line =
            scalar(QStringLiteral("SELECT MAX(sirano) FROM sepet WHERE carino = ?"), {bayiCari}).toInt();
        const QString withLine = accountState(bayiCari);
        try {
            c.SepetGuncelle2(session(bayi, 0, bayiCari), bayiCari, 0, {}, {}, 1, kdv, fiyat, ind[0],
                             bayi, line, ind[1], ind[2], ind[3]);
            QFAIL("changed");
        } catch (const RemoteError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("bayi fiyatından")), qPrintable(e.message()));
        }
        QCOMPARE(accountState(bayiCari), withLine);
    }

    // A line a salesman gave at his own price keeps it while the dealer lowers its quantity;
    // more of it, or other figures, the dealer cannot have at that price.
    void salesmansPriceStaysWithTheLine()
    {
        // BOLGE gives 5 at price 0 with a 100% first discount. BAYI may lower the quantity to 3 at
        // these figures, but may neither raise it to 4 nor set the price to 0.01. A refused change
        // leaves the quantity at 3.
        auto &bolgeClient = client(QStringLiteral("BOLGE"));
        QCOMPARE(bolgeClient.SepetEkle2(session(bolge, 2, bayiCari), bayiCari, m_stokno, {}, {}, 5,
                                        20, 0, 100, bolge, 0, 0, 0, 0),
                 1);
        const int line =
            scalar(QStringLiteral("SELECT MAX(sirano) FROM sepet WHERE carino = ?"), {bayiCari}).toInt();
        auto &c = client(QStringLiteral("BAYI"));
        auto change = [&](double miktar, double fiyat) {
            return c.SepetGuncelle2(session(bayi, 0, bayiCari), bayiCari, 0, {}, {}, miktar, 20, fiyat,
                                    100, bayi, line, 0, 0, 0);
        };
        QCOMPARE(change(3, 0), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT miktar FROM sepet WHERE sirano = ?"), {line}).toDouble(), 3.0);
        QVERIFY_THROWS_EXCEPTION(RemoteError, change(4, 0));
        QVERIFY_THROWS_EXCEPTION(RemoteError, change(3, 0.01));
        QCOMPARE(scalar(QStringLiteral("SELECT miktar FROM sepet WHERE sirano = ?"), {line}).toDouble(), 3.0);
        // A salesman's figures stay within bounds.
        QVERIFY_THROWS_EXCEPTION(RemoteError,
                                 bolgeClient.SepetEkle2(session(bolge, 2, bayiCari), bayiCari, m_stokno,
                                                        {}, {}, 1, 20, -1, 0, bolge, 0, 0, 0, 0));
        // A discount of 101 is refused just like the price of -1 before it.
        QVERIFY_THROWS_EXCEPTION(RemoteError,
                                 bolgeClient.SepetEkle2(session(bolge, 2, bayiCari), bayiCari, m_stokno,
                                                        {}, {}, 1, 20, 10, 101, bolge, 0, 0, 0, 0));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    AuthorisationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_authorisation.moc"
