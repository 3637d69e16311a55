#pragma once

// The server's settings file (--config): one "name = value" per line, where name is one of
// the long command-line options; a line starting with '#' is a comment. A flag takes yes
// or no. Options that repeat on the command line (--register, --limit) may repeat here.

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

// The file's settings as command-line arguments, to be put before the command line's own
// so that what is typed wins. Only options among allowed are accepted; error (naming the
// file and line) is set when the file cannot be read or holds anything else.
QStringList argumentsFromSettingsFile(const QString &path, const QList<QCommandLineOption> &allowed,
                                      QString *error);
