#include "hizlilisteayristir.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>
#include <optional>

namespace {

// Words a header line's code or quantity column carries.
bool baslikKelimesi(const QString &alan)
{
    static const QStringList kelimeler{
        QStringLiteral("KOD"),   QStringLiteral("STOK"),  QStringLiteral("BARKOD"),
        QStringLiteral("OEM"),   QStringLiteral("PARÇA"), QStringLiteral("ÜRÜN"),
        QStringLiteral("CODE"),  QStringLiteral("PART"),  QStringLiteral("MİKTAR"),
        QStringLiteral("ADET"),  QStringLiteral("QTY"),   QStringLiteral("QUANTITY"),
        QStringLiteral("REFERANS")};
    static const QLocale turkce(QLocale::Turkish, QLocale::Turkey);
    const QString buyuk = turkce.toUpper(alan);
    for (const QString &k : kelimeler)
        if (buyuk.contains(k))
            return true;
    return false;
}

// Code and quantity of a line: a tab, else a semicolon, else two words, else a comma.
QPair<QString, QString> bol(const QString &satir)
{
    for (const QChar ayirac : {u'\t', u';'}) {
        const qsizetype i = satir.indexOf(ayirac);
        if (i >= 0) {
            // Further cells (a name, a price) are not ours.
            const QString kalan = satir.mid(i + 1);
            return {satir.left(i), kalan.section(ayirac, 0, 0)};
        }
    }
    // Blanks: two words are a code and its quantity; more are one code with blanks in it
    // (an OEM number such as "82 00 785 944"), whose last group must not become a quantity.
    const QStringList kelimeler = satir.simplified().split(u' ');
    if (kelimeler.size() == 2 && HizliMiktarOku(kelimeler.at(1)))
        return {kelimeler.at(0), kelimeler.at(1)}; // "KOD 2,5": a decimal comma
    if (const qsizetype i = satir.indexOf(u','); i >= 0)
        return {satir.left(i), satir.mid(i + 1)}; // "KOD,1,5": the rest is the quantity
    return {satir.trimmed(), QString()};
}

bool gecerliKodKarakteri(QChar c)
{
    return c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'.' || c == u'/' ||
           c == u'_' || c == u'+';
}

} // namespace

std::optional<double> HizliMiktarOku(const QString &metin)
{
    QString t = metin.trimmed();
    // "1.000" is a thousand the Turkish way; "1,5" and "1.5" are one and a half.
    static const QRegularExpression binler(QStringLiteral("^-?[0-9]{1,3}(\\.[0-9]{3})+$"));
    if (binler.match(t).hasMatch())
        t.remove(u'.');
    static const QRegularExpression sayi(QStringLiteral("^-?[0-9]{1,6}([.,][0-9]{1,3})?$"));
    if (!sayi.match(t).hasMatch())
        return std::nullopt;
    t.replace(u',', u'.');
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

HizliSatirGirdisi HizliSatirKontrol(const QString &kod, const QString &miktar)
{
    HizliSatirGirdisi g;
    g.kod = kod.simplified();
    if (g.kod.size() > hizliEnCokKod) {
        g.kod = g.kod.left(hizliEnCokKod) + QStringLiteral("…");
        g.hata = QStringLiteral("Kod çok uzun");
        return g;
    }
    for (const QChar c : g.kod) {
        if (!gecerliKodKarakteri(c)) {
            g.hata = QStringLiteral("Kodda geçersiz karakter");
            return g;
        }
    }
    // Letters and digits: "---" is no code, whatever its length.
    if (std::count_if(g.kod.cbegin(), g.kod.cend(), [](QChar c) { return c.isLetterOrNumber(); }) <
        hizliEnAzKod) {
        g.hata = QStringLiteral("Kod en az %1 karakter olmalı").arg(hizliEnAzKod);
        return g;
    }
    if (miktar.trimmed().isEmpty())
        return g; // 1
    const std::optional<double> m = HizliMiktarOku(miktar);
    if (!m) {
        g.hata = QStringLiteral("Miktar sayı değil");
        g.miktar = 0;
        return g;
    }
    return HizliSatirKontrol(g.kod, *m);
}

HizliSatirGirdisi HizliSatirKontrol(const QString &kod, double miktar)
{
    HizliSatirGirdisi g = HizliSatirKontrol(kod, QString());
    g.miktar = miktar;
    if (!g.hata.isEmpty())
        return g;
    if (!(miktar > 0))
        g.hata = QStringLiteral("Miktar sıfırdan büyük olmalı");
    else if (miktar > hizliEnCokMiktar)
        g.hata = QStringLiteral("Miktar en çok %L1 olabilir").arg(hizliEnCokMiktar, 0, 'f', 0);
    return g;
}

QList<HizliSatirGirdisi> HizliListeAyristir(const QString &metin)
{
    QList<HizliSatirGirdisi> out;
    bool ilk = true;
    for (QStringView satirGorunumu : QStringView(metin).split(u'\n')) {
        QString satir = satirGorunumu.toString();
        if (satir.endsWith(u'\r'))
            satir.chop(1);
        if (satir.trimmed().isEmpty())
            continue;
        const auto [kod, miktar] = bol(satir);
        // A first line that names its columns: no digit in its code cell, no number in its
        // quantity cell, and a column's name in one of them ("Stok Kodu;Miktar", "Referans;Adet").
        const bool rakamsiz = std::none_of(kod.cbegin(), kod.cend(), [](QChar c) { return c.isDigit(); });
        const bool miktarMetin = !miktar.trimmed().isEmpty() && !HizliMiktarOku(miktar);
        if (std::exchange(ilk, false) && rakamsiz && (miktar.trimmed().isEmpty() || miktarMetin) &&
            (baslikKelimesi(kod) || baslikKelimesi(miktar)))
            continue;
        out << HizliSatirKontrol(kod, miktar);
    }
    return out;
}
