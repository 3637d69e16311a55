#pragma once
// A sheet turned into what BIFF8 stores: typed cells with their row, column and cell format,
// and the text of all text cells gathered into the shared string table.

#include "xlsworkbook.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace xls {

// Cell formats (XF indexes) the workbook globals define; 0 to 14 are the style formats.
enum CellFormat : quint16 {
    GeneralFormat = 15,
    HeadingFormat = 16,
    DateFormat = 17,
    DateTimeFormat = 18,
    AmountFormat = 19,
};

struct Cell
{
    enum Kind : quint8 { Number, Text, Boolean };
    quint16 row;
    quint8 column;
    Kind kind;
    CellFormat format;
    double number;     // Number: the value; Boolean: 0 or 1
    quint32 textIndex; // Text: index into the shared strings
};

struct CellTable
{
    QString sheetName;
    QList<Cell> cells; // row by row, left to right
    QStringList strings;
    quint32 textCells = 0;
    quint32 firstRow = 0, rowEnd = 0;       // used rows: [firstRow, rowEnd)
    quint16 firstColumn = 0, columnEnd = 0; // used columns: [firstColumn, columnEnd)
};

// Why a sheet does not fit into the format, in Turkish, without a full stop at the end.
struct LimitError
{
    QString reason;
};

constexpr qsizetype MaxDataRows = 65535; // 65,536 rows with the heading
constexpr qsizetype MaxColumns = 256;
constexpr qsizetype MaxCellText = 32767;

// Throws LimitError.
CellTable cellTable(const Sheet &sheet);

QString sheetTabName(const QString &name);

// Days since 1899-12-30, Excel's day numbers in the 1900 date system from 1900-03-01 on.
double serialDay(const QDate &date);
double serialDateTime(const QDateTime &dateTime);

} // namespace xls
