#pragma once

// "Excel Kaydet" of every list: the grid as the user sees it (visible columns in their
// order with their captions, the filtered and sorted rows) saved as a legacy Excel workbook.

#include "xlsworkbook.h"

class ListGrid;
class QWidget;

// Asks for a file name and writes the grid there as ".xls", replacing a file of that name.
// Cancelling does nothing; a file that cannot be written throws (the command's report).
void ExcelKaydet(QWidget *parent, const ListGrid &grid);

// The chosen name with its extension replaced by ".xls". Only a point after the last
// folder or drive separator starts an extension.
QString XlsDosyaAdi(const QString &secilen);

// The sheet of what grid shows: numbers stay numbers (amounts with two decimals), dates dates.
xls::Sheet GridSayfasi(const ListGrid &grid);
