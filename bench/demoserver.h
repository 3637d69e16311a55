#pragma once

// A benchmark's server over a demo database of its own size.

#include "benchserver.h"
#include "database.h"
#include "demodata.h"

#include <QTemporaryDir>

namespace bench {

// The benchmark's demo database made with demo (--db PATH keeps one between runs; else a
// file in dir), and server started over it; false, said on stderr, when either fails.
inline bool startDemoServer(ServerProcess &server, const DemoOptions &demo, const QTemporaryDir &dir,
                            const QString &fileName, const QString &dbArgument)
{
    const QString db = dbArgument.isEmpty() ? dir.filePath(fileName) : dbArgument;
    if (const QString error = prepareDemoDatabase(db, demo); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return server.start(db);
}

} // namespace bench
