// The list grid on a small table: declared columns, chooser, filters, incremental search,
// footer summaries, width rules, detach/attach and drawn cells.

#include "carikolonlari.h"
#include "datatable.h"
#include "gridfilterpopup.h"
#include "gridfooter.h"
#include "duzendeposu.h"
#include "gridheader.h"
#include "listgrid.h"
#include "sepetkolonlari.h"
#include "siparissatirkolonlari.h"
#include "stokkolonlari.h"
#include "vitrinkolonlari.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QAbstractItemModelTester>
#include <QTest>

namespace {

// Exercises ListGrid over a five-row stock table built by stockTable and shown through the column
// list from stockColumns. Fixture pairs the two, so each test starts from the same grid, 1182
// pixels wide, whose visible rows map back to table rows through tableRow. Tests change the grid
// through its public calls, simulated mouse and key events, and menu or popup actions. They then
// read back visible rows, header sections, footer texts and grabbed pixels. The Turkish locale set
// once in initTestCase drives both number formatting, such as 1.120,50, and the letter folding
// that the incremental search and the group order rely on.
DataTable stockTable()
{
    // Six fields, of which GIZLI is never passed to the grid. Their positions here (STOKADI 1,
    // FIYAT 3) are the logical section numbers the tests reach through indexOf and toString.
    DataTable t({{QStringLiteral("STOKNO"), FieldType::Integer, 0},
                 {QStringLiteral("STOKADI"), FieldType::String, 60},
                 {QStringLiteral("MARKA"), FieldType::String, 20},
                 {QStringLiteral("FIYAT"), FieldType::Float, 0},
                 {QStringLiteral("DURUM"), FieldType::Integer, 0},
                 {QStringLiteral("GIZLI"), FieldType::String, 10}});
    // The prices 120.5, 300.25, 45, 1000 and 2500.75 sum to 3966.5, the unfiltered FIYAT footer,
    // and the two rows of the first brand sum to 1120.5. DURUM takes 0, 1 and 2, so the icon and
    // filter tests have rows on each side.
    t.appendRow({1, QStringLiteral("FREN BALATASI"), QStringLiteral("BOSCH"), 120.5, 1,
                 QStringLiteral("x")});
    t.appendRow({2, QStringLiteral("ŞANZIMAN YAĞI"), QStringLiteral("CASTROL"), 300.25, 0,
                 QStringLiteral("x")});
    t.appendRow(
        {3, QStringLiteral("YAĞ FİLTRESİ"), QStringLiteral("MANN"), 45.0, 1, QStringLiteral("x")});
    t.appendRow({4, QStringLiteral("İLERİ VİTES DİŞLİSİ"), QStringLiteral("BOSCH"), 1000.0, 2,
                 QStringLiteral("x")});
    t.appendRow({5, QStringLiteral("ŞARJ DİNAMOSU"), QStringLiteral("VALEO"), 2500.75, 0,
                 QStringLiteral("x")});
    // Column 3 is FIYAT; under the Turkish locale this pattern renders 1120.5 as 1.120,50, the
    // form every footer comparison expects.
    t.setDisplayFormat(3, QStringLiteral("#,###,##0.00"));
    return t;
}

// Declared order is also the starting visual order. Going by the checks below, the first flag says
// whether the column starts shown (MARKA does not) and the second whether the chooser offers it
// (MARKA and FIYAT). The number is the width weight, giving the shown weights 1 + 4 + 2 + 1 that
// widthRules uses. DURUM is drawn as an icon.
QList<GridColumn> stockColumns()
{
    return {
        {QStringLiteral("STOKNO"), QStringLiteral("No"), true, false, 1,
         Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("STOKADI"), QStringLiteral("Stok Adı"), true, false, 4},
        {QStringLiteral("MARKA"), QStringLiteral("Marka"), false, true, 2},
        {QStringLiteral("FIYAT"), QStringLiteral("Fiyat"), true, true, 2,
         Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("DURUM"), QStringLiteral("Durum"), true, false, 1, Qt::AlignCenter,
         GridCellKind::Icon},
    };
}

// The table is declared before the grid, so the grid is destroyed first and its pointer to the
// table stays valid for the grid's whole life.
struct Fixture
{
    DataTable table = stockTable();
    ListGrid grid;
    Fixture()
    {
        grid.setColumns(stockColumns());
        grid.setTable(&table);
        // 1182 less 30 is 1152, which divides by the weight sum 8 into exactly 144 pixels per
        // unit.
        grid.resize(1182, 400);
    }
    QStringList visibleNames() const
    {
        QStringList names;
        // Maps each visible row through tableRow and reads column 1, so names come out in the
        // grid's sorted and filtered order.
        for (int r = 0; r < grid.visibleRowCount(); ++r)
            names << table.toString(grid.tableRow(r), 1);
        return names;
    }
};

// QTest::keyClicks takes Latin-1 only; a Turkish keyboard sends its letters as text.
void typeText(QWidget *w, const QString &text)
{
    // Each character is sent as a lone key press with no key code, only the character as its text,
    // so the receiver must search on the event text.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

} // namespace

class TestListGrid : public QObject
{
    Q_OBJECT
private slots:
    // Set before any grid exists, so every fixture formats numbers and folds letters by Turkish
    // rules.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void declaredColumnsOnly()
    {
        Fixture f;
        const QHeaderView *h = f.grid.view()->horizontalHeader();
        QVERIFY(f.grid.isColumnShown(QStringLiteral("STOKADI")));
        QVERIFY(!f.grid.isColumnShown(QStringLiteral("MARKA"))); // declared hidden
        QVERIFY(!f.grid.isColumnShown(QStringLiteral("GIZLI"))); // never declared
        QCOMPARE(f.grid.view()->model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("Stok Adı"));
        // Declared order is the visual order.
        QCOMPARE(h->visualIndex(f.table.indexOf(u"STOKNO")), 0);
        QCOMPARE(h->visualIndex(f.table.indexOf(u"DURUM")), 4);
        // Undeclared fields cannot be shown, not even by name.
        f.grid.setColumnShown(QStringLiteral("GIZLI"), true);
        // Asking by name to show an undeclared field is ignored rather than adding a column.
        QVERIFY(!f.grid.isColumnShown(QStringLiteral("GIZLI")));
    }

    void chooserOffersOnlySelectableColumns()
    {
        Fixture f;
        // Only columns flagged as offered are listed, in declared order. Separators are skipped
        // when collecting the menu captions, leaving the reset entry last.
        QCOMPARE(f.grid.chooserFields(),
                 (QStringList{QStringLiteral("MARKA"), QStringLiteral("FIYAT")}));
        QMenu *menu = f.grid.showColumnChooser(QPoint(10, 10));
        QStringList captions;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                captions << a->text();
        QCOMPARE(captions, (QStringList{QStringLiteral("Marka"), QStringLiteral("Fiyat"),
                                        QStringLiteral("Varsayılan Düzen")}));
        // MARKA starts hidden, so its entry is unchecked, and triggering it turns the column on.
        QVERIFY(!menu->actions().at(0)->isChecked());
        menu->actions().at(0)->trigger(); // shows "Marka"
        QVERIFY(f.grid.isColumnShown(QStringLiteral("MARKA")));
        menu->close();
    }

    // What the user arranges with the mouse and the chooser comes back with the grid after a
    // restart (a new store over the same file); "Varsayılan Düzen" gives the declared layout
    // back; a saved layout for columns that are gone, or garbage, leaves that grid as declared
    // and the other grids as arranged.
    void layoutSurvivesARestart()
    {
        // Each run gets its own temporary file, so no layout saved by another run is read.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("duzen.ini"));
        // Both stores below are built from this path and this same user function, so the second
        // one sees what the first one saved.
        const auto kullanici = [] { return QStringLiteral("7"); };
        // Collects the names of the shown columns in visual order, skipping hidden sections, so
        // one list captures both order and visibility.
        const auto sira = [](const Fixture &f) {
            QStringList out;
            const QHeaderView *h = f.grid.view()->horizontalHeader();
            for (int v = 0; v < h->count(); ++v)
                if (!h->isSectionHidden(h->logicalIndex(v)))
                    out << f.table.columnDef(h->logicalIndex(v)).name;
            return out;
        };
        QStringList duzenlenmis;
        int genislik = 0;
        {
            // The first store lives only in this block; its end stands for the program ending.
            // makeCurrent is called before any grid is created.
            DuzenDeposu depo(path, kullanici);
            depo.makeCurrent();
            Fixture f;
            // Naming the layout ties this grid to a saved entry; the fixtures named bos get no
            // name and keep the declared layout.
            f.grid.setLayoutName(QStringLiteral("deneme"));
            f.grid.applyWeightWidths();
            f.grid.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
            QHeaderView *h = f.grid.view()->horizontalHeader();
            QWidget *vp = h->viewport();
            const QStringList ilk = sira(f);
            // The last shown column dragged to the front.
            const int son = f.table.indexOf(ilk.last());
            // Grabs the section 6 pixels inside its left edge, away from the resize handle at the
            // border.
            const QPoint tut(h->sectionViewportPosition(son) + 6, h->height() / 2);
            QTest::mousePress(vp, Qt::LeftButton, {}, tut);
            // Moving in 20-pixel steps before the release lets the header see a drag in progress
            // instead of a single jump.
            for (int x = tut.x(); x > 2; x -= 20)
                QTest::mouseMove(vp, QPoint(x, tut.y()));
            QTest::mouseMove(vp, QPoint(2, tut.y()));
            QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(2, tut.y()));
            QCOMPARE(sira(f).first(), ilk.last());
            // The first column's right edge dragged 60 pixels further.
            const int bas = h->logicalIndex(0);
            // kenar is the right edge of the first visual section in viewport coordinates.
            // Pressing one pixel past it lands on the resize handle, and the two moves add 60
            // pixels.
            const int kenar = h->sectionViewportPosition(bas) + h->sectionSize(bas);
            genislik = h->sectionSize(bas) + 60;
            QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(kenar + 1, tut.y()));
            QTest::mouseMove(vp, QPoint(kenar + 31, tut.y()));
            QTest::mouseMove(vp, QPoint(kenar + 61, tut.y()));
            QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(kenar + 61, tut.y()));
            QCOMPARE(h->sectionSize(bas), genislik);
            // "Marka" shown in the chooser.
            QMenu *menu = f.grid.showColumnChooser(QPoint(10, 10));
            // Action 0 is the MARKA entry, as in chooserOffersOnlySelectableColumns.
            menu->actions().at(0)->trigger();
            menu->close();
            QVERIFY(f.grid.isColumnShown(QStringLiteral("MARKA")));
            duzenlenmis = sira(f);
            // A window resize applies the width rule again; the user's width stays.
            f.grid.resize(1300, 400);
            f.grid.applyWeightWidths();
            QCOMPARE(h->sectionSize(bas), genislik);
        } // the program ends

        // A new store over the same file; it outlives everything below, including the loop over
        // broken layouts.
        DuzenDeposu depo(path, kullanici);
        depo.makeCurrent();
        {
            Fixture f;
            f.grid.setLayoutName(QStringLiteral("deneme"));
            f.grid.applyWeightWidths();
            // Order, visibility and the dragged width all come back from the file.
            QCOMPARE(sira(f), duzenlenmis);
            const QHeaderView *h = f.grid.view()->horizontalHeader();
            QCOMPARE(h->sectionSize(h->logicalIndex(0)), genislik);

            // "Varsayılan Düzen": declared order, no "Marka", the rule's widths.
            Fixture bos;
            QMenu *menu = f.grid.showColumnChooser(QPoint(10, 10));
            // The reset entry is found by its object name, not by its position in the menu.
            menu->findChild<QAction *>(QStringLiteral("varsayilanDuzen"))->trigger();
            menu->close();
            bos.grid.applyWeightWidths();
            QCOMPARE(sira(f), sira(bos));
            QVERIFY(!f.grid.isColumnShown(QStringLiteral("MARKA")));
        }
        {
            Fixture f; // and after another restart it is still the declared layout
            f.grid.setLayoutName(QStringLiteral("deneme"));
            Fixture bos;
            QCOMPARE(sira(f), sira(bos));
        }

        // Layouts that do not fit: only that grid falls back.
        const QString iyi = QStringLiteral(
            R"({"surum":1,"kolonlar":[{"alan":"FIYAT"},{"alan":"STOKADI","genislik":300}]})");
        // Each entry is broken in one way: a field the table lacks, the same field twice in
        // different case, a negative width, a visibility given as text, an unknown version, text
        // that is not JSON, and an empty value.
        const QStringList bozuklar{
            QStringLiteral(R"({"surum":1,"kolonlar":[{"alan":"ARTIK_YOK"}]})"),
            QStringLiteral(R"({"surum":1,"kolonlar":[{"alan":"FIYAT"},{"alan":"fiyat"}]})"),
            QStringLiteral(R"({"surum":1,"kolonlar":[{"alan":"FIYAT","genislik":-5}]})"),
            QStringLiteral(R"({"surum":1,"kolonlar":[{"alan":"FIYAT","gorunur":"evet"}]})"),
            QStringLiteral(R"({"surum":9,"kolonlar":[]})"),
            QStringLiteral("\x01\xff garbage [[["),
            QString(),
        };
        for (const QString &bozuk : bozuklar) {
            // Both keys are rewritten each round, so every broken value is tested beside the same
            // good one in one store.
            depo.setValue(QStringLiteral("tablolar/bozuk"), bozuk);
            depo.setValue(QStringLiteral("tablolar/iyi"), iyi);
            Fixture bozukGrid, iyiGrid, bos;
            bozukGrid.grid.setLayoutName(QStringLiteral("bozuk"));
            iyiGrid.grid.setLayoutName(QStringLiteral("iyi"));
            QCOMPARE(sira(bozukGrid), sira(bos));
            // The good layout puts FIYAT and then STOKADI first and gives STOKADI the 300 pixels
            // it names; the columns after them are not checked.
            QCOMPARE(sira(iyiGrid).mid(0, 2),
                     (QStringList{QStringLiteral("FIYAT"), QStringLiteral("STOKADI")}));
            const QHeaderView *h = iyiGrid.grid.view()->horizontalHeader();
            QCOMPARE(h->sectionSize(iyiGrid.table.indexOf(u"STOKADI")), 300);
        }
    }

    // Every section shows its filter button, filled while its column is filtered; the
    // footer, shown while a filter is on, says how many rows it leaves of how many.
    void filtersCanBeSeen()
    {
        Fixture f;
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        auto *header = qobject_cast<GridHeader *>(f.grid.view()->horizontalHeader());
        const int name = f.table.indexOf(u"STOKADI");
        // Collects every distinct pixel colour inside the STOKADI filter button from a fresh grab
        // of the header, so each call sees the current state.
        const auto colours = [&] {
            const QImage image = header->viewport()->grab().toImage();
            const QRect button = header->filterButtonRect(name);
            QSet<QRgb> found;
            for (int y = button.top(); y <= button.bottom(); ++y)
                for (int x = button.left(); x <= button.right(); ++x)
                    found.insert(image.pixel(x, y));
            return found;
        };
        // While unfiltered, the button holds white and none of the amber fill (255, 200, 0).
        QVERIFY(colours().contains(qRgb(255, 255, 255)));
        QVERIFY(!colours().contains(qRgb(255, 200, 0)));
        QCOMPARE(f.grid.filterNote(), QString());
        QWidget *footer = f.grid.findChild<GridFooter *>();
        QVERIFY(footer && !footer->isVisible());

        // Two of the five names are kept, which gives the note 2 / 5.
        f.grid.setFilter(QStringLiteral("STOKADI"), {QStringLiteral("YAĞ FİLTRESİ"), QStringLiteral("ŞARJ DİNAMOSU")});
        QVERIFY(colours().contains(qRgb(255, 200, 0)));
        QCOMPARE(f.grid.filterNote(), QStringLiteral("Süzülen: 2 / 5 satır"));
        QVERIFY(footer->isVisible());
        f.grid.clearFilters();
        QCOMPARE(f.grid.filterNote(), QString());
        QVERIFY(!footer->isVisible());
    }

    void headerFilterThroughItsPopup()
    {
        Fixture f;
        // The summaries are set before filtering, so the test sees them recomputed.
        f.grid.setFooterSummary(QStringLiteral("STOKADI"), GridSummary::Count);
        f.grid.setFooterSummary(QStringLiteral("FIYAT"), GridSummary::Sum);
        QVERIFY(!f.grid.grab().isNull()); // the footer paints under its columns
        // The returned popup lists each distinct MARKA value once, in sorted order.
        GridFilterPopup *popup = f.grid.showFilter(QStringLiteral("MARKA"));
        QVERIFY(popup);
        QStringList offered;
        for (int i = 0; i < popup->list()->count(); ++i)
            offered << popup->list()->item(i)->text();
        QCOMPARE(offered, (QStringList{QStringLiteral("BOSCH"), QStringLiteral("CASTROL"),
                                       QStringLiteral("MANN"), QStringLiteral("VALEO")}));
        // Item 0 is the first brand; checking it and pressing tamam applies the filter and keeps
        // that brand's two rows.
        popup->list()->item(0)->setCheckState(Qt::Checked);
        popup->findChild<QPushButton *>(QStringLiteral("tamam"))->click();
        QCOMPARE(f.visibleNames(), (QStringList{QStringLiteral("FREN BALATASI"),
                                                QStringLiteral("İLERİ VİTES DİŞLİSİ")}));
        // Summaries follow the filter.
        QCOMPARE(f.grid.footerText(QStringLiteral("STOKADI")), QStringLiteral("2"));
        // Count 2, and the sum 120.5 + 1000 = 1120.5 written with Turkish separators.
        QCOMPARE(f.grid.footerText(QStringLiteral("FIYAT")), QStringLiteral("1.120,50"));

        // A second filter narrows further; "Temizle" removes only its own column's.
        f.grid.setFilter(QStringLiteral("DURUM"), {QStringLiteral("2")});
        QCOMPARE(f.grid.visibleRowCount(), 1);
        popup = f.grid.showFilter(QStringLiteral("DURUM"));
        // temizle on the DURUM popup clears only the DURUM filter, so the brand filter still
        // leaves 2 rows.
        popup->findChild<QPushButton *>(QStringLiteral("temizle"))->click();
        QCOMPARE(f.grid.visibleRowCount(), 2);
        f.grid.clearFilters();
        QCOMPARE(f.grid.visibleRowCount(), 5);
        // All five prices again: 3966.5.
        QCOMPARE(f.grid.footerText(QStringLiteral("FIYAT")), QStringLiteral("3.966,50"));
    }

    void incrementalSearchWhileTyping()
    {
        Fixture f;
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        QTableView *v = f.grid.view();
        v->setFocus();
        // The search starts on row 0 in the name column; the keys go to the view, not to the grid.
        f.grid.setCurrentRow(0);
        v->setCurrentIndex(v->model()->index(0, 1)); // the name column
        // Turkish letters fold with the Turkish upper case: "şa" finds "ŞANZIMAN", "şar" "ŞARJ".
        typeText(v, QStringLiteral("şa"));
        // Row 1 is ŞANZIMAN YAĞI, found only if ş folds to Ş.
        QCOMPARE(f.grid.currentRow(), 1);
        typeText(v, QStringLiteral("r"));
        // Adding r no longer matches ŞAN, so the search moves on to ŞARJ DİNAMOSU, table row 4.
        QCOMPARE(f.grid.currentRow(), 4);
        QCOMPARE(f.grid.currentField(), QStringLiteral("STOKADI"));
        // "ileri" with a dotted capital İ.
        QVERIFY(f.grid.incrementalSearch(QStringLiteral("ileri")));
        QCOMPARE(f.grid.currentRow(), 3);
        // A miss returns false and leaves the current row where it was.
        QVERIFY(!f.grid.incrementalSearch(QStringLiteral("yok böyle")));
        QCOMPARE(f.grid.currentRow(), 3);
    }

    // Rows in groups by a field: bands in the Turkish order of their texts, each group's
    // rows in the grid's order under it, a footer with the grid's summaries per group.
    void groupsOpenCloseAndSum()
    {
        Fixture f;
        // A sixth row whose brand starts with Ç, which Turkish order puts after C and before M; it
        // adds 10 to the total, making 3976.5.
        f.table.appendRow({6, QStringLiteral("ZİNCİR"), QStringLiteral("ÇELİK"), 10.0, 0,
                           QStringLiteral("x")});
        // refresh makes the grid pick up the appended row.
        f.grid.refresh();
        f.grid.setFooterSummary(QStringLiteral("STOKADI"), GridSummary::Count);
        f.grid.setFooterSummary(QStringLiteral("FIYAT"), GridSummary::Sum);
        f.grid.setGroupBy(QStringLiteral("MARKA"));
        QAbstractItemModel *m = f.grid.view()->model();
        // The tester checks the grouped model's consistency on every change made below.
        QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QStringList groups{QStringLiteral("BOSCH"), QStringLiteral("CASTROL"),
                                 QStringLiteral("ÇELİK"), QStringLiteral("MANN"), QStringLiteral("VALEO")};
        QCOMPARE(f.grid.groupCount(), groups.size());
        for (int g = 0; g < groups.size(); ++g) {
            QCOMPARE(f.grid.groupText(g), groups[g]);
            QVERIFY(!f.grid.isGroupExpanded(g));
        }
        QCOMPARE(m->rowCount(), 2 * groups.size()); // a band and a footer each
        // The band's accessible text gives the caption, the value, the row count and the closed or
        // open state.
        QCOMPARE(m->index(0, 1).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Marka: BOSCH (2 satır, kapalı)"));
        QCOMPARE(f.grid.groupFooterText(0, QStringLiteral("STOKADI")), QStringLiteral("2"));
        QCOMPARE(f.grid.groupFooterText(0, QStringLiteral("FIYAT")), QStringLiteral("1.120,50"));
        // Model row 1 is the first group's footer row, and its FIYAT cell carries the same group
        // sum.
        QCOMPARE(m->index(1, f.table.indexOf(u"FIYAT")).data().toString(), QStringLiteral("1.120,50"));
        // The grid's own footer keeps to all rows.
        QCOMPARE(f.grid.footerText(QStringLiteral("FIYAT")), QStringLiteral("3.976,50"));

        // A click on the band opens the group; its rows follow the grid's sort.
        f.grid.sortBy(QStringLiteral("FIYAT"), Qt::DescendingOrder);
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        QTableView *v = f.grid.view();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(m->index(0, 1)).center());
        QVERIFY(f.grid.isGroupExpanded(0));
        // Opening the first group inserts its two rows between its band and its footer.
        QCOMPARE(m->rowCount(), 2 * groups.size() + 2);
        // The spy exists before the click, so the signal from that click is recorded.
        QSignalSpy current(&f.grid, &ListGrid::currentRowChanged);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(m->index(1, 1)).center());
        QCOMPARE(f.grid.currentRow(), 3); // İLERİ VİTES DİŞLİSİ, 1000 before 120,50
        QCOMPARE(current.last().at(0).toInt(), 3);
        // The current row stays on its row through a sort and a filter that keeps it.
        f.grid.sortBy(QStringLiteral("FIYAT"), Qt::AscendingOrder);
        QCOMPARE(f.grid.currentRow(), 3);
        QCOMPARE(m->index(0, 1).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Marka: BOSCH (2 satır, açık)"));
        QVERIFY(!f.grid.grab().isNull());

        // From the keyboard on a band: Left closes, Right opens, Enter either way.
        v->setFocus();
        // Model row 0 is still the first group's band.
        v->setCurrentIndex(m->index(0, 1));
        QTest::keyClick(v, Qt::Key_Left);
        QVERIFY(!f.grid.isGroupExpanded(0));
        QTest::keyClick(v, Qt::Key_Right);
        QVERIFY(f.grid.isGroupExpanded(0));
        // Return toggles: the group was open after Right, so it closes.
        QTest::keyClick(v, Qt::Key_Return);
        QVERIFY(!f.grid.isGroupExpanded(0));

        // Going to a row of a closed group opens it; a reload keeps which were open.
        f.grid.setCurrentRow(4); // ŞARJ DİNAMOSU, VALEO
        // Group 4 is the last in the order BOSCH, CASTROL, ÇELİK, MANN, VALEO.
        QVERIFY(f.grid.isGroupExpanded(4));
        QCOMPARE(f.grid.currentRow(), 4);
        // Detach and attach reload the rows, and the group's open state is kept across the reload.
        f.grid.detach();
        f.grid.attach();
        QVERIFY(f.grid.isGroupExpanded(4));
        f.grid.setAllGroupsExpanded(false);
        QVERIFY(!f.grid.isGroupExpanded(4));
        QCOMPARE(m->rowCount(), 2 * groups.size());

        // A filter leaves the groups it leaves rows in.
        f.grid.setFilter(QStringLiteral("MARKA"), {QStringLiteral("BOSCH")});
        QCOMPARE(f.grid.groupCount(), 1);
        QCOMPARE(f.grid.groupFooterText(0, QStringLiteral("FIYAT")), QStringLiteral("1.120,50"));
        f.grid.clearFilters();
        QCOMPARE(f.grid.groupCount(), groups.size());
    }

    void sortingMapsRowsBackToTheTable()
    {
        Fixture f;
        // Descending FIYAT puts 2500.75 (table row 4) first and 45 (table row 2) last.
        f.grid.sortBy(QStringLiteral("FIYAT"), Qt::DescendingOrder);
        QCOMPARE(f.grid.tableRow(0), 4);
        QCOMPARE(f.grid.tableRow(4), 2);
        QSignalSpy dbl(&f.grid, &ListGrid::rowDoubleClicked);
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        QTableView *v = f.grid.view();
        const QRect cell = v->visualRect(v->model()->index(0, 1));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        // One signal per double-click; it carries the table row, not the visible row, and the
        // field under the pointer.
        QCOMPARE(dbl.size(), 1);
        QCOMPARE(dbl.at(0).at(0).toInt(), 4);
        QCOMPARE(dbl.at(0).at(1).toString(), QStringLiteral("STOKADI"));
    }

    void widthRules_data()
    {
        QTest::addColumn<int>("switchWidth");
        QTest::addColumn<bool>("weighted");
        // The two rows sit one pixel apart around 1152, the Fixture width 1182 less 30: at 1152
        // the grid fits to content and at 1153 it weighs.
        QTest::newRow("1152 fits to content") << 1152 << false;
        QTest::newRow("1153 weighs") << 1153 << true;
    }
    void widthRules()
    {
        QFETCH(int, switchWidth);
        QFETCH(bool, weighted);
        Fixture f;
        f.grid.applyWidthRule(switchWidth);
        const QHeaderView *h = f.grid.view()->horizontalHeader();
        // Visible weights 1 + 4 + 2 + 1 = 8; unit = trunc((1182 - 30) / 8) = 144.
        const int name = f.table.indexOf(u"STOKADI");
        if (weighted) {
            QCOMPARE(h->sectionSize(name), 4 * 144);
            QCOMPARE(h->sectionSize(f.table.indexOf(u"STOKNO")), 144);
        } else {
            // When fitted, the width must differ from the weighted 576 and equal what
            // resizeColumnToContents gives.
            const int fitted = h->sectionSize(name);
            QVERIFY(fitted != 4 * 144);
            f.grid.view()->resizeColumnToContents(name);
            QCOMPARE(h->sectionSize(name), fitted);
        }
        // Detach and attach keep the rule.
        f.grid.detach();
        QCOMPARE(f.grid.visibleRowCount(), 0);
        f.grid.attach();
        QCOMPARE(h->sectionSize(name) == 4 * 144, weighted);
    }

    // The program's own grids at their default layout, narrow (fitted) and wide (weighed):
    // every shown caption whole beside its filter button, every code whole; what does not
    // fit scrolls sideways.
    void captionsAndCodesAreNeverCut_data()
    {
        QTest::addColumn<QList<GridColumn>>("columns");
        QTest::addColumn<int>("width");
        // Each column list the program declares for its grids, crossed with three window widths.
        const QList<std::pair<const char *, QList<GridColumn>>> grids{
            {"basket", SepetKolonlari()},
            {"stock list", StokKolonlari(0)},
            {"new stocks", YeniStokKolonlari()},
            {"campaign stocks", KampanyaliStokKolonlari()},
            {"order lines", SiparisAyrintiKolonlari()},
            {"balances", BakiyeKolonlari()},
            {"customer board", CariKolonlari()},
        };
        for (const auto &[name, columns] : grids)
            for (const int width : {1024, 1400, 1920})
                QTest::addRow("%s at %d", name, width) << columns << width;
    }
    void captionsAndCodesAreNeverCut()
    {
        QFETCH(QList<GridColumn>, columns);
        QFETCH(int, width);
        // A text column per declared field; one long code among many short ones.
        QList<ColumnDef> defs;
        // Every field becomes a 40-character text column, so only the declared columns' own
        // settings shape the widths.
        for (const GridColumn &c : columns)
            defs.append({c.field, FieldType::String, 40});
        DataTable t(defs);
        // Code fields hold 12, except in row 300, which holds a 13-digit code far below a
        // 500-pixel-high viewport, so fitting must measure rows that are off screen. Other fields
        // hold x.
        for (int r = 0; r < 600; ++r) {
            QVariantList row;
            for (const ColumnDef &def : defs)
                row << (!isCodeField(def.name) ? QStringLiteral("x")
                        : r == 300             ? QStringLiteral("4046782066912")
                                               : QStringLiteral("12"));
            t.appendRow(row);
        }
        ListGrid grid;
        grid.setColumns(columns);
        grid.setTable(&t);
        grid.resize(width, 500);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The rule gets the window's own width after the window is shown.
        grid.applyWidthRule(width);
        const QHeaderView *h = grid.view()->horizontalHeader();
        const QFontMetrics captions(GridHeader::captionFont());
        const QFontMetrics cells(grid.view()->font());
        int total = 0;
        for (const GridColumn &c : columns) {
            const int section = t.indexOf(c.field);
            if (h->isSectionHidden(section))
                continue;
            total += h->sectionSize(section);
            const QString caption = h->model()->headerData(section, Qt::Horizontal).toString();
            // Each shown section must hold its caption, measured in the header font, plus twice
            // the filter button width.
            QVERIFY2(h->sectionSize(section) >= captions.horizontalAdvance(caption) + 2 * GridHeader::buttonWidth,
                     qPrintable(QStringLiteral("%1: %2 px").arg(caption).arg(h->sectionSize(section))));
            // A shown caption equal to the full caption means it was not cut short.
            QCOMPARE(static_cast<const GridHeader *>(h)->shownCaption(section), caption);
            // Columns flagged as codes must be wider than the long code measured in the cell font.
            if (c.code)
                QVERIFY2(h->sectionSize(section) > cells.horizontalAdvance(QStringLiteral("4046782066912")),
                         qPrintable(caption));
        }
        // Wider than the grid: a scroll bar, not squeezed columns.
        if (total > grid.view()->viewport()->width())
            QTRY_VERIFY_WITH_TIMEOUT(grid.view()->horizontalScrollBar()->maximum() > 0, 5000);
    }

    // A cell cut short shows its whole text as a tooltip; one that fits shows none. A
    // caption narrowed by hand is cut at its end.
    void cutTextsShowWhole()
    {
        Fixture f;
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        QTableView *v = f.grid.view();
        const int name = f.table.indexOf(u"STOKADI");
        // At 60 pixels, row 3's name, İLERİ VİTES DİŞLİSİ in the unsorted grid, cannot fit.
        v->horizontalHeader()->resizeSection(name, 60);
        const QRect cell = v->visualRect(v->model()->index(3, name));
        QHelpEvent cut(QEvent::ToolTip, cell.center(), v->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(v->viewport(), &cut);
        // The tooltip shows the cell's whole table text, read through tableRow.
        QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), f.table.toString(f.grid.tableRow(3), name), 5000);
        QToolTip::hideText();
        // At 400 pixels the same cell fits, so no tooltip may appear.
        v->horizontalHeader()->resizeSection(name, 400);
        QHelpEvent whole(QEvent::ToolTip, cell.center(), v->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(v->viewport(), &whole);
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 5000);

        auto *header = qobject_cast<GridHeader *>(v->horizontalHeader());
        QVERIFY(header);
        QCOMPARE(header->shownCaption(name), QStringLiteral("Stok Adı"));
        // At 70 pixels the caption keeps its start and ends in an ellipsis character.
        header->resizeSection(name, 70);
        const QString shown = header->shownCaption(name);
        QVERIFY2(shown.startsWith(QStringLiteral("St")) && shown.endsWith(QChar(0x2026)), qPrintable(shown));
    }

    // With every weight 0 the weight sum is 0, so there is no unit to divide by; the column must
    // still get a positive width.
    void zeroWeightsFitInsteadOfDividing()
    {
        DataTable t = stockTable();
        ListGrid grid;
        QList<GridColumn> cols = stockColumns();
        for (GridColumn &c : cols)
            c.weight = 0;
        grid.setColumns(cols);
        grid.setTable(&t);
        grid.resize(800, 300);
        grid.applyWeightWidths(30);
        QVERIFY(grid.view()->horizontalHeader()->sectionSize(t.indexOf(u"STOKADI")) > 0);
    }

    void detachedTableRefillsAndKeepsChoices()
    {
        Fixture f;
        // Choices made before the reload: MARKA shown and a descending sort by STOKNO.
        f.grid.setColumnShown(QStringLiteral("MARKA"), true);
        f.grid.sortBy(QStringLiteral("STOKNO"), Qt::DescendingOrder);
        // The table changes only while the grid is detached, between beginUpdate and endUpdate.
        f.grid.beginUpdate();
        f.grid.detach();
        f.table.clearRows();
        f.table.appendRow(
            {9, QStringLiteral("AMORTİSÖR"), QStringLiteral("SACHS"), 10.0, 3, QString()});
        f.table.appendRow({7, QStringLiteral("BUJİ"), QStringLiteral("NGK"), 20.0, 3, QString()});
        f.grid.attach();
        f.grid.endUpdate();
        // Descending STOKNO puts 9 before 7, so the sort survived the reload.
        QCOMPARE(f.visibleNames(),
                 (QStringList{QStringLiteral("AMORTİSÖR"), QStringLiteral("BUJİ")}));
        QVERIFY(f.grid.isColumnShown(QStringLiteral("MARKA")));
        QVERIFY(!f.grid.isColumnShown(QStringLiteral("GIZLI")));
    }

    // A value changed under the grid (a tick, an edit) keeps the focused cell, also when the
    // change moves its row in the sort order; a row that went away leaves no focus behind.
    void refreshKeepsTheFocusedCell()
    {
        Fixture f;
        f.grid.sortBy(QStringLiteral("FIYAT"), Qt::DescendingOrder);
        f.grid.setCurrentRow(2); // YAĞ FİLTRESİ, 45.00
        const QString alan = f.grid.currentField();
        QVERIFY(!alan.isEmpty());
        // Table row 2 goes from 45 to 5000, above 2500.75, so after refresh it sorts to the top.
        f.table.setValue(2, f.table.indexOf(u"FIYAT"), 5000.0);
        f.grid.refresh();
        // currentRow counts table rows, so it stays 2 even though the row's visible position
        // moved.
        QCOMPARE(f.grid.currentRow(), 2);
        QCOMPARE(f.grid.currentField(), alan);
        QCOMPARE(f.grid.tableRow(0), 2); // now the dearest

        // With no rows left there is nothing to focus, and currentRow reports -1.
        f.table.clearRows();
        f.grid.refresh();
        QCOMPARE(f.grid.currentRow(), -1);
    }

    void iconColumnPaintsTheIconOfItsValue()
    {
        Fixture f;
        QPixmap red(16, 16);
        red.fill(Qt::red);
        // Only value 1 gets an icon; a value with no entry draws nothing.
        f.grid.setIcons(QStringLiteral("DURUM"), {{1, QIcon(red)}});
        f.grid.applyWeightWidths(30);
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        QTableView *v = f.grid.view();
        const int durum = f.table.indexOf(u"DURUM");
        // Scans a grab of just this cell for any pixel that is exactly red.
        auto hasRed = [&](int row) {
            const QRect cell = v->visualRect(v->model()->index(row, durum));
            const QImage shot = v->viewport()->grab(cell).toImage();
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (shot.pixelColor(x, y) == QColor(Qt::red))
                        return true;
            return false;
        };
        QVERIFY(hasRed(0));  // DURUM 1
        QVERIFY(!hasRed(1)); // DURUM 0: no icon
        // The icon column shows no text of its own.
        QVERIFY(v->model()->index(0, durum).data().toString().isEmpty());
    }
};

QTEST_MAIN(TestListGrid)
#include "tst_listgrid.moc"
