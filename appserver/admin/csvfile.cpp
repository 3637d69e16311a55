/*
 * Opens a table file for import. openTableFile looks at the first bytes, hands XLSX workbooks to
 * openXlsxFile and everything else to CsvFile, and refuses legacy workbooks. CsvFile::open reads
 * up to 256 KB ahead to choose between UTF-8 and Windows-1254. It also refuses empty, UTF-16 and
 * binary files, picks the separator from the first line and reads the header through next(). After
 * that, each next() call yields one record: readLine() takes it from a 1 MB read-ahead buffer, it
 * is decoded, and split() cuts it into cells. The first error is kept in m_error and ends every
 * later next() call.
 */
#include "tablefile.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// The characters of 0x80..0x9F and the six places where Windows-1254 differs from Latin-1.
char16_t windows1254(uchar b)
{
    static const char16_t high[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0xFFFD, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0xFFFD, 0x0178};
    switch (b) {
    case 0xD0: return 0x011E; // Ğ
    case 0xDD: return 0x0130; // İ
    case 0xDE: return 0x015E; // Ş
    case 0xF0: return 0x011F; // ğ
    case 0xFD: return 0x0131; // ı
    case 0xFE: return 0x015F; // ş
    // Bytes below 0x80 and from 0xA0 up, other than the six cases above, keep their own value as
    // the code point. Only 0x80..0x9F go through the table, indexed from 0.
    default: return b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b);
    }
}

// Reads a CSV file line by line: quoted cells may hold separators, quotes ("") and line breaks.
class CsvFile : public TableFile
{
public:
    explicit CsvFile(const QString &path) : m_file(path) {}

    // Must run before any next() call. On false it has set *error, and the object is unusable.
    bool open(QString *error)
    {
        if (!m_file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1: %2").arg(m_file.fileName(), m_file.errorString());
            return false;
        }
        // At least 1, so progress() never divides by zero on an empty file.
        m_size = qMax<qint64>(1, m_file.size());
        // The encoding from the start of the file: text that is not UTF-8 is Windows-1254.
        const QByteArray start = m_file.peek(256 * 1024);
        // With a byte order mark the file is taken as UTF-8 without probing; m_utf8 keeps its true
        // default. The three bytes are skipped so the header's first name does not start with
        // them.
        if (start.startsWith("\xEF\xBB\xBF")) {
            m_file.skip(3);
        } else {
            QStringDecoder probe(QStringDecoder::Utf8);
            // A cut multi-byte sign at the end of the sample is no error.
            QByteArray sample = start;
            // A sample ending in the lead byte and one continuation byte of a three-byte sign
            // loses the continuation byte here. The next check then drops the lead byte, so only
            // whole signs are probed.
            while (!sample.isEmpty() && (uchar(sample.back()) & 0xC0) == 0x80)
                sample.chop(1);
            if (!sample.isEmpty() && uchar(sample.back()) >= 0xC0)
                sample.chop(1);
            const QString decoded = probe.decode(sample); // decode() is lazy: converting runs it
            Q_UNUSED(decoded);
            // One invalid sequence anywhere in the sample makes the whole file Windows-1254.
            m_utf8 = !probe.hasError();
        }
        // Runs on the peeked bytes, so a file of blanks and line breaks is refused before any
        // record is read.
        if (start.trimmed().isEmpty()) {
            *error = QStringLiteral("%1 is empty").arg(m_file.fileName());
            return false;
        }
        if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF")) {
            *error = QStringLiteral("%1 is UTF-16 text: save it as UTF-8 or Windows-1254 CSV").arg(m_file.fileName());
            return false;
        }
        // A NUL byte does not occur in either accepted encoding's text, so it marks the file as
        // binary.
        if (start.contains('\0')) {
            *error = QStringLiteral("%1 is not a text file").arg(m_file.fileName());
            return false;
        }
        // Without a line break, indexOf gives -1 and left(-1) returns the whole sample. A one-line
        // file therefore has its only line counted.
        const QByteArray firstLine = start.left(start.indexOf('\n'));
        m_separator = csvSeparator(firstLine);
        QStringList header;
        qint64 line = 0;
        // The header goes through the same record reader, so a quoted header name may hold
        // separators or line breaks. Its line numbers count toward m_line.
        if (!next(header, line)) {
            *error = m_error.isEmpty() ? QStringLiteral("%1 has no header line").arg(m_file.fileName()) : m_error;
            return false;
        }
        for (QString &name : header)
            name = name.trimmed();
        m_header = header;
        return true;
    }

    QStringList header() const override { return m_header; }
    QString error() const override { return m_error; }
    // The file position runs ahead by what is buffered but not yet taken. The unread remainder of
    // the buffer is subtracted to give the share actually consumed.
    double progress() const override { return double(m_file.pos() - (m_buffer.size() - m_at)) / double(m_size); }

    bool next(QStringList &cells, qint64 &line) override
    {
        cells.clear();
        // Errors are sticky: after the first, every call returns false without reading.
        if (!m_error.isEmpty())
            return false;
        for (;;) {
            QByteArray record;
            // A record that spans several physical lines reports the number of its first one.
            const qint64 firstLine = m_line + 1;
            bool quoted = false;
            // A record ends at a line break outside quotes.
            for (;;) {
                // An empty part means the end of the file. readLine never returns empty while
                // bytes remain.
                QByteArray part = readLine();
                if (part.isEmpty()) {
                    if (record.isEmpty())
                        return false;
                    if (quoted) {
                        m_error = QStringLiteral("line %1: a quote opened here is never closed").arg(firstLine);
                        return false;
                    }
                    break;
                }
                // readLine cuts an overlong line at maxLineBytes + 1 bytes, so this test catches
                // it without reading the rest.
                if (part.size() > maxLineBytes) {
                    m_error = QStringLiteral("line %1 is longer than 16 MB").arg(firstLine);
                    return false;
                }
                ++m_line;
                // Quotes are counted on raw bytes. A doubled "" inside a cell flips the state
                // twice and leaves it as it was. In both accepted encodings no other byte of a
                // multi-byte sign equals '"'.
                for (const char c : part)
                    if (c == '"')
                        quoted = !quoted;
                record += part;
                if (!quoted)
                    break;
            }
            while (record.endsWith('\n') || record.endsWith('\r'))
                record.chop(1);
            // Skipping here means split() never sees an empty text, so no record of one empty cell
            // is produced.
            if (record.trimmed().isEmpty())
                continue; // blank lines between records
            QString text;
            if (m_utf8) {
                // A fresh decoder for each record is enough, since a record ends at a line break
                // and no multi-byte sign spans it.
                QStringDecoder decoder(QStringDecoder::Utf8);
                text = decoder.decode(record);
                if (decoder.hasError()) {
                    m_error = QStringLiteral("line %1 is not UTF-8 text, though the file's start is: save the whole "
                                             "file in one encoding").arg(firstLine);
                    return false;
                }
            } else {
                text = fromWindows1254(record);
            }
            // Cells are not trimmed here; only the header names are.
            cells = split(text);
            line = firstLine;
            return true;
        }
    }

private:
    static constexpr qsizetype maxLineBytes = 16 * 1024 * 1024;

    // The next line with its line break, or the rest at the end; a line longer than
    // maxLineBytes comes back cut there (longer than the limit) rather than read whole.
    QByteArray readLine()
    {
        for (;;) {
            const qsizetype end = m_buffer.indexOf('\n', m_at);
            if (end >= 0 || m_buffer.size() - m_at > maxLineBytes || m_file.atEnd()) {
                // At the end of the file with no line break, stop is the buffer's end, and the
                // rest comes back whole. With 20 MB buffered and no line break, stop is m_at + 16
                // MB + 1.
                const qsizetype stop = end >= 0 ? end + 1 : qMin(m_buffer.size(), m_at + maxLineBytes + 1);
                QByteArray line = m_buffer.mid(m_at, stop - m_at);
                m_at = stop;
                return line;
            }
            // Keep what is left of the buffer and read on.
            m_buffer.remove(0, m_at);
            m_at = 0;
            m_buffer += m_file.read(1024 * 1024);
        }
    }

    // A quote opens quoting wherever it stands outside quotes, not only at a cell's start. Inside
    // quotes a doubled quote gives one quote character. For example, a;"b;""c""";d splits into a,
    // then b;"c", then d.
    QStringList split(const QString &text) const
    {
        QStringList cells;
        QString cell;
        bool quoted = false;
        const QChar separator = QLatin1Char(m_separator);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (quoted) {
                if (c == u'"') {
                    if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                        cell += u'"';
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    cell += c;
                }
            } else if (c == u'"') {
                quoted = true;
            } else if (c == separator) {
                cells << cell;
                cell.clear();
            } else {
                cell += c;
            }
        }
        cells << cell;
        return cells;
    }

    QFile m_file;
    QByteArray m_buffer; // read ahead of the lines taken
    qsizetype m_at = 0;  // where the next line starts in m_buffer
    // The file size in bytes as progress()'s divisor.
    qint64 m_size = 1;
    // Physical lines consumed so far, across records that span lines.
    qint64 m_line = 0;
    // Chosen once in open() and used for every record.
    bool m_utf8 = true;
    char m_separator = ';';
    QStringList m_header;
    QString m_error;
};

} // namespace

// Separators inside quotes are not counted. A tab wins only when it outnumbers both other signs. A
// comma wins when it outnumbers semicolons. Every tie, and a line with none of them, gives ';'.
// For example, a,b;c,d has two commas against one semicolon, which gives ','.
char csvSeparator(QByteArrayView headerLine)
{
    int semicolons = 0, tabs = 0, commas = 0;
    bool quoted = false;
    for (const char c : headerLine) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted)
            semicolons += c == ';', tabs += c == '\t', commas += c == ',';
    }
    if (tabs > semicolons && tabs > commas)
        return '\t';
    if (commas > semicolons)
        return ',';
    return ';';
}

QString fromWindows1254(QByteArrayView bytes)
{
    QString text;
    // Each byte becomes exactly one UTF-16 unit, so the byte count is the final length.
    text.reserve(bytes.size());
    for (const char b : bytes)
        text += QChar(windows1254(uchar(b)));
    return text;
}

// Returns at the first suspicious pair. A text shorter than two characters is never flagged.
bool looksConvertedTwice(const QString &text)
{
    // The lead byte of a two-byte UTF-8 sign read as a character of its own: Ã (C3), Ä (C4),
    // Å (C5) followed by a character from the continuation range's readings.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const char16_t lead = text.at(i).unicode();
        if (lead != 0xC3 && lead != 0xC4 && lead != 0xC5)
            continue;
        const char16_t next = text.at(i + 1).unicode();
        // Besides U+0080..U+00BF, the listed code points are what the continuation bytes become
        // through Windows-1254, as windows1254() maps them.
        if ((next >= 0x80 && next <= 0xBF) || next == 0x2021 || next == 0x0178 || next == 0x0131 ||
            next == 0x0130 || next == 0x017E || next == 0x0153 || next == 0x02C6 || next == 0x0161 ||
            next == 0x0152 || next == 0x015E || next == 0x015F || next == 0x011E || next == 0x011F ||
            next == 0x20AC || next == 0x2019 || next == 0x201A || next == 0x0192)
            return true;
    }
    return false;
}

static std::unique_ptr<TableFile> openCsvFile(const QString &path, QString *error)
{
    auto file = std::make_unique<CsvFile>(path);
    if (!file->open(error))
        return nullptr;
    return file;
}

std::unique_ptr<TableFile> openTableFile(const QString &path, const QString &sheet, QString *error)
{
    // Only the first 8 bytes are read here to choose the reader. The reader itself reopens the
    // file.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, probe.errorString());
        return nullptr;
    }
    const QByteArray magic = probe.read(8);
    probe.close();
    // The legacy signature is tested first, so a file with it is refused even when its name ends
    // in .xlsx.
    if (magic.startsWith("\xD0\xCF\x11\xE0")) {
        *error = QStringLiteral("%1 is a legacy .xls workbook (or a password-protected XLSX): save it as CSV or XLSX")
                     .arg(path);
        return nullptr;
    }
    // Either the ZIP signature or the extension is enough to send the file to the XLSX reader.
    if (magic.startsWith("PK\x03\x04") || path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return openXlsxFile(path, sheet, error);
    // A sheet name makes sense only for a workbook, so giving one with a CSV file is refused
    // rather than ignored.
    if (!sheet.isEmpty()) {
        *error = QStringLiteral("--sheet names a sheet of an XLSX workbook; %1 is CSV").arg(path);
        return nullptr;
    }
    return openCsvFile(path, error);
}
