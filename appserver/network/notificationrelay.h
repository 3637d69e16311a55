#pragma once

// Notifications between servers that share a PostgreSQL database, through the engine's
// own LISTEN/NOTIFY: what an operator's notify hands to one server goes out as a NOTIFY on
// the channel trelvan_bildirim, and every other server sends it to its own clients. The
// listening connection lives on a thread of its own and is made again when the database
// comes back after a restart.

#include <QString>
#include <QThread>

#include <memory>

class NotificationHub;

class NotificationRelay
{
public:
    NotificationRelay(QString location, std::shared_ptr<NotificationHub> hub);
    ~NotificationRelay();
    NotificationRelay(const NotificationRelay &) = delete;
    NotificationRelay &operator=(const NotificationRelay &) = delete;

private:
    std::shared_ptr<NotificationHub> m_hub;
    QThread m_thread;
};
