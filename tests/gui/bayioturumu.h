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
