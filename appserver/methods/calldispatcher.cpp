/*
 * Keeps one handler slot per catalogued method, indexed by its id; dispatch runs the slot of the
 * context's method.
 */
#include "calldispatcher.h"

#include "errors.h"

CallDispatcher &CallDispatcher::instance()
{
    static CallDispatcher dispatcher;
    return dispatcher;
}

void CallDispatcher::add(MethodId id, MethodHandler handler)
{
    // A second add for the same id replaces the first handler.
    m_handlers[size_t(id)] = std::move(handler);
}

bool CallDispatcher::has(MethodId id) const
{
    return bool(m_handlers[size_t(id)]);
}

void CallDispatcher::dispatch(CallContext &context) const
{
    const MethodHandler &handler = m_handlers[size_t(context.method().id)];
    if (!handler)
        throw RemoteError(QStringLiteral("%1 is not implemented by this server")
                              .arg(context.method().text()));
    handler(context);
}
