#pragma once

// The administrator's secret: what the server's operator requests (notify) must carry.
// The server keeps it in admin.secret in its state folder (beside a SQLite database),
// readable by its own user only, and makes one on first start; `trelvan-appserver notify`
// reads it from there.

#include <QString>

QString adminSecretPath(const QString &stateFolder);
// Reads the secret, creating the file with a new random one when it is missing. Returns
// the secret, or empty with *error set.
QString loadOrCreateAdminSecret(const QString &stateFolder, QString *error);
// Reads an existing secret file; empty with *error set when it cannot.
QString readAdminSecret(const QString &path, QString *error);
