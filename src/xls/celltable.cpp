/*
 * Turns a Sheet into a CellTable. cellTable first rejects sheets with too many rows or columns,
 * then feeds the captions into row 0 and each data row into row r + 1 through a Builder. The
 * Builder picks a cell kind and format from each QVariant's type, and drops empty, invalid or
 * non-finite values. It gives each distinct text one shared-string index through its hash, keeping
 * the strings in first-use order. Every kept cell passes through note, which widens the used row
 * and column range; cells arrive row by row, so the last row seen is always the highest.
 */
#include "celltable.h"

#include <QDateTime>
#include <QFloat16>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace xls {
namespace {

constexpr qsizetype MaxSheetName = 31;

// Cuts without leaving half of a surrogate pair at the end.
QString cutText(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    // With length 31 and a high surrogate at index 30, keeping 31 characters would split the pair,
    // so only 30 are kept.
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

class Builder
{
public:
    explicit Builder(CellTable &table) : m_table(table) {}

    // numberFormat: the format of a number (not of a date or a boolean).
    void add(quint16 row, quint8 column, const QVariant &value, CellFormat textFormat,
             CellFormat numberFormat = GeneralFormat)
    {
        if (!value.isValid() || value.isNull())
            return;
        if (value.metaType() == QMetaType::fromType<qfloat16>()) { // toDouble() gives 0 here
            addNumber(row, column, double(value.value<qfloat16>()), numberFormat);
            return;
        }
        // Booleans ignore numberFormat and keep GeneralFormat, stored as 0 or 1, and dates and
        // date-times always take their own formats. An invalid QDate or QDateTime leaves the cell
        // empty rather than falling through to text.
        switch (value.typeId()) {
        case QMetaType::Bool:
            push(row, column, Cell::Boolean, GeneralFormat, value.toBool() ? 1 : 0);
            return;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Float:
        case QMetaType::Double:
            addNumber(row, column, value.toDouble(), numberFormat);
            return;
        case QMetaType::QDate:
            if (value.toDate().isValid())
                addNumber(row, column, serialDay(value.toDate()), DateFormat);
            return;
        case QMetaType::QDateTime:
            if (value.toDateTime().isValid())
                addNumber(row, column, serialDateTime(value.toDateTime()), DateTimeFormat);
            return;
        default:
            addText(row, column, value.toString(), textFormat);
            return;
        }
    }

    void addText(quint16 row, quint8 column, const QString &text, CellFormat format)
    {
        if (text.isEmpty())
            return;
        const QString stored = cutText(text, MaxCellText);
        // Texts are compared after cutting, and equal texts share one index. The first new text
        // gets 0, the next 1, and so on, which matches its position in strings.
        auto it = m_index.constFind(stored);
        if (it == m_index.constEnd()) {
            it = m_index.insert(stored, quint32(m_table.strings.size()));
            m_table.strings.append(stored);
        }
        // Counts every text cell, duplicates included, because this is the reference count the
        // string table reports.
        ++m_table.textCells;
        Cell cell{row, column, Cell::Text, format, 0, *it};
        note(cell);
    }

private:
    // The format has no NaN or infinity: such a cell stays empty. An error cell (#NUM!) would
    // read back as the number 1 in some readers.
    void addNumber(quint16 row, quint8 column, double v, CellFormat format)
    {
        if (std::isfinite(v))
            push(row, column, Cell::Number, format, v);
    }

    void push(quint16 row, quint8 column, Cell::Kind kind, CellFormat format, double number)
    {
        note(Cell{row, column, kind, format, number, 0});
    }

    void note(const Cell &cell)
    {
        // The first cell sets both starts. After that only the column start can move, because rows
        // never decrease.
        if (m_table.cells.isEmpty()) {
            m_table.firstRow = cell.row;
            m_table.firstColumn = cell.column;
        }
        m_table.firstColumn = std::min<quint16>(m_table.firstColumn, cell.column);
        // rowEnd is simply one past the current row, which relies on rows arriving in ascending
        // order.
        m_table.rowEnd = quint32(cell.row) + 1;
        m_table.columnEnd = std::max<quint16>(m_table.columnEnd, quint16(cell.column + 1));
        m_table.cells.append(cell);
    }

    CellTable &m_table;
    QHash<QString, quint32> m_index;
};

QString thousands(qsizetype n)
{
    // Groups digits with dots from the right: 65535 gives 65.535, and 1234567 gives 1.234.567.
    QString digits = QString::number(n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return digits;
}

} // namespace

QString sheetTabName(const QString &name)
{
    QString tab = name;
    for (QChar &c : tab) {
        if (QStringView(u"[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    }
    // Replacing comes before cutting, so the underscores count towards the 31 characters.
    tab = cutText(tab, MaxSheetName);
    return tab.isEmpty() ? QStringLiteral("Sayfa1") : tab;
}

double serialDay(const QDate &date)
{
    // 1900-01-01 gives 2 and 1899-12-30 gives 0; earlier dates give negative numbers.
    return double(QDate(1899, 12, 30).daysTo(date));
}

double serialDateTime(const QDateTime &dateTime)
{
    // The time adds a fraction of a day, so 12:00 adds 0.5.
    return serialDay(dateTime.date()) + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

CellTable cellTable(const Sheet &sheet)
{
    // These checks run before any cell is built, and they keep the later casts in range: r + 1
    // stays at most 65535 for quint16, and column indexes stay below 256 for quint8.
    if (sheet.rows.size() > MaxDataRows) {
        throw LimitError{QStringLiteral("Excel dosyasına en çok %1 satır yazılabilir; tabloda %2 "
                                        "satır var")
                             .arg(thousands(MaxDataRows), thousands(sheet.rows.size()))};
    }
    qsizetype widest = sheet.captions.size();
    for (const QVariantList &row : sheet.rows)
        widest = std::max(widest, row.size());
    if (widest > MaxColumns) {
        throw LimitError{QStringLiteral("Excel dosyasına en çok %1 sütun yazılabilir; tabloda %2 "
                                        "sütun var")
                             .arg(MaxColumns)
                             .arg(widest)};
    }

    CellTable table;
    table.sheetName = sheetTabName(sheet.name);
    Builder builder(table);
    for (qsizetype c = 0; c < sheet.captions.size(); ++c)
        builder.addText(0, quint8(c), sheet.captions.at(c), HeadingFormat);
    for (qsizetype r = 0; r < sheet.rows.size(); ++r) {
        const QVariantList &row = sheet.rows.at(r);
        // amountColumns.value gives false for a column past the end of the list, so unlisted
        // columns show numbers in GeneralFormat.
        for (qsizetype c = 0; c < row.size(); ++c)
            builder.add(quint16(r + 1), quint8(c), row.at(c), GeneralFormat,
                        sheet.amountColumns.value(c) ? AmountFormat : GeneralFormat);
    }
    return table;
}

} // namespace xls
