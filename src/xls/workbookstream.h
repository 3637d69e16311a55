#pragma once
// The BIFF8 "Workbook" stream for one sheet: the workbook globals (fonts, number formats,
// cell formats, the sheet's entry, the shared strings) followed by the worksheet itself.

#include "celltable.h"

#include <QByteArray>

namespace xls {

QByteArray workbookStream(const CellTable &table);

} // namespace xls
