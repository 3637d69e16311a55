#pragma once

// Asking a running server to notify its clients, as `notify` does and as the imports do
// once their change is committed: over the remote method port of this machine, with the
// administrator's secret from the server's state folder.

#include "adminrequest.h"

#include <QString>

namespace admin {

struct NotifyTarget
{
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 9090;
    bool tls = true;
    QString stateFolder;  // the server's: its admin secret and certificate
    QString secretFile;   // instead of the state folder's
    QString fingerprint;  // the certificate to expect (default: the state folder's)
    QString caFile;       // authorities to verify the server with, instead of a fingerprint
};

// Throws ConnectionError when the server cannot be reached, TrelvanError when it refuses,
// and UsageError when there is no secret to ask with.
NotifyResult notifyServer(const NotifyTarget &target, const QString &message);

} // namespace admin
