#pragma once

// The demo dealer BAYI's session, as the tests against the demo data need it.

#include "records.h"

#include <memory>

namespace bayi {

constexpr int sirano = 1; // the demo login BAYI and its account
constexpr int carino = 1001;

inline TSonucBilgisi oturum(int musteriTipi = 0)
{
    TSonucBilgisi s;
    s.SetSirano(sirano);
    s.SetADI(QStringLiteral("BAYI"));
    s.SetCARINO(carino);
    s.SetCariAdi(QStringLiteral("Bayi Otomotiv Yedek Parça"));
    s.SetMusteriTipi(musteriTipi);
    return s;
}

// A copy of s to hand to a remote method.
inline std::unique_ptr<TSonucBilgisi> kopya(const TSonucBilgisi &s = oturum())
{
    auto k = std::make_unique<TSonucBilgisi>();
    k->Kopyala(s);
    return k;
}

} // namespace bayi

// The demo regional manager BOLGE acting for BAYI's account. The server takes a salesman's
// lines at the price he gives, so tests set up baskets with figures of their own through
// him (a connection of AppServerProcess::connectionAs("BOLGE")).
namespace bolge {

constexpr int sirano = 3;

inline TSonucBilgisi oturum()
{
    TSonucBilgisi s = bayi::oturum(2);
    s.SetSirano(sirano);
    s.SetADI(QStringLiteral("BOLGE"));
    return s;
}

inline std::unique_ptr<TSonucBilgisi> kopya()
{
    return bayi::kopya(oturum());
}

} // namespace bolge
