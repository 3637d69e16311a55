/*
 * Encodes and decodes the greeting, call, reply and error messages as CBOR maps, writing with
 * QCborStreamWriter and reading with a CborCursor. Each decoder enters the top map, takes keys in
 * any order, skips keys it does not know, and then rejects any bytes after the map. The method's
 * catalogue entry types every parameter: a call carries in-parameters with nulls at out positions,
 * and a reply carries the reverse with the result appended. The decodeReply overload that takes
 * its payload by rvalue lets a stream result reuse the frame's buffer.
 */
#include "rpcmessage.h"

#include "cborcursor.h"
#include "errors.h"

#include <QCborStreamWriter>

namespace rpc {
namespace {

void enterMap(CborCursor &cursor)
{
    if (cursor.kind() != CborCursor::Kind::Map)
        protocolFail(QStringLiteral("a message must be a map"));
    cursor.enter();
}

// Leaving the top-level map must land exactly at the payload's end, so a frame holds one message
// and nothing more.
void leaveMap(CborCursor &cursor)
{
    cursor.leave();
    if (cursor.offset() != cursor.size())
        protocolFail(QStringLiteral("trailing bytes after the message"));
}

// what is the ProtocolError text used when the value is not an array.
void enterArray(CborCursor &cursor, const QString &what)
{
    if (cursor.kind() != CborCursor::Kind::Array)
        protocolFail(what);
    cursor.enter();
}

} // namespace

QByteArray encodeHello(const QString &token, const QStringList &codings)
{
    QByteArray out;
    QCborStreamWriter w(&out);
    // The writer emits a definite-length map, so the count must match the appends below: a token
    // with no codings gives 3 entries, both give 4.
    w.startMap(2 + (token.isEmpty() ? 0 : 1) + (codings.isEmpty() ? 0 : 1));
    w.append(QLatin1StringView("hello"));
    w.append(QLatin1StringView("trelvan-rpc"));
    w.append(QLatin1StringView("version"));
    w.append(protocolVersion);
    if (!token.isEmpty()) {
        w.append(QLatin1StringView("token"));
        w.append(token);
    }
    if (!codings.isEmpty()) {
        w.append(QLatin1StringView("codings"));
        w.startArray(quint64(codings.size()));
        for (const QString &c : codings)
            w.append(c);
        w.endArray();
    }
    w.endMap();
    return out;
}

Hello decodeHello(QByteArrayView payload)
{
    CborCursor cursor(payload);
    enterMap(cursor);
    QString hello, error;
    Hello result;
    // -1 stands for a version that is absent or not an integer; it never equals protocolVersion,
    // so the check below reports it as version -1.
    qint64 version = -1;
    while (cursor.hasNext()) {
        const QString key = readText(cursor);
        if (key == u"hello") {
            hello = readText(cursor);
        } else if (key == u"error") {
            error = readText(cursor);
        } else if (key == u"token") {
            result.token = readText(cursor);
        } else if (key == u"version" && cursor.isInteger()) {
            version = cursor.readInteger();
        } else if (key == u"codings" && cursor.kind() == CborCursor::Kind::Array) {
            // A peer offers a few; more is not a greeting but a burden.
            cursor.enter();
            while (cursor.hasNext()) {
                const QString c = readText(cursor);
                // Checked before appending, so 16 codings pass and a 17th fails.
                if (result.codings.size() >= 16)
                    protocolFail(QStringLiteral("a greeting offers too many codings"));
                result.codings << c;
            }
            cursor.leave();
        } else {
            skipValue(cursor);
        }
    }
    leaveMap(cursor);
    // The error key is checked before hello, so an error reply without a greeting still raises
    // RemoteError; an empty error text counts as none.
    if (!error.isEmpty())
        throw RemoteError(error);
    if (hello != u"trelvan-rpc")
        protocolFail(QStringLiteral("the peer does not speak trelvan-rpc"));
    if (version != protocolVersion)
        throw ProtocolError(QStringLiteral("The peer speaks protocol version %1; this program speaks %2")
                                .arg(version)
                                .arg(protocolVersion));
    return result;
}

QString helloToken(QByteArrayView payload)
{
    return decodeHello(payload).token;
}

void checkHello(QByteArrayView payload)
{
    decodeHello(payload);
}

QByteArray encodeCall(const MethodInfo &method, const std::vector<WireValue> &params)
{
    // A count mismatch fails before anything is written, because the loop below indexes
    // method.params by the caller's count.
    if (params.size() != method.params.size())
        throw ConversionError(QStringLiteral("%1 takes %2 parameters, %3 given")
                                  .arg(QLatin1StringView(method.name))
                                  .arg(method.params.size())
                                  .arg(params.size()));
    QByteArray out;
    QCborStreamWriter w(&out);
    w.startMap(2);
    w.append(QLatin1StringView("call"));
    w.append(method.text());
    w.append(QLatin1StringView("params"));
    w.startArray(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        const ParamInfo &p = method.params[i];
        // Out positions are always written as Void with an empty value, whatever the caller put
        // there.
        writeWireValue(w, p.out ? WireKind::Void : p.kind, p.out ? WireValue{} : params[i]);
    }
    w.endArray();
    w.endMap();
    return out;
}

Call decodeCall(QByteArrayView payload)
{
    CborCursor cursor(payload);
    enterMap(cursor);
    Call call;
    bool haveParams = false;
    while (cursor.hasNext()) {
        const QString key = readText(cursor);
        // Only the first "call" key is read; once the name is set, a repeated key falls through to
        // skipValue.
        if (key == u"call" && !call.method && call.name.isEmpty()) {
            call.name = readText(cursor);
            if (!call.name.startsWith(u"TServerMethods1."))
                protocolFail(QStringLiteral("a call names TServerMethods1.<Method>"));
            // The prefix is 16 characters, so "TServerMethods1.X" leaves "X".
            call.name = call.name.mid(16);
            call.method = findMethod(call.name);
        } else if (key == u"params" && !haveParams) {
            // Parameter kinds come from the method, so its name must already be known here.
            if (call.name.isEmpty())
                protocolFail(QStringLiteral("\"call\" must come before \"params\""));
            // The params value is still consumed and marked as seen, so the map walk and the final
            // checks run, and the caller gets a Call with a null method to answer.
            if (!call.method) { // unknown method: read nothing, the server answers an error
                skipValue(cursor);
                haveParams = true;
                continue;
            }
            enterArray(cursor, QStringLiteral("params must be an array"));
            // Reads one element per declared parameter, with out positions read as Void; an array
            // that is too short fails.
            for (const ParamInfo &p : call.method->params) {
                if (!cursor.hasNext())
                    protocolFail(QStringLiteral("%1 takes %2 parameters")
                                     .arg(call.name)
                                     .arg(call.method->params.size()));
                call.params.push_back(
                    readWireValue(cursor, p.out ? WireKind::Void : p.kind));
            }
            if (cursor.hasNext())
                protocolFail(QStringLiteral("%1 takes %2 parameters")
                                 .arg(call.name)
                                 .arg(call.method->params.size()));
            cursor.leave();
            haveParams = true;
        } else {
            skipValue(cursor);
        }
    }
    leaveMap(cursor);
    if (call.name.isEmpty() || !haveParams)
        protocolFail(QStringLiteral("a call needs \"call\" and \"params\""));
    return call;
}

QByteArray encodeReply(const MethodInfo &method, const std::vector<WireValue> &values)
{
    // The element count is the declared parameters plus one for a result: 3 parameters and a
    // result give 4. Any values past n are ignored.
    const size_t n = method.params.size() + (method.hasResult() ? 1 : 0);
    if (values.size() < n)
        throw ConversionError(QStringLiteral("A reply of %1 needs %2 values")
                                  .arg(QLatin1StringView(method.name))
                                  .arg(n));
    QByteArray out;
    QCborStreamWriter w(&out);
    w.startMap(1);
    w.append(QLatin1StringView("params"));
    w.startArray(n);
    for (size_t i = 0; i < method.params.size(); ++i) {
        const ParamInfo &p = method.params[i];
        // The mirror of encodeCall: in-parameters go out as Void and out-parameters with their
        // kinds.
        writeWireValue(w, p.out ? p.kind : WireKind::Void, p.out ? values[i] : WireValue{});
    }
    if (method.hasResult())
        writeWireValue(w, method.result, values[method.params.size()]);
    w.endArray();
    w.endMap();
    return out;
}

QByteArray encodeError(const QString &text)
{
    QByteArray out;
    QCborStreamWriter w(&out);
    w.startMap(1);
    w.append(QLatin1StringView("error"));
    w.append(text);
    w.endMap();
    return out;
}

namespace {

// owner, when given, holds payload and may be taken over for a stream result.
std::vector<WireValue> decodeReplyIn(const MethodInfo &method, QByteArrayView payload,
                                     QByteArray *owner)
{
    // -1 means no stream result is held in place; otherwise these give the byte range within
    // payload.
    qsizetype streamAt = -1, streamLength = 0;
    CborCursor cursor(payload);
    enterMap(cursor);
    std::vector<WireValue> values;
    bool haveParams = false;
    QString error;
    bool haveError = false;
    const size_t n = method.params.size();
    while (cursor.hasNext()) {
        const QString key = readText(cursor);
        // Only the first error and the first params are read; duplicates are skipped.
        if (key == u"error" && !haveError) {
            error = readText(cursor);
            haveError = true;
        } else if (key == u"params" && !haveParams) {
            enterArray(cursor, QStringLiteral("params must be an array"));
            // One extra slot for the result or its empty placeholder.
            values.reserve(n + 1);
            for (size_t i = 0; i < n; ++i) {
                if (!cursor.hasNext())
                    protocolFail(QStringLiteral("the reply has too few values"));
                const ParamInfo &p = method.params[i];
                values.push_back(readWireValue(cursor, p.out ? p.kind : WireKind::Void));
            }
            if (method.hasResult()) {
                if (!cursor.hasNext())
                    protocolFail(QStringLiteral("the reply has no result"));
                if (owner && method.result == WireKind::Stream &&
                    cursor.kind() == CborCursor::Kind::Bytes) {
                    // A document of many megabytes: remember where it lies in the frame, so
                    // the frame's buffer can become the stream instead of being copied.
                    QByteArray scratch;
                    const QByteArrayView bytes = cursor.readString(false, scratch);
                    // The bytes are used in place only when scratch stayed empty and the view lies
                    // inside payload; otherwise they are copied out.
                    if (scratch.isEmpty() && bytes.data() >= payload.data() &&
                        bytes.data() + bytes.size() <= payload.data() + payload.size()) {
                        streamAt = bytes.data() - payload.data();
                        streamLength = bytes.size();
                        // A placeholder, filled in after the whole map has been checked.
                        values.emplace_back();
                    } else {
                        values.push_back(bytes.toByteArray());
                    }
                } else {
                    values.push_back(readWireValue(cursor, method.result));
                }
            } else {
                // Without a result an empty value still sits at index n, so callers always get n+1
                // values.
                values.emplace_back();
            }
            if (cursor.hasNext())
                protocolFail(QStringLiteral("the reply has too many values"));
            cursor.leave();
            haveParams = true;
        } else {
            skipValue(cursor);
        }
    }
    leaveMap(cursor);
    // An error wins even when params were also sent.
    if (haveError)
        throw RemoteError(error);
    if (!haveParams)
        protocolFail(QStringLiteral("a reply needs \"params\" or \"error\""));
    // This runs only after parsing ends, because payload is a view into owner, and changing owner
    // earlier would leave the cursor reading freed or moved bytes; a throw before this point
    // leaves owner untouched.
    if (streamAt >= 0) {
        // In place: the bytes move to the front of the same allocation.
        owner->remove(0, streamAt);
        // With the bytes at offset 40 and 1000 long, removing 40 and truncating to 1000 drops the
        // map's header and every byte after the stream.
        owner->truncate(streamLength);
        values.back() = std::move(*owner);
    }
    return values;
}

} // namespace

std::vector<WireValue> decodeReply(const MethodInfo &method, QByteArrayView payload)
{
    return decodeReplyIn(method, payload, nullptr);
}

std::vector<WireValue> decodeReply(const MethodInfo &method, QByteArray &&payload)
{
    // Taken into a local so that decodeReplyIn may take its buffer over; the view stays valid
    // until the move into the result.
    QByteArray owned = std::move(payload);
    return decodeReplyIn(method, QByteArrayView(owned), &owned);
}

} // namespace rpc
