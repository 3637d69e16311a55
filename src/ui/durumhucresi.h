#pragma once

// The stock-state cell of a list: the state's icon, and the empty state's own icon for a
// null DURUM (an icon column alone would show a null as code 0, "Yok").

#include "listgrid.h"

ListGrid::CellPainter DurumHucresi(const QString &field = QStringLiteral("DURUM"));
