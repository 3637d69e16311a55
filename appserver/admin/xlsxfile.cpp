// An XLSX workbook's sheet as rows: the shared strings read whole (they are small beside
// the sheet), the sheet itself inflated and parsed as it is read.

#include "tablefile.h"
#include "zipentries.h"

#include <QXmlStreamReader>

namespace {

// "C" -> 2, "AA" -> 26: the column of a cell reference such as "AA17".
int columnOf(QStringView reference)
{
    // Letters accumulate base 26 with A as 1: "AB12" gives 1, then 1*26+2 = 28, and 27 after the
    // final subtraction.
    int column = 0;
    for (const QChar c : reference) {
        // The row digits end the letters.
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
    }
    // Zero-based; a reference with no leading letters gives -1.
    return column - 1;
}

// The files of a workbook named by its relationships: "rId3" -> "xl/worksheets/sheet3.xml".
QHash<QString, QString> relationships(const QByteArray &xml)
{
    // Maps each relationship Id to a path inside the zip.
    QHash<QString, QString> targets;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement || r.name() != QLatin1String("Relationship"))
            continue;
        QString target = r.attributes().value(QLatin1String("Target")).toString();
        // A relative target is taken from xl/, so "worksheets/sheet1.xml" becomes
        // "xl/worksheets/sheet1.xml"; an absolute one only loses its leading slash.
        target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        targets.insert(r.attributes().value(QLatin1String("Id")).toString(), target);
    }
    return targets;
}

class XlsxFile : public TableFile
{
public:
    // Opens the zip, resolves the wanted sheet through workbook.xml and its relationships, loads
    // the shared strings, then reads the first row as the header. Any failure sets *error and
    // returns false.
    bool open(const QString &path, const QString &sheet, QString *error)
    {
        m_path = path;
        if (!m_zip.open(path)) {
            *error = m_zip.error();
            return false;
        }
        // The workbook and its relationships are read whole, up to 64 MiB each.
        const QByteArray workbook = m_zip.whole(QStringLiteral("xl/workbook.xml"), 64 << 20);
        const QByteArray rels = m_zip.whole(QStringLiteral("xl/_rels/workbook.xml.rels"), 64 << 20);
        // When the zip reports no error, a missing part means the file is a zip but not a
        // workbook.
        if (workbook.isEmpty() || rels.isEmpty()) {
            *error = m_zip.error().isEmpty() ? QStringLiteral("%1 is not a workbook").arg(path) : m_zip.error();
            return false;
        }
        // The sheet named, or the first.
        QString target;
        QStringList names;
        QXmlStreamReader w(workbook);
        const QHash<QString, QString> targets = relationships(rels);
        while (!w.atEnd()) {
            if (w.readNext() != QXmlStreamReader::StartElement || w.name() != QLatin1String("sheet"))
                continue;
            const QString name = w.attributes().value(QLatin1String("name")).toString();
            names << name;
            // Matching on the local name "id" finds the namespaced relationship id and not
            // sheetId.
            QString id;
            for (const QXmlStreamAttribute &a : w.attributes())
                if (a.name() == QLatin1String("id"))
                    id = a.value().toString();
            // The first sheet is taken when none is named, else the first sheet with that exact
            // name; every name is still collected for the error message.
            if (target.isEmpty() && (sheet.isEmpty() || name == sheet))
                target = targets.value(id);
        }
        if (target.isEmpty()) {
            *error = sheet.isEmpty() ? QStringLiteral("%1 has no sheet").arg(path)
                                     : QStringLiteral("%1 has no sheet named %2 (its sheets: %3)")
                                           .arg(path, sheet, names.join(QStringLiteral(", ")));
            return false;
        }
        // A workbook without shared strings is valid; its cells then hold inline or numeric values
        // only.
        if (m_zip.contains(QStringLiteral("xl/sharedStrings.xml"))) {
            // Up to 512 MiB; an empty result counts as a failure only when the zip reports an
            // error.
            const QByteArray strings = m_zip.whole(QStringLiteral("xl/sharedStrings.xml"), 512 << 20);
            if (strings.isEmpty() && !m_zip.error().isEmpty()) {
                *error = m_zip.error();
                return false;
            }
            readSharedStrings(strings);
        }
        // The sheet is not read here: next() inflates it piece by piece.
        m_sheet = m_zip.member(target);
        if (!m_sheet) {
            *error = m_zip.error();
            return false;
        }
        // The header is the first row next() returns, so blank rows before it are skipped.
        qint64 line = 0;
        QStringList header;
        if (!next(header, line)) {
            *error = m_error.isEmpty() ? QStringLiteral("%1: the sheet is empty").arg(path) : m_error;
            return false;
        }
        // Header names are trimmed; data cells are not.
        for (QString &h : header)
            h = h.trimmed();
        m_header = header;
        return true;
    }

    QStringList header() const override { return m_header; }
    QString error() const override { return m_error; }
    double progress() const override { return m_sheet ? m_sheet->progress() : 0; }
    QString rowProblem() const override { return m_problem; }
    bool pointDecimals() const override { return true; }

    // Parses tokens until a row ends with some content or a problem, feeding the parser from the
    // sheet's reader whenever it runs out of data.
    bool next(QStringList &cells, qint64 &line) override
    {
        cells.clear();
        m_problem.clear();
        // An error stops every later call.
        if (!m_error.isEmpty())
            return false;
        bool inRow = false;
        int column = -1;
        QString type, value, formula;
        bool inValue = false, inInline = false, inInlineText = false;
        for (;;) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::Invalid) {
                // Running out of data is not an error: another 256 KiB is inflated and added, and
                // parsing continues.
                if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
                    m_error = QStringLiteral("the sheet of %1 is damaged: %2").arg(m_path, m_xml.errorString());
                    return false;
                }
                const QByteArray more = m_sheet->read(256 * 1024);
                if (more.isEmpty()) {
                    // With nothing left and no read error, the sheet is cut short when the data
                    // stops inside a row or before sheetData closes; otherwise it is a clean end.
                    m_error = m_sheet->error().isEmpty()
                                  ? (inRow || !m_ended ? QStringLiteral("%1 is cut short").arg(m_path) : QString())
                                  : m_sheet->error();
                    return false;
                }
                m_xml.addData(more);
                continue;
            }
            if (token == QXmlStreamReader::EndDocument) {
                m_ended = true;
                return false;
            }
            const QStringView name = m_xml.name();
            if (token == QXmlStreamReader::StartElement) {
                // From here until sheetData ends, running out of data means the file is truncated.
                if (name == QLatin1String("sheetData"))
                    m_ended = false;
                if (name == QLatin1String("row")) {
                    inRow = true;
                    // A row without a valid r attribute takes the number after the previous row's.
                    line = m_xml.attributes().value(QLatin1String("r")).toLongLong();
                    if (line <= 0)
                        line = ++m_lastLine;
                    m_lastLine = line;
                } else if (name == QLatin1String("c") && inRow) {
                    const QStringView ref = m_xml.attributes().value(QLatin1String("r"));
                    // A cell without a reference goes to the next free position of the row.
                    column = ref.isEmpty() ? int(cells.size()) : columnOf(ref);
                    type = m_xml.attributes().value(QLatin1String("t")).toString();
                    value.clear();
                    formula.clear();
                } else if (name == QLatin1String("v")) {
                    inValue = true;
                } else if (name == QLatin1String("is")) {
                    inInline = true;
                } else if (name == QLatin1String("t")) {
                    // A t element counts as text only inside an inline string.
                    inInlineText = inInline;
                } else if (name == QLatin1String("f")) {
                    // Starting the formula at "=" marks it as present even when the f element has
                    // no text.
                    formula = QStringLiteral("=");
                }
            } else if (token == QXmlStreamReader::Characters) {
                if (inValue || inInlineText)
                    value += m_xml.text();
                else if (!formula.isEmpty())
                    formula += m_xml.text();
            } else if (token == QXmlStreamReader::EndElement) {
                if (name == QLatin1String("v")) {
                    inValue = false;
                } else if (name == QLatin1String("is")) {
                    inInline = false;
                } else if (name == QLatin1String("t")) {
                    inInlineText = false;
                } else if (name == QLatin1String("c") && inRow && column >= 0) {
                    // A shared string's value is its index into m_strings; an index out of range
                    // gives an empty cell.
                    if (type == QLatin1String("s")) {
                        const int index = value.toInt();
                        value = index >= 0 && index < m_strings.size() ? m_strings.at(index) : QString();
                    } else if (type == QLatin1String("e")) {
                        // The error code itself (the cell's value) goes into the problem text.
                        m_problem = QStringLiteral("cell %1%2 holds an error (%3)").arg(letters(column)).arg(line).arg(value);
                    }
                    // A value the ERP computed in the sheet is not data the ERP exported.
                    if (!formula.isEmpty() && m_problem.isEmpty())
                        m_problem = QStringLiteral("cell %1%2 holds a formula (%3): export values, not formulas")
                                        .arg(letters(column))
                                        .arg(line)
                                        .arg(formula.left(40));
                    // A sheet has at most 16384 columns (zero-based 0 to 16383); a larger index
                    // would otherwise pad the row with that many empty cells.
                    if (column > 16384) {
                        m_error = QStringLiteral("the sheet of %1 is damaged (a cell beyond the last column)").arg(m_path);
                        return false;
                    }
                    // Columns skipped by the sheet become empty cells, so each cell lands at its
                    // column's index.
                    while (cells.size() < column)
                        cells << QString();
                    if (cells.size() == column)
                        cells << value;
                    else
                        cells[column] = value;
                } else if (name == QLatin1String("row")) {
                    // An all-blank row is skipped unless it carries a problem, and reading goes on
                    // to the next row.
                    bool blank = true;
                    for (const QString &c : cells)
                        blank = blank && c.trimmed().isEmpty();
                    if (!blank || !m_problem.isEmpty())
                        return true;
                    cells.clear();
                    inRow = false;
                } else if (name == QLatin1String("sheetData")) {
                    // Reaching the end of sheetData makes a later lack of data a clean end.
                    m_ended = true;
                }
            }
        }
    }

private:
    // Column index to letters, the inverse of columnOf: 27 gives c = 28, which yields "B", then c
    // = 1 yields "A", so "AB".
    static QString letters(int column)
    {
        QString text;
        for (int c = column + 1; c > 0; c = (c - 1) / 26)
            text.prepend(QChar(u'A' + (c - 1) % 26));
        return text;
    }

    // Each si item becomes one entry at its position, which is the index cells refer to; all t
    // texts inside an item are joined.
    void readSharedStrings(const QByteArray &xml)
    {
        QXmlStreamReader r(xml);
        QString current;
        bool inItem = false, inText = false;
        while (!r.atEnd()) {
            switch (r.readNext()) {
            case QXmlStreamReader::StartElement:
                if (r.name() == QLatin1String("si")) {
                    inItem = true;
                    current.clear();
                } else if (r.name() == QLatin1String("t")) {
                    inText = inItem;
                }
                break;
            case QXmlStreamReader::Characters:
                if (inText)
                    current += r.text();
                break;
            case QXmlStreamReader::EndElement:
                if (r.name() == QLatin1String("t"))
                    inText = false;
                else if (r.name() == QLatin1String("si")) {
                    m_strings << current;
                    inItem = false;
                }
                break;
            default:
                break;
            }
        }
    }

    QString m_path;
    ZipEntries m_zip;
    // The streaming reader of the chosen sheet, null until open finds it.
    std::unique_ptr<ZipEntries::Reader> m_sheet;
    QXmlStreamReader m_xml;
    QStringList m_strings, m_header;
    QString m_error, m_problem;
    // The last row number handed out, for rows without an r attribute.
    qint64 m_lastLine = 0;
    // True outside sheetData, where running out of data ends the sheet without an error.
    bool m_ended = true;
};

} // namespace

// Returns the sheet ready at its first data row, or null with *error set.
std::unique_ptr<TableFile> openXlsxFile(const QString &path, const QString &sheet, QString *error)
{
    auto file = std::make_unique<XlsxFile>();
    if (!file->open(path, sheet, error))
        return nullptr;
    return file;
}
