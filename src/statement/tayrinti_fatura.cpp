/*
 * Builds and fills the modal invoice detail window. The constructor lays out the line grid over
 * m_satirlar, the header labels and the totals labels. The two loaders then fetch the lines and
 * the totals, each over its own cloned connection. EnIyile must run after both, because it reads
 * the header from the first line and the totals from the first totals row. A RemoteError during
 * either load becomes one red note under the totals. FaturaAyrintisiniGoster calls these in that
 * order and then blocks in exec.
 */
#include "tayrinti_fatura.h"

#include "baglantiac.h"
#include "datasethelpers.h"
#include "errors.h"
#include "kapatexcel.h"
#include "listgrid.h"
#include "numberpattern.h"
#include "pencereyeri.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace {

// Seventeen columns are shown first, then the ones GizliKolon hides. Quantities, prices, discounts
// and amounts are right-aligned, and everything else is left-aligned.
QList<GridColumn> faturaKolonlari()
{
    constexpr Qt::Alignment sag = Qt::AlignRight | Qt::AlignVCenter;
    const auto g = [](const char *alan, const char *baslik,
                      Qt::Alignment hiza = Qt::AlignLeft | Qt::AlignVCenter) {
        // fromUtf8 is needed because the captions hold Turkish letters written as UTF-8 in the
        // source; the helpers pass 1 and true on as they stand.
        return GorunenKolon(alan, QString::fromUtf8(baslik), 1, hiza);
    };
    const auto s = [](const char *alan, const char *baslik) {
        return GizliKolon(alan, QString::fromUtf8(baslik), true);
    };
    return {
        g("OEMNO", "Oem No"),
        g("STOKADI", "Açıklama"),
        g("FINISHKOD", "Finish Kod"),
        g("MARKA", "Marka"),
        g("MODEL", "Model"),
        g("ANAGRUP", "Ana Grup"),
        g("BIRIM", "Birim"),
        g("STOKHAR_MIKTAR", "Miktar", sag),
        g("STOKHAR_TLBIRIMFIYATI", "Birim Fiyat", sag),
        g("STOKHAR_TLTUTAR", "Tutar", sag),
        g("STOKHAR_INDIRIM1", "%İnd1 ", sag),
        g("STOKHAR_INDIRIM2", "%İnd2", sag),
        g("KDV", "Kdv", sag),
        g("STOKHAR_TOPLAMINDIRIM", "İndirim Tutarı", sag),
        g("STOKHAR_TOPLAMMASRAF", "Masraf Toplamı", sag),
        g("STOKHAR_NETTLBIRIMFIYATI", "Net Birim Fiyat", sag),
        g("STOKHAR_NETTLTUTAR", "Net Tutar", sag),
        s("OZELKOD", "Özel Kod"),
        s("BARKOD", "Barkod"),
        s("STOKHAR_HAREKETTARIHI", "Tarih"),
        s("STOKHAR_HAREKETTIPI2", "Türü"),
        s("EVRAKNO", "Evrak No"),
        s("STOKHAR_TLVERGI", "Vergi"),
        s("IRSALIYEEVRAKNO", "İrsaliye No"),
        s("STOKHAR_IRSTARIHI", "İrsaliye Tarihi"),
        s("SATIRACIKLMASI", "Açıklama"),
        s("STOKHAR_SAAT", "Saat"),
        s("STOKHAR_VADE", "Vade(Gün)"),
        s("SIPARISEVRAKNO", "Sipariş EvrakNo"),
        s("SIPARISTARIHI", "Sipariş Tarihi"),
        s("IRSALIYETIP2", "İrsaliye Tipi"),
    };
}

// A caption and its value in a row of grid.
QLabel *satir(QGridLayout *grid, const QString &baslik, Qt::Alignment hiza)
{
    auto *b = new QLabel(baslik);
    auto *d = new QLabel;
    d->setTextFormat(Qt::PlainText); // "&" as itself
    d->setAlignment(hiza | Qt::AlignVCenter);
    d->setAccessibleName(baslik);
    // The caption is linked to its value label, and the value label also carries the caption as
    // its accessible name, so the value can be read without the caption beside it.
    b->setBuddy(d);
    // Each call appends a new row below the earlier ones, so the order of the calls is the order
    // on screen.
    const int r = grid->rowCount();
    grid->addWidget(b, r, 0);
    grid->addWidget(d, r, 1);
    return d;
}

} // namespace

Tayrinti_fatura::Tayrinti_fatura(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Evrak Ayrıntısı"));
    m_grid = new ListGrid(this);
    m_grid->setColumns(faturaKolonlari());
    m_grid->setLayoutName(QStringLiteral("faturaayrintisi"));
    m_grid->view()->setAccessibleName(QStringLiteral("Evrak Ayrıntısı"));
    // The footer counts the lines through OEMNO and adds up the quantities.
    m_grid->setFooterSummary(QStringLiteral("OEMNO"), GridSummary::Count);
    m_grid->setFooterSummary(QStringLiteral("STOKHAR_MIKTAR"), GridSummary::Sum);
    // The grid reads m_satirlar in place, not a copy; this is why the destructor has to detach it.
    m_grid->setTable(&m_satirlar);

    auto *bilgi = new QGroupBox(QStringLiteral("Evrak Bilgileri"), this);
    auto *bilgiGrid = new QGridLayout(bilgi);
    tarih = satir(bilgiGrid, QStringLiteral("Tarih:"), Qt::AlignLeft);
    evrakCinsi = satir(bilgiGrid, QStringLiteral("Evrak Cinsi:"), Qt::AlignLeft);
    temsilci = satir(bilgiGrid, QStringLiteral("Temsilci:"), Qt::AlignLeft);
    evrakNo = satir(bilgiGrid, QStringLiteral("Evrak No:"), Qt::AlignLeft);
    vade = satir(bilgiGrid, QStringLiteral("Vade (Gün):"), Qt::AlignLeft);

    auto *toplam = new QWidget(this);
    auto *toplamGrid = new QGridLayout(toplam);
    toplaml = satir(toplamGrid, QStringLiteral("Toplam:"), Qt::AlignRight);
    indiriml = satir(toplamGrid, QStringLiteral("İndirim Toplam:"), Qt::AlignRight);
    aratoplaml = satir(toplamGrid, QStringLiteral("Ara Toplam:"), Qt::AlignRight);
    vergil = satir(toplamGrid, QStringLiteral("Vergi:"), Qt::AlignRight);
    geneltoplaml = satir(toplamGrid, QStringLiteral("Genel Toplam:"), Qt::AlignRight);
    // A fixed minimum width keeps the five figures aligned in one column whatever their length.
    for (QLabel *l : {toplaml, indiriml, aratoplaml, vergil, geneltoplaml})
        l->setMinimumWidth(110);

    not_ = new QLabel(this);
    not_->setTextFormat(Qt::PlainText);
    not_->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0); font-weight: bold;"));
    not_->setWordWrap(true);
    // The note starts hidden; sunucuNotu relies on that to tell whether a note is already up.
    not_->hide();

    tuslar = new KapatExcel(this);
    tuslar->baglan(this, m_grid);

    auto *alt = new QHBoxLayout;
    // The info box takes the spare width (stretch 1), the totals and the note stack in the middle,
    // and the buttons sit at the right.
    alt->addWidget(bilgi, 1);
    auto *orta = new QVBoxLayout;
    orta->addWidget(toplam);
    orta->addWidget(not_);
    alt->addLayout(orta);
    alt->addWidget(tuslar);
    auto *dikey = new QVBoxLayout(this);
    // The grid takes all the extra height of the window.
    dikey->addWidget(m_grid, 1);
    dikey->addLayout(alt);
}

Tayrinti_fatura::~Tayrinti_fatura()
{
    // Members are destroyed before the child widgets, so the grid would outlive m_satirlar;
    // clearing its table first keeps it from reading a destroyed table.
    m_grid->setTable(nullptr);
}

// Called from the RemoteError branch of either loader; only the first message is shown.
void Tayrinti_fatura::sunucuNotu(const QString &metin)
{
    if (!not_->isHidden())
        return; // the first load's words: the second says the same of the same document
    not_->setText(metin);
    not_->show();
}

void Tayrinti_fatura::SatirlariYukle(const TSQLConnection &bagc, int carino, int idno,
                                     int retryPauseMs)
{
    // The work is done on a clone, so the caller's connection is untouched; the unique_ptr frees
    // the clone on every return path.
    const std::unique_ptr<TSQLConnection> baglanti = bagc.Clone();
    // When the clone cannot be opened, the window keeps its empty table and nothing else happens.
    if (!BaglantiAc(*baglanti, 1, retryPauseMs))
        return;
    DataTable satirlar;
    try {
        // The rows are fetched into a local first, so a throw leaves m_satirlar as it was.
        satirlar = TServerMethods1Client(baglanti.get(), false).FaturaGetir(carino, idno);
    } catch (const RemoteError &e) {
        sunucuNotu(e.message()); // an unknown document: an empty window says so
        return;
    }
    baglanti->Close();
    // The grid is detached before the table is replaced and attached after, so its model never
    // reads the table while it is being assigned.
    m_grid->detach();
    m_satirlar = std::move(satirlar);
    m_grid->attach();
}

void Tayrinti_fatura::ToplamlariYukle(const TSQLConnection &bagc, int idno, int retryPauseMs)
{
    const std::unique_ptr<TSQLConnection> baglanti = bagc.Clone();
    if (!BaglantiAc(*baglanti, 1, retryPauseMs))
        return;
    try {
        // The totals table is not shown in a grid, so it is assigned directly, with no detach
        // around it.
        m_toplamlar = TServerMethods1Client(baglanti.get(), false).FaturaAltGetir(idno);
    } catch (const RemoteError &e) {
        sunucuNotu(e.message());
        return;
    }
    baglanti->Close();
}

void Tayrinti_fatura::EnIyile()
{
    // The header comes from the lines (they agree); no lines, no header.
    const auto baslik = [this](QLabel *l, QStringView alan) {
        // indexOf gives -1 for a missing column. Either that or an empty table, as after an
        // unknown document, leads to an empty label.
        const int c = m_satirlar.indexOf(alan);
        l->setText(c >= 0 && !m_satirlar.isEmpty() ? m_satirlar.displayText(0, c) : QString());
    };
    baslik(tarih, u"STOKHAR_HAREKETTARIHI");
    baslik(evrakCinsi, u"STOKHAR_HAREKETTIPI2");
    baslik(temsilci, u"SATICIADI");
    baslik(evrakNo, u"EVRAKNO");
    baslik(vade, u"STOKHAR_VADE");

    // The server's totals as they are; without a totals row the figures stay empty.
    const auto toplam = [this](QLabel *l, QStringView alan) {
        const int c = m_toplamlar.indexOf(alan);
        // The pattern groups thousands and keeps two decimals, so 1234.5 is written with a
        // thousands separator and ending in 50.
        l->setText(c >= 0 && !m_toplamlar.isEmpty()
                       ? FormatFloat(u"#,###,##0.00", m_toplamlar.toDouble(0, c))
                       : QString());
    };
    toplam(toplaml, u"TOPLAM");
    toplam(indiriml, u"TOPLAMINDIRIM");
    toplam(aratoplaml, u"MATRAH");
    toplam(vergil, u"KDVTUTAR");
    toplam(geneltoplaml, u"KDVDAHIL");

    m_grid->detach();
    // OndalikBicimle works on the table itself, so the grid is detached around it just as around a
    // reload.
    OndalikBicimle(m_satirlar);
    m_grid->attach();

    PencereYerlestir(this, 40, 80, 150);
    // The column weights are applied after placement, once the window's final width is known.
    m_grid->applyWeightWidths();
}

void Tayrinti_fatura::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    m_grid->applyWeightWidths(); // the columns always share the whole width
}

void FaturaAyrintisiniGoster(QWidget *parent, const TSQLConnection &bagc, int carino, int idno,
                             int retryPauseMs)
{
    // The dialog lives on the stack: exec blocks until it is closed, and the window is destroyed
    // on return.
    Tayrinti_fatura pencere(parent);
    pencere.SatirlariYukle(bagc, carino, idno, retryPauseMs);
    pencere.ToplamlariYukle(bagc, idno, retryPauseMs);
    // EnIyile comes last because it reads what both loads left behind.
    pencere.EnIyile();
    pencere.exec();
}
