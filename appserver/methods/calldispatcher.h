#pragma once

// Routes a decoded call to its handler. Handlers register by method; a catalogued method
// without a handler answers an error that names it.

#include "callcontext.h"

#include <functional>

using MethodHandler = std::function<void(CallContext &)>;

class CallDispatcher
{
public:
    static CallDispatcher &instance();

    void add(MethodId id, MethodHandler handler);
    bool has(MethodId id) const;
    // Runs the handler; throws RemoteError (or any TrelvanError) for the caller to answer.
    void dispatch(CallContext &context) const;

private:
    CallDispatcher() = default;
    std::vector<MethodHandler> m_handlers = std::vector<MethodHandler>(size_t(methodCount));
};

// Each domain file of the server registers its handlers; registerAllMethods() calls them.
void registerSessionMethods();
void registerCatalogMethods();
void registerBasketMethods();
void registerOrderMethods();
void registerStatementMethods();
void registerSalesmanMethods();
void registerNoticeMethods();
void registerMailMethods();
void registerLegacyMethods();
void registerAllMethods();
