/*
 * Classifies an announcement target and runs the matching callback, skipping any callback that is
 * left empty.
 */
#include "hedef.h"

HedefTuru hedefTuru(const QString &arama)
{
    if (arama.trimmed().isEmpty())
        return HedefTuru::Yok;
    // The markers are compared exactly and untrimmed, so " #KAMPANYA#" with a leading blank
    // becomes a stock search for that text.
    if (arama == u"#KAMPANYA#")
        return HedefTuru::Kampanya;
    if (arama == u"#YENİ#")
        return HedefTuru::Yeni;
    return HedefTuru::Arama;
}

void HedefiUygula(const QString &arama, const Hedefler &hedefler)
{
    switch (hedefTuru(arama)) {
    case HedefTuru::Kampanya:
        if (hedefler.kampanya)
            hedefler.kampanya();
        break;
    case HedefTuru::Yeni:
        if (hedefler.yeni)
            hedefler.yeni();
        break;
    case HedefTuru::Arama:
        if (hedefler.ara)
            hedefler.ara(arama);
        break;
    case HedefTuru::Yok:
        break;
    }
}
