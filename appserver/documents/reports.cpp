/*
 * Renders the salesman sales table for one account as a PDF. renderSalesTablePdf reads the
 * account, then its invoices and its collection and payment movements for the period, and sums
 * them into month buckets. It then drives a Pages object, which lays out fields, sections, tables
 * and notes from the top of A4 pages and starts a new page whenever the next item would cross the
 * bottom margin. Pages keeps the current y position and the active column set, so between table()
 * and endTable() each new page repeats the table header. Amounts pass through RoundCents at every
 * addition, and the buffer holds a complete document only after finish().
 */
#include "reports.h"

#include "database.h"
#include "daycount.h"
#include "invoicefigures.h"
#include "numberpattern.h"

#include <QBuffer>
#include <QLocale>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>

namespace {

const QColor headerBlue(0, 64, 128);

// Every amount column uses this one pattern and Turkish locale, so a change here changes all
// tables together.
QString money(double v)
{
    return FormatFloat(u"#,###,##0.00", v, QLocale(QLocale::Turkish));
}

QString dayText(QDate d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// Sizes are set in pixels rather than points, so with the writer at 96 dpi a font size is measured
// in the same units as the layout coordinates.
QFont font(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A4 pages at 96 dpi filled from the top; tables repeat their header on a new page.
class Pages
{
public:
    // weight is relative when passed to table(), which rewrites it to an absolute width in layout
    // units.
    struct Column
    {
        QString title;
        double weight;
        Qt::Alignment align;
    };

    // Page margins are zeroed so that painter coordinates start at the paper corner and the class
    // applies its own 40-unit margin; at 96 dpi an A4 page is about 794 by 1123 units. Only the
    // first page gets the blue band, the heading and the title, and content starts below them at y
    // 86.
    Pages(QIODevice *device, const QString &title) : m_writer(device)
    {
        m_writer.setPageSize(QPageSize(QPageSize::A4));
        m_writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        m_writer.setResolution(96);
        m_writer.setTitle(title);
        m_writer.setCreator(QStringLiteral("trelvan-appserver"));
        m_painter.begin(&m_writer);
        m_width = m_writer.width() - 2 * margin;
        m_height = m_writer.height();
        m_painter.fillRect(QRectF(0, 0, m_writer.width(), 8), headerBlue);
        m_painter.setPen(headerBlue);
        m_painter.setFont(font(16, true));
        m_painter.drawText(QRectF(margin, 22, m_width, 24), Qt::AlignLeft | Qt::AlignVCenter,
                           QStringLiteral("TRELVAN OTOMOTİV"));
        m_painter.setPen(Qt::black);
        m_painter.setFont(font(14, true));
        m_painter.drawText(QRectF(margin, 52, m_width, 24), Qt::AlignHCenter | Qt::AlignVCenter,
                           title);
        m_y = 86;
    }

    // Returns false when the painter could not end cleanly; the bytes written so far are not a
    // finished PDF until this call succeeds.
    bool finish() { return m_painter.end(); }

    // Labels get a 130-unit column and values start at 132; each pair is a 17-unit line that may
    // move to a new page by itself.
    void fields(const QList<QPair<QString, QString>> &pairs)
    {
        for (const auto &[label, value] : pairs) {
            need(17);
            m_painter.setPen(Qt::darkGray);
            m_painter.setFont(font(10, true));
            m_painter.drawText(QRectF(margin, m_y, 130, 17), Qt::AlignLeft | Qt::AlignVCenter,
                               label);
            m_painter.setPen(Qt::black);
            m_painter.setFont(font(10));
            m_painter.drawText(QRectF(margin + 132, m_y, m_width - 132, 17),
                               Qt::AlignLeft | Qt::AlignVCenter, value);
            m_y += 17;
        }
    }

    void section(const QString &title)
    {
        // Reserves 48 units for the 38 the title and rule take, which keeps a title from sitting
        // alone at the very bottom of a page.
        need(48);
        m_y += 12;
        m_painter.setPen(headerBlue);
        m_painter.setFont(font(12, true));
        m_painter.drawText(QRectF(margin, m_y, m_width, 20), Qt::AlignLeft | Qt::AlignVCenter,
                           title);
        m_y += 21;
        m_painter.fillRect(QRectF(margin, m_y, m_width, 1.5), headerBlue);
        m_y += 5;
    }

    // Weights are scaled to the usable width: in the monthly table they total 11.4, so "Ay" gets
    // 1.4 / 11.4 of about 714, roughly 88 units. need(38) keeps the 20-unit header together with
    // at least one 16-unit row, and resetting m_odd shades the first data row.
    void table(const QList<Column> &columns)
    {
        double total = 0;
        for (const Column &c : columns)
            total += c.weight;
        m_columns.clear();
        for (Column c : columns) {
            c.weight = c.weight / total * m_width;
            m_columns << c;
        }
        m_odd = false;
        need(38);
        tableHeader();
    }

    void row(const QStringList &cells, bool total = false)
    {
        // Total rows are bold on a blue-grey fill and leave the striping as it is, while other
        // rows toggle m_odd inside the condition, so they alternate. Cells beyond the column count
        // are dropped, and missing cells leave their columns blank. Text is elided to the column
        // width minus 6 units of padding.
        need(16);
        if (total)
            m_painter.fillRect(QRectF(margin, m_y, m_width, 16), QColor(222, 230, 240));
        else if ((m_odd = !m_odd))
            m_painter.fillRect(QRectF(margin, m_y, m_width, 16), QColor(239, 239, 239));
        m_painter.setPen(Qt::black);
        m_painter.setFont(font(9, total));
        double x = margin;
        for (qsizetype i = 0; i < m_columns.size() && i < cells.size(); ++i) {
            const Column &c = m_columns[i];
            m_painter.drawText(
                QRectF(x + 3, m_y, c.weight - 6, 16), c.align | Qt::AlignVCenter,
                m_painter.fontMetrics().elidedText(cells[i], Qt::ElideRight, int(c.weight - 6)));
            x += c.weight;
        }
        m_y += 16;
    }

    void endTable()
    {
        // Clearing the columns stops need() from repeating this header on the pages that follow.
        m_columns.clear();
        m_y += 6;
    }

    void note(const QString &text)
    {
        need(20);
        m_painter.setPen(Qt::darkGray);
        m_painter.setFont(font(9));
        m_painter.drawText(QRectF(margin, m_y, m_width, 18), Qt::AlignLeft | Qt::AlignVCenter,
                           text);
        m_y += 18;
    }

private:
    // Used for the left, right and bottom edges, and as the top on every page after the first.
    static constexpr double margin = 40;

    void need(double h)
    {
        // When the block of height h fits above the bottom margin, nothing happens. Otherwise a
        // page starts with "Sayfa n" at the top right, where the second page shows 2 because
        // m_page starts at 1. Inside a table the header is redrawn before the row that asked for
        // room.
        if (m_y + h <= m_height - margin)
            return;
        m_writer.newPage();
        ++m_page;
        m_painter.setPen(Qt::gray);
        m_painter.setFont(font(9));
        m_painter.drawText(QRectF(margin, 16, m_width, 16), Qt::AlignRight,
                           QStringLiteral("Sayfa %1").arg(m_page));
        m_y = margin;
        if (!m_columns.isEmpty())
            tableHeader();
    }

    void tableHeader()
    {
        m_painter.fillRect(QRectF(margin, m_y, m_width, 20), headerBlue);
        m_painter.setPen(Qt::white);
        m_painter.setFont(font(9, true));
        double x = margin;
        for (const Column &c : m_columns) {
            m_painter.drawText(QRectF(x + 3, m_y, c.weight - 6, 20), c.align | Qt::AlignVCenter,
                               c.title);
            x += c.weight;
        }
        m_y += 20;
    }

    QPdfWriter m_writer;
    QPainter m_painter;
    // m_y is the top of the next item; m_width is the usable width between the side margins.
    double m_width = 0, m_height = 0, m_y = 0;
    int m_page = 1;
    bool m_odd = false;
    QList<Column> m_columns;
};

// One faturalar row with the totals computed for it by invoiceTotals.
struct Invoice
{
    QDate date;
    QString evrakno, turu, salesman;
    bool isReturn = false;
    InvoiceTotals totals;
};

// Per-month sums of sales and returns (VAT included), collections and payments.
struct Month
{
    double satis = 0, iade = 0, tahsilat = 0, tediye = 0;
};

} // namespace

QByteArray renderSalesTablePdf(QSqlDatabase db, int carino, QDate first, QDate last,
                               const QString &salesmanText)
{
    QSqlQuery account = database::query(
        db,
        QStringLiteral("SELECT c.carikod, c.cariadi, c.il, COALESCE(s.adi, '') FROM cariler c"
                       "  LEFT JOIN saticilar s ON s.saticino = c.saticino WHERE c.carino = ?"),
        {carino});
    if (!account.next())
        return {};
    const double from = toDayCount(first);
    // Dates are day counts, possibly with a time fraction. The query uses tarih < until, so with
    // last at day 45000 the bound is 45001 and a row at 45000.75 is still included.
    const double until = toDayCount(last) + 1; // the last day whole

    QList<Invoice> invoices;
    // "yyyy-MM" keys sort as text in calendar order. Months that have only cash movements still
    // get a row.
    QMap<QString, Month> months; // "yyyy-MM", in order
    QSqlQuery inv = database::query(
        db,
        QStringLiteral(
            "SELECT f.idno, f.tarih, f.evrakno, f.turu, COALESCE(s.adi, '') FROM faturalar f"
            "  LEFT JOIN saticilar s ON s.saticino = f.saticino"
            " WHERE f.carino = ? AND f.tarih >= ? AND f.tarih < ? ORDER BY f.tarih, f.idno"),
        {carino, from, until});
    while (inv.next()) {
        Invoice i;
        i.date = fromDayCount(inv.value(1).toDouble()).date();
        i.evrakno = inv.value(2).toString();
        i.turu = inv.value(3).toString();
        // Whether an invoice is a return is decided only by its type text starting with "İade".
        i.isReturn = i.turu.startsWith(QStringLiteral("İade"));
        i.salesman = inv.value(4).toString();
        // Runs one more query for each invoice.
        i.totals = invoiceTotals(db, inv.value(0).toInt());
        Month &m = months[i.date.toString(QStringLiteral("yyyy-MM"))];
        double &sum = i.isReturn ? m.iade : m.satis;
        sum = RoundCents(sum + i.totals.kdvDahil);
        invoices << i;
    }
    QSqlQuery cash = database::query(
        db,
        QStringLiteral(
            "SELECT tarih, turadi, borc, alacak FROM carihareketleri"
            " WHERE carino = ? AND tarih >= ? AND tarih < ? AND turadi IN ('Tahsilat', 'Tediye')"),
        {carino, from, until});
    while (cash.next()) {
        Month &m = months
            [fromDayCount(cash.value(0).toDouble()).date().toString(QStringLiteral("yyyy-MM"))];
        // The side of the movement is not used: borc plus alacak is the amount, and turadi alone
        // chooses the column.
        const double amount = cash.value(2).toDouble() + cash.value(3).toDouble();
        double &sum =
            cash.value(1).toString() == QStringLiteral("Tahsilat") ? m.tahsilat : m.tediye;
        sum = RoundCents(sum + amount);
    }
    // The closing balance counts every movement before the end of the period, not just those
    // inside it: debits minus credits.
    QSqlQuery balance = database::query(
        db,
        QStringLiteral("SELECT COALESCE(SUM(borc), 0) - COALESCE(SUM(alacak), 0) FROM "
                       "carihareketleri WHERE carino = ? AND tarih < ?"),
        {carino, until});
    // With no row the balance is 0.
    const double closing = balance.next() ? RoundCents(balance.value(0).toDouble()) : 0;

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Pages p(&buffer, QStringLiteral("CARİ ALIŞ SATIŞ TABLOSU (SATICILI)"));
    p.fields({{QStringLiteral("Cari:"),
               account.value(0).toString() + QStringLiteral("  ") + account.value(1).toString()},
              {QStringLiteral("İl:"), account.value(2).toString()},
              {QStringLiteral("Carinin Temsilcisi:"), account.value(3).toString()},
              {QStringLiteral("Dönem:"), dayText(first) + QStringLiteral(" - ") + dayText(last)}});
    // A blank text or a lone "." prints no requester line.
    if (!salesmanText.trimmed().isEmpty() && salesmanText.trimmed() != QStringLiteral("."))
        p.fields({{QStringLiteral("Raporu Alan:"), salesmanText.trimmed()}});

    p.section(QStringLiteral("Aylara Göre"));
    p.table({{QStringLiteral("Ay"), 1.4, Qt::AlignLeft},
             {QStringLiteral("Satış"), 2, Qt::AlignRight},
             {QStringLiteral("İade"), 2, Qt::AlignRight},
             {QStringLiteral("Net Satış"), 2, Qt::AlignRight},
             {QStringLiteral("Tahsilat"), 2, Qt::AlignRight},
             {QStringLiteral("Tediye"), 2, Qt::AlignRight}});
    Month all;
    for (auto it = months.cbegin(); it != months.cend(); ++it) {
        const Month &m = it.value();
        all.satis = RoundCents(all.satis + m.satis);
        all.iade = RoundCents(all.iade + m.iade);
        all.tahsilat = RoundCents(all.tahsilat + m.tahsilat);
        all.tediye = RoundCents(all.tediye + m.tediye);
        // The month key is parsed back to a date only to print it as MM.yyyy.
        const QDate d =
            QDate::fromString(it.key() + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        p.row({d.toString(QStringLiteral("MM.yyyy")), money(m.satis), money(m.iade),
               money(RoundCents(m.satis - m.iade)), money(m.tahsilat), money(m.tediye)});
    }
    // The TOPLAM row is printed even when there are no months, and then shows zeros.
    p.row({QStringLiteral("TOPLAM"), money(all.satis), money(all.iade),
           money(RoundCents(all.satis - all.iade)), money(all.tahsilat), money(all.tediye)},
          true);
    p.endTable();

    p.section(QStringLiteral("Faturalar (Satıcıya Göre)"));
    p.table({{QStringLiteral("Tarih"), 1.6, Qt::AlignLeft},
             {QStringLiteral("Evrak No"), 2.6, Qt::AlignLeft},
             {QStringLiteral("Tür"), 2.2, Qt::AlignLeft},
             {QStringLiteral("Satır"), 0.8, Qt::AlignRight},
             {QStringLiteral("Matrah"), 2, Qt::AlignRight},
             {QStringLiteral("KDV"), 1.8, Qt::AlignRight},
             {QStringLiteral("Toplam"), 2, Qt::AlignRight}});
    // Salesman names are collected once each, then sorted case-insensitively; an empty name sorts
    // first and is shown as "(Temsilcisiz)".
    QStringList salesmen;
    for (const Invoice &i : invoices)
        if (!salesmen.contains(i.salesman))
            salesmen << i.salesman;
    salesmen.sort(Qt::CaseInsensitive);
    for (const QString &salesman : salesmen) {
        // The group heading is a bold total-style row that fills only its first cell.
        p.row({salesman.isEmpty() ? QStringLiteral("(Temsilcisiz)") : salesman}, true);
        double matrah = 0, kdv = 0, toplam = 0;
        for (const Invoice &i : invoices) {
            if (i.salesman != salesman)
                continue;
            // Returns count against the salesman's sales.
            const double sign = i.isReturn ? -1 : 1;
            // Within a group the invoices keep the query's date order. A 1000 sale and a 200
            // return give a subtotal of 800.
            matrah = RoundCents(matrah + sign * i.totals.matrah);
            kdv = RoundCents(kdv + sign * i.totals.kdv);
            toplam = RoundCents(toplam + sign * i.totals.kdvDahil);
            p.row({dayText(i.date), i.evrakno, i.turu, QString::number(i.totals.lines),
                   money(sign * i.totals.matrah), money(sign * i.totals.kdv),
                   money(sign * i.totals.kdvDahil)});
        }
        p.row({QString(), QStringLiteral("Ara Toplam"), QString(), QString(), money(matrah),
               money(kdv), money(toplam)},
              true);
    }
    p.endTable();
    // The invoice table header is still drawn; the note only follows it.
    if (invoices.isEmpty())
        p.note(QStringLiteral("Bu dönemde fatura yok."));
    // The balance is shown without its sign: positive is marked (B), negative (A), and zero has no
    // mark, so -150 prints as 150 with (A).
    p.note(QStringLiteral("%1 itibarıyla bakiye: %2 %3")
               .arg(dayText(last), money(qAbs(closing)),
                    closing > 0   ? QStringLiteral("(B)")
                    : closing < 0 ? QStringLiteral("(A)")
                                  : QString()));
    // When the painter fails to finish, no partial bytes are returned.
    if (!p.finish())
        return {};
    return bytes;
}
