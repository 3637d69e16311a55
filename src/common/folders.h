#pragma once

#include <QString>

// The per-user settings folder: roaming application data followed by "trelvanoto",
// created when missing; the base is empty when it cannot be determined.
QString AyarKlasoru();
// The per-user local application-data folder (where a downloaded setup program goes).
QString YerelVeriKlasoru();
// The user's documents folder; empty when it cannot be determined.
QString BelgelerKlasoru();
