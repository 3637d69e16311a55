#pragma once

// The picture formats the program's picture controls accept, with the description each was
// registered under. GIF is registered at start-up and removed at the end (GifBicimKaydi).

#include <QString>

namespace ResimBicimleri {

void Kaydet(const QString &uzanti, const QString &aciklama); // extension without the dot
void Kaldir(const QString &uzanti);
bool KayitliMi(const QString &uzanti);
QString Aciklama(const QString &uzanti); // empty when not registered

} // namespace ResimBicimleri

inline constexpr char16_t gifBicimAciklamasi[] = u"GIF Image Quellon";

// Registers "GIF" for as long as it lives; main() holds one.
class GifBicimKaydi
{
public:
    GifBicimKaydi();
    ~GifBicimKaydi();
    GifBicimKaydi(const GifBicimKaydi &) = delete;
    GifBicimKaydi &operator=(const GifBicimKaydi &) = delete;
};
