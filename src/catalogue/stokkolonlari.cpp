/*
 * Describes the stock list's columns and draws its price summary cell. A fixed table gives each
 * result field its caption, starting visibility, width weight, alignment and cell kind.
 * StokKolonlari turns that table into grid columns adjusted for the customer type. The server's
 * rows have no summary field, so FiyatBilgisiIle copies them into a table with an extra empty
 * column. StokHucreleriniKur then registers painters that draw that column and the state icon from
 * the row's other fields.
 */
#include "stokkolonlari.h"

#include "datatable.h"
#include "durumikonlari.h"
#include "numberpattern.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionViewItem>

namespace {

constexpr auto orta = Qt::AlignCenter;
constexpr auto sol = Qt::AlignLeft | Qt::AlignVCenter;
constexpr auto sag = Qt::AlignRight | Qt::AlignVCenter;

// One entry per result field: field name, caption, shown at start, width weight, whether the user
// may choose it, alignment and cell kind.
struct Tanim
{
    const char *alan;
    const char16_t *baslik;
    bool gorunur;
    int agirlik;
    bool secilebilir;
    Qt::Alignment hiza;
    GridCellKind tur;
};

// Display order; the wide-layout price columns start hidden, the layout shows them.
const Tanim tanimlar[] = {
    {"DURUM", u"Durum", true, 1, true, orta, GridCellKind::Custom},
    {"OEM1", u"Oem1", false, 2, true, sol, GridCellKind::Text},
    {"OEM2", u"Oem2", false, 2, true, sol, GridCellKind::Text},
    {"OEM3", u"Oem3", false, 2, true, sol, GridCellKind::Text},
    {"BARKOD", u"Barkod", true, 2, true, sol, GridCellKind::Text},
    {"ADI", u"Açıklama", true, 3, true, sol, GridCellKind::Text},
    {"OEM4", u"Oem4", false, 2, true, sol, GridCellKind::Text},
    {"STOK_STOKNO", u"", false, 1, false, sag, GridCellKind::Text},
    {"URETICIKODU", u"Üretici Kod", false, 2, true, sol, GridCellKind::Text},
    {"BARKOD_BARKODNO", u"", false, 1, false, sag, GridCellKind::Text},
    {"DIGERADI", u"Diğer Adı", false, 3, true, sol, GridCellKind::Text},
    {"DPKOD", u"", false, 2, false, sol, GridCellKind::Text},
    {"OEMNO", u"Oem No", false, 2, true, sol, GridCellKind::Text},
    {"BIRIM", u"Birim", false, 1, true, sol, GridCellKind::Text},
    {"OZELKOD", u"Özel Kod", true, 2, true, sol, GridCellKind::Text},
    {"MARKA", u"Marka", true, 2, true, sol, GridCellKind::Text},
    {"FIYAT", u"Liste Fiyatı", false, 2, true, sag, GridCellKind::Text},
    {"MODEL", u"Model", false, 2, true, sol, GridCellKind::Text},
    {"ANAGRUP", u"Ana Grup", false, 2, true, sol, GridCellKind::Text},
    {"KALAN", u"", false, 1, false, sag, GridCellKind::Text},
    {"PKOD", u"", false, 1, false, sol, GridCellKind::Text},
    {"KDV", u"", false, 1, true, sag, GridCellKind::Text},
    {"ALINANSIPARIS", u"", false, 1, false, sag, GridCellKind::Text},
    {"VERILENSIPARIS", u"", false, 1, false, sag, GridCellKind::Text},
    {"LISTEFIYAT1", u"Liste Fiyatı", false, 2, true, sag, GridCellKind::Text},
    {"KAMPFIYAT", u"Kampanyalı Fiyat", false, 2, true, sag, GridCellKind::Text},
    {"RESIM", u"Resim", true, 1, true, orta, GridCellKind::Icon},
    {"Y", u"Yeni", true, 1, true, orta, GridCellKind::Icon},
    {"K", u"Kampanyalı", true, 1, true, orta, GridCellKind::Icon},
    {"INDIRIMYAZI", u"İndirim Oran", true, 2, true, orta, GridCellKind::Text},
    {"FINISHKOD", u"Finish Kod", true, 2, true, sol, GridCellKind::Text},
    {"NETFIYAT", u"Net Fiyatı", false, 2, true, sag, GridCellKind::Text},
    {"KDVDAHIL", u"KDV Dahil Fiyat", false, 3, true, sag, GridCellKind::Text},
    {"FIYATBILGISI", u"Fiyat Bilgisi", false, 2, true, sag, GridCellKind::Custom},
};

QString para(double value)
{
    // Digit grouping and always two decimals, so every summary line has the same shape.
    return FormatFloat(u"#,###,##0.00", value);
}

// A missing column reads as 0, so its summary line shows zero instead of failing.
double sayi(const DataTable &t, int row, QStringView alan)
{
    const int c = t.indexOf(alan);
    return c < 0 ? 0 : t.toDouble(row, c);
}

} // namespace

QStringList GenisFiyatAlanlari()
{
    // The wide layout shows these four; the narrow one hides them and shows the summary column
    // instead.
    return {QStringLiteral("KDVDAHIL"), QStringLiteral("NETFIYAT"), QStringLiteral("KAMPFIYAT"),
            QStringLiteral("LISTEFIYAT1")};
}

QList<GridColumn> StokKolonlari(int musteriTipi)
{
    // Types 1 and 2 get the three quantity columns shown and selectable, whatever the table entry
    // says.
    const bool miktarlar = musteriTipi == 1 || musteriTipi == 2;
    QList<GridColumn> kolonlar;
    for (const Tanim &t : tanimlar) {
        GridColumn c;
        c.field = QString::fromLatin1(t.alan);
        c.caption = QString::fromUtf16(t.baslik);
        c.shown = t.gorunur;
        c.selectable = t.secilebilir;
        c.weight = t.agirlik;
        c.alignment = t.hiza;
        c.kind = t.tur;
        // Only text cells wrap; icon and drawn cells do not.
        c.wrap = t.tur == GridCellKind::Text;
        if (miktarlar &&
            (c.field == u"KALAN" || c.field == u"ALINANSIPARIS" || c.field == u"VERILENSIPARIS")) {
            c.shown = true;
            c.selectable = true;
        }
        // Type 4 always has the campaign price and campaign flag hidden and unselectable.
        if (musteriTipi == 4 && (c.field == u"KAMPFIYAT" || c.field == u"K")) {
            c.shown = false;
            c.selectable = false;
        }
        if (c.field == fiyatBilgisiAlani) {
            // Its widest line whole at the grid's own font, each label beside its amount.
            const QFontMetrics yazi(QApplication::font());
            // The width is measured on the widest label with a nine-digit sample amount. The extra
            // 24 covers the painter's 10-pixel inset on each side, plus a little.
            c.minimumWidth = yazi.horizontalAdvance(QStringLiteral("Kampanyalı Fiyat: ") + para(9999999.99)) + 24;
        }
        kolonlar << c;
    }
    return kolonlar;
}

QString FiyatBilgisiMetni(const DataTable &stok, int row)
{
    // The painter turns these "\r\n" endings into "\n" and drops the last one.
    const QString satirSonu = QStringLiteral("\r\n");
    QString metin =
        QStringLiteral("Liste Fiyatı: ") + para(sayi(stok, row, u"LISTEFIYAT1")) + satirSonu;
    const double kampanya = sayi(stok, row, u"KAMPFIYAT");
    // The campaign line appears only for a positive KAMPFIYAT, so the text has three or four
    // lines.
    if (kampanya > 0)
        metin += QStringLiteral("Kampanyalı Fiyat: ") + para(kampanya) + satirSonu;
    metin += QStringLiteral("NetFiyat: ") + para(sayi(stok, row, u"NETFIYAT")) + satirSonu;
    metin += QStringLiteral("KDV li Fiyat: ") + para(sayi(stok, row, u"KDVDAHIL")) + satirSonu;
    return metin;
}

DataTable FiyatBilgisiIle(const DataTable &stok)
{
    QList<ColumnDef> defs = stok.columnDefs();
    // The new column comes after all existing ones, so every source column keeps its index in the
    // copy.
    defs << ColumnDef{QString::fromUtf16(fiyatBilgisiAlani), FieldType::String, 1};
    DataTable out(defs);
    for (int c = 0; c < stok.columnCount(); ++c)
        out.setDisplayFormat(c, stok.displayFormat(c));
    out.reserve(stok.rowCount());
    const int kolonSayisi = stok.columnCount();
    // Column types are read once, before the row loop, rather than for every cell.
    std::vector<FieldType> turler;
    for (int c = 0; c < kolonSayisi; ++c)
        turler.push_back(stok.columnDef(c).type);
    for (int r = 0; r < stok.rowCount(); ++r) {
        for (int c = 0; c < kolonSayisi; ++c) {
            // A null stays null whatever the column's type.
            if (stok.isNull(r, c)) {
                out.appendNull();
                continue;
            }
            // Values are appended in column order. Date and time types are carried as doubles,
            // like the numeric types.
            switch (turler[size_t(c)]) {
            case FieldType::Integer:
            case FieldType::LargeInt:
                out.appendInt(stok.toInt(r, c));
                break;
            case FieldType::Boolean:
                out.appendBool(stok.toBool(r, c));
                break;
            case FieldType::String:
            case FieldType::Memo:
                out.appendText(stok.utf8View(r, c));
                break;
            case FieldType::Blob:
                out.appendBytes(stok.bytes(r, c));
                break;
            case FieldType::Float:
            case FieldType::Currency:
            case FieldType::Bcd:
            case FieldType::Date:
            case FieldType::Time:
            case FieldType::DateTime:
                out.appendDouble(stok.toDouble(r, c));
                break;
            }
        }
        // The summary cell is always null; its text is built when it is painted.
        out.appendNull();
        // endRow follows exactly columnCount plus one appends, matching the extended definition.
        out.endRow();
    }
    return out;
}

QIcon StokDurumIkonu(const DataTable &stok, int row)
{
    const int c = stok.indexOf(u"DURUM");
    // A missing DURUM column or a null value gets the empty-state icon.
    if (c < 0 || stok.isNull(row, c))
        return BosDurumIkonu();
    return DurumIkonu(int(stok.toInt(row, c)));
}

void StokHucreleriniKur(ListGrid &grid)
{
    grid.setCellPainter(QStringLiteral("DURUM"), [](QPainter *p, const QStyleOptionViewItem &opt,
                                                    const DataTable &t, int row) {
        // The icon side is 4 less than the cell's shorter side, capped at 24. A 60×30 cell gives
        // 24 and a 20-wide cell gives 16. At 0 or below nothing is drawn.
        const int kenar = qMin(24, qMin(opt.rect.width(), opt.rect.height()) - 4);
        if (kenar <= 0)
            return;
        const QRect r =
            QStyle::alignedRect(opt.direction, Qt::AlignCenter, QSize(kenar, kenar), opt.rect);
        StokDurumIkonu(t, row).paint(p, r);
    });
    // RESIM shows its icon only for the value 1. Y and K map 0 and 1 to the no and yes icons.
    grid.setIcons(QStringLiteral("RESIM"), {{1, ResimIkonu()}});
    const QMap<int, QIcon> evetHayir = {{0, HayirIkonu()}, {1, EvetIkonu()}};
    grid.setIcons(QStringLiteral("Y"), evetHayir);
    grid.setIcons(QStringLiteral("K"), evetHayir);
    grid.setCellPainter(
        QString::fromUtf16(fiyatBilgisiAlani),
        [](QPainter *p, const QStyleOptionViewItem &opt, const DataTable &t, int row) {
            QString metin = FiyatBilgisiMetni(t, row);
            metin.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            metin.chop(1); // the last line break would push the text up
            // A selected row draws in black rather than in the palette's text colour.
            p->setPen((opt.state & QStyle::State_Selected) ? QColor(Qt::black)
                                                           : opt.palette.color(QPalette::Text));
            // At the grid's own font: the column is never narrower than the widest line
            // (StokKolonlari) and the row is tall enough for four (StokListesi).
            const QRect alan = opt.rect.adjusted(10, 0, -10, 0);
            // Drawn right-aligned and vertically centred, 10 pixels in from each side.
            p->drawText(alan, Qt::AlignRight | Qt::AlignVCenter, metin);
        });
}
