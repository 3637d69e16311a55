#include "hizlilisteayristir.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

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
        QStringLiteral("ADET"),  QStringLiteral("QTY"),   QStringLiteral("QUANTITY")};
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
    if (g.kod.size() < hizliEnAzKod) {
        g.hata = QStringLiteral("Kod en az %1 karakter olmalı").arg(hizliEnAzKod);
        return g;
    }
    if (miktar.trimmed().isEmpty())
        return g; // 1
    const std::optional<double> m = HizliMiktarOku(miktar);
    if (!m) {
        g.hata = QStringLiteral("Miktar sayı değil");
        g.miktar = 0;
    } else if (*m <= 0) {
        g.hata = QStringLiteral("Miktar sıfırdan büyük olmalı");
        g.miktar = *m;
    } else if (*m > hizliEnCokMiktar) {
        g.hata = QStringLiteral("Miktar en çok %L1 olabilir").arg(hizliEnCokMiktar, 0, 'f', 0);
        g.miktar = *m;
    } else {
        g.miktar = *m;
    }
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
        // A first line whose quantity is no number, or whose cells name columns.
        if (std::exchange(ilk, false) &&
            (baslikKelimesi(kod) && (miktar.trimmed().isEmpty() || !HizliMiktarOku(miktar))))
            continue;
        out << HizliSatirKontrol(kod, miktar);
    }
    return out;
}
