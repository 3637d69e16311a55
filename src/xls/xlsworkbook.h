#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>
namespace xls {
// One worksheet: a heading row of captions, then the data rows.
// A cell is a QVariant: null/invalid -> empty cell; bool -> boolean cell; any integer or
// floating type -> number; QDate -> date (number with a date format); QDateTime -> date and
// time; anything else -> toString() as text.
struct Sheet
{
    QString name; // sheet tab name; cut to 31 chars, characters []:*?/\ replaced, empty -> "Sayfa1"
    QStringList captions; // first row (bold font)
    QList<QVariantList> rows;
    // Per column: its numbers shown as amounts, "#,##0.00" (grouped, two decimals, with the
    // reader's separators); a column not listed shows them in the General format.
    QList<bool> amountColumns = {};
};
// Thrown when the file cannot be written or the sheet does not fit the format.
// what() is a UTF-8 Turkish message a user can read, naming the file (e.g. "Dosya yazılamadı:
// <path> (<reason>)" or "Excel dosyasına en çok 65.535 satır yazılabilir." / 256 columns).
class WriteError : public std::runtime_error
{
    using std::runtime_error::runtime_error;
};
// The workbook in memory.
QByteArray workbookBytes(const Sheet &sheet);
// Writes the workbook to path, replacing any existing file without asking. Written through
// QSaveFile so that a failure never leaves a half-written or damaged file in place.
void writeWorkbook(const QString &path, const Sheet &sheet);
} // namespace xls
