#pragma once

// The administrator's secret: what the server's operator requests (notify) must carry.
// The server keeps it in admin.secret beside its database, readable by its own user only,
// and makes one on first start; `trelvan-appserver notify` reads it from there.

#include <QString>

QString adminSecretPath(const QString &databasePath);
// Reads the secret, creating the file with a new random one when it is missing. Returns
// the secret, or empty with *error set.
QString loadOrCreateAdminSecret(const QString &databasePath, QString *error);
// Reads an existing secret file; empty with *error set when it cannot.
QString readAdminSecret(const QString &path, QString *error);
