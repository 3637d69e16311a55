#pragma once

// What the distributor publishes: announcements and opening ads with pictures and targets
// (duyurular), the animated top banner and the bottom banner (bannerlar), the ticker
// text (ayarlar 'kayanyazi').

#include "demoworld.h"

// announcements: at least this many announcement screens (the demo's own, then numbered
// copies of them); bottomBannerBytes: the bottom banner drawn wide enough to be about this
// size (0: the demo's own).
void makeNotices(const DemoContext &ctx, int announcements = 0, int bottomBannerBytes = 0);
