#pragma once

// The demo dealer BAYI's basket tab against a test server: the session, and the basket view
// with its line commands set up as the main window sets them up.

#include "records.h"
#include "sepetgorunumu.h"
#include "sepetsatirislemleri.h"
#include "tsqlconnection.h"

#include <memory>

namespace bayi {

constexpr int sirano = 1; // the demo login BAYI and its account
constexpr int carino = 1001;

inline TSonucBilgisi oturum()
{
    TSonucBilgisi s;
    s.SetSirano(sirano);
    s.SetADI(QStringLiteral("BAYI"));
    s.SetCARINO(carino);
    s.SetCariAdi(QStringLiteral("Bayi Otomotiv Yedek Parça"));
    return s;
}

inline std::unique_ptr<TSonucBilgisi> kopya()
{
    auto k = std::make_unique<TSonucBilgisi>();
    k->Kopyala(oturum());
    return k;
}

struct Sekme
{
    TSQLConnection bagc;
    TSonucBilgisi sbilgi = oturum();
    SepetGorunumu gorunum{bagc, sbilgi};
    SepetSatirIslemleri islemler{gorunum, sbilgi};

    explicit Sekme(quint16 port)
    {
        bagc.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        bagc.SetParam(QStringLiteral("Port"), QString::number(port));
        gorunum.setRetryPause(1);
        gorunum.resize(1300, 700);
        gorunum.show();
        gorunum.SepetYukle();
    }
};

} // namespace bayi
