// The call protocol's messages: greeting, call, reply and single values (CBOR).
// Input: byte 0 chooses the decoder, byte 1 the method or value kind, the rest is the
// payload. What a decoder accepts must encode again, and that encoding must read back
// to the same encoding: the two ends may not disagree about a message they both took.

#include "fuzzsupport.h"

#include "cborcursor.h"
#include "methodcatalog.h"
#include "rpcmessage.h"

#include <QCborStreamWriter>

namespace {

using Values = std::vector<WireValue>;

const MethodInfo &methodFor(uint8_t selector)
{
    return allMethods()[size_t(selector) % allMethods().size()];
}

// Record texts are read where they are used; do that too, as the server does.
void readRecords(const MethodInfo &method, const Values &values)
{
    for (size_t i = 0; i < values.size(); ++i) {
        QString (*type)() = i < method.params.size() ? method.params[i].recordType
                                                     : method.resultRecordType;
        if (type && !isNull(values[i]))
            fuzz::accepted([&] { normalizeRecordJson(type(), std::get<QString>(values[i])); });
    }
}

void call(QByteArrayView payload)
{
    rpc::Call call;
    if (!fuzz::accepted([&] { call = rpc::decodeCall(payload); }))
        return;
    fuzz::check(!call.name.isEmpty(), "a call without a name");
    if (!call.method)
        return;
    fuzz::check(call.params.size() == call.method->params.size(), "a call with the wrong count");
    readRecords(*call.method, call.params);
    const MethodInfo &m = *call.method;
    fuzz::mustSucceed("a decoded call does not survive encoding", [&] {
        const QByteArray once = rpc::encodeCall(m, call.params);
        const rpc::Call again = rpc::decodeCall(once);
        fuzz::check(again.method == &m, "a call changed its method");
        fuzz::check(rpc::encodeCall(m, again.params) == once, "a call reads back differently");
    });
}

void reply(const MethodInfo &m, QByteArrayView payload)
{
    Values values;
    if (!fuzz::accepted([&] { values = rpc::decodeReply(m, payload); }))
        return;
    fuzz::check(values.size() == m.params.size() + 1, "a reply with the wrong count");
    readRecords(m, values);
    fuzz::mustSucceed("a decoded reply does not survive encoding", [&] {
        const QByteArray once = rpc::encodeReply(m, values);
        fuzz::check(rpc::encodeReply(m, rpc::decodeReply(m, once)) == once,
                    "a reply reads back differently");
    });
}

void value(WireKind kind, QByteArrayView payload)
{
    WireValue v;
    if (!fuzz::accepted([&] {
            CborCursor cursor(payload);
            v = readWireValue(cursor, kind);
        }))
        return;
    fuzz::mustSucceed("a decoded value does not survive encoding", [&] {
        QByteArray once;
        {
            QCborStreamWriter w(&once);
            writeWireValue(w, kind, v);
        }
        CborCursor cursor(once);
        const WireValue again = readWireValue(cursor, kind);
        fuzz::check(cursor.offset() == once.size(), "a value leaves bytes unread");
        QByteArray twice;
        {
            QCborStreamWriter w(&twice);
            writeWireValue(w, kind, again);
        }
        fuzz::check(twice == once, "a value reads back differently");
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::HeapBudget budget(size);
    if (size < 2)
        return 0;
    const QByteArray payload = fuzz::bytesOf(data + 2, size - 2);
    switch (data[0] % 4) {
    case 0: fuzz::accepted([&] { rpc::checkHello(payload); }); break;
    case 1: call(payload); break;
    case 2: reply(methodFor(data[1]), payload); break;
    case 3: value(WireKind(data[1] % (int(WireKind::JsonArray) + 1)), payload); break;
    }
    return 0;
}
