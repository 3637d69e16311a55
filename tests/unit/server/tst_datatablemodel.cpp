/*
 * Tests DataTableModel, an item model over a DataTable that attach hands to it by pointer. Each
 * test builds the same two-row fixture from stockTable and attaches a model to it. It then checks
 * row and column counts, the display, value and edit roles, and headers. It also checks the reset
 * and dataChanged signals that attach, detach and setCell emit. The expected display strings rely
 * on the Turkish default locale that initTestCase sets once.
 */
#include "datatable.h"
#include "datatablemodel.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// The fixture has an integer, a string and a float column, with a grouped two-decimal format on
// the float column, and its second row has a null price so null handling can be tested.
DataTable stockTable()
{
    DataTable t({{QStringLiteral("STOKNO"), FieldType::Integer, 0},
                 {QStringLiteral("STOKADI"), FieldType::String, 40},
                 {QStringLiteral("FIYAT"), FieldType::Float, 0}});
    t.setDisplayFormat(2, QStringLiteral("#,###,##0.00"));
    t.appendRow({7, QStringLiteral("Debriyaj seti"), 1234567.5});
    t.appendRow({8, QStringLiteral("Şaft"), QVariant()});
    return t;
}
} // namespace

class tst_DataTableModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void detachedIsEmpty();
    void attachAndDetachReset();
    void data_data();
    void data();
    void dataOutsideTable();
    void headerData_data();
    void headerData();
    void setCellEmitsDataChanged();
    void setCellWhileDetached();
};

void tst_DataTableModel::initTestCase()
{
    // The Turkish locale writes '.' between thousands and ',' before decimals, so 1234567.5 under
    // "#,###,##0.00" shows as "1.234.567,50"; initTestCase runs once before every other test
    // function.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

void tst_DataTableModel::detachedIsEmpty()
{
    DataTableModel model;
    QVERIFY(!model.isAttached());
    QCOMPARE(model.table(), nullptr);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
    QCOMPARE(model.columnOf(u"STOKNO"), -1);
    QVERIFY(!model.data(model.index(0, 0)).isValid());
}

void tst_DataTableModel::attachAndDetachReset()
{
    DataTable table = stockTable();
    DataTableModel model;
    // Attach and detach each signal one full model reset, not row inserts or removals.
    QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    model.attach(&table);
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(reset.count(), 1);
    QVERIFY(model.isAttached());
    QCOMPARE(model.table(), &table);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 3);
    // The name lookup ignores case: "fiyat" finds column 2, "FIYAT".
    QCOMPARE(model.columnOf(u"fiyat"), 2);
    QCOMPARE(model.rowCount(model.index(0, 0)), 0); // a flat table: no children
    QCOMPARE(model.columnCount(model.index(0, 0)), 0);

    model.detach();
    QCOMPARE(reset.count(), 2);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);

    // A refilled table shows its new rows once attached again.
    table.appendRow({9, QStringLiteral("Rot başı"), 12.0});
    // The third row was appended to the table directly, not through the model, so the count is
    // checked only after the reset that attaching again emits.
    model.attach(&table);
    QCOMPARE(reset.count(), 3);
    QCOMPARE(model.rowCount(), 3);
}

void tst_DataTableModel::data_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("display");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("integer") << 0 << 0 << QVariant(QStringLiteral("7")) << QVariant(7);
    QTest::newRow("text") << 0 << 1 << QVariant(QStringLiteral("Debriyaj seti"))
                          << QVariant(QStringLiteral("Debriyaj seti"));
    QTest::newRow("formatted float") << 0 << 2 << QVariant(QStringLiteral("1.234.567,50"))
                                     << QVariant(1234567.5);
    QTest::newRow("Turkish text") << 1 << 1 << QVariant(QStringLiteral("Şaft"))
                                  << QVariant(QStringLiteral("Şaft"));
    QTest::newRow("null") << 1 << 2 << QVariant(QString()) << QVariant();
}

void tst_DataTableModel::data()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QVariant, display);
    QFETCH(QVariant, value);
    DataTable table = stockTable();
    DataTableModel model;
    model.attach(&table);
    const QModelIndex index = model.index(row, column);
    QVERIFY(index.isValid());
    QCOMPARE(model.data(index, Qt::DisplayRole).toString(), display.toString());
    const QVariant raw = model.data(index, DataTableModel::ValueRole);
    // Validity is checked on its own so the null row asserts an invalid value rather than merely
    // an equal one; equality is checked only when a valid value is expected.
    QCOMPARE(raw.isValid(), value.isValid());
    if (value.isValid())
        QCOMPARE(raw, value);
    // Editors get the raw value, not the formatted text, and a role the model does not serve gives
    // an invalid QVariant.
    QCOMPARE(model.data(index, Qt::EditRole), raw);
    QVERIFY(!model.data(index, Qt::DecorationRole).isValid());
}

void tst_DataTableModel::dataOutsideTable()
{
    DataTable table = stockTable();
    DataTableModel model;
    model.attach(&table);
    QVERIFY(!model.index(2, 0).isValid());
    QVERIFY(!model.data(QModelIndex()).isValid());
    // A table that shrank under an attached model: the stale index gives nothing.
    const QModelIndex last = model.index(1, 2);
    // clearRows goes around the model, so the earlier index is not invalidated; data must check it
    // against the table's current row count and return nothing.
    table.clearRows();
    QVERIFY(!model.data(last).isValid());
}

void tst_DataTableModel::headerData_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("name"); // empty: not a column, the default header
    QTest::newRow("first") << 0 << QStringLiteral("STOKNO");
    QTest::newRow("last") << 2 << QStringLiteral("FIYAT");
    QTest::newRow("past the end") << 3 << QString();
    QTest::newRow("negative") << -1 << QString();
}

void tst_DataTableModel::headerData()
{
    QFETCH(int, section);
    QFETCH(QString, name);
    DataTable table = stockTable();
    DataTableModel model;
    model.attach(&table);
    const QStringList columnNames{QStringLiteral("STOKNO"), QStringLiteral("STOKADI"),
                                  QStringLiteral("FIYAT")};
    QVariant header;
    // The call is wrapped so an exception on an out-of-range section fails this one row with a
    // message instead of escaping the test function.
    try {
        header = model.headerData(section, Qt::Horizontal);
    } catch (const std::exception &e) {
        QFAIL(qPrintable(QStringLiteral("headerData(%1) threw: %2").arg(section).arg(QString::fromUtf8(e.what()))));
    }
    // For sections outside the three columns only the absence of a column name is required,
    // whatever fallback header comes back.
    if (name.isEmpty())
        QVERIFY(!columnNames.contains(header.toString()));
    else
        QCOMPARE(header.toString(), name);
    // Vertical headers count from 1, so section 0 is labelled 1.
    QCOMPARE(model.headerData(0, Qt::Vertical), QVariant(1)); // row numbers
    QVERIFY(!columnNames.contains(model.headerData(0, Qt::Horizontal, Qt::DecorationRole).toString()));
    model.detach();
    QVERIFY(!columnNames.contains(model.headerData(0, Qt::Horizontal).toString()));
}

void tst_DataTableModel::setCellEmitsDataChanged()
{
    DataTable table = stockTable();
    DataTableModel model;
    model.attach(&table);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    model.setCell(1, 2, 85.5);
    QCOMPARE(changed.count(), 1);
    const QModelIndex index = model.index(1, 2);
    // Both dataChanged arguments are the same index, so setCell reports only the one cell it
    // changed.
    QCOMPARE(changed[0][0].value<QModelIndex>(), index);
    QCOMPARE(changed[0][1].value<QModelIndex>(), index);
    // The new value reaches the table itself and is shown with the column format: 85.5 becomes
    // "85,50".
    QCOMPARE(model.data(index).toString(), QStringLiteral("85,50"));
    QCOMPARE(table.toDouble(1, 2), 85.5);

    model.setCell(0, 1, QStringLiteral("Işık grubu"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed[1][0].value<QModelIndex>(), model.index(0, 1));
    QCOMPARE(model.data(model.index(0, 1), DataTableModel::ValueRole),
             QVariant(QStringLiteral("Işık grubu")));

    model.setCell(0, 2, QVariant());
    QVERIFY(!model.data(model.index(0, 2), DataTableModel::ValueRole).isValid());
}

void tst_DataTableModel::setCellWhileDetached()
{
    DataTable table = stockTable();
    DataTableModel model;
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // With no table attached, setCell writes nothing and emits no dataChanged; the local table,
    // never attached, keeps 7.
    model.setCell(0, 0, 99);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(table.toInt(0, 0), 7);
}

QTEST_GUILESS_MAIN(tst_DataTableModel)
#include "tst_datatablemodel.moc"
