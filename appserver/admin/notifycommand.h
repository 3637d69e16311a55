#pragma once

#include <QStringList>

// "trelvan-appserver notify [--host H] [--port N] [--message TEXT]": asks a running server
// to notify every registered client. arguments as QCoreApplication::arguments(), "notify"
// second. Returns the exit code: 0 done (the count printed), 1 the server refused or
// answered nonsense, 2 the server could not be reached, 64 bad arguments.
int runNotifyCommand(const QStringList &arguments);
