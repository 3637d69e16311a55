/*
 * Turns what a ListGrid shows into an xls::Sheet and writes it out. GridSayfasi follows the
 * header's visual order to pick the visible columns and the grid's visible rows, converting each
 * cell by its field type through hucre. ExcelKaydet asks for a file name, forces the ".xls"
 * extension with XlsDosyaAdi and writes the sheet.
 */
#include "excelkaydet.h"

#include "daycount.h"
#include "listgrid.h"
#include "platform.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace {

// A null cell becomes an empty QVariant. Date fields are converted from day counts, Time keeps its
// shown text, and Blob gives nothing.
QVariant hucre(const DataTable &t, int row, int column)
{
    if (t.isNull(row, column))
        return {};
    switch (t.columnDef(column).type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
        return t.toInt(row, column);
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd:
        return t.toDouble(row, column);
    case FieldType::Boolean:
        return t.toBool(row, column);
    case FieldType::Date:
        return fromDayCount(t.toDouble(row, column)).date();
    case FieldType::DateTime:
        return fromDayCount(t.toDouble(row, column));
    case FieldType::Time:
        return t.displayText(row, column);
    case FieldType::String:
    case FieldType::Memo:
        return t.toString(row, column);
    case FieldType::Blob:
        break;
    }
    return {};
}

} // namespace

QString XlsDosyaAdi(const QString &secilen)
{
    // "/" separates folders here as "\" and ":" do where the rule comes from.
    qsizetype son = -1;
    // The last of the four characters wins. For example, "C:\a.b\rapor" finds '\' at 6 after '.'
    // at 4, so nothing is cut and the result is "C:\a.b\rapor.xls"; "rapor.xlsx" becomes
    // "rapor.xls".
    for (QChar c : {QChar(u'.'), QChar(u'\\'), QChar(u':'), QChar(u'/')})
        son = std::max(son, secilen.lastIndexOf(c));
    QString ad = secilen;
    if (son >= 0 && ad.at(son) == u'.')
        ad.truncate(son);
    return ad + QStringLiteral(".xls");
}

xls::Sheet GridSayfasi(const ListGrid &grid)
{
    xls::Sheet sayfa;
    sayfa.name = QStringLiteral("Sayfa1");
    const DataTable *tablo = grid.table();
    // A grid without a table, or one that is detached, gives a named sheet with no columns and no
    // rows.
    if (!tablo || !grid.isAttached())
        return sayfa;

    const QHeaderView *baslik = grid.view()->horizontalHeader();
    const QAbstractItemModel *model = grid.proxy();
    QList<int> kolonlar; // table columns in the order shown
    for (int v = 0; v < baslik->count(); ++v) {
        // v is the position on screen and c the table column there, so moved columns keep the
        // order the user sees.
        const int c = baslik->logicalIndex(v);
        if (c < 0 || baslik->isSectionHidden(c))
            continue;
        kolonlar << c;
        sayfa.captions << model->headerData(c, Qt::Horizontal).toString();
        // The grid shows money with two decimals; so does the sheet.
        const FieldType tur = tablo->columnDef(c).type;
        sayfa.amountColumns << (tur == FieldType::Float || tur == FieldType::Currency ||
                                tur == FieldType::Bcd);
    }
    const int satirSayisi = grid.visibleRowCount();
    sayfa.rows.reserve(satirSayisi);
    for (int r = 0; r < satirSayisi; ++r) {
        // tableRow maps the r-th visible row, after filtering and sorting, back to its row in the
        // table.
        const int satir = grid.tableRow(r);
        QVariantList degerler;
        degerler.reserve(kolonlar.size());
        for (int c : std::as_const(kolonlar))
            degerler << hucre(*tablo, satir, c);
        sayfa.rows << std::move(degerler);
    }
    return sayfa;
}

void ExcelKaydet(QWidget *parent, const ListGrid &grid)
{
    const QString secilen = Platform::instance().saveFileName(
        parent, QStringLiteral("Excel Kaydet"), QString(), QStringLiteral("Excel (*.xls*)"));
    if (secilen.isEmpty())
        return;
    xls::writeWorkbook(XlsDosyaAdi(secilen), GridSayfasi(grid));
}
