/*
 * Turns a list file into tab-separated text for the list parser. HizliDosyaOku opens the file and
 * checks its size, then hands a .xls name to xlsOku, which reads the first sheet through FreeXL
 * cell by cell. Any other file is decoded as text: by its byte-order mark, else as UTF-8, else as
 * Windows Turkish. Each result carries either text in metin or a message in hata.
 */
#include "hizlilistedosyasi.h"

#include <freexl.h>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Bigger than any list a dealer keeps; a file past it is not read into memory.
constexpr qint64 enBuyukDosya = 32 * 1024 * 1024;

// Renders one cell as text. A cell FreeXL cannot read, or one of an unlisted type, gives an empty
// string, so the row still keeps its full column count.
QString hucre(const void *xls, unsigned row, unsigned short column)
{
    FreeXL_CellValue c;
    if (freexl_get_cell_value(xls, row, column, &c) != FREEXL_OK)
        return {};
    switch (c.type) {
    case FREEXL_CELL_INT:
        return QString::number(c.value.int_value);
    case FREEXL_CELL_DOUBLE:
        // Fifteen significant digits in 'g' format let a whole number stored as a double, such as
        // 12.0, print as "12".
        return QString::number(c.value.double_value, 'g', 15);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(c.value.text_value).simplified(); // no tabs or breaks inside
    default:
        return {};
    }
}

HizliDosya xlsOku(const QString &yol)
{
    HizliDosya d;
    const QByteArray ad = QFile::encodeName(yol);
    const void *xls = nullptr;
    if (freexl_open(ad.constData(), &xls) != FREEXL_OK) {
        if (xls)
            freexl_close(xls);
        d.hata = QStringLiteral("Dosya bir Excel (.xls) çalışma kitabı olarak okunamadı.");
        return d;
    }
    unsigned rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(xls, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(xls, &rows, &columns) != FREEXL_OK) {
        freexl_close(xls);
        d.hata = QStringLiteral("Çalışma kitabının ilk sayfası okunamadı.");
        return d;
    }
    for (unsigned r = 0; r < rows; ++r) {
        QStringList hucreler;
        for (unsigned short c = 0; c < columns; ++c)
            hucreler << hucre(xls, r, c);
        // Each row becomes one line with its cells joined by tabs, the same shape as cells pasted
        // from a spreadsheet, so HizliListeAyristir splits it at the first tab.
        d.metin += hucreler.join(u'\t') + u'\n';
    }
    freexl_close(xls);
    return d;
}

} // namespace

HizliDosya HizliDosyaOku(const QString &yol)
{
    HizliDosya d;
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly)) {
        d.hata = QStringLiteral("Dosya açılamadı: ") + f.errorString();
        return d;
    }
    if (f.size() > enBuyukDosya) {
        d.hata = QStringLiteral("Dosya bir sipariş listesi için fazla büyük.");
        return d;
    }
    // The .xls choice goes by the file suffix alone. The QFile is closed first because FreeXL
    // opens the path itself.
    if (QFileInfo(yol).suffix().compare(u"xls", Qt::CaseInsensitive) == 0) {
        f.close();
        return xlsOku(yol);
    }
    const QByteArray bytes = f.readAll();
    // Bytes that start with the ZIP signature, as .xlsx files do, are refused with advice instead
    // of being shown as garbled text.
    if (bytes.startsWith("PK\x03\x04")) {
        d.hata = QStringLiteral("Excel 2007 ve sonrası (.xlsx) dosyaları okunamıyor; listeyi "
                                "Excel 97-2003 (.xls) ya da .csv olarak kaydedin.");
        return d;
    }
    if (const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes)) {
        // A byte-order mark: Excel's "Unicode text" is UTF-16.
        QStringDecoder decoder(*bom);
        d.metin = decoder.decode(bytes);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        d.metin = utf8(bytes);
        // Bytes that are not valid UTF-8 are decoded again as windows-1254. If that codec is not
        // available, Latin-1 is used instead.
        if (utf8.hasError()) {
            // A list saved by a Turkish Windows program.
            QStringDecoder turkce("windows-1254");
            d.metin = turkce.isValid() ? turkce.decode(bytes) : QString::fromLatin1(bytes);
        }
    }
    // A NUL character left after decoding points to a binary file. Its text is dropped so that
    // nothing reaches the parser.
    if (d.metin.contains(QChar(0))) {
        d.metin.clear();
        d.hata = QStringLiteral("Dosya bir metin listesi değil.");
    }
    return d;
}
