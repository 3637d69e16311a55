/*
 * Reads sheet 0 of the workbook with freexl; okundu is set only once the sheet is selected and its
 * size read, so a file that opens but fails there returns okundu false with zero size and no
 * headings.
 */
#pragma once

// What a saved workbook holds, read back with libfreexl: its first sheet's size and the
// texts of its heading row.

#include <freexl.h>

#include <QFile>
#include <QStringList>

struct XlsOzeti
{
    bool okundu = false;
    unsigned int satirlar = 0;
    unsigned short sutunlar = 0;
    QStringList basliklar;
};

inline XlsOzeti XlsOku(const QString &path)
{
    XlsOzeti o;
    const QByteArray yol = QFile::encodeName(path);
    const void *xls = nullptr;
    if (freexl_open(yol.constData(), &xls) != FREEXL_OK)
        return o;
    if (freexl_select_active_worksheet(xls, 0) == FREEXL_OK &&
        freexl_worksheet_dimensions(xls, &o.satirlar, &o.sutunlar) == FREEXL_OK) {
        o.okundu = true;
        for (unsigned short c = 0; c < o.sutunlar; ++c) {
            FreeXL_CellValue cell;
            const bool metin = freexl_get_cell_value(xls, 0, c, &cell) == FREEXL_OK &&
                               (cell.type == FREEXL_CELL_TEXT || cell.type == FREEXL_CELL_SST_TEXT);
            // A heading cell that is empty, numeric or unreadable still adds an empty string, so
            // basliklar holds one entry per column.
            o.basliklar << (metin ? QString::fromUtf8(cell.value.text_value) : QString());
        }
    }
    freexl_close(xls);
    return o;
}
