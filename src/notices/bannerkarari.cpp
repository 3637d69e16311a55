/*
 * Maps the announced and received byte counts to a banner action. For example, 8 announced and 8
 * received shows a top banner but leaves a bottom one as it was.
 */
#include "bannerkarari.h"

BannerKarari bannerKarari(qint64 duyurulan, qint64 gelen, bool alt)
{
    if (duyurulan == 0)
        return BannerKarari::Kaldir;
    if (gelen != duyurulan)
        return BannerKarari::Birak;
    if (alt && gelen <= 10)
        return BannerKarari::Birak;
    return BannerKarari::Goster;
}
