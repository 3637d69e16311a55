/*
 * Sorts the rows of a stock search into exact and other matches for a typed code. HizliKodKatla
 * folds the code and each candidate cell to one form, and HizliEsle compares those folded forms
 * across whichever of the code columns the answer actually has.
 */
#include "hizlieslesme.h"

#include <QLocale>

QString HizliKodKatla(const QString &kod)
{
    static const QLocale turkce(QLocale::Turkish, QLocale::Turkey);
    QString out;
    out.reserve(kod.size());
    for (const QChar c : kod)
        if (!c.isSpace() && c != u'-' && c != u'.' && c != u'/' && c != u'_')
            out += c;
    return turkce.toUpper(out);
}

HizliEslesme HizliEsle(const DataTable &sonuc, const QString &kod)
{
    static const char *const alanlar[] = {"URETICIKODU", "PKOD", "DPKOD", "BARKOD", "OEMNO",
                                          "OEM1",        "OEM2", "OEM3",  "OEM4"};
    QList<int> kolonlar;
    for (const char *alan : alanlar)
        if (const int c = sonuc.indexOf(QString::fromLatin1(alan)); c >= 0)
            kolonlar << c;
    const QString aranan = HizliKodKatla(kod);
    HizliEslesme e;
    // A code that folds to nothing, such as "--", matches nothing exactly, so every row of the
    // answer goes to benzerler and none to tamlar.
    if (aranan.isEmpty()) {
        for (int r = 0; r < sonuc.rowCount(); ++r)
            e.benzerler << r;
        return e;
    }
    for (int r = 0; r < sonuc.rowCount(); ++r) {
        bool tam = false;
        for (const int c : std::as_const(kolonlar))
            if (HizliKodKatla(sonuc.displayText(r, c)) == aranan) {
                tam = true;
                break;
            }
        (tam ? e.tamlar : e.benzerler) << r;
    }
    return e;
}
