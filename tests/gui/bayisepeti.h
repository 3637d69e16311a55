#pragma once

// The demo dealer BAYI's basket tab against a test server: the basket view with its line
// commands set up as the main window sets them up.

#include "appserverprocess.h"
#include "bayioturumu.h"
#include "sepetgorunumu.h"
#include "sepetsatirislemleri.h"
#include "tsqlconnection.h"

#include <memory>

namespace bayi {

struct Sekme
{
    TSQLConnection bagc;
    TSonucBilgisi sbilgi = oturum();
    SepetGorunumu gorunum{bagc, sbilgi};
    SepetSatirIslemleri islemler{gorunum, sbilgi};

    // As BAYI, or as the regional manager BOLGE working for BAYI's account (who may turn
    // to any other account).
    explicit Sekme(const AppServerProcess &server, bool bolgeOlarak = false)
    {
        bagc.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        bagc.SetParam(QStringLiteral("Port"), QString::number(server.port()));
        if (bolgeOlarak) {
            sbilgi = bolge::oturum();
            server.logIn(bagc, QStringLiteral("BOLGE"));
        } else {
            server.logIn(bagc);
        }
        gorunum.setRetryPause(1);
        gorunum.resize(1300, 700);
        gorunum.show();
        gorunum.SepetYukle();
    }
};

} // namespace bayi
