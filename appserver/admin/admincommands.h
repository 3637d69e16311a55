#pragma once

// The administration subcommands of trelvan-appserver: `trelvan-appserver COMMAND ...`
// works on the server's database (--db or --config) while servers run on it, or asks a
// running server (notify). Exit codes: 0 done, 1 refused with a reason, 64 usage.

#include <QString>
#include <QStringList>

bool isAdminCommand(const char *word);
// One line per command, for the server's --help.
QString adminCommandSummary();
// arguments as QCoreApplication::arguments(): the program, the command, its words.
int runAdminCommand(const QStringList &arguments);
