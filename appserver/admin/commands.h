#pragma once

// Each subcommand's entry: the words after its name; returns the exit code.

#include <QStringList>

int runInitCommand(const QStringList &words);
int runUsersCommand(const QStringList &words);
int runComputersCommand(const QStringList &words);
int runRequestsCommand(const QStringList &words);
int runAuditCommand(const QStringList &words);
int runImportCommand(const QStringList &words);
int runExportCommand(const QStringList &words);
