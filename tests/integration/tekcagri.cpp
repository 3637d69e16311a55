/*
 * Plays a server that greets, reads one call, records its name and parameters in gelen, and
 * replies with result. Each outs value goes into its parameter slot; a call to an unknown method
 * gets an error reply. bitir() destroys the peer, which waits for the script thread, so gelen is
 * filled when it is returned.
 */
#include "tekcagri.h"

#include "rpcmessage.h"

#include <QTcpSocket>

TekCagri::TekCagri(WireValue result, std::vector<std::pair<int, WireValue>> outs)
{
    peer = std::make_unique<ScriptedPeer>([g = gelen, result, outs](QTcpSocket &s) {
        ScriptedPeer::greet(s);
        const QByteArray payload = ScriptedPeer::readFrame(s);
        if (payload.isEmpty())
            return;
        rpc::Call call = rpc::decodeCall(payload);
        g->method = call.name;
        g->params = call.params;
        if (!call.method) {
            ScriptedPeer::sendFrame(s, rpc::encodeError(QStringLiteral("bilinmeyen")));
        } else {
            std::vector<WireValue> values(call.method->params.size());
            for (const auto &[at, value] : outs)
                values.at(size_t(at)) = value;
            // The result goes after every parameter slot; slots not named in outs stay
            // default-constructed.
            values.push_back(result);
            ScriptedPeer::sendFrame(s, rpc::encodeReply(*call.method, values));
        }
        ScriptedPeer::waitUntilClosed(s);
    });
    baglanti.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    baglanti.SetParam(QStringLiteral("Port"), QString::number(peer->port()));
    baglanti.SetTimeouts(3000, 3000);
}

const TekCagri::Gelen &TekCagri::bitir()
{
    peer.reset();
    return *gelen;
}
