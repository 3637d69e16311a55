/*
 * Checks DataTable, a table whose columns carry a FieldType and whose cells may be null. Rows go
 * in whole through appendRow or cell by cell through the append calls closed by endRow, and come
 * out through row-and-column readers or through a cursor (First, Next, setRecNo, Locate) with
 * FieldByName. Cursor edits run between Edit and Post or Cancel, and misuse of any of these throws
 * ConversionError. Date and time cells hold day counts from 1899-12-30, as toDayCount and
 * fromDayCount convert, and display text follows the Turkish default locale set once in
 * initTestCase.
 */
#include "datatable.h"
#include "daycount.h"
#include "errors.h"

#include <QTest>

#include <limits>

namespace {

// One column of each type, in the same order as the names in typeNames_data, so column c holds
// FieldType(c); STOKADI at index 6 is the only one with a size.
QList<ColumnDef> everyType()
{
    return {
        {QStringLiteral("ADET"), FieldType::Integer, 0},
        {QStringLiteral("IDNO"), FieldType::LargeInt, 0},
        {QStringLiteral("FIYAT"), FieldType::Float, 0},
        {QStringLiteral("TUTAR"), FieldType::Currency, 0},
        {QStringLiteral("ORAN"), FieldType::Bcd, 0},
        {QStringLiteral("AKTIF"), FieldType::Boolean, 0},
        {QStringLiteral("STOKADI"), FieldType::String, 60},
        {QStringLiteral("ACIKLAMA"), FieldType::Memo, 0},
        {QStringLiteral("TARIH"), FieldType::Date, 0},
        {QStringLiteral("SAAT"), FieldType::Time, 0},
        {QStringLiteral("KAYITZAMANI"), FieldType::DateTime, 0},
        {QStringLiteral("RESIM"), FieldType::Blob, 0},
    };
}

// A basket view: stock number, name, quantity, price, selected.
DataTable basket()
{
    // A small basket table with a repeated name in rows 0 and 2, so lookups must pick the first
    // match or use a second field.
    DataTable t({{QStringLiteral("STOKNO"), FieldType::Integer, 0},
                 {QStringLiteral("STOKADI"), FieldType::String, 40},
                 {QStringLiteral("MIKTAR"), FieldType::Float, 0},
                 {QStringLiteral("FIYAT"), FieldType::Currency, 0},
                 {QStringLiteral("SEC"), FieldType::Boolean, 0}});
    t.appendRow({10, QStringLiteral("Fren balatası"), 2.0, 85.5, true});
    t.appendRow({11, QStringLiteral("Yağ filtresi"), 1.0, 102.6, false});
    t.appendRow({12, QStringLiteral("Fren balatası"), 4.0, 307.8, false});
    // Row 3 has nulls in name, price and selection; the null lookups, the null-against-zero checks
    // and the IsNull cursor test rely on it.
    t.appendRow({13, QVariant(), 1.0, QVariant(), QVariant()});
    return t;
}

} // namespace

class tst_DataTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typeNames_data();
    void typeNames();
    void typeClasses();
    void columns();
    void everyTypeHoldsItsValues();
    void nullsInEveryType();
    void nullsAcrossManyRows();
    void longAndEmptyTexts_data();
    void longAndEmptyTexts();
    void appendByColumn();
    void appendRowChecksWidth();
    void appendTextToNumberColumnIsRefused();
    void cursor();
    void locate_data();
    void locate();
    void locateNotFoundLeavesCursor();
    void editPostCancel();
    void editRules();
    void fieldByNameUnknown();
    void setValueOnStringCells();
    void setValueNullAndBack();
    void timeValuesBecomeDayFractions();
    void displayText_data();
    void displayText();
    void memoryUsageAndSqueeze();
    void compactStorage();
    void clearRows();
    void equality();
    void dayCounts_data();
    void dayCounts();
};

void tst_DataTable::initTestCase()
{
    // Set once for every test: display text expects a dot for thousands and a comma for decimals,
    // as the Turkish locale writes them.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

void tst_DataTable::typeNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    const char *names[] = {"integer", "largeint", "float",  "currency", "bcd",      "boolean",
                           "string",  "memo",     "date",   "time",     "datetime", "blob"};
    // Twelve names, one per FieldType, indexed in enum order.
    for (int i = 0; i < 12; ++i)
        QTest::newRow(names[i]) << i << QString::fromLatin1(names[i]);
}

void tst_DataTable::typeNames()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QCOMPARE(fieldTypeName(FieldType(type)), name);
    // Name and type map both ways; the optional holds a value only for a known name.
    QCOMPARE(fieldTypeFromName(name), std::optional<FieldType>(FieldType(type)));
}

void tst_DataTable::typeClasses()
{
    // Type names match exactly: "Integer" is refused, unlike column names, which match in any
    // case.
    QVERIFY(!fieldTypeFromName(u"money").has_value());
    QVERIFY(!fieldTypeFromName(u"Integer").has_value());
    QVERIFY(!fieldTypeFromName(u"").has_value());
    QVERIFY(isTextType(FieldType::String) && isTextType(FieldType::Memo));
    // Blob holds bytes but is not a text type, so it does not go through text conversions.
    QVERIFY(!isTextType(FieldType::Blob));
    for (FieldType t : {FieldType::Integer, FieldType::LargeInt, FieldType::Float,
                        FieldType::Currency, FieldType::Bcd})
        QVERIFY(isNumericType(t));
    QVERIFY(!isNumericType(FieldType::Boolean) && !isNumericType(FieldType::Date));
    QVERIFY(isDateType(FieldType::Date) && isDateType(FieldType::Time) &&
            isDateType(FieldType::DateTime));
    QVERIFY(!isDateType(FieldType::Float));
}

void tst_DataTable::columns()
{
    const DataTable t(everyType());
    QCOMPARE(t.columnCount(), 12);
    QCOMPARE(t.rowCount(), 0);
    QVERIFY(t.isEmpty());
    QCOMPARE(t.columnDefs(), everyType());
    QCOMPARE(t.columnDef(6).size, 60);
    QCOMPARE(t.indexOf(u"STOKADI"), 6);
    // Column names match regardless of case; an unknown name gives -1 here, while FieldByName
    // throws.
    QCOMPARE(t.indexOf(u"stokadi"), 6);
    QCOMPARE(t.indexOf(u"Resim"), 11);
    QCOMPARE(t.indexOf(u"YOK"), -1);
}

void tst_DataTable::everyTypeHoldsItsValues()
{
    DataTable t(everyType());
    const QDateTime when(QDate(2024, 3, 15), QTime(14, 30, 0));
    // The length is passed because the bytes hold a zero, which would end a plain C string early.
    const QByteArray picture("\x89PNG\0\x01\xff", 7);
    t.appendRow({std::numeric_limits<int>::min(), std::numeric_limits<qint64>::max(), 0.1, 1234.5,
                 -7.25, true, QStringLiteral("Şanzıman yağı"), QStringLiteral("çok\nsatırlı"),
                 QDate(2024, 1, 1), 0.5, when, picture});
    // Row two gives plain doubles to the date, time and datetime columns; a double is kept as the
    // day count as it is, including a negative one.
    t.appendRow({std::numeric_limits<int>::max(), std::numeric_limits<qint64>::min(), -1e300, 0.0,
                 1e-300, false, QString(), QStringLiteral("x"), 2.0, 0.75, -1.25, QByteArray()});
    QCOMPARE(t.rowCount(), 2);

    QCOMPARE(t.value(0, 0), QVariant(std::numeric_limits<int>::min()));
    QCOMPARE(t.toInt(0, 0), qint64(std::numeric_limits<int>::min()));
    QCOMPARE(t.toInt(0, 1), std::numeric_limits<qint64>::max());
    QCOMPARE(t.value(0, 1).toLongLong(), std::numeric_limits<qint64>::max());
    QCOMPARE(t.toDouble(0, 2), 0.1);
    QCOMPARE(t.toDouble(0, 3), 1234.5);
    QCOMPARE(t.toDouble(0, 4), -7.25);
    QCOMPARE(t.value(0, 5), QVariant(true));
    QCOMPARE(t.toBool(0, 5), true);
    QCOMPARE(t.toString(0, 6), QStringLiteral("Şanzıman yağı"));
    QCOMPARE(t.value(0, 6), QVariant(QStringLiteral("Şanzıman yağı")));
    QCOMPARE(t.bytes(0, 6), QStringLiteral("Şanzıman yağı").toUtf8());
    QCOMPARE(t.toString(0, 7), QStringLiteral("çok\nsatırlı"));
    QCOMPARE(t.toDouble(0, 8), 45292.0); // a QDate becomes its day count
    QCOMPARE(t.toDouble(0, 9), 0.5);
    QCOMPARE(t.toDouble(0, 10), toDayCount(when));
    // 2024-03-15 is day 45366 and 14:30 is 14.5 of 24 hours, so the cell holds both in one double.
    QCOMPARE(t.toDouble(0, 10), 45366.0 + 14.5 / 24.0);
    QCOMPARE(t.bytes(0, 11), picture);
    QCOMPARE(t.value(0, 11), QVariant(picture));

    QCOMPARE(t.toInt(1, 0), qint64(std::numeric_limits<int>::max()));
    QCOMPARE(t.toInt(1, 1), std::numeric_limits<qint64>::min());
    QCOMPARE(t.toDouble(1, 2), -1e300);
    QCOMPARE(t.toDouble(1, 4), 1e-300);
    QCOMPARE(t.value(1, 5), QVariant(false));
    QVERIFY(!t.isNull(1, 6)); // an empty text is not a null
    QCOMPARE(t.toString(1, 6), QString());
    QCOMPARE(t.toDouble(1, 10), -1.25);
    QVERIFY(!t.isNull(1, 11));
    QCOMPARE(t.bytes(1, 11), QByteArray());

    // No cell of the first row may read as null, including the zero byte blob and the false-free
    // values.
    for (int c = 0; c < t.columnCount(); ++c)
        QVERIFY(!t.isNull(0, c));
}

void tst_DataTable::nullsInEveryType()
{
    DataTable t(everyType());
    QVariantList nulls;
    for (int c = 0; c < 12; ++c)
        nulls.append(QVariant());
    // A row of untyped QVariants makes every column null, whatever its type.
    t.appendRow(nulls);
    nulls[6] = QVariant(QMetaType::fromType<QString>()); // a typed null counts too
    t.appendRow(nulls);
    for (int row = 0; row < 2; ++row) {
        for (int c = 0; c < 12; ++c) {
            // A null cell reads as an invalid QVariant, empty text, zero and empty display text,
            // for each of the twelve types.
            QVERIFY(t.isNull(row, c));
            QVERIFY(!t.value(row, c).isValid());
            QCOMPARE(t.toString(row, c), QString());
            QCOMPARE(t.toInt(row, c), 0);
            QCOMPARE(t.toDouble(row, c), 0.0);
            QVERIFY(t.displayText(row, c).isEmpty());
        }
    }
}

void tst_DataTable::nullsAcrossManyRows()
{
    DataTable t({{QStringLiteral("N"), FieldType::Integer, 0},
                 {QStringLiteral("S"), FieldType::String, 10}});
    // Nulls at scattered rows, offset by one between the two columns, so mixing up the null marks
    // of the columns would show; e.g. row 2 has a number but a null text, since isNullRow(3)
    // holds.
    auto isNullRow = [](int row) { return row % 7 == 3 || row == 63 || row == 64 || row == 128; };
    for (int row = 0; row < 300; ++row)
        t.appendRow({isNullRow(row) ? QVariant() : QVariant(row),
                     isNullRow(row + 1) ? QVariant() : QVariant(QString::number(row))});
    QCOMPARE(t.rowCount(), 300);
    for (int row = 0; row < 300; ++row) {
        QCOMPARE(t.isNull(row, 0), isNullRow(row));
        QCOMPARE(t.isNull(row, 1), isNullRow(row + 1));
        if (!isNullRow(row))
            QCOMPARE(t.toInt(row, 0), qint64(row));
        if (!isNullRow(row + 1))
            QCOMPARE(t.toString(row, 1), QString::number(row));
    }
}

void tst_DataTable::longAndEmptyTexts_data()
{
    QTest::addColumn<int>("length");
    // Lengths from empty to well past 65535, each stored as a memo and a blob of the same length.
    for (int n : {0, 1, 127, 128, 129, 16383, 16384, 70000})
        QTest::newRow(qPrintable(QString::number(n))) << n;
}

void tst_DataTable::longAndEmptyTexts()
{
    QFETCH(int, length);
    DataTable t({{QStringLiteral("M"), FieldType::Memo, 0}, {QStringLiteral("B"), FieldType::Blob, 0}});
    QString text;
    // Every third character is ASCII and the rest take two UTF-8 bytes, so the character count and
    // the byte count differ.
    for (int i = 0; i < length; ++i)
        text += QChar(i % 3 ? u'ş' : u'a');
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = char(i * 31);
    // The long value sits between two short rows, so a wrong length would spoil the neighbours
    // too, which are read back below.
    t.appendRow({QStringLiteral("önce"), QByteArray("x")});
    t.appendRow({text, bytes});
    t.appendRow({QStringLiteral("sonra"), QByteArray("y")});
    QCOMPARE(t.toString(1, 0), text);
    QCOMPARE(t.bytes(1, 1), bytes);
    QCOMPARE(t.toString(0, 0), QStringLiteral("önce"));
    QCOMPARE(t.toString(2, 0), QStringLiteral("sonra"));
    QCOMPARE(t.bytes(2, 1), QByteArray("y"));
}

void tst_DataTable::appendByColumn()
{
    DataTable t(everyType());
    // Cells are filled left to right in column order: appendInt for LargeInt, appendDouble for
    // currency, bcd and the three date columns, appendNull for column 4, text from both UTF-16 and
    // UTF-8.
    t.appendInt(5);
    t.appendInt(1ll << 40);
    t.appendDouble(2.5);
    t.appendDouble(3.25);
    t.appendNull();
    t.appendBool(true);
    t.appendText(QStringView(u"Işık"));
    t.appendText(QByteArrayView("utf8 \xc3\xa7"));
    t.appendDouble(45292);
    t.appendDouble(0.25);
    t.appendDouble(45292.25);
    // pendingColumn is the next column to fill; 11 means only the blob is left.
    QCOMPARE(t.pendingColumn(), 11);
    t.appendBytes(QByteArrayView("\0\1", 2));
    // endRow closes a complete row and resets the next column to 0.
    t.endRow();
    QCOMPARE(t.rowCount(), 1);
    QCOMPARE(t.pendingColumn(), 0);
    QCOMPARE(t.toInt(0, 1), 1ll << 40);
    QVERIFY(t.isNull(0, 4));
    QCOMPARE(t.toString(0, 6), QStringLiteral("Işık"));
    QCOMPARE(t.toString(0, 7), QStringLiteral("utf8 ç"));
    QCOMPARE(t.bytes(0, 11), QByteArray("\0\1", 2));

    DataTable short_(everyType());
    short_.appendInt(1);
    // Closing a partly filled row throws, as does appending one cell past the last column.
    QVERIFY_THROWS_EXCEPTION(ConversionError, short_.endRow());
    DataTable one({{QStringLiteral("A"), FieldType::Integer, 0}});
    one.appendInt(1);
    QVERIFY_THROWS_EXCEPTION(ConversionError, one.appendInt(2));
}

void tst_DataTable::appendRowChecksWidth()
{
    DataTable t = basket();
    // Rows too narrow or too wide are refused and add nothing: the count stays at 4.
    QVERIFY_THROWS_EXCEPTION(ConversionError, t.appendRow({1, QStringLiteral("x")}));
    QVERIFY_THROWS_EXCEPTION(ConversionError,
                             t.appendRow({1, QStringLiteral("x"), 1.0, 2.0, true, 99}));
    QCOMPARE(t.rowCount(), 4);
    t.appendRow({14, QStringLiteral("Buji"), 4.0, 12.5, true});
    QCOMPARE(t.rowCount(), 5);
    QCOMPARE(t.toString(4, 1), QStringLiteral("Buji"));
}

void tst_DataTable::appendTextToNumberColumnIsRefused()
{
    DataTable t({{QStringLiteral("A"), FieldType::Integer, 0}, {QStringLiteral("B"), FieldType::String, 0}});
    QVERIFY_THROWS_EXCEPTION(ConversionError, t.appendText(QStringView(u"on")));
    // The table is still usable: the row starts again at the first column.
    QCOMPARE(t.pendingColumn(), 0);
    // A failed append leaves no half row behind, so normal appends work at once.
    t.appendInt(10);
    t.appendText(QStringView(u"on"));
    t.endRow();
    QCOMPARE(t.toInt(0, 0), 10);
    QCOMPARE(t.toString(0, 1), QStringLiteral("on"));
}

void tst_DataTable::cursor()
{
    DataTable empty(everyType());
    // On an empty table First lands on Eof with RecNo 0, and Next stays there.
    empty.First();
    QVERIFY(empty.Eof());
    QCOMPARE(empty.RecNo(), 0);
    empty.Next();
    QVERIFY(empty.Eof());

    DataTable t = basket();
    t.First();
    QCOMPARE(t.RecNo(), 0);
    QList<int> seen;
    // Walks the rows in order with the cursor, reading each through its field.
    while (!t.Eof()) {
        seen.append(t.FieldByName(u"STOKNO").AsInteger());
        t.Next();
    }
    QCOMPARE(seen, (QList<int>{10, 11, 12, 13}));
    QCOMPARE(t.RecNo(), 4);
    t.Next(); // past the end stays at the end
    QVERIFY(t.Eof());
    QCOMPARE(t.RecNo(), 4);
    // Out-of-range positions are not refused: past the end gives Eof, a negative one gives row 0.
    t.setRecNo(2);
    QCOMPARE(t.FieldByName(u"FIYAT").AsFloat(), 307.8);
    t.setRecNo(99);
    QVERIFY(t.Eof());
    t.setRecNo(-5);
    QCOMPARE(t.RecNo(), 0);
    t.First();
    QCOMPARE(t.FieldByName(u"stokadi").AsString(), QStringLiteral("Fren balatası"));
    QCOMPARE(t.FieldByName(u"SEC").AsBoolean(), true);
    QCOMPARE(t.FieldByName(u"MIKTAR").Value(), QVariant(2.0));
    QCOMPARE(t.FieldByName(u"MIKTAR").name(), QStringLiteral("MIKTAR"));
    // A field keeps the column's declared name and index even when looked up in another case.
    QCOMPARE(t.FieldByName(u"MIKTAR").index(), 2);
    t.setRecNo(3);
    // Row 3 has a null price but a set quantity, so IsNull is per cell.
    QVERIFY(t.FieldByName(u"FIYAT").IsNull());
    QVERIFY(!t.FieldByName(u"MIKTAR").IsNull());
}

// Rows give field names, the values to match in the same order, and the row expected; the cursor
// starts on row 3 each time.
void tst_DataTable::locate_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("row");

    QTest::newRow("one field") << QStringList{QStringLiteral("STOKNO")} << QVariantList{12} << 2;
    // Locate searches from the first row, not the cursor, so the first of the two equal names, row
    // 0, wins.
    QTest::newRow("first of equal names")
        << QStringList{QStringLiteral("STOKADI")} << QVariantList{QStringLiteral("Fren balatası")} << 0;
    QTest::newRow("two fields")
        << QStringList{QStringLiteral("STOKADI"), QStringLiteral("MIKTAR")}
        << QVariantList{QStringLiteral("Fren balatası"), 4.0} << 2;
    QTest::newRow("three fields, names in any case")
        << QStringList{QStringLiteral("stokadi"), QStringLiteral("Miktar"), QStringLiteral("sec")}
        << QVariantList{QStringLiteral("Yağ filtresi"), 1, false} << 1;
    // A value of another type is converted for the comparison: the text "11" matches the integer
    // 11.
    QTest::newRow("integer given as text") << QStringList{QStringLiteral("STOKNO")}
                                           << QVariantList{QStringLiteral("11")} << 1;
    // A null value matches a null cell, so row 3 is found by its null name.
    QTest::newRow("null") << QStringList{QStringLiteral("STOKADI")} << QVariantList{QVariant()} << 3;
    QTest::newRow("null and value")
        << QStringList{QStringLiteral("FIYAT"), QStringLiteral("STOKNO")}
        << QVariantList{QVariant(), 13} << 3;
}

void tst_DataTable::locate()
{
    QFETCH(QStringList, fields);
    QFETCH(QVariantList, values);
    QFETCH(int, row);
    DataTable t = basket();
    t.setRecNo(3);
    QVERIFY(t.Locate(fields, values));
    QCOMPARE(t.RecNo(), row);
}

void tst_DataTable::locateNotFoundLeavesCursor()
{
    DataTable t = basket();
    t.setRecNo(1);
    // A failed Locate leaves the cursor where it was, here on row 1.
    QVERIFY(!t.Locate({QStringLiteral("STOKNO")}, {99}));
    QCOMPARE(t.RecNo(), 1);
    QVERIFY(!t.Locate({QStringLiteral("STOKADI"), QStringLiteral("MIKTAR")},
                      {QStringLiteral("Fren balatası"), 1.0}));
    QCOMPARE(t.RecNo(), 1);
    // Text matching is case-sensitive, and a null price does not match 0.0.
    QVERIFY(!t.Locate({QStringLiteral("STOKADI")}, {QStringLiteral("fren balatası")}));
    QVERIFY(!t.Locate({QStringLiteral("FIYAT")}, {0.0})); // a null is not zero
    QCOMPARE(t.RecNo(), 1);
    // An unknown field name throws, and the cursor still does not move.
    QVERIFY_THROWS_EXCEPTION(ConversionError, t.Locate({QStringLiteral("YOK")}, {1}));
    QCOMPARE(t.RecNo(), 1);
    DataTable empty(everyType());
    // An empty table has nothing to find, with no exception.
    QVERIFY(!empty.Locate({QStringLiteral("ADET")}, {0}));
}

void tst_DataTable::editPostCancel()
{
    DataTable t = basket();
    t.setRecNo(1);
    // Edit buffers changes to the cursor row; they reach the table only on Post.
    t.Edit();
    QVERIFY(t.isEditing());
    t.FieldByName(u"MIKTAR").setValue(3.5);
    t.FieldByName(u"SEC").setValue(true);
    t.FieldByName(u"STOKADI").setValue(QStringLiteral("Hava filtresi"));
    t.Post();
    QVERIFY(!t.isEditing());
    QCOMPARE(t.toDouble(1, 2), 3.5);
    QCOMPARE(t.toBool(1, 4), true);
    QCOMPARE(t.toString(1, 1), QStringLiteral("Hava filtresi"));
    QCOMPARE(t.toInt(1, 0), 11); // untouched
    QCOMPARE(t.toDouble(0, 2), 2.0); // other rows untouched
    QCOMPARE(t.toDouble(2, 2), 4.0);

    t.Edit();
    t.FieldByName(u"MIKTAR").setValue(99.0);
    t.FieldByName(u"STOKADI").setValue(QStringLiteral("iptal"));
    // Cancel drops every change since Edit, so row 1 keeps the values posted before.
    t.Cancel();
    QVERIFY(!t.isEditing());
    QCOMPARE(t.toDouble(1, 2), 3.5);
    QCOMPARE(t.toString(1, 1), QStringLiteral("Hava filtresi"));

    // Edits made before a Cancel do not come back with the next Post.
    t.Edit();
    // Only this field is set after the cancel, so the quantity must stay 3.5 after Post.
    t.FieldByName(u"STOKNO").setValue(111);
    t.Post();
    QCOMPARE(t.toDouble(1, 2), 3.5);
    QCOMPARE(t.toInt(1, 0), 111);

    t.Post(); // a Post without Edit changes nothing
    QCOMPARE(t.toInt(1, 0), 111);
}

void tst_DataTable::editRules()
{
    DataTable t = basket();
    t.First();
    // Setting a field outside Edit throws and leaves the cell as it was.
    QVERIFY_THROWS_EXCEPTION(ConversionError, t.FieldByName(u"MIKTAR").setValue(1.0));
    QCOMPARE(t.toDouble(0, 2), 2.0);
    // Edit needs a current row: at Eof, or on an empty table, it throws.
    t.setRecNo(t.rowCount());
    QVERIFY_THROWS_EXCEPTION(ConversionError, t.Edit());
    DataTable empty(everyType());
    QVERIFY_THROWS_EXCEPTION(ConversionError, empty.Edit());
}

void tst_DataTable::fieldByNameUnknown()
{
    DataTable t = basket();
    // An unknown name, the empty name and a table without columns all throw.
    QVERIFY_THROWS_EXCEPTION(ConversionError, t.FieldByName(u"BARKOD"));
    QVERIFY_THROWS_EXCEPTION(ConversionError, t.FieldByName(u""));
    DataTable none;
    QVERIFY_THROWS_EXCEPTION(ConversionError, none.FieldByName(u"STOKNO"));
}

void tst_DataTable::setValueOnStringCells()
{
    DataTable t = basket();
    // Texts of changing length are written over each other in one column; each must keep its own
    // value.
    t.setValue(0, 1, QStringLiteral("ŞĞÜİÖÇışğüöç"));
    t.setValue(2, 1, QStringLiteral("kısa"));
    t.setValue(1, 1, QString(300, u'ğ'));
    QCOMPARE(t.toString(0, 1), QStringLiteral("ŞĞÜİÖÇışğüöç"));
    QCOMPARE(t.toString(1, 1), QString(300, u'ğ'));
    QCOMPARE(t.toString(2, 1), QStringLiteral("kısa"));
    // Writing an empty text makes the cell empty, not null, which is why row 3 below is still
    // null.
    t.setValue(0, 1, QString()); // empty text
    QCOMPARE(t.toString(0, 1), QString());
    t.setValue(0, 1, QStringLiteral("son"));
    QCOMPARE(t.toString(0, 1), QStringLiteral("son"));
    QCOMPARE(t.toString(1, 1), QString(300, u'ğ'));
    QCOMPARE(t.toString(3, 1), QString());
    QVERIFY(t.isNull(3, 1));
    // Row 4 is past the four rows and column 5 past the five columns, so these throw.
    QVERIFY_THROWS_EXCEPTION(ConversionError, t.setValue(4, 1, QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(ConversionError, t.value(-1, 0));
    QVERIFY_THROWS_EXCEPTION(ConversionError, t.value(0, 5));
}

void tst_DataTable::setValueNullAndBack()
{
    DataTable t(everyType());
    QVariantList row{1, 2, 3.0, 4.0, 5.0, true, QStringLiteral("s"), QStringLiteral("m"),
                     1.0, 0.5, 2.5, QByteArray("b")};
    t.appendRow(row);
    for (int c = 0; c < t.columnCount(); ++c) {
        t.setValue(0, c, QVariant());
        QVERIFY(t.isNull(0, c));
        // Each cell is set to null and back; its text then matches QVariant::toString of the
        // source, save booleans, which show as True.
        t.setValue(0, c, row[c]);
        QVERIFY(!t.isNull(0, c));
        QCOMPARE(t.toString(0, c), row[c].typeId() == QMetaType::Bool ? QStringLiteral("True")
                                                                      : row[c].toString());
    }
    // 1899-12-30 is day 0, and 1900-01-01 at 06:00 is day 2 plus a quarter, 2.25.
    t.setValue(0, 8, QDate(1899, 12, 30));
    QCOMPARE(t.toDouble(0, 8), 0.0);
    t.setValue(0, 10, QDateTime(QDate(1900, 1, 1), QTime(6, 0)));
    QCOMPARE(t.toDouble(0, 10), 2.25);
}

void tst_DataTable::timeValuesBecomeDayFractions()
{
    // A QTime given for a time column is its fraction of a day, as a QDate is a day count.
    DataTable t({{QStringLiteral("SAAT"), FieldType::Time, 0}});
    // The QTime is stored as a day fraction: 18:00 is 18 of 24 hours, 0.75.
    t.appendRow({QTime(18, 0)});
    QCOMPARE(t.toDouble(0, 0), 0.75);
    QCOMPARE(t.displayText(0, 0), QStringLiteral("18:00:00"));
    t.setValue(0, 0, QTime(6, 0));
    QCOMPARE(t.toDouble(0, 0), 0.25);
}

void tst_DataTable::displayText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    const QString money = QStringLiteral("#,###,##0.00");
    // With the money format 1234567.5 shows as 1.234.567,50: dots group thousands and a comma sets
    // off decimals.
    QTest::newRow("float formatted") << int(FieldType::Float) << money << QVariant(1234567.5)
                                     << QStringLiteral("1.234.567,50");
    QTest::newRow("float 85.5") << int(FieldType::Float) << money << QVariant(85.5) << QStringLiteral("85,50");
    QTest::newRow("float 102.6") << int(FieldType::Float) << money << QVariant(102.6) << QStringLiteral("102,60");
    QTest::newRow("float 307.8") << int(FieldType::Float) << money << QVariant(307.8) << QStringLiteral("307,80");
    QTest::newRow("currency formatted") << int(FieldType::Currency) << money << QVariant(-1234.5)
                                        << QStringLiteral("-1.234,50");
    // The expected 1,01 means 1.005 is rounded up to two decimals under this format.
    QTest::newRow("bcd formatted") << int(FieldType::Bcd) << QStringLiteral("0.00") << QVariant(1.005)
                                   << QStringLiteral("1,01");
    // An empty format gives the shortest general form, still with the comma of the locale.
    QTest::newRow("float general") << int(FieldType::Float) << QString() << QVariant(2.5) << QStringLiteral("2,5");
    // An integer without a format shows no grouping at all.
    QTest::newRow("integer plain") << int(FieldType::Integer) << QString() << QVariant(1234567)
                                   << QStringLiteral("1234567");
    QTest::newRow("integer formatted") << int(FieldType::Integer) << QStringLiteral("#,##0") << QVariant(1234567)
                                       << QStringLiteral("1.234.567");
    QTest::newRow("largeint plain") << int(FieldType::LargeInt) << QString() << QVariant(-9000000000ll)
                                    << QStringLiteral("-9000000000");
    QTest::newRow("string") << int(FieldType::String) << QString() << QVariant(QStringLiteral("Işık"))
                            << QStringLiteral("Işık");
    // The default date form is day.month.year: day count 45366 shows as 15.03.2024.
    QTest::newRow("date default") << int(FieldType::Date) << QString() << QVariant(45366.0)
                                  << QStringLiteral("15.03.2024");
    QTest::newRow("time default") << int(FieldType::Time) << QString() << QVariant(14.5 / 24)
                                  << QStringLiteral("14:30:00");
    QTest::newRow("datetime default") << int(FieldType::DateTime) << QString()
                                      << QVariant(45366.0 + 14.5 / 24) << QStringLiteral("15.03.2024 14:30:00");
    QTest::newRow("date formatted") << int(FieldType::Date) << QStringLiteral("yyyy-MM-dd")
                                    << QVariant(45292.0) << QStringLiteral("2024-01-01");
    // A blob shows a fixed placeholder, never its bytes.
    QTest::newRow("blob") << int(FieldType::Blob) << QString() << QVariant(QByteArray("\x01\x02"))
                          << QStringLiteral("(BLOB)");
}

void tst_DataTable::displayText()
{
    QFETCH(int, type);
    QFETCH(QString, format);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    DataTable t({{QStringLiteral("C"), FieldType(type), 0}});
    t.setDisplayFormat(0, format);
    // The format set is read back unchanged, including the empty one.
    QCOMPARE(t.displayFormat(0), format);
    t.appendRow({value});
    // A null cell shows empty text whatever the format.
    t.appendRow({QVariant()});
    QCOMPARE(t.displayText(0, 0), expected);
    QCOMPARE(t.displayText(1, 0), QString());
    t.First();
    // The cursor's DisplayText gives the same text as the table's displayText.
    QCOMPARE(t.FieldByName(u"C").DisplayText(), expected);
}

void tst_DataTable::memoryUsageAndSqueeze()
{
    DataTable t({{QStringLiteral("N"), FieldType::Integer, 0},
                 {QStringLiteral("S"), FieldType::String, 0},
                 {QStringLiteral("F"), FieldType::Float, 0}});
    const std::size_t empty = t.memoryUsage();
    t.reserve(100000);
    const std::size_t reserved = t.memoryUsage();
    // Reserving 100000 rows must raise usage by at least 16 bytes a row across the three columns.
    QVERIFY(reserved >= empty + 100000 * (4 + 4 + 8));
    for (int i = 0; i < 10; ++i)
        t.appendRow({i, QStringLiteral("satır %1").arg(i), i * 1.5});
    t.squeeze();
    const std::size_t squeezed = t.memoryUsage();
    // After ten rows squeeze releases the unused reservation: usage drops below a tenth of the
    // reserved size, yet stays above the empty table.
    QVERIFY2(squeezed < reserved / 10, qPrintable(QStringLiteral("%1 >= %2").arg(squeezed).arg(reserved / 10)));
    QVERIFY(squeezed > empty);
    QCOMPARE(t.rowCount(), 10);
    // The squeezed table still holds its last row intact.
    QCOMPARE(t.toString(9, 1), QStringLiteral("satır 9"));
    QCOMPARE(t.toDouble(9, 2), 13.5);
}

void tst_DataTable::compactStorage()
{
    // A table costs about what its values cost: 4 bytes an integer, 8 a double, a text its
    // UTF-8 bytes plus a little.
    DataTable t({{QStringLiteral("N"), FieldType::Integer, 0},
                 {QStringLiteral("S"), FieldType::String, 0},
                 {QStringLiteral("F"), FieldType::Float, 0},
                 {QStringLiteral("B"), FieldType::Boolean, 0}});
    const int rows = 20000;
    for (int i = 0; i < rows; ++i)
        t.appendRow({i, QStringLiteral("STK%1").arg(i, 7, 10, QLatin1Char('0')), i * 0.25, i % 2 == 0});
    t.squeeze();
    // Per row: 4 bytes for the int, 10 UTF-8 bytes for STK and seven digits, 8 for the double and
    // 1 for the flag, 23 bytes; 20000 rows give 460000.
    const std::size_t payload = std::size_t(rows) * (4 + 10 + 8 + 1);
    // The allowance above the payload is 8 bytes a row plus 16384, 636384 bytes in all here.
    QVERIFY2(t.memoryUsage() < payload + std::size_t(rows) * 8 + 16384,
             qPrintable(QStringLiteral("%1 bytes for %2 bytes of values").arg(t.memoryUsage()).arg(payload)));
}

void tst_DataTable::clearRows()
{
    DataTable t = basket();
    t.setRecNo(2);
    // clearRows drops the rows but keeps the columns, and the cursor ends at Eof.
    t.clearRows();
    QCOMPARE(t.rowCount(), 0);
    QCOMPARE(t.columnCount(), 5);
    QVERIFY(t.Eof());
    // Rows appended after clearing are read fresh: a null quantity stays null, a set price does
    // not.
    t.appendRow({1, QStringLiteral("yeni"), QVariant(), 1.0, true});
    QCOMPARE(t.toString(0, 1), QStringLiteral("yeni"));
    QVERIFY(t.isNull(0, 2));
    QVERIFY(!t.isNull(0, 3));
}

void tst_DataTable::equality()
{
    const DataTable a = basket();
    DataTable b = basket();
    QVERIFY(a == b);
    // A single trailing blank makes the tables differ.
    b.setValue(1, 1, QStringLiteral("Yağ filtresi ")); // one character more
    QVERIFY(!(a == b));

    b = basket();
    // Row 3's price is null in one table and 0.0 in the other, which is not equal.
    b.setValue(3, 3, 0.0); // null against zero
    QVERIFY(!(a == b));

    DataTable c = basket();
    c.setValue(0, 1, QVariant()); // text against null
    QVERIFY(!(a == c));

    DataTable emptyText({{QStringLiteral("S"), FieldType::String, 0}});
    DataTable nullText({{QStringLiteral("S"), FieldType::String, 0}});
    emptyText.appendRow({QStringLiteral("")});
    nullText.appendRow({QVariant()});
    // An empty text and a null differ here too, as they do for isNull.
    QVERIFY(!(emptyText == nullText));

    DataTable renamed({{QStringLiteral("STOKNUMARASI"), FieldType::Integer, 0},
                       {QStringLiteral("STOKADI"), FieldType::String, 40},
                       {QStringLiteral("MIKTAR"), FieldType::Float, 0},
                       {QStringLiteral("FIYAT"), FieldType::Currency, 0},
                       {QStringLiteral("SEC"), FieldType::Boolean, 0}});
    // Column names count for equality: same types and data under another name differ, while equal
    // definitions with no rows are equal.
    QVERIFY(!(DataTable(a.columnDefs()) == renamed));
    QVERIFY(DataTable(a.columnDefs()) == DataTable(a.columnDefs()));

    DataTable longer = basket();
    longer.appendRow({1, QStringLiteral("x"), 1.0, 1.0, true});
    // One extra row makes the tables differ.
    QVERIFY(!(a == longer));

    // Squeezing and edits that end where they began do not change equality.
    DataTable d = basket();
    d.setValue(0, 1, QStringLiteral("geçici"));
    d.setValue(0, 1, QStringLiteral("Fren balatası"));
    d.squeeze();
    // Equality compares values, not how they were reached or stored.
    QVERIFY(a == d);
}

void tst_DataTable::dayCounts_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<double>("days");

    // Day 0 is 1899-12-30 at midnight, and each whole day adds one.
    QTest::newRow("epoch") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
    QTest::newRow("1900-01-01") << QDateTime(QDate(1900, 1, 1), QTime(0, 0)) << 2.0;
    QTest::newRow("2024-01-01") << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << 45292.0;
    QTest::newRow("2024-01-01 noon") << QDateTime(QDate(2024, 1, 1), QTime(12, 0)) << 45292.5;
    QTest::newRow("2024-03-15 18:00") << QDateTime(QDate(2024, 3, 15), QTime(18, 0)) << 45366.75;
    // Before day 0 the time part keeps the sign of the day: one day before and 06:00 gives -1.25,
    // not -0.75.
    QTest::newRow("before the epoch") << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -1.25;
    QTest::newRow("a week before the epoch") << QDateTime(QDate(1899, 12, 23), QTime(0, 0)) << -7.0;
}

void tst_DataTable::dayCounts()
{
    QFETCH(QDateTime, when);
    QFETCH(double, days);
    QCOMPARE(toDayCount(when), days);
    // The conversion runs both ways, so fromDayCount must give back the same date and time.
    QCOMPARE(fromDayCount(days), when);
    // For midnight rows the QDate overload gives the same count as the QDateTime one.
    if (when.time() == QTime(0, 0))
        QCOMPARE(toDayCount(when.date()), days);
}

QTEST_GUILESS_MAIN(tst_DataTable)
#include "tst_datatable.moc"
