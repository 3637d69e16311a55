#pragma once

// Runs one of the built programs to its end and keeps what it printed.

#include <QString>
#include <QStringList>

struct ProgramRun
{
    int code = -1; // -1 when it did not finish within the time limit
    QString out, err;
};

ProgramRun runProgram(const QString &program, const QStringList &args, int timeoutMs = 30000);
