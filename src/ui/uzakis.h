#pragma once

// One piece of remote work off the window thread: a copy of the connection opened once (no
// retries), the calls, and the outcome handed back to the window thread.

#include <QString>

#include <functional>

class QObject;
class TServerMethods1Client;
class TSQLConnection;

// work runs on a pool worker and may touch only what it captured by value. done runs on
// the calling thread afterwards with the error's text (empty on success), unless context
// has been destroyed by then.
void UzakIsCalistir(const TSQLConnection &bagc, QObject *context,
                    std::function<void(TServerMethods1Client &)> work,
                    std::function<void(const QString &hata)> done);
