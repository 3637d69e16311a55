#pragma once

// The remember-me file "ayar.ini" in the settings folder: section "kullanici" with the
// keys "isim", "sifre" and "hatırla". UTF-8, created readable by the user only. Its section
// "sunucu" says how to trust the server where the command line does not (an installer
// writes it): "parmakizi", the certificate's SHA-256 fingerprint, and "cadosyasi".

#include <QString>

struct HatirlaAyarlari
{
    QString isim;
    QString sifre;
    bool hatirla = true; // a missing key counts as true
};

struct SunucuAyarlari
{
    QString parmakIzi;
    QString caDosyasi;
};

// What reading found; exists is false when there is no file.
struct AyarOkuma
{
    bool exists = false;
    HatirlaAyarlari ayarlar;
    SunucuAyarlari sunucu;
};
AyarOkuma AyarOku(const QString &path);

// Writes all three keys, keeping any other sections and keys of the file. Returns an error
// text, empty on success.
QString AyarYaz(const QString &path, const HatirlaAyarlari &ayarlar);

// The file's path: AyarKlasoru() + "/ayar.ini".
QString AyarDosyasi();
