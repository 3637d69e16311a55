#pragma once

// What the distributor publishes: announcements and opening ads with pictures and targets
// (duyurular), the animated top banner and the bottom banner (bannerlar), the ticker
// text (ayarlar 'kayanyazi').

#include "demoworld.h"

void makeNotices(const DemoContext &ctx);
