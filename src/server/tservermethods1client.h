#pragma once

// The client-side proxy of the application server's TServerMethods1: one operation per
// remote method, with its name, parameters in declared order and result, all expanded
// from methods.def.
//
// Ownership: a record argument is consumed by the call (pass a fresh copy, never the
// session record). A record result belongs to this client until the next call of the same
// method or the client's destruction; it is null when the server sends null. Tables,
// streams and JSON come back by value, read whole.

#include "macromap.h"
#include "methodcatalog.h"
#include "wirekinds.h"

#include <array>
#include <memory>
#include <vector>

class TSQLConnection;

class TServerMethods1Client
{
public:
    // Throws ConnectionError "Connection cannot be nil.  Make sure the connection has been
    // opened." unless connection is open.
    explicit TServerMethods1Client(TSQLConnection *connection, bool instanceOwner = true);
    ~TServerMethods1Client();
    TServerMethods1Client(const TServerMethods1Client &) = delete;
    TServerMethods1Client &operator=(const TServerMethods1Client &) = delete;

#define TV_DECL_PARAM_in(K, N) KindTraits<kind::K>::Arg N
#define TV_DECL_PARAM_out(K, N) KindTraits<kind::K>::Out &N
#define TV_DECL_PARAM(dir, K, N) TV_DECL_PARAM_##dir(K, N)
#define TRELVAN_METHOD(called, Name, R, ...)                                                      \
    KindTraits<kind::R>::Result Name(__VA_OPT__(TV_MAP_LIST(TV_DECL_PARAM, __VA_ARGS__)));
#include "methods.def"
#undef TRELVAN_METHOD

    // Calls any method by catalogue entry with one value per declared parameter (out
    // positions ignored); returns one value per parameter plus the result. For tools.
    std::vector<WireValue> Invoke(const MethodInfo &method, std::vector<WireValue> params);

    // How many commands this client has prepared (one per distinct method called).
    int PreparedCount() const;
    bool InstanceOwner() const { return m_instanceOwner; }

private:
    struct Command
    {
        const MethodInfo *method = nullptr;
        QString text;                     // "TServerMethods1.<Method>"
        std::vector<WireValue> reply;     // out-parameters and result of the last call
        std::shared_ptr<void> ownedRecord; // a record result, until the next call
    };

    Command &command(MethodId id);
    void execute(Command &command, const std::vector<WireValue> &params);
    template <class K>
    typename KindTraits<K>::Result result(Command &command);

    TSQLConnection *m_connection;
    bool m_instanceOwner;
    std::array<std::unique_ptr<Command>, methodCount> m_commands;
};
