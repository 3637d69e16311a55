// trelvan-appserver's web port over real HTTPS: product pictures with the type their bytes
// have, a small page for what is not there, the request form and its stored post, the
// address echo and the setup download.

#include "appserverprocess.h"
#include "database.h"
#include "sqlscalar.h"
#include "webtrust.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrlQuery>
#include <QtTest>

namespace {

// The name of the test's own connection to the server's database. It is opened in initTestCase and
// removed in cleanupTestCase, and db and scalar go through it.
const QString checkConnection = QStringLiteral("web-check");

// Holds what fetch saw of one HTTP exchange. finished stays false when no answer came within 20
// seconds, and status stays 0 when no HTTP status arrived. contentLength stays -1 when there is no
// Content-Length header.
struct HttpAnswer
{
    bool finished = false;
    int status = 0;
    QByteArray contentType;
    qint64 contentLength = -1;
    QByteArray body;
};

} // namespace

// Starts one server with 400 stocks and a known setup file, then talks HTTPS to its web port. It
// also reads the same database directly, to check what the server stored or served.
class WebEndpointsTest : public QObject
{
    Q_OBJECT

    AppServerProcess m_server;
    // Holds the setup file given to the server. It also supplies names of files that are never
    // created, used to provoke errors.
    QTemporaryDir m_files;
    // The exact random bytes written as the setup file, kept to compare downloads against.
    QByteArray m_setup;
    // Shared by fetch. initTestCase makes it accept the server's certificate.
    QNetworkAccessManager m_network;

    QString setupPath() const { return m_files.filePath(QStringLiteral("TrelvanOtoSetup.exe")); }
    QSqlDatabase db() { return QSqlDatabase::database(checkConnection); }

    QVariant scalar(const QString &sql, const QVariantList &values = {})
    {
        return scalarOf(db(), sql, values);
    }

    // Sends a POST with form as a url-encoded body when form is given, otherwise a GET. It then
    // blocks until the reply ends or 20 seconds pass.
    HttpAnswer fetch(const QString &url, const QByteArray *form = nullptr)
    {
        QNetworkRequest request{QUrl(url)};
        QNetworkReply *reply = nullptr;
        if (form) {
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QByteArrayLiteral("application/x-www-form-urlencoded"));
            reply = m_network.post(request, *form);
        } else {
            reply = m_network.get(request);
        }
        QSignalSpy done(reply, &QNetworkReply::finished);
        HttpAnswer answer;
        // isFinished is checked first: a reply that ended before the spy existed would leave wait
        // idle until the timeout.
        answer.finished = reply->isFinished() || done.wait(20000);
        // Without an HTTP answer the status attribute is invalid and toInt gives 0.
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        if (reply->hasRawHeader("Content-Length"))
            answer.contentLength = reply->rawHeader("Content-Length").toLongLong();
        answer.body = reply->readAll();
        // deleteLater frees the reply once control returns to the event loop, after everything
        // needed has been copied into answer.
        reply->deleteLater();
        return answer;
    }

    // Joins the fields as name=value pairs with & between them, both sides percent-encoded. For
    // example, {{"a","b c"},{"x","&"}} gives a=b%20c&x=%26.
    static QByteArray formBody(const QList<QPair<QString, QString>> &fields)
    {
        QByteArray body;
        for (const auto &[name, value] : fields) {
            if (!body.isEmpty())
                body += '&';
            body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        }
        return body;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        // Several pieces of the server's stream, with every byte value.
        m_setup.resize(300 * 1024 + 17);
        // The fixed seed makes the file the same on every run. Its size, 300 * 1024 + 17 = 307217
        // bytes, is not a whole number of KiB.
        QRandomGenerator random(42);
        for (char &c : m_setup)
            c = char(random.bounded(256));
        QFile setup(setupPath());
        // The file is written and closed before the server starts, because the server is pointed
        // at it on start.
        QVERIFY(setup.open(QIODevice::WriteOnly) && setup.write(m_setup) == m_setup.size());
        setup.close();

        QVERIFY2(m_server.start({QStringLiteral("--stocks"), QStringLiteral("400"),
                                 QStringLiteral("--setup-file"), setupPath()}),
                 qPrintable(m_server.error()));
        // The web port must exist, differ from the remote-method port and speak HTTPS.
        QVERIFY(m_server.webPort() != 0);
        QVERIFY(m_server.webPort() != m_server.port());
        QVERIFY(m_server.webUrl({}).startsWith(u"https://"));
        // Without this, m_network would fail the TLS handshake, as webPortIsEncrypted shows for a
        // manager that lacks it.
        trustWebReplies(m_network, m_server.webTrust());

        // The test opens the server's database file itself, so it can change rows and read back
        // what the server wrote.
        QVERIFY(database::open(m_server.databasePath(), checkConnection).isOpen());
    }

    void cleanupTestCase()
    {
        QSqlDatabase::database(checkConnection).close();
        QSqlDatabase::removeDatabase(checkConnection);
    }

    void pictureTypeComesFromTheBytes_data()
    {
        // stored picks a seeded picture by its current mime, claimed is written over it, and
        // expected is the Content-Type the server must send.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("claimed"); // what the row's mime column is set to
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("png") << "image/png"
                             << "image/png" << QByteArray("image/png");
        QTest::newRow("jpeg") << "image/jpeg"
                              << "image/jpeg" << QByteArray("image/jpeg");
        // A PNG whose row says JPEG must still be served as image/png.
        QTest::newRow("png stored as jpeg") << "image/png"
                                            << "image/jpeg" << QByteArray("image/png");
    }

    void pictureTypeComesFromTheBytes()
    {
        QFETCH(QString, stored);
        QFETCH(QString, claimed);
        QFETCH(QByteArray, expected);
        // Takes the highest stock number that holds a picture of the stored type. The last row
        // leaves that picture's mime set to image/jpeg.
        const int stokno =
            scalar(QStringLiteral("SELECT MAX(stokno) FROM stokresimleri WHERE mime = ?"), {stored})
                .toInt();
        QVERIFY(stokno > 0);
        QSqlQuery update(db());
        update.prepare(QStringLiteral("UPDATE stokresimleri SET mime = ? WHERE stokno = ?"));
        update.addBindValue(claimed);
        update.addBindValue(stokno);
        QVERIFY(update.exec());

        const HttpAnswer answer =
            fetch(m_server.webUrl(QStringLiteral("resimgoster.ashx?id=%1").arg(stokno)));
        QVERIFY(answer.finished);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.contentType, expected);
        // The body must be the stored bytes unchanged, and its Content-Length must match them.
        QCOMPARE(answer.body,
                 scalar(QStringLiteral("SELECT veri FROM stokresimleri WHERE stokno = ?"), {stokno})
                     .toByteArray());
        QCOMPARE(answer.contentLength, answer.body.size());
        // Decoding checks that the bytes form a whole image. The test expects every seeded picture
        // to be 320 by 240.
        QCOMPARE(QImage::fromData(answer.body).size(), QSize(320, 240));
    }

    void missingPictureIsAPage_data()
    {
        QTest::addColumn<QString>("query");
        // Runs after initTestCase, so the database is already open. It picks the lowest stock that
        // has no picture row.
        const int withoutPicture =
            scalar(QStringLiteral("SELECT MIN(stokno) FROM stoklar WHERE stokno NOT IN"
                                  " (SELECT stokno FROM stokresimleri)"))
                .toInt();
        QTest::newRow("stock without picture") << QStringLiteral("id=%1").arg(withoutPicture);
        // The remaining rows are ids that name no stock or are not a plain non-negative number,
        // plus a request with no id at all.
        QTest::newRow("unknown stock") << "id=987654321";
        QTest::newRow("not a number") << "id=abc";
        QTest::newRow("negative") << "id=-5";
        QTest::newRow("trailing text") << "id=12x";
        QTest::newRow("no id") << "";
    }

    void missingPictureIsAPage()
    {
        QFETCH(QString, query);
        const HttpAnswer answer =
            fetch(m_server.webUrl(QStringLiteral("resimgoster.ashx?") + query));
        QVERIFY(answer.finished);
        // Every case must get a 404 HTML page with the Resim Bulunamad text, not an empty body.
        QCOMPARE(answer.status, 404);
        QVERIFY(answer.contentType.startsWith("text/html"));
        QVERIFY(answer.body.contains("Resim Bulunamad"));
    }

    void unknownAddressIsAPage()
    {
        // An address the server does not know also gets a 404 HTML page.
        const HttpAnswer answer = fetch(m_server.webUrl(QStringLiteral("yok/boyle.aspx")));
        QCOMPARE(answer.status, 404);
        QVERIFY(answer.contentType.startsWith("text/html"));
        QVERIFY(answer.body.contains("<html"));
    }

    // The address the client builds, a blank user included; what came with it is escaped.
    void requestFormCarriesTheAddressParameters()
    {
        // kullanici is a single space and id holds <, " and >. The hidden fields therefore show
        // how both a blank user and HTML-special characters are carried.
        const HttpAnswer answer = fetch(m_server.webUrl(
            QStringLiteral("formmailgonder.aspx?carino=0&kullanici= &id=PC-<\"7\">")));
        QVERIFY(answer.finished);
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.contentType.startsWith("text/html"));
        const QString page = QString::fromUtf8(answer.body);
        QVERIFY(page.contains(u"<form method=\"post\" action=\"formmailgonder.aspx\""));
        QVERIFY(page.contains(u"İstek Formu"));
        QVERIFY(page.contains(u"name=\"firmaadi\""));
        // carino is copied into a hidden field unchanged.
        QVERIFY(page.contains(u"<input type=\"hidden\" name=\"carino\" value=\"0\">"));
        // The id comes back entity-escaped: < as &lt;, " as &quot; and > as &gt;.
        QVERIFY(page.contains(
            u"<input type=\"hidden\" name=\"id\" value=\"PC-&lt;&quot;7&quot;&gt;\">"));
        // No raw copy of the id may remain anywhere on the page.
        QVERIFY(!page.contains(u"PC-<"));
    }

    void requestPostIsStored()
    {
        // The values mix non-ASCII letters, &, +, =, quotes and a newline to check
        // percent-decoding. One extra field is one the form does not have.
        const QList<QPair<QString, QString>> fields{
            {QStringLiteral("carino"), QStringLiteral("0")},
            {QStringLiteral("kullanici"), QStringLiteral(" ")},
            {QStringLiteral("id"), QStringLiteral("PC-WEB-01")},
            {QStringLiteral("firmaadi"), QStringLiteral("Özdemir & Oğulları Oto+Yedek")},
            {QStringLiteral("yetkili"), QStringLiteral("İsmail Özdemir")},
            {QStringLiteral("adres1"), QStringLiteral("Sanayi Sitesi 4. Blok No: 12")},
            {QStringLiteral("ilce"), QStringLiteral("Osmangazi")},
            {QStringLiteral("sehir"), QStringLiteral("BURSA")},
            {QStringLiteral("telefon"), QStringLiteral("0224 555 66 77")},
            {QStringLiteral("mail"), QStringLiteral("ismail@ozdemiroto.com.tr")},
            {QStringLiteral("aciklama"), QStringLiteral("Satır 1\nSatır 2 = \"tırnak\"")},
            {QStringLiteral("bilinmeyen"), QStringLiteral("yok sayılır")},
        };
        // The row count is taken before the post, so exactly one new row can be asserted.
        const int before = scalar(QStringLiteral("SELECT COUNT(*) FROM webistekleri")).toInt();
        const QByteArray body = formBody(fields);
        const HttpAnswer answer =
            fetch(m_server.webUrl(QStringLiteral("formmailgonder.aspx")), &body);
        QVERIFY(answer.finished);
        QCOMPARE(answer.status, 200);
        QVERIFY(QString::fromUtf8(answer.body).contains(u"İsteğiniz Alındı"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM webistekleri")).toInt(), before + 1);

        QSqlQuery q(db());
        // The newest row by sirano is the one this post created.
        QVERIFY(q.exec(QStringLiteral(
                    "SELECT adres, carino, kullanici, bilgisayarid, alanlar FROM webistekleri"
                    " ORDER BY sirano DESC LIMIT 1")) &&
                q.next());
        // adres holds the client's address, which is loopback here.
        QCOMPARE(q.value(0).toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("0"));
        // The single-space user is stored as empty text.
        QCOMPARE(q.value(2).toString(), QString());
        QCOMPARE(q.value(3).toString(), QStringLiteral("PC-WEB-01"));
        const QJsonObject stored = QJsonDocument::fromJson(q.value(4).toString().toUtf8()).object();
        // mid(3, 8) takes fields 3 to 10, firmaadi through aciklama, which must appear in the JSON
        // column alanlar. carino, kullanici and id have their own columns, and bilinmeyen (field
        // 11) is dropped.
        for (const auto &[name, value] : fields.mid(3, 8))
            QCOMPARE(stored.value(name).toString(), value);
        // A form field that was not posted is still stored, as empty text.
        QCOMPARE(stored.value(QStringLiteral("adres2")).toString(), QString());
        QVERIFY(!stored.contains(QStringLiteral("bilinmeyen")));
    }

    // A post that lost the hidden fields of the address is stored with them empty.
    void postWithoutHiddenFieldsIsStored()
    {
        // Only the visible fields are posted; carino, kullanici and id are left out.
        const QByteArray body = formBody({{QStringLiteral("firmaadi"), QStringLiteral("Ak Oto")},
                                          {QStringLiteral("yetkili"), QStringLiteral("Ak")},
                                          {QStringLiteral("adres1"), QStringLiteral("Cad. 1")},
                                          {QStringLiteral("ilce"), QStringLiteral("Merkez")},
                                          {QStringLiteral("sehir"), QStringLiteral("SİVAS")},
                                          {QStringLiteral("telefon"), QStringLiteral("1")},
                                          {QStringLiteral("mail"), QStringLiteral("a@b.c")}});
        const HttpAnswer answer =
            fetch(m_server.webUrl(QStringLiteral("formmailgonder.aspx")), &body);
        QCOMPARE(answer.status, 200);
        // The three columns joined must be empty. In SQLite a NULL in any of them makes the whole
        // result NULL, and toString turns that into an empty string too.
        QCOMPARE(
            scalar(QStringLiteral("SELECT carino || kullanici || bilgisayarid FROM webistekleri"
                                  " ORDER BY sirano DESC LIMIT 1"))
                .toString(),
            QString());
    }

    void refusedPostKeepsWhatWasTyped()
    {
        const int before = scalar(QStringLiteral("SELECT COUNT(*) FROM webistekleri")).toInt();
        // firmaadi is only spaces, so it counts as blank and the post is refused with 400.
        const QByteArray body =
            formBody({{QStringLiteral("id"), QStringLiteral("PC-WEB-02")},
                      {QStringLiteral("firmaadi"), QStringLiteral("   ")},
                      {QStringLiteral("yetkili"), QStringLiteral("Can <b>Ak</b>")}});
        const HttpAnswer answer =
            fetch(m_server.webUrl(QStringLiteral("formmailgonder.aspx")), &body);
        QCOMPARE(answer.status, 400);
        const QString page = QString::fromUtf8(answer.body);
        QVERIFY(page.contains(u"Firma Adı boş olamaz"));
        // The typed values are written back into the inputs escaped, so nothing typed is lost and
        // no markup gets through.
        QVERIFY(page.contains(u"value=\"Can &lt;b&gt;Ak&lt;/b&gt;\""));
        QVERIFY(page.contains(u"value=\"PC-WEB-02\""));
        // A refused post adds no row.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM webistekleri")).toInt(), before);
    }

    void addressEcho()
    {
        // adres answers with the client's address as plain text, with no newline.
        const HttpAnswer answer = fetch(m_server.webUrl(QStringLiteral("adres")));
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.contentType.startsWith("text/plain"));
        QCOMPARE(answer.body, QByteArray("127.0.0.1"));
    }

    void setupDownloadIsTheGivenFile()
    {
        const HttpAnswer answer = fetch(m_server.webUrl(QStringLiteral("exe/TrelvanOtoSetup.exe")));
        QVERIFY(answer.finished);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.contentType, QByteArray("application/octet-stream"));
        // Both the header and the received body must match the file's full size.
        QCOMPARE(answer.contentLength, m_setup.size());
        QCOMPARE(answer.body.size(), m_setup.size());
        QVERIFY(answer.body == m_setup);
        // Its digest beside it, as sha256sum writes it; a file replaced while the server
        // runs is published with its own.
        const auto digestOf = [this] {
            // Fetches afresh on each call, so the second call sees the replaced file.
            return fetch(m_server.webUrl(QStringLiteral("exe/TrelvanOtoSetup.exe.sha256"))).body;
        };
        // The layout is the sha256sum one: 64 hex digits, two spaces, the file name and a newline.
        QCOMPARE(digestOf(), QCryptographicHash::hash(m_setup, QCryptographicHash::Sha256).toHex() +
                                 "  TrelvanOtoSetup.exe\n");
        QByteArray replaced = m_setup;
        replaced.append("v2");
        QFile setup(setupPath());
        QVERIFY(setup.open(QIODevice::WriteOnly) && setup.write(replaced) == replaced.size());
        setup.close();
        // left(64) keeps just the hex digest, which must now match the replaced bytes.
        QCOMPARE(digestOf().left(64), QCryptographicHash::hash(replaced, QCryptographicHash::Sha256).toHex());
        // The original bytes are written back, so the file again matches m_setup.
        QVERIFY(setup.open(QIODevice::WriteOnly) && setup.write(m_setup) == m_setup.size());
    }

    // The port is encrypted with the remote-method port's certificate: a client that does not
    // trust it is refused with the host named, and plain HTTP gets no page.
    void webPortIsEncrypted()
    {
        const QString url = m_server.webUrl(QStringLiteral("adres"));
        // Fetches with a fresh manager given trust, and returns the network error and the
        // certificate refusal text.
        const auto refusal = [&](const ServerTrust &trust) {
            QNetworkAccessManager network;
            trustWebReplies(network, trust);
            std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(url))));
            QSignalSpy done(reply.get(), &QNetworkReply::finished);
            // As in fetch, a reply that has already finished is not waited on.
            if (!reply->isFinished())
                done.wait(20000);
            return std::pair(reply->error(), certificateRefusal(*reply));
        };
        // Nothing pinned (only the system's authorities), and another server's pin.
        for (const ServerTrust &trust : {ServerTrust{}, ServerTrust{QByteArray(32, '\x5a'), {}}}) {
            const auto [error, why] = refusal(trust);
            QCOMPARE(error, QNetworkReply::SslHandshakeFailedError);
            // The refusal text must name the host that was refused.
            QVERIFY2(why.contains(u"127.0.0.1"), qPrintable(why));
        }
        // It is the certificate in the server's state folder (beside a SQLite database), and
        // a client given that as its CA file verifies it without a pin.
        const QString certificate = m_server.stateFolder() + QStringLiteral("/server.crt");
        // The pinned fingerprint is the SHA-256 digest of server.crt in the state folder, so both
        // describe the same certificate.
        QCOMPARE(m_server.webTrust().fingerprint,
                 QSslCertificate::fromPath(certificate).value(0).digest(QCryptographicHash::Sha256));
        QString error;
        // A CA file that does not exist is rejected, and the error names it.
        QVERIFY(!setWebTrust({{}, m_files.filePath(QStringLiteral("yok.pem"))}, {}, &error));
        QVERIFY2(error.contains(u"yok.pem"), qPrintable(error));
        // Unlike refusal, this manager gets no trust of its own, so it uses whatever setWebTrust
        // last set. The order of the setWebTrust calls below therefore decides each outcome.
        const auto fetchTrusted = [&] {
            QNetworkAccessManager network;
            trustWebReplies(network);
            std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(url))));
            QSignalSpy done(reply.get(), &QNetworkReply::finished);
            if (!reply->isFinished())
                done.wait(20000);
            return std::pair(reply->readAll(), certificateRefusal(*reply));
        };
        // With server.crt as the CA file and no pin, the certificate verifies and the body
        // arrives.
        QVERIFY2(setWebTrust({{}, certificate}, {}, &error), qPrintable(error));
        QCOMPARE(fetchTrusted().first, QByteArray("127.0.0.1"));
        // A certificate that verifies is still not the pinned one: refused on the server's
        // own host, passed on another's.
        const QByteArray otherPin(32, '\x5a');
        QVERIFY(setWebTrust({otherPin, certificate}, {QStringLiteral("127.0.0.1")}, &error));
        const auto [body, why] = fetchTrusted();
        QVERIFY(body.isEmpty());
        QVERIFY2(why.contains(u"127.0.0.1") && why.contains(u"pinned"), qPrintable(why));
        QVERIFY(setWebTrust({otherPin, certificate}, {QStringLiteral("b2b.example.com")}, &error));
        QCOMPARE(fetchTrusted().first, QByteArray("127.0.0.1"));
        // Clears what the setWebTrust calls above set.
        QVERIFY(setWebTrust({}, {}, &error));

        QString plainUrl = url;
        plainUrl.replace(QStringLiteral("https://"), QStringLiteral("http://"));
        // Plain HTTP to the TLS port gets no HTTP answer at all: status 0 and an empty body.
        const HttpAnswer plain = fetch(plainUrl);
        QVERIFY(plain.finished);
        QCOMPARE(plain.status, 0);
        QVERIFY(plain.body.isEmpty());
    }

    // Without --setup-file a short generated file is served; an unreadable one stops the start.
    // (This one serves plain HTTP, as a server behind an encrypting proxy does.)
    void setupFileOption()
    {
        // A second, smaller server without TLS, also started without --setup-file.
        AppServerProcess plain;
        QVERIFY2(plain.start({QStringLiteral("--stocks"), QStringLiteral("50"),
                              QStringLiteral("--no-tls")}),
                 qPrintable(plain.error()));
        QVERIFY(plain.webUrl({}).startsWith(u"http://"));
        const HttpAnswer answer = fetch(plain.webUrl(QStringLiteral("exe/TrelvanOtoSetup.exe")));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.contentType, QByteArray("application/octet-stream"));
        QVERIFY(!answer.body.isEmpty());
        QCOMPARE(answer.contentLength, answer.body.size());
        // The published digest is computed over whatever file is served, here the generated one.
        QCOMPARE(fetch(plain.webUrl(QStringLiteral("exe/TrelvanOtoSetup.exe.sha256"))).body.left(64),
                 QCryptographicHash::hash(answer.body, QCryptographicHash::Sha256).toHex());

        AppServerProcess broken;
        // A setup file that does not exist makes start fail, and the error names the file.
        QVERIFY(!broken.start({QStringLiteral("--stocks"), QStringLiteral("50"),
                               QStringLiteral("--setup-file"),
                               m_files.filePath(QStringLiteral("yok.exe"))}));
        QVERIFY2(broken.error().contains(u"yok.exe"), qPrintable(broken.error()));
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv); // image decoding
    WebEndpointsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webendpoints.moc"
