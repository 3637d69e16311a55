/*
 * Renders two PDF documents from the database into memory: a card payment receipt for one virtual
 * POS payment, and an account report that is either one account's summary or the receivables of
 * all accounts as of a day. Sheet is a small layout engine over QPdfWriter that keeps a vertical
 * cursor y, breaks pages when the next item would cross the bottom margin and redraws an open
 * table's header on each new page. Each render function queries first, returns an empty array if
 * the record is missing, then builds a Sheet on a QBuffer inside an inner scope, draws sections,
 * fields, tables and notes in order, and returns the bytes only if finish succeeds.
 */
#include "documents.h"

#include "database.h"
#include "daycount.h"
#include "numberpattern.h"
#include "slipscan.h"

#include <QBuffer>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <cmath>

namespace {

const QString companyName = QStringLiteral("TRELVAN OTOMOTİV SAN. VE TİC. A.Ş.");
const QString companyAddress = QStringLiteral(
    "İkitelli OSB Oto Yedek Parçacılar Sitesi 4. Blok No: 12  Başakşehir / İSTANBUL");
const QString companyContact = QStringLiteral(
    "Tel: 0212 555 00 00  •  b2b@trelvan.com.tr  •  Vergi D.: İkitelli V.D. 8590412736");
const QColor brandBlue(0, 64, 128);

QString money(double v)
{
    // Amounts use the Turkish locale, so thousands are grouped with dots and cents follow a comma.
    return FormatFloat(u"#,###,##0.00", v, QLocale(QLocale::Turkish));
}

QString dateText(double dayCount, bool withTime = false)
{
    // Day counts carry the time of day in their fraction, which the long form shows.
    const QDateTime dt = fromDayCount(dayCount);
    return dt.toString(withTime ? QStringLiteral("dd.MM.yyyy HH:mm:ss")
                                : QStringLiteral("dd.MM.yyyy"));
}

QFont font(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A rows of cells laid on A4 pages at 96 dpi, a new page when the next row does not fit.
class Sheet
{
public:
    struct Column
    {
        QString title;
        double width;
        Qt::Alignment align;
    };

    // At 96 dpi one device unit is one screen pixel, so every size below is in pixels; page
    // margins are zero and the class keeps its own margin by hand.
    Sheet(QIODevice *device, const QString &title) : m_writer(device)
    {
        m_writer.setPageSize(QPageSize(QPageSize::A4));
        m_writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        m_writer.setResolution(96);
        m_writer.setTitle(title);
        m_writer.setCreator(companyName);
        p.begin(&m_writer);
        p.setRenderHint(QPainter::Antialiasing);
        width = m_writer.width();
        m_height = m_writer.height();
        letterhead(title);
    }
    // Ends the painter when finish was not reached, e.g. on an early return.
    ~Sheet()
    {
        if (p.isActive())
            p.end();
    }
    // Returns false when the PDF could not be completed; the callers then return no bytes.
    bool finish() { return p.end(); }

    // Call before drawing anything h pixels tall; after it, y is the top of free space.
    void need(double h)
    {
        if (y + h > m_height - margin)
            newPage();
    }

    void newPage()
    {
        m_writer.newPage();
        y = margin;
        ++m_page;
        p.setFont(font(9));
        p.setPen(Qt::gray);
        // The page number goes top right; the first page has none.
        p.drawText(QRectF(margin, 20, width - 2 * margin, 16), Qt::AlignRight,
                   QStringLiteral("Sayfa %1").arg(m_page));
        // While a table is open its header is repeated, so a table runs on across pages.
        if (!m_columns.isEmpty())
            header();
    }

    void section(const QString &title)
    {
        // Asks for 40 pixels so a title is not left alone at the bottom of a page.
        need(40);
        y += 10;
        p.setFont(font(13, true));
        p.setPen(brandBlue);
        p.drawText(QRectF(margin, y, width - 2 * margin, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   title);
        y += 22;
        p.fillRect(QRectF(margin, y, width - 2 * margin, 1.5), brandBlue);
        y += 6;
    }

    // Label and value pairs in two columns.
    void fields(const QList<QPair<QString, QString>> &pairs)
    {
        // Two pairs per line; with an odd count the last line holds one. Each label gets a
        // 110-pixel box and the value is elided to the rest of its half.
        const double half = (width - 2 * margin) / 2;
        for (qsizetype i = 0; i < pairs.size(); i += 2) {
            need(18);
            for (qsizetype j = i; j < qMin(i + 2, pairs.size()); ++j) {
                const double x = margin + (j - i) * half;
                p.setPen(Qt::darkGray);
                p.setFont(font(10, true));
                p.drawText(QRectF(x, y, 110, 18), Qt::AlignLeft | Qt::AlignVCenter, pairs[j].first);
                p.setPen(Qt::black);
                p.setFont(font(10));
                p.drawText(
                    QRectF(x + 112, y, half - 116, 18), Qt::AlignLeft | Qt::AlignVCenter,
                    p.fontMetrics().elidedText(pairs[j].second, Qt::ElideRight, int(half - 116)));
            }
            y += 18;
        }
    }

    // Widths are relative weights scaled to the printable width: weights 3, 1 and 2 over 720
    // pixels become 360, 120 and 240.
    void columns(const QList<Column> &cols)
    {
        m_columns = cols;
        double total = 0;
        for (const Column &c : cols)
            total += c.width;
        for (Column &c : m_columns)
            c.width = c.width / total * (width - 2 * margin);
        // The header and at least one row stay together on a page.
        need(40);
        header();
    }

    // Call only after columns(); extra cells are ignored and missing ones leave their columns
    // blank.
    void row(const QStringList &cells, bool bold = false)
    {
        need(17);
        // Bold rows get a blue tint and do not count toward the grey striping, which shades every
        // second plain row.
        if (bold)
            p.fillRect(QRectF(margin, y, width - 2 * margin, 17), QColor(225, 232, 240));
        else if (m_rowIndex++ % 2)
            p.fillRect(QRectF(margin, y, width - 2 * margin, 17), QColor(239, 239, 239));
        p.setPen(Qt::black);
        p.setFont(font(9, bold));
        double x = margin;
        for (qsizetype i = 0; i < m_columns.size() && i < cells.size(); ++i) {
            const Column &c = m_columns[i];
            p.drawText(QRectF(x + 3, y, c.width - 6, 17), c.align | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(cells[i], Qt::ElideRight, int(c.width - 6)));
            x += c.width;
        }
        y += 17;
    }

    // Clearing the columns stops later page breaks from drawing this table's header again.
    void endTable()
    {
        m_columns.clear();
        m_rowIndex = 0;
        y += 6;
    }

    void note(const QString &text, int pixels = 9)
    {
        need(30);
        p.setPen(Qt::darkGray);
        p.setFont(font(pixels));
        // The text is wrapped in a 200-pixel-tall box, and y advances by the height the wrapped
        // text actually needed.
        const QRectF r(margin, y, width - 2 * margin, 200);
        const QRectF used = p.boundingRect(r, Qt::TextWordWrap, text);
        p.drawText(r, Qt::TextWordWrap, text);
        y += used.height() + 6;
    }

    // Public so the receipt box and the slip page can draw directly; such drawing must call need
    // and advance y itself.
    QPainter p;
    double y = 0;
    double width = 0;
    double height() const { return m_height; }
    static constexpr double margin = 40;

private:
    void letterhead(const QString &title)
    {
        p.fillRect(QRectF(0, 0, width, 8), brandBlue);
        p.setPen(brandBlue);
        p.setFont(font(17, true));
        p.drawText(QRectF(margin, 24, width - 2 * margin, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   companyName);
        p.setPen(Qt::darkGray);
        p.setFont(font(9));
        p.drawText(QRectF(margin, 50, width - 2 * margin, 14), Qt::AlignLeft, companyAddress);
        p.drawText(QRectF(margin, 64, width - 2 * margin, 14), Qt::AlignLeft, companyContact);
        p.setPen(Qt::black);
        p.setFont(font(15, true));
        p.drawText(QRectF(margin, 90, width - 2 * margin, 26), Qt::AlignHCenter | Qt::AlignVCenter,
                   title);
        // Content starts below the letterhead block.
        y = 124;
    }

    void header()
    {
        p.fillRect(QRectF(margin, y, width - 2 * margin, 20), brandBlue);
        p.setPen(Qt::white);
        p.setFont(font(9, true));
        double x = margin;
        for (const Column &c : m_columns) {
            p.drawText(QRectF(x + 3, y, c.width - 6, 20), c.align | Qt::AlignVCenter, c.title);
            x += c.width;
        }
        y += 20;
    }

    QPdfWriter m_writer;
    double m_height = 0;
    int m_page = 1;
    int m_rowIndex = 0;
    QList<Column> m_columns;
};

// Turkish words for 0 to 999; 0 gives an empty string and 100 to 199 say "yüz" without "bir", e.g.
// 245 is "iki yüz kırk beş" and 110 is "yüz on".
QString words999(int n)
{
    static const char *const ones[] = {"",    "bir",  "iki",  "üç",    "dört",
                                       "beş", "altı", "yedi", "sekiz", "dokuz"};
    static const char *const tens[] = {"",     "on",     "yirmi",  "otuz",   "kırk",
                                       "elli", "altmış", "yetmiş", "seksen", "doksan"};
    QStringList parts;
    if (n >= 100) {
        if (n / 100 > 1)
            parts << QString::fromUtf8(ones[n / 100]);
        parts << QStringLiteral("yüz");
    }
    if (n / 10 % 10)
        parts << QString::fromUtf8(tens[n / 10 % 10]);
    if (n % 10)
        parts << QString::fromUtf8(ones[n % 10]);
    return parts.join(u' ');
}

// Works through three-digit groups from the lowest, skipping empty ones: 1,001,250 gives "iki yüz
// elli", then "bin", then "bir milyon", joined as "bir milyon bin iki yüz elli".
QString integerInWords(qint64 n)
{
    if (n == 0)
        return QStringLiteral("sıfır");
    static const char *const scales[] = {"", "bin", "milyon", "milyar", "trilyon"};
    QStringList groups;
    for (int scale = 0; n > 0 && scale < 5; ++scale, n /= 1000) {
        const int g = int(n % 1000);
        if (g == 0)
            continue;
        QString text = scale == 1 && g == 1 ? QString() : words999(g); // "bin", never "bir bin"
        if (scale > 0)
            text += (text.isEmpty() ? QString() : QStringLiteral(" ")) +
                    QString::fromUtf8(scales[scale]);
        groups.prepend(text);
    }
    return groups.join(u' ');
}

// The balance, its overdue part and the part not yet due, of one account as of a day.
struct Receivable
{
    // borc and alacak are the summed debits and credits; notDue is the debit whose vade is not
    // before the day's end.
    double borc = 0, alacak = 0, notDue = 0;
    double balance() const { return RoundCents(borc - alacak); }
    // What is owed beyond the debits that are not yet due, oldest debts paid first.
    double overdue() const { return qMax(0.0, RoundCents(balance() - notDue)); }
};

// endOfDay is the day count just after the chosen day, so tarih < endOfDay takes in the whole of
// that day; an account with no movements gets zeros from COALESCE.
Receivable receivable(QSqlDatabase db, int carino, double endOfDay)
{
    QSqlQuery q = database::query(
        db,
        QStringLiteral("SELECT COALESCE(SUM(borc), 0), COALESCE(SUM(alacak), 0),"
                       "       COALESCE(SUM(CASE WHEN vade >= ? THEN borc ELSE 0 END), 0)"
                       "  FROM carihareketleri WHERE carino = ? AND tarih < ?"),
        {endOfDay, carino, endOfDay});
    Receivable r;
    if (q.next()) {
        r.borc = q.value(0).toDouble();
        r.alacak = q.value(1).toDouble();
        r.notDue = q.value(2).toDouble();
    }
    return r;
}

void customerSummary(Sheet &s, QSqlDatabase db, const QSqlRecord &c, QDate asOf)
{
    const int carino = c.value(QStringLiteral("carino")).toInt();
    // The next day's count, so comparisons that use it include every entry of asOf.
    const double endOfDay = toDayCount(asOf) + 1;
    auto text = [&](const char *field) { return c.value(QString::fromLatin1(field)).toString(); };

    s.section(QStringLiteral("Cari Bilgileri"));
    QStringList rates;
    // Only positive discount rates are listed, joined as e.g. "10+5"; the 'g' format with 15
    // digits avoids trailing zeros.
    for (const char *f : {"ind1", "ind2", "ind3", "ind4"})
        if (c.value(QString::fromLatin1(f)).toDouble() > 0)
            rates << QString::number(c.value(QString::fromLatin1(f)).toDouble(), 'g', 15);
    s.fields(
        {{QStringLiteral("Cari Kod:"), text("carikod")},
         {QStringLiteral("Cari Adı:"), text("cariadi")},
         {QStringLiteral("Yetkili:"), text("yetkili")},
         {QStringLiteral("Temsilci:"), text("saticiadi")},
         {QStringLiteral("Adres:"), (text("adres1") + u' ' + text("adres2")).trimmed()},
         {QStringLiteral("İlçe / İl:"), text("ilce") + QStringLiteral(" / ") + text("il")},
         {QStringLiteral("Telefon:"), text("tel1")},
         {QStringLiteral("Gsm:"), text("gsm")},
         {QStringLiteral("Vergi D. / No:"),
          text("vergidairesi") + QStringLiteral(" / ") + text("vergino")},
         {QStringLiteral("E-mail:"), text("email")},
         {QStringLiteral("İndirim %:"), rates.isEmpty() ? QStringLiteral("0") : rates.join(u'+')},
         {QStringLiteral("Vade (Gün):"), text("vade")}});

    const Receivable r = receivable(db, carino, endOfDay);
    s.section(
        QStringLiteral("Bakiye (%1 itibarıyla)").arg(asOf.toString(QStringLiteral("dd.MM.yyyy"))));
    const double b = r.balance();
    // The balance is shown unsigned, with (B) for a debit balance and (A) for a credit balance.
    s.fields({{QStringLiteral("Toplam Borç:"), money(r.borc) + QStringLiteral(" TL")},
              {QStringLiteral("Toplam Alacak:"), money(r.alacak) + QStringLiteral(" TL")},
              {QStringLiteral("Bakiye:"), money(std::fabs(b)) + (b > 0   ? QStringLiteral(" TL (B)")
                                                                 : b < 0 ? QStringLiteral(" TL (A)")
                                                                         : QStringLiteral(" TL"))},
              {QStringLiteral("Vadesi Geçen:"), money(r.overdue()) + QStringLiteral(" TL")}});

    s.section(QStringLiteral("Siparişler"));
    s.columns({{QStringLiteral("Durum"), 3, Qt::AlignLeft},
               {QStringLiteral("Sipariş"), 1, Qt::AlignRight},
               {QStringLiteral("Net Tutar"), 2, Qt::AlignRight}});
    // The LEFT JOIN from siparisdurumlari, with the account and date filters in the ON clause,
    // keeps every status, including those with no orders, shown as 0 and 0,00.
    QSqlQuery orders = database::query(
        db,
        QStringLiteral(
            "SELECT d.adi, COUNT(o.idno), COALESCE(SUM(o.nettutar), 0) FROM siparisdurumlari d"
            "  LEFT JOIN siparisler o ON o.durum = d.durum AND o.carino = ? AND o.tarih < ?"
            " GROUP BY d.durum ORDER BY d.durum"),
        {carino, endOfDay});
    while (orders.next())
        s.row({orders.value(0).toString(), orders.value(1).toString(),
               money(orders.value(2).toDouble())});
    s.endTable();
    // Lines still to deliver on orders whose durum is not 8, valued at their net unit price
    // without VAT.
    QSqlQuery open = database::query(
        db,
        QStringLiteral(
            "SELECT COUNT(*), COALESCE(SUM(l.miktar - l.teslimedilen), 0),"
            "       COALESCE(SUM((l.miktar - l.teslimedilen) * l.netbirimfiyat), 0)"
            "  FROM siparissatirlari l JOIN siparisler o ON o.idno = l.idno"
            " WHERE o.carino = ? AND o.durum <> 8 AND l.miktar > l.teslimedilen AND o.tarih < ?"),
        {carino, endOfDay});
    if (open.next())
        s.note(
            QStringLiteral("Bekleyen sipariş bakiyesi: %1 satır, %2 birim, net %3 TL (KDV hariç).")
                .arg(open.value(0).toInt())
                .arg(open.value(1).toDouble())
                .arg(money(RoundCents(open.value(2).toDouble()))),
            10);

    s.section(QStringLiteral("Son Hareketler"));
    s.columns({{QStringLiteral("Tarih"), 2, Qt::AlignLeft},
               {QStringLiteral("Tür"), 3, Qt::AlignLeft},
               {QStringLiteral("Evrak No"), 3, Qt::AlignLeft},
               {QStringLiteral("Vade"), 2, Qt::AlignLeft},
               {QStringLiteral("Borç"), 2, Qt::AlignRight},
               {QStringLiteral("Alacak"), 2, Qt::AlignRight},
               {QStringLiteral("Bakiye"), 2, Qt::AlignRight}});
    QSqlQuery moves = database::query(
        db,
        QStringLiteral("SELECT tarih, turadi, evrak, vade, borc, alacak FROM carihareketleri"
                       " WHERE carino = ? AND tarih < ? ORDER BY sirano"),
        {carino, endOfDay});
    QList<QStringList> rows;
    // The running balance adds every movement in sirano order, but only the last 20 are printed,
    // so the first printed Bakiye already includes all older movements.
    double running = 0;
    while (moves.next()) {
        running += moves.value(4).toDouble() - moves.value(5).toDouble();
        rows << QStringList{
            dateText(moves.value(0).toDouble()), moves.value(1).toString(),
            moves.value(2).toString(),           dateText(moves.value(3).toDouble()),
            money(moves.value(4).toDouble()),    money(moves.value(5).toDouble()),
            money(RoundCents(running))};
    }
    for (qsizetype i = qMax<qsizetype>(0, rows.size() - 20); i < rows.size(); ++i)
        s.row(rows[i]);
    s.endTable();
}

void receivablesOfAll(Sheet &s, QSqlDatabase db, QDate asOf)
{
    // One receivable query per account, so the cost grows with the number of accounts.
    const double endOfDay = toDayCount(asOf) + 1;
    s.note(
        QStringLiteral("%1 itibarıyla bakiyesi olan cariler. Vadesi geçen tutar, vadesi gelmemiş "
                       "borçlar düşüldükten sonra kalan bakiyedir.")
            .arg(asOf.toString(QStringLiteral("dd.MM.yyyy"))),
        10);
    s.columns({{QStringLiteral("Cari Kod"), 1.8, Qt::AlignLeft},
               {QStringLiteral("Cari Adı"), 5, Qt::AlignLeft},
               {QStringLiteral("Temsilci"), 3, Qt::AlignLeft},
               {QStringLiteral("Bakiye"), 2.4, Qt::AlignRight},
               {QStringLiteral("Vadesi Geçen"), 2.4, Qt::AlignRight},
               {QStringLiteral("Vadesi Gelmemiş"), 2.8, Qt::AlignRight}});
    QSqlQuery q = database::query(
        db,
        QStringLiteral("SELECT c.carino, c.carikod, c.cariadi, COALESCE(s.adi, '') FROM cariler c"
                       "  LEFT JOIN saticilar s ON s.saticino = c.saticino ORDER BY c.carikod%1")
            .arg(database::byCodeOrder(db)));
    double total = 0, overdue = 0;
    while (q.next()) {
        const Receivable r = receivable(db, q.value(0).toInt(), endOfDay);
        // Accounts whose rounded balance is exactly zero are left out of the list and the totals.
        if (r.balance() == 0)
            continue;
        // Each sum is rounded at every step so the total row matches the cents of the printed
        // rows.
        total = RoundCents(total + r.balance());
        overdue = RoundCents(overdue + r.overdue());
        s.row({q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
               money(r.balance()), money(r.overdue()),
               money(RoundCents(r.balance() - r.overdue()))});
    }
    // The bold total row; its last column is again the balance minus the overdue part.
    s.row({QString(), QStringLiteral("TOPLAM"), QString(), money(total), money(overdue),
           money(RoundCents(total - overdue))},
          true);
    s.endTable();
}

// The scanned slip on a page of its own, as large as the page takes it; band by band, so
// that the writer encodes one band at a time.
void slipScanPage(Sheet &s, const SlipFacts &facts, QSize scan)
{
    // The slip always starts on a fresh page and is the last thing drawn, so y is not advanced
    // after it.
    s.newPage();
    s.section(QStringLiteral("İmzalı Slip Görüntüsü"));
    // The dpi treats the scan's width as 80 mm: a 640-pixel-wide scan gives 640 / (80 / 25.4) ≈
    // 203.
    s.note(QStringLiteral("Kart slibinin taraması: %1 × %2 piksel, %3 dpi.")
               .arg(scan.width())
               .arg(scan.height())
               .arg(std::lround(scan.width() / (80 / 25.4))));
    // The smaller of the two ratios fits the image both below the cursor and between the margins;
    // the image is centred horizontally.
    const double scale = qMin((s.height() - Sheet::margin - s.y) / scan.height(),
                              (s.width - 2 * Sheet::margin) / scan.width());
    const double left = (s.width - scan.width() * scale) / 2;
    // The last band is shorter when the height is not a multiple of slipBandRows.
    for (int top = 0; top < scan.height(); top += slipBandRows) {
        const QImage band = slipScanBand(facts, scan, top, qMin(slipBandRows, scan.height() - top));
        s.p.drawImage(QRectF(left, s.y + top * scale, band.width() * scale, band.height() * scale),
                      band);
    }
}

} // namespace

QString amountInWords(double amount)
{
    // The sign is dropped and the amount rounded to cents first: 1250.50 gives 125050 cents, "bin
    // iki yüz elli Türk Lirası elli Kuruş"; with no cents the Kuruş part is omitted.
    const qint64 cents = std::llround(RoundCents(std::fabs(amount)) * 100);
    QString text = integerInWords(cents / 100) + QStringLiteral(" Türk Lirası");
    if (cents % 100)
        text += u' ' + integerInWords(cents % 100) + QStringLiteral(" Kuruş");
    return text;
}

QByteArray renderReceiptPdf(QSqlDatabase db, int sirano)
{
    QSqlQuery q = database::query(
        db,
        QStringLiteral("SELECT p.sirano, p.kartsahibi, p.kartno, p.banka, p.taksit, p.tutar, "
                       "p.onaykodu, p.tarih,"
                       "       t.evrakno, c.carikod, c.cariadi, c.adres1, c.adres2, c.ilce, "
                       "c.il, c.vergidairesi, c.vergino"
                       "  FROM sanalposodemeleri p JOIN tahsilatlar t ON t.idno = p.tahsilat"
                       "  JOIN cariler c ON c.carino = t.carino WHERE p.sirano = ?"),
        {sirano});
    // No payment with this sirano, or no matching collection or account, gives an empty array and
    // no PDF.
    if (!q.next())
        return {};
    auto v = [&](int i) { return q.value(i).toString(); };
    const double amount = q.value(5).toDouble();
    const int taksit = q.value(4).toInt();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        Sheet s(&buffer, QStringLiteral("SANAL POS ÖDEME DEKONTU"));
        s.section(QStringLiteral("İşlem"));
        s.fields(
            {{QStringLiteral("Dekont No:"), v(0)},
             {QStringLiteral("İşlem Tarihi:"), dateText(q.value(7).toDouble(), true)},
             {QStringLiteral("Tahsilat No:"), v(8)},
             {QStringLiteral("Onay Kodu:"), v(6)},
             {QStringLiteral("Banka:"), v(3)},
             {QStringLiteral("Taksit:"),
              taksit <= 1 ? QStringLiteral("Tek çekim") : QStringLiteral("%1 taksit").arg(taksit)},
             {QStringLiteral("Kart Sahibi:"), v(1)},
             {QStringLiteral("Kart No:"), v(2)}});
        s.section(QStringLiteral("Ödeyen Cari"));
        s.fields({{QStringLiteral("Cari Kod:"), v(9)},
                  {QStringLiteral("Cari Adı:"), v(10)},
                  {QStringLiteral("Adres:"), (v(11) + u' ' + v(12)).trimmed()},
                  {QStringLiteral("İlçe / İl:"), v(13) + QStringLiteral(" / ") + v(14)},
                  {QStringLiteral("Vergi Dairesi:"), v(15)},
                  {QStringLiteral("Vergi No:"), v(16)}});

        // Keeps the 14-pixel gap and the 70-pixel amount box on one page; y then moves past both
        // by 84.
        s.need(90);
        s.y += 14;
        s.p.setPen(QPen(brandBlue, 1.5));
        s.p.setBrush(QColor(236, 242, 250));
        s.p.drawRoundedRect(QRectF(Sheet::margin, s.y, s.width - 2 * Sheet::margin, 70), 6, 6);
        s.p.setPen(brandBlue);
        s.p.setFont(font(12, true));
        s.p.drawText(QRectF(Sheet::margin + 16, s.y + 8, 200, 26), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("TAHSİL EDİLEN TUTAR"));
        s.p.setFont(font(22, true));
        s.p.drawText(QRectF(Sheet::margin + 16, s.y + 8, s.width - 2 * Sheet::margin - 32, 30),
                     Qt::AlignRight | Qt::AlignVCenter, money(amount) + QStringLiteral(" TL"));
        s.p.setPen(Qt::black);
        s.p.setFont(font(10));
        s.p.drawText(QRectF(Sheet::margin + 16, s.y + 40, s.width - 2 * Sheet::margin - 32, 24),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Yalnız: ") + amountInWords(amount));
        s.y += 84;
        s.note(QStringLiteral(
            "Bu dekont, kredi kartı ile sanal POS üzerinden yapılan ödemenin bankanızca "
            "onaylandığını gösterir. Tutar cari hesabınıza tahsilat olarak işlenmiştir. "
            "Elektronik ortamda oluşturulmuştur; imza gerektirmez."));
        // The slip page is added only when the payment has an attached scan of non-empty size.
        if (const QSize scan = attachedSlipScan(db, sirano); !scan.isEmpty()) {
            SlipFacts facts;
            facts.sirano = sirano;
            facts.banka = v(3);
            facts.kartsahibi = v(1);
            facts.kartno = v(2);
            facts.onaykodu = v(6);
            facts.tutar = money(amount);
            facts.taksit = taksit;
            facts.tarih = fromDayCount(q.value(7).toDouble());
            slipScanPage(s, facts, scan);
        }
        if (!s.finish())
            return {};
    }
    return bytes;
}

QByteArray renderCustomerReportPdf(QSqlDatabase db, int carino, QDate asOf)
{
    // An invalid date means today.
    if (!asOf.isValid())
        asOf = QDate::currentDate();
    QSqlRecord account;
    // carino 0 selects the all-accounts receivables report; an unknown carino returns empty before
    // any PDF is started.
    if (carino != 0) {
        QSqlQuery q = database::query(
            db,
            QStringLiteral("SELECT c.*, COALESCE(s.adi, '') AS saticiadi FROM cariler c"
                           "  LEFT JOIN saticilar s ON s.saticino = c.saticino WHERE c.carino = ?"),
            {carino});
        if (!q.next())
            return {};
        account = q.record();
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        Sheet s(&buffer, carino ? QStringLiteral("CARİ ÖZETİ")
                                : QStringLiteral("CARİ TOPLU ALACAK VADELERİ"));
        if (carino)
            customerSummary(s, db, account, asOf);
        else
            receivablesOfAll(s, db, asOf);
        if (!s.finish())
            return {};
    }
    return bytes;
}
