#pragma once

// What a banner answer does: none announced removes the banner; bytes that are exactly the
// announced count are shown; anything else (a stream cut short or longer than said) leaves
// the banner as it was. The bottom banner also leaves it for 10 bytes or fewer.

#include <QtGlobal>

enum class BannerKarari { Kaldir, Goster, Birak };

BannerKarari bannerKarari(qint64 duyurulan, qint64 gelen, bool alt);
