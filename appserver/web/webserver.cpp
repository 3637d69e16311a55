/*
 * Runs the web side of the application server on cpp-httplib, over plain HTTP or TLS. It serves
 * stock pictures, the access request form and its posts, the caller's address, and the installer
 * with its SHA-256 line. start checks the setup file, builds the server, installs the routes,
 * binds, and only then starts a thread that listens. stop ends the listening and joins that
 * thread; the destructor calls stop. Each connection runs on the ConnectionTasks pool, which
 * closes that thread's database connection afterwards. A handler that throws is logged and
 * answered with a generic 500 page.
 */
#include "webserver.h"

#include "database.h"
#include "daycount.h"
#include "errors.h"
#include "requestform.h"
#include "sqlsupport.h"
#include "stockpicture.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <mutex>

namespace {

// Number of pool threads, so at most this many connections are served at once.
constexpr size_t workerThreads = 8;
// Passed to set_payload_max_length in start; the library refuses larger request bodies before any
// handler runs.
constexpr size_t postLimit = 256 * 1024;

const char htmlType[] = "text/html; charset=utf-8";

// Runs every connection's task on the pool and closes the database connection the task's
// thread opened, as the remote method side does when a client leaves.
class ConnectionTasks : public httplib::TaskQueue
{
public:
    void enqueue(std::function<void()> fn) override
    {
        // fn is moved into the pool's task; the database connection that fn opened on the pool
        // thread is closed on that same thread once fn returns.
        m_pool.enqueue([fn = std::move(fn)] {
            fn();
            database::closeForThisThread();
        });
    }
    void shutdown() override { m_pool.shutdown(); }

private:
    httplib::ThreadPool m_pool{workerThreads};
};

// Certificate, chain and key of identity into ctx, from their PEM forms.
bool useIdentity(SSL_CTX &ctx, const TlsIdentity &identity)
{
    // BIO_new_mem_buf reads the QByteArray's bytes in place, so each PEM array is a named local
    // declared before its BIO and outlives it.
    const auto pemBio = [](const QByteArray &pem) {
        return std::unique_ptr<BIO, decltype(&BIO_free)>(BIO_new_mem_buf(pem.constData(), int(pem.size())),
                                                         &BIO_free);
    };
    const QByteArray certificatePem = identity.certificate.toPem();
    auto certificateBio = pemBio(certificatePem);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(
        PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr), &X509_free);
    if (!certificate || SSL_CTX_use_certificate(&ctx, certificate.get()) != 1)
        return false;
    for (const QSslCertificate &link : identity.chain) {
        const QByteArray pem = link.toPem();
        auto bio = pemBio(pem);
        X509 *x = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr);
        if (!x || SSL_CTX_add_extra_chain_cert(&ctx, x) != 1) { // takes x when it succeeds
            // A chain certificate that was not added is still owned here and freed; X509_free does
            // nothing on null, which covers a failed parse.
            X509_free(x);
            return false;
        }
    }
    const QByteArray keyPem = identity.key.toPem();
    auto keyBio = pemBio(keyPem);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    // SSL_CTX_check_private_key makes sure the key belongs to the certificate just installed, so a
    // mismatched pair fails start rather than the first handshake.
    return key && SSL_CTX_use_PrivateKey(&ctx, key.get()) == 1 && SSL_CTX_check_private_key(&ctx) == 1;
}

QString qs(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// "::ffff:127.0.0.1" reads as 127.0.0.1.
QString callerAddress(const httplib::Request &req)
{
    QHostAddress address(qs(req.remote_addr));
    bool v4 = false;
    // The ok flag is set for plain IPv4 and for IPv4-mapped IPv6, so both print in dotted form.
    const quint32 ipv4 = address.toIPv4Address(&v4);
    if (v4)
        address = QHostAddress(ipv4);
    // An address QHostAddress cannot parse is returned as the library gave it.
    return address.isNull() ? qs(req.remote_addr) : address.toString();
}

void sendHtml(httplib::Response &res, int status, const QByteArray &html)
{
    res.status = status;
    res.set_content(html.constData(), size_t(html.size()), htmlType);
}

void sendMessage(httplib::Response &res, int status, const QString &title, const QString &text)
{
    sendHtml(res, status, messagePage(title, text));
}

RequestOrigin originFrom(const httplib::Request &req, const QMap<QString, QString> &posted)
{
    // A post carries them as hidden fields; the address of the page carried them first.
    auto value = [&](const char *name) {
        const QString key = QString::fromLatin1(name);
        // Decided by whether the key was posted, so a field posted empty still wins over the
        // address's value.
        return posted.contains(key) ? posted.value(key) : qs(req.get_param_value(name));
    };
    // Never null: the columns they go to are NOT NULL.
    auto text = [&](const char *name) { return QStringLiteral("%1").arg(value(name).trimmed()); };
    return {text("carino"), text("kullanici"), text("id")};
}

qint64 storeRequest(const QString &databasePath, const QString &caller, const RequestOrigin &origin,
                    const QMap<QString, QString> &values)
{
    // Only the table's fields are kept, each trimmed and compacted into one JSON object; other
    // posted names are dropped.
    QJsonObject fields;
    for (const RequestFormField &f : requestFormFields()) {
        const QString name = QString::fromLatin1(f.name);
        fields.insert(name, values.value(name).trimmed());
    }
    QSqlDatabase db = database::forThisThread(databasePath);
    WriteTransaction tx(db);
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("INSERT INTO webistekleri (tarih, adres, carino, kullanici, bilgisayarid,"
                       " alanlar) VALUES (?, ?, ?, ?, ?, ?)"));
    q.addBindValue(toDayCount(QDateTime::currentDateTime()));
    q.addBindValue(caller);
    q.addBindValue(origin.carino);
    q.addBindValue(origin.kullanici);
    q.addBindValue(origin.bilgisayarId);
    q.addBindValue(QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)));
    database::exec(q);
    // Read before commit, from the same query, while the inserted row is still this transaction's.
    const qint64 number = q.lastInsertId().toLongLong();
    tx.commit();
    return number;
}

// The setup program when none was given: a short text that says so, rather than a file
// that only looks like an installer.
QByteArray generatedSetup()
{
    // Also the body that the installer route sends and the digest route hashes when no setup file
    // was given, so the two always match.
    return QByteArrayLiteral("Trelvan demo server: no setup program is published here.\r\n"
                             "Start trelvan-appserver with --setup-file PATH to serve one.\r\n");
}

// The SHA-256 published beside the setup program, in sha256sum's form. Worked out again
// only when the file's size or time changes, so an installer replaced while the server
// runs is published with its own digest, and an unchanged one is not read per request.
class SetupDigest
{
public:
    explicit SetupDigest(QString file) : m_file(std::move(file)) {}

    // Empty when the file cannot be read.
    QByteArray line()
    {
        const QString name = QStringLiteral("TrelvanOtoSetup.exe");
        // With no file, the digest of the fixed text is worked out on each call, with no lock or
        // cache.
        if (m_file.isEmpty())
            return QCryptographicHash::hash(generatedSetup(), QCryptographicHash::Sha256).toHex() +
                   "  " + name.toLatin1() + '\n';
        const QFileInfo info(m_file);
        // Taken before the lock; a new size or modification time, or no line cached yet, makes the
        // file be read and hashed again.
        const auto stamp = std::pair{info.size(), info.lastModified().toMSecsSinceEpoch()};
        std::lock_guard lock(m_mutex);
        if (stamp != m_stamp || m_line.isEmpty()) {
            QFile file(m_file);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            // A failed read returns empty and leaves the old stamp and line in place, so the next
            // request tries again.
            if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
                return {};
            // Lowercase hex, two blanks, the file name and a newline, as sha256sum writes it.
            m_line = hash.result().toHex() + "  " + name.toLatin1() + '\n';
            m_stamp = stamp;
        }
        return m_line;
    }

private:
    const QString m_file;
    // Guards m_stamp and m_line, since pool threads call line() at the same time.
    std::mutex m_mutex;
    // Starts at -1 so the first stamp never matches.
    std::pair<qint64, qint64> m_stamp{-1, -1};
    QByteArray m_line;
};

} // namespace

WebServer::WebServer(AppServerConfig config, QString setupFile)
    : m_config(std::move(config)), m_setupFile(std::move(setupFile))
{
}

WebServer::~WebServer()
{
    stop();
}

bool WebServer::start(QString *error)
{
    // An unreadable setup file stops start at once, rather than failing each download.
    if (!m_setupFile.isEmpty()) {
        const QFileInfo info(m_setupFile);
        if (!info.isFile() || !info.isReadable()) {
            *error = QStringLiteral("the setup file %1 cannot be read").arg(m_setupFile);
            return false;
        }
    }
    if (m_config.tls) {
        // The remote-method port's identity as it was loaded (and its fingerprint printed),
        // not the files again, at the same protocols.
        const TlsIdentity &identity = *m_config.tls;
        auto server = std::make_unique<httplib::SSLServer>([&identity](SSL_CTX &ctx) {
            // A false result leaves the server invalid, which the is_valid check below reports.
            return SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION) == 1 && useIdentity(ctx, identity);
        });
        if (!server->is_valid()) {
            *error = QStringLiteral("the web port cannot use the certificate %1 with the key %2")
                         .arg(identity.certificatePath, identity.keyPath);
            return false;
        }
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<httplib::Server>();
    }
    // The library calls this factory for its task queue and owns the queue it returns.
    m_server->new_task_queue = [] { return new ConnectionTasks; };
    // Headers and body leave as separate writes; over TLS each is a record of its own, and
    // Nagle's wait for the first one's acknowledgement cost every small answer 40 ms.
    m_server->set_tcp_nodelay(true);
    m_server->set_payload_max_length(postLimit);
    addRoutes();

    const std::string host = m_config.listenAddress.toStdString();
    // Port 0 asks for any free port; the port given is kept in m_port so that root() reports the
    // real one.
    if (m_config.webPort == 0) {
        const int port = m_server->bind_to_any_port(host);
        if (port <= 0) {
            *error = QStringLiteral("no free port on %1").arg(m_config.listenAddress);
            return false;
        }
        m_port = quint16(port);
    } else {
        if (!m_server->bind_to_port(host, m_config.webPort)) {
            *error = QStringLiteral("port %1 on %2 is taken or not allowed")
                         .arg(m_config.webPort)
                         .arg(m_config.listenAddress);
            return false;
        }
        m_port = m_config.webPort;
    }
    // listen_after_bind blocks until stop(), so it runs on its own thread, while start returns as
    // soon as the port is bound.
    m_thread = std::thread([server = m_server.get()] { server->listen_after_bind(); });
    return true;
}

QString WebServer::root() const
{
    return QStringLiteral("%1://%2:%3/")
        .arg(m_config.tls ? QStringLiteral("https") : QStringLiteral("http"), m_config.listenAddress)
        .arg(m_port);
}

void WebServer::stop()
{
    // stop() makes listen_after_bind return, so the join that follows does not wait forever. Once
    // the thread has been joined, joinable() is false and a later call skips the join.
    if (m_server)
        m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

void WebServer::addRoutes()
{
    httplib::Server &s = *m_server;
    // Copied into each handler, so the handlers hold no reference to this object.
    const QString dbPath = m_config.databasePath;

    s.Get("/resimgoster.ashx", [dbPath](const httplib::Request &req, httplib::Response &res) {
        bool ok = false;
        // The id must parse as a positive integer; otherwise no query runs. Example: "?id=abc"
        // goes straight to the 404 page.
        const qint64 stokno = qs(req.get_param_value("id")).toLongLong(&ok);
        const StockPicture picture = ok && stokno > 0
                                         ? stockPicture(database::forThisThread(dbPath), stokno)
                                         : StockPicture{};
        if (picture.bytes.isEmpty())
            return sendMessage(res, 404, QStringLiteral("Resim Bulunamadı"),
                               QStringLiteral("Bu stok için resim yok."));
        res.set_content(picture.bytes.constData(), size_t(picture.bytes.size()),
                        picture.contentType.constData());
    });

    s.Get("/formmailgonder.aspx", [](const httplib::Request &req, httplib::Response &res) {
        sendHtml(res, 200, requestFormPage(originFrom(req, {})));
    });

    s.Post("/formmailgonder.aspx", [dbPath](const httplib::Request &req, httplib::Response &res) {
        // The header must start with this type, so "application/x-www-form-urlencoded;
        // charset=utf-8" passes. A missing header reads as empty, find gives npos, and the post
        // gets a 415.
        if (req.get_header_value("Content-Type").find("application/x-www-form-urlencoded") != 0)
            return sendMessage(res, 415, QStringLiteral("İstek Okunamadı"),
                               QStringLiteral("Form application/x-www-form-urlencoded olarak "
                                              "gönderilmelidir."));
        const QMap<QString, QString> values =
            parseFormBody(QByteArray(req.body.data(), qsizetype(req.body.size())));
        const RequestOrigin origin = originFrom(req, values);
        if (const QString why = checkRequest(values); !why.isEmpty())
            return sendHtml(res, 400, requestFormPage(origin, values, why));
        const QString caller = callerAddress(req);
        const qint64 number = storeRequest(dbPath, caller, origin, values);
        qInfo().noquote()
            << QStringLiteral("web request #%1 from %2 (%3): %4")
                   .arg(number)
                   .arg(caller, origin.bilgisayarId.left(40),
                        values.value(QStringLiteral("firmaadi")).simplified().left(60));
        sendHtml(res, 200, requestStoredPage(number));
    });

    s.Get("/adres", [](const httplib::Request &req, httplib::Response &res) {
        res.set_content(callerAddress(req).toStdString(), "text/plain; charset=utf-8");
    });

    const QString setupFile = m_setupFile;
    // Shared, so the digest and its mutex live as long as any copy of the handler that uses them.
    auto digest = std::make_shared<SetupDigest>(setupFile);
    s.Get("/exe/TrelvanOtoSetup.exe.sha256", [digest](const httplib::Request &, httplib::Response &res) {
        const QByteArray line = digest->line();
        if (line.isEmpty())
            return sendMessage(res, 404, QStringLiteral("Dosya Bulunamadı"),
                               QStringLiteral("Kurulum dosyası şu anda okunamıyor."));
        res.set_content(line.constData(), size_t(line.size()), "text/plain; charset=us-ascii");
    });
    s.Get("/exe/TrelvanOtoSetup.exe", [setupFile](const httplib::Request &,
                                                  httplib::Response &res) {
        if (setupFile.isEmpty()) {
            const QByteArray bytes = generatedSetup();
            res.set_content(bytes.constData(), size_t(bytes.size()), "application/octet-stream");
            return;
        }
        // Shared with the content provider, which the library calls after this handler has
        // returned; the file is closed when the last copy is gone.
        auto file = std::make_shared<QFile>(setupFile);
        if (!file->open(QIODevice::ReadOnly))
            return sendMessage(res, 404, QStringLiteral("Dosya Bulunamadı"),
                               QStringLiteral("Kurulum dosyası şu anda okunamıyor."));
        // Streamed in pieces, so a large installer is never held in memory whole.
        res.set_content_provider(size_t(file->size()), "application/octet-stream",
                                 [file](size_t offset, size_t length, httplib::DataSink &sink) {
                                     // Each call seeks to the offset asked for and reads at most
                                     // 64 KiB. A failed seek or an empty read returns false, which
                                     // ends the response. The length announced is the size when
                                     // the file was opened.
                                     if (!file->seek(qint64(offset)))
                                         return false;
                                     const QByteArray piece =
                                         file->read(qint64(qMin<size_t>(length, 64 * 1024)));
                                     if (piece.isEmpty())
                                         return false;
                                     return sink.write(piece.constData(), size_t(piece.size()));
                                 });
    });

    s.set_error_handler([](const httplib::Request &, httplib::Response &res) {
        // A body already set, such as a handler's own 404 page, is left as it is; only bare error
        // statuses get the generic page.
        if (!res.body.empty())
            return;
        if (res.status == 404)
            sendMessage(res, 404, QStringLiteral("Sayfa Bulunamadı"),
                        QStringLiteral("İstenen adres bu sunucuda yok."));
        else
            sendMessage(res, res.status, QStringLiteral("Hata"),
                        QStringLiteral("İstek yerine getirilemedi (%1).").arg(res.status));
    });

    s.set_exception_handler([](const httplib::Request &req, httplib::Response &res,
                               std::exception_ptr error) {
        QString why = QStringLiteral("unknown error");
        try {
            std::rethrow_exception(error);
        } catch (const TrelvanError &e) {
            why = e.message();
        } catch (const std::exception &e) {
            why = QString::fromLocal8Bit(e.what());
        } catch (...) {
        }
        qWarning().noquote()
            << QStringLiteral("web %1 %2 failed: %3").arg(qs(req.method), qs(req.path), why);
        sendMessage(res, 500, QStringLiteral("Sunucu Hatası"),
                    QStringLiteral(
                        "İstek şu anda yerine getirilemedi; lütfen daha sonra tekrar deneyiniz."));
    });
}
