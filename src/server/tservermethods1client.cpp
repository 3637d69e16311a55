/*
 * Implements the proxy's remote calls over one open TSQLConnection. Each method lazily gets a
 * Command holding its catalogue entry. It encodes its in-arguments, with empty placeholders for
 * the out ones, and exchanges the call. It then reads the out-parameters from the reply by
 * position and the result from the reply's last value. Each Command keeps the last reply and any
 * record result, so a returned record pointer stays valid until the same method is called again.
 */
#include "tservermethods1client.h"

#include "errors.h"
#include "rpcmessage.h"
#include "tsqlconnection.h"

TServerMethods1Client::TServerMethods1Client(TSQLConnection *connection, bool instanceOwner)
    : m_connection(connection), m_instanceOwner(instanceOwner)
{
    if (!connection || !connection->Connected())
        throw ConnectionError(
            QStringLiteral("Connection cannot be nil.  Make sure the connection has been opened."));
}

TServerMethods1Client::~TServerMethods1Client() = default;

int TServerMethods1Client::PreparedCount() const
{
    int n = 0;
    for (const auto &c : m_commands)
        n += c ? 1 : 0;
    return n;
}

TServerMethods1Client::Command &TServerMethods1Client::command(MethodId id)
{
    // m_commands holds one slot per MethodId. A slot stays empty until its method is first called,
    // and PreparedCount counts the filled slots.
    auto &slot = m_commands[size_t(id)];
    if (!slot) {
        // Prepared once per client: the catalogue entry and the method text.
        slot = std::make_unique<Command>();
        slot->method = &methodInfo(id);
        slot->text = slot->method->text();
    }
    return *slot;
}

void TServerMethods1Client::execute(Command &command, const std::vector<WireValue> &params)
{
    // Clearing first means a call that throws leaves no stale reply or record behind.
    command.ownedRecord.reset(); // results of the previous call die here
    command.reply.clear();
    const QByteArray request = rpc::encodeCall(*command.method, params);
    try {
        command.reply = rpc::decodeReply(*command.method, m_connection->Exchange(request));
    } catch (const ProtocolError &) {
        m_connection->Close(); // after a malformed answer the stream cannot be trusted
        throw;
    }
}

template <class K>
typename KindTraits<K>::Result TServerMethods1Client::result(Command &command)
{
    using Traits = KindTraits<K>;
    WireValue &v = command.reply.back();
    if constexpr (Traits::wire == WireKind::Record) {
        if (isNull(v))
            return nullptr;
        // The record arrives as JSON text. The shared_ptr is kept in ownedRecord, and the raw
        // pointer returned stays valid only while it is kept there.
        std::shared_ptr<K> record = recordFromJson<K>(std::get<QString>(v).toUtf8());
        command.ownedRecord = record;
        return record.get();
    } else if constexpr (std::is_void_v<typename Traits::Result>) {
        return;
    } else {
        return Traits::fromWire(v);
    }
}

std::vector<WireValue> TServerMethods1Client::Invoke(const MethodInfo &method,
                                                     std::vector<WireValue> params)
{
    Command &cmd = command(MethodId(method.id));
    // Out positions are blanked, so whatever the caller put there is never sent.
    for (size_t i = 0; i < params.size() && i < method.params.size(); ++i)
        if (method.params[i].out)
            params[i] = WireValue{};
    execute(cmd, params);
    // The reply is moved out rather than copied; execute clears it before the command's next call.
    return std::move(cmd.reply);
}

#define TV_BIND_in(K, N) params.push_back(KindTraits<kind::K>::toWire(std::move(N)));
#define TV_BIND_out(K, N) params.emplace_back();
#define TV_BIND(dir, K, N) TV_BIND_##dir(K, N)
// In-parameters skip their slot in the reply and out-parameters read theirs. For (in a, out b) the
// reply is [a, b, result], and b comes from index 1.
#define TV_READ_in(K, N) ++position;
#define TV_READ_out(K, N) N = KindTraits<kind::K>::fromWire(cmd.reply[position++]);
#define TV_READ(dir, K, N) TV_READ_##dir(K, N)

#define TRELVAN_METHOD(called, Name, R, ...)                                                      \
    KindTraits<kind::R>::Result TServerMethods1Client::Name(                                     \
        __VA_OPT__(TV_MAP_LIST(TV_DECL_PARAM, __VA_ARGS__)))                                      \
    {                                                                                             \
        Command &cmd = command(MethodId::Name);                                                   \
        std::vector<WireValue> params;                                                            \
        __VA_OPT__(TV_FOR_EACH(TV_BIND, __VA_ARGS__))                                             \
        execute(cmd, params);                                                                     \
        [[maybe_unused]] size_t position = 0;                                                     \
        __VA_OPT__(TV_FOR_EACH(TV_READ, __VA_ARGS__))                                             \
        return result<kind::R>(cmd);                                                              \
    }
#include "methods.def"
#undef TRELVAN_METHOD
