/*
 * Wraps each of the board's server queries in tekCagri, which clones and opens the given
 * connection, builds a server client on it, runs one call and closes the clone. Every call gets
 * its own copy of the session record from oturumKopyasi, because the client methods take it as a
 * unique_ptr. CariAramaMetni only prepares the search text and touches no connection.
 */
#include "carisorgulari.h"

#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <memory>

namespace {

// Returns a heap copy filled by Kopyala; the caller's record is left as it was.
std::unique_ptr<TSonucBilgisi> oturumKopyasi(const TSonucBilgisi &sbilgi)
{
    auto kopya = std::make_unique<TSonucBilgisi>();
    kopya->Kopyala(sbilgi);
    return kopya;
}

// Runs call on a freshly opened copy of baglanti; the copy closes with its scope, also
// when the call throws.
template <class Call> auto tekCagri(const TSQLConnection &baglanti, Call call)
{
    const std::unique_ptr<TSQLConnection> kopya = baglanti.Clone();
    kopya->Open();
    TServerMethods1Client client(kopya.get(), false);
    auto sonuc = call(client);
    kopya->Close();
    return sonuc;
}

} // namespace

QString CariAramaMetni(const QString &kutuMetni)
{
    // Example: " kayısı " becomes "kayisi"; the letters are replaced first, then the surrounding
    // blanks are removed.
    QString metin = kutuMetni;
    metin.replace(u'ı', u'i');
    return metin.trimmed();
}

DataTable CariAraGetir(const TSQLConnection &baglanti, const TSonucBilgisi &sbilgi,
                       const QString &aranan)
{
    return tekCagri(baglanti, [&](TServerMethods1Client &client) {
        return client.CariAra(oturumKopyasi(sbilgi), aranan);
    });
}

DataTable CariListesiGetir(const TSQLConnection &baglanti, const TSonucBilgisi &sbilgi, int tur)
{
    return tekCagri(baglanti, [&](TServerMethods1Client &client) {
        return client.CariSepetVer(oturumKopyasi(sbilgi), tur);
    });
}

int SepetSayisiGetir(const TSQLConnection &baglanti, const TSonucBilgisi &sbilgi)
{
    return tekCagri(baglanti, [&](TServerMethods1Client &client) {
        return client.SepetSayisi(oturumKopyasi(sbilgi));
    });
}

TTusSonuclari TusSonuclariGetir(const TSQLConnection &baglanti, const TSonucBilgisi &sbilgi)
{
    return tekCagri(baglanti, [&](TServerMethods1Client &client) {
        TTusSonuclari sonuc;
        // The record belongs to the client, which goes with the connection: copy it now.
        if (const TTusSonuclari *gelen = client.TusSonuclariVer(oturumKopyasi(sbilgi)))
            sonuc.Kopyala(gelen);
        return sonuc;
    });
}
