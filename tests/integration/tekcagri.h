#pragma once

// A server that answers exactly one remote call with a given result and keeps what it was
// sent: for views whose only server traffic is one call.

#include "scriptedpeer.h"
#include "tsqlconnection.h"
#include "wirevalue.h"

#include <memory>
#include <vector>

struct TekCagri
{
    struct Gelen
    {
        QString method;
        std::vector<WireValue> params;
    };

    // outs: out-parameters by position, for methods that have them.
    explicit TekCagri(WireValue result, std::vector<std::pair<int, WireValue>> outs = {});
    // Waits until the peer's script has ended, so what it kept can be read.
    const Gelen &bitir();

    std::shared_ptr<Gelen> gelen = std::make_shared<Gelen>();
    std::unique_ptr<ScriptedPeer> peer;
    TSQLConnection baglanti; // set up for the peer, closed
};
