// "Excel Kaydet" on a list grid: the file name rule, and the sheet read back with libfreexl
// holding what the grid shows (visible columns in their order, filtered and sorted rows,
// numbers as numbers, dates as dates, Turkish text intact). A file that cannot be written
// goes to the command's error report and nothing else changes.

#include "async.h"
#include "datatable.h"
#include "daycount.h"
#include "excelkaydet.h"
#include "listgrid.h"
#include "scriptedplatform.h"

#include <freexl.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Four rows with five columns. Row 3 has a null date, and FIYAT (index 2) is the only column given
// a display format, grouped with two decimals.
DataTable satirlar()
{
    DataTable t({{QStringLiteral("STOKNO"), FieldType::Integer, 0},
                 {QStringLiteral("STOKADI"), FieldType::String, 60},
                 {QStringLiteral("FIYAT"), FieldType::Float, 0},
                 {QStringLiteral("TARIH"), FieldType::Date, 0},
                 {QStringLiteral("GIZLI"), FieldType::String, 10}});
    // Dates are stored as day counts, so the export must turn them back into dates.
    const double gun = toDayCount(QDate(2026, 3, 14));
    t.appendRow({1, QStringLiteral("FREN BALATASI"), 120.5, gun, QStringLiteral("x")});
    t.appendRow({2, QStringLiteral("ŞANZIMAN YAĞI"), 300.25, gun + 1, QStringLiteral("x")});
    t.appendRow({3, QStringLiteral("YAĞ FİLTRESİ"), 45.0, QVariant(), QStringLiteral("x")});
    t.appendRow({4, QStringLiteral("İLERİ VİTES DİŞLİSİ"), 1000.0, gun, QStringLiteral("x")});
    t.setDisplayFormat(2, QStringLiteral("#,###,##0.00"));
    return t;
}

// The grid is bound to its own table member. The table is declared first, so it is built before
// the grid and outlives it.
struct Izgara
{
    DataTable table = satirlar();
    ListGrid grid;
    Izgara()
    {
        // The third field is visibility: GIZLI is listed but not shown, so it must not reach the
        // sheet.
        grid.setColumns({
            {QStringLiteral("STOKNO"), QStringLiteral("No"), true},
            {QStringLiteral("STOKADI"), QStringLiteral("Stok Açıklama"), true},
            {QStringLiteral("FIYAT"), QStringLiteral("Birim Fiyat"), true},
            {QStringLiteral("TARIH"), QStringLiteral("Tarih"), true},
            {QStringLiteral("GIZLI"), QStringLiteral("Gizli"), false},
        });
        grid.setTable(&table);
        grid.resize(900, 400);
    }
};

// The sheet's cells: numbers as double, texts as QString, dates as QDate, empty as null.
QList<QVariantList> oku(const QString &path)
{
    QList<QVariantList> out;
    const void *h = nullptr;
    // A file FreeXL cannot open yields no rows, which fails any comparison with an expected sheet.
    if (freexl_open(QFile::encodeName(path).constData(), &h) != FREEXL_OK)
        return out;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(h, 0) == FREEXL_OK &&
        freexl_worksheet_dimensions(h, &rows, &columns) == FREEXL_OK) {
        // Cells are read row by row. Integers become double, so 4 and 4.0 compare equal.
        for (unsigned int r = 0; r < rows; ++r) {
            QVariantList row;
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                freexl_get_cell_value(h, r, c, &v);
                switch (v.type) {
                case FREEXL_CELL_INT:
                    row << double(v.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    row << v.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    row << QString::fromUtf8(v.value.text_value);
                    break;
                case FREEXL_CELL_DATE:
                    // FreeXL gives dates as ISO text, which is parsed back to QDate.
                    row << QDate::fromString(QString::fromUtf8(v.value.text_value), Qt::ISODate);
                    break;
                default:
                    row << QVariant();
                }
            }
            out << row;
        }
    }
    // The handle is closed even when no sheet could be selected.
    freexl_close(h);
    return out;
}

} // namespace

class tst_GridExport : public QObject
{
    Q_OBJECT

private slots:
    // Any extension of the last name part becomes .xls, while points in folder names, after a
    // backslash or after a drive stay. For example, "sepet." becomes "sepet.xls" with no doubled
    // point.
    void fileNameRule_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "/tmp/a/sepet"
                                      << "/tmp/a/sepet.xls";
        QTest::newRow(".xlsx") << "/tmp/a/sepet.xlsx"
                               << "/tmp/a/sepet.xls";
        QTest::newRow(".xls") << "/tmp/a/sepet.xls"
                              << "/tmp/a/sepet.xls";
        QTest::newRow("another") << "/tmp/a/sepet.csv"
                                 << "/tmp/a/sepet.xls";
        QTest::newRow("two points") << "/tmp/a/sepet.2026.xlsx"
                                    << "/tmp/a/sepet.2026.xls";
        QTest::newRow("point in a folder") << "/tmp/v1.2/sepet"
                                           << "/tmp/v1.2/sepet.xls";
        QTest::newRow("backslash") << "C:\\v1.2\\sepet"
                                   << "C:\\v1.2\\sepet.xls";
        QTest::newRow("drive") << "C:sepet"
                               << "C:sepet.xls";
        QTest::newRow("ends in a point") << "/tmp/a/sepet."
                                         << "/tmp/a/sepet.xls";
    }

    void fileNameRule()
    {
        QFETCH(QString, chosen);
        // QTEST compares the result with the row's "written" column.
        QTEST(XlsDosyaAdi(chosen), "written");
    }

    // Sorted by price, one row filtered out, a column moved and one hidden: the sheet is what
    // the grid shows. An existing file of the resulting name is replaced without asking.
    void sheetIsWhatTheGridShows()
    {
        ScriptedPlatform platform;
        Izgara iz;
        // Sorted by price descending and filtered to numbers 1, 2 and 4, so row 3 is left out.
        iz.grid.sortBy(QStringLiteral("FIYAT"), Qt::DescendingOrder);
        iz.grid.setFilter(QStringLiteral("STOKNO"), {"1", "2", "4"});
        QHeaderView *h = iz.grid.view()->horizontalHeader();
        // moveSection takes visual indexes, so FIYAT's logical index is first mapped to its visual
        // place.
        h->moveSection(h->visualIndex(iz.table.indexOf(u"FIYAT")), 0);

        QTemporaryDir dir;
        const QString dosya = dir.filePath(QStringLiteral("v1.2 liste.xls"));
        // A file that is not a workbook already sits at the .xls name and must be replaced
        // silently.
        QFile eski(dosya);
        QVERIFY(eski.open(QIODevice::WriteOnly));
        eski.write("not a workbook");
        eski.close();

        // The user picks an .xlsx name; the file written is the .xls one, and no .xlsx appears.
        platform.saveFileAnswers << dir.filePath(QStringLiteral("v1.2 liste.xlsx"));
        Komut([&] { ExcelKaydet(nullptr, iz.grid); });
        QVERIFY(platform.messages.isEmpty());
        QCOMPARE(platform.saveFileFilters, QStringList{QStringLiteral("Excel (*.xls*)")});
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("v1.2 liste.xlsx"))));

        const QList<QVariantList> sayfa = oku(dosya);
        const QDate gun(2026, 3, 14);
        // The headers are the shown titles in visual order, without Gizli; the numbers 4, 2 and 1
        // read back as doubles.
        const QList<QVariantList> beklenen{
            {"Birim Fiyat", "No", "Stok Açıklama", "Tarih"},
            {1000.0, 4.0, "İLERİ VİTES DİŞLİSİ", gun},
            {300.25, 2.0, "ŞANZIMAN YAĞI", gun.addDays(1)},
            {120.5, 1.0, "FREN BALATASI", gun},
        };
        QCOMPARE(sayfa, beklenen);
        // The price is an amount, shown with two decimals; the number and the date are not.
        QCOMPARE(GridSayfasi(iz.grid).amountColumns, (QList<bool>{true, false, false, false}));
    }

    void emptyAndNullCells()
    {
        ScriptedPlatform platform;
        Izgara iz;
        // Only row 3 remains; its null date becomes an empty cell, read back as a null QVariant.
        iz.grid.setFilter(QStringLiteral("STOKNO"), {"3"});
        QTemporaryDir dir;
        // A name without extension gets .xls added.
        platform.saveFileAnswers << dir.filePath(QStringLiteral("bos"));
        Komut([&] { ExcelKaydet(nullptr, iz.grid); });
        const QList<QVariantList> sayfa = oku(dir.filePath(QStringLiteral("bos.xls")));
        // One header row plus the single filtered row.
        QCOMPARE(sayfa.size(), 2);
        QCOMPARE(sayfa[1], (QVariantList{3.0, "YAĞ FİLTRESİ", 45.0, QVariant()}));
    }

    // Cancelling writes nothing; a folder that does not exist is reported by the command's
    // error report and leaves nothing behind.
    void cancelAndUnwritable()
    {
        ScriptedPlatform platform;
        Izgara iz;
        QTemporaryDir dir;
        // An empty answer is a cancelled dialog: no message and no file.
        platform.saveFileAnswers << QString();
        Komut([&] { ExcelKaydet(nullptr, iz.grid); });
        QVERIFY(platform.messages.isEmpty());
        QVERIFY(QDir(dir.path()).isEmpty());

        // The yok folder is never created, so writing there must fail.
        const QString yok = dir.filePath(QStringLiteral("yok/liste.xls"));
        platform.saveFileAnswers << yok;
        Komut([&] { ExcelKaydet(nullptr, iz.grid); });
        QCOMPARE(platform.messages.size(), 1);
        // The error report names the full chosen path.
        QVERIFY2(platform.messages[0].text.contains(yok), qPrintable(platform.messages[0].text));
        QVERIFY(QDir(dir.path()).isEmpty());
        // The grid still shows all four rows after the failed export.
        QCOMPARE(iz.grid.visibleRowCount(), 4);
    }
};

QTEST_MAIN(tst_GridExport)
#include "tst_gridexport.moc"
