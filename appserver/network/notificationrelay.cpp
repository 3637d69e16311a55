/*
 * Hands each notification from the local hub to the other servers as a PostgreSQL NOTIFY, and
 * passes notifications from them back to the hub. The forwarder runs on the caller's thread over a
 * reconnecting connection. The Listener lives on the relay's own thread, subscribes to the
 * channel, and reopens the subscription when a two-second probe fails. A random origin id starts
 * each payload, so a server skips its own; the destructor clears the forwarder before stopping the
 * thread.
 */
#include "notificationrelay.h"

#include "database.h"
#include "notifications.h"

#include <QCborValue>
#include <QDebug>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>

namespace {

const QString channelName = QStringLiteral("trelvan_bildirim");
// PostgreSQL's limit for a payload is 8000 bytes.
constexpr qsizetype payloadLimit = 7900;

// "<server id> <the value as base64 CBOR>": a server knows its own and skips it.
QString payloadOf(const QString &origin, const QCborValue &value)
{
    return origin + u' ' + QString::fromLatin1(value.toCbor().toBase64());
}

// Listens on its thread; a lost connection is found by a periodic probe and made again.
class Listener : public QObject
{
public:
    Listener(QString location, QString origin, std::shared_ptr<NotificationHub> hub)
        : m_location(std::move(location)), m_origin(std::move(origin)), m_hub(std::move(hub))
    {
    }

    void start()
    {
        // The timer is a child of the listener and so runs on its thread; start() is called there
        // through QThread::started.
        m_probe = new QTimer(this);
        connect(m_probe, &QTimer::timeout, this, &Listener::probe);
        m_probe->start(2000);
        listen();
    }

    void stop()
    {
        // The timer goes first, so no probe can reopen the connection while stopping.
        delete m_probe;
        m_probe = nullptr;
        close();
    }

private:
    void listen()
    {
        try {
            // The connection name carries the origin, so two relays in one process use separate
            // named connections.
            m_db = database::open(m_location, connectionName());
        } catch (const TrelvanError &e) {
            qWarning().noquote() << QStringLiteral("notifications of other servers: %1").arg(e.message());
            close();
            return;
        }
        QSqlDriver *driver = m_db.driver();
        if (!driver->subscribeToNotification(channelName)) {
            qWarning().noquote() << QStringLiteral("notifications of other servers cannot be listened to: %1")
                                        .arg(driver->lastError().text());
            close();
            return;
        }
        connect(driver, &QSqlDriver::notification, this,
                [this](const QString &, QSqlDriver::NotificationSource, const QVariant &payload) {
                    received(payload.toString());
                });
        if (m_lost)
            qInfo().noquote() << QStringLiteral("listening to the other servers' notifications again");
        // m_lost only decides whether the recovery message is logged.
        m_lost = false;
    }

    void probe()
    {
        // A closed connection or a failing SELECT 1 leads to a reopen; when listen() fails, the
        // next probe two seconds later tries again.
        if (m_db.isOpen()) {
            QSqlQuery q(m_db);
            if (q.exec(QStringLiteral("SELECT 1")))
                return;
        }
        if (!m_lost)
            qWarning().noquote() << QStringLiteral("the connection for other servers' notifications was lost: "
                                                   "making it again");
        m_lost = true;
        close();
        listen();
    }

    void close()
    {
        if (m_db.isValid()) {
            m_db.close();
            // The handle is dropped before removeDatabase, since Qt does not cleanly remove a
            // connection that a QSqlDatabase still refers to.
            m_db = QSqlDatabase();
        }
        QSqlDatabase::removeDatabase(connectionName());
    }

    void received(const QString &payload)
    {
        const qsizetype space = payload.indexOf(u' ');
        // A payload without a space, or starting with one, is ignored, and so is this server's
        // own.
        if (space <= 0 || payload.left(space) == m_origin)
            return;
        const QCborValue value = QCborValue::fromCbor(QByteArray::fromBase64(payload.mid(space + 1).toLatin1()));
        if (value.isInvalid()) {
            qWarning().noquote() << "a notification from another server could not be read";
            return;
        }
        qInfo().noquote() << QStringLiteral("a notification from another server");
        // notifyAll waits for the answers; not on this thread, which must keep listening.
        QThreadPool::globalInstance()->start([hub = m_hub, value] { hub->notifyAll(value); });
    }

    QString connectionName() const { return QStringLiteral("trelvan-relay-") + m_origin; }

    const QString m_location;
    const QString m_origin;
    const std::shared_ptr<NotificationHub> m_hub;
    QSqlDatabase m_db;
    QTimer *m_probe = nullptr;
    bool m_lost = false;
};

} // namespace

NotificationRelay::NotificationRelay(QString location, std::shared_ptr<NotificationHub> hub)
    : m_hub(hub)
{
    // Id128 is 32 hex digits with no braces or dashes, so the id holds no space to upset the split
    // at the first one.
    const QString origin = QUuid::createUuid().toString(QUuid::Id128);
    hub->setForwarder([location, origin](const QCborValue &value) {
        const QString payload = payloadOf(origin, value);
        // Too large for NOTIFY: sent to no other server at all.
        if (payload.size() > payloadLimit) {
            qWarning().noquote() << "a notification too large for the other servers goes to this server's clients only";
            return;
        }
        try {
            // A repeat after a lost connection at worst refreshes the others twice.
            database::withReconnect(location, [&](QSqlDatabase db) {
                return database::query(db, QStringLiteral("SELECT pg_notify(?, ?)"), {channelName, payload}).isActive();
            });
        } catch (const TrelvanError &e) {
            qWarning().noquote() << QStringLiteral("the other servers cannot be notified: %1").arg(e.message());
        }
        // Drops this thread's connection after each forward.
        database::closeForThisThread(); // a pool's thread: nothing else of it uses the database
    });
    // No parent, so it can be moved to the thread; it is deleted on that thread by the finished
    // handler below.
    auto *listener = new Listener(std::move(location), origin, std::move(hub));
    listener->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::started, listener, [listener] { listener->start(); });
    // finished is emitted from the relay's thread, where the listener lives, so stop and delete
    // run there.
    QObject::connect(&m_thread, &QThread::finished, listener, [listener] {
        listener->stop();
        delete listener;
    });
    m_thread.setObjectName(QStringLiteral("notification relay"));
    m_thread.start();
}

NotificationRelay::~NotificationRelay()
{
    // From here on, notifications reach this server's clients only.
    m_hub->setForwarder({});
    m_thread.quit();
    // Waits until the listener has stopped and been deleted before the members go away.
    m_thread.wait();
}
