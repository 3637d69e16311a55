/*
 * Makes a cell painter that draws the DURUM icon centred in the cell. The icon is at most 24
 * pixels and 4 smaller than the cell's shorter side.
 */
#include "durumhucresi.h"

#include "durumikonlari.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

ListGrid::CellPainter DurumHucresi(const QString &field)
{
    return [field](QPainter *painter, const QStyleOptionViewItem &option, const DataTable &table,
                   int row) {
        // The column is looked up by name at each paint; a table without it paints nothing.
        const int column = table.indexOf(field);
        if (column < 0)
            return;
        const QIcon icon =
            table.isNull(row, column) ? BosDurumIkonu() : DurumIkonu(int(table.toInt(row, column)));
        if (icon.isNull())
            return;
        // For example, a 100x20 cell gives 16, and a cell under 4 pixels gives 0 rather than a
        // negative size.
        const int side = qMax(0, qMin(24, qMin(option.rect.width(), option.rect.height()) - 4));
        icon.paint(painter, QStyle::alignedRect(option.direction, Qt::AlignCenter,
                                                QSize(side, side), option.rect));
    };
}
