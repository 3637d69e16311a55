#pragma once

// The rows of an import file, read as they come (a file of gigabytes is never held whole):
// the header's column names, then one row of texts at a time with its line number.

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>

class TableFile
{
public:
    virtual ~TableFile() = default;
    // The column names of the header row.
    virtual QStringList header() const = 0;
    // The next row's cells into cells and its line number into line; false at the end or on
    // an error (error() says which).
    virtual bool next(QStringList &cells, qint64 &line) = 0;
    // Why reading stopped early, empty at a clean end.
    virtual QString error() const = 0;
    // How far through the file reading is, 0 to 1, for the progress line.
    virtual double progress() const = 0;
    // What is wrong with the row next() gave, that its cells do not show (a formula), or empty.
    virtual QString rowProblem() const { return {}; }
    // Whether its numbers are written with a decimal point whatever the locale (a workbook's
    // number cells).
    virtual bool pointDecimals() const { return false; }
};

// An XLSX workbook's sheet (the one named, else the first). Null and *error when it cannot
// be read.
std::unique_ptr<TableFile> openXlsxFile(const QString &path, const QString &sheet, QString *error);

// Opens a CSV file (UTF-8 with or without its mark, or Windows-1254; ";", "," or tab as the
// separator, found from the header) or an XLSX workbook (sheet: the one named, else the
// first). Returns null and sets *error when the file cannot be read as either.
std::unique_ptr<TableFile> openTableFile(const QString &path, const QString &sheet, QString *error);

// The separator a CSV header line uses: the one of ";", tab and "," found most often
// outside quotes (";" on a tie, as Turkish Excel writes).
char csvSeparator(QByteArrayView headerLine);

// Windows-1254 (Turkish) text as Unicode.
QString fromWindows1254(QByteArrayView bytes);

// Whether text looks like Turkish UTF-8 read as Windows-1254 or Latin-1 and written out
// again ("Ã‡" for "Ç", "Ä±" for "ı"): a file converted twice.
bool looksConvertedTwice(const QString &text);
