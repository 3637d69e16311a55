/*
 * A stock search tab. Enter in the search box runs StokAra. StokAra disables the box and stores
 * the text and a session copy in the shared Arama. A TabLoader then fetches the rows into m_stok.
 * aramaSonu sorts or empties those rows, sets the tab caption and enables the box again. While the
 * box is disabled a search is in progress, and several methods check for that. Double-click or the
 * menu adds the current stock to the basket, or changes the basket line that already holds it. The
 * layout switches between the wide price columns and the narrow summary column on resize.
 */
#include "stoklistesi.h"

#include "aramaharfi.h"
#include "async.h"
#include "datasethelpers.h"
#include "listgrid.h"
#include "mesajgoster.h"
#include "records.h"
#include "sepetdiyaloglari.h"
#include "sepetislemleri.h"
#include "stokkolonlari.h"
#include "tabload.h"
#include "tgifresim.h"
#include "tservermethods1client.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Base of the tab caption; a row count is put in front of it as "N=".
const QString sekmeAdi = QStringLiteral("Stok Listesi");

} // namespace

// What a running search reads on its worker; written only while no search runs.
struct StokListesi::Arama
{
    QString metin;
    // A copy, so the worker never reads the live session while the user's account may change.
    TSonucBilgisi oturum;
    bool bosaltilacak = false; // the account changed while the search ran
};

StokListesi::StokListesi(const TSQLConnection &bagc, TSonucBilgisi &sbilgi, QLineEdit *araedit,
                         BusyIndicator *gifstokara, std::function<void()> sepetYukle,
                         QWidget *parent)
    : QWidget(parent), m_bagc(bagc), m_sbilgi(sbilgi), m_araedit(araedit), m_busy(gifstokara),
      m_sepetYukle(std::move(sepetYukle)), m_arama(std::make_shared<Arama>())
{
    setObjectName(QStringLiteral("stoklistesi"));
    m_grid = new ListGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setLayoutName(QStringLiteral("stoklistesi"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    // The user type is kept so the columns can be rebuilt when it changes.
    m_musteriTipi = m_sbilgi.MusteriTipi();
    m_grid->setColumns(StokKolonlari(m_musteriTipi));
    StokHucreleriniKur(*m_grid);
    m_grid->setFooterSummary(QStringLiteral("OEM1"), GridSummary::Count);
    // The grid shows m_stok directly, so its rows are cleared only between detach and attach.
    m_grid->setTable(&m_stok);
    // Until the first search, what the empty grid is for.
    m_grid->setEmptyText(QStringLiteral("Aramak için stok kodu, OEM no, barkod veya ad yazıp Enter'a basın"));

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("popstok"));
    m_sepeteEkle = m_menu->addAction(QStringLiteral("Sepete Ekle"));
    m_menu->addSeparator();
    // No action of its own in the stock list.
    m_menu->addAction(QStringLiteral("Sipariş Bakiyeleriniz"));
    m_menu->addSeparator();
    m_siparisleriGoster = m_menu->addAction(QStringLiteral("Siparişleri Göster"));
    // Stays disabled until setSiparisHareketleri supplies a callback.
    m_siparisleriGoster->setEnabled(false);
    connect(m_sepeteEkle, &QAction::triggered, this,
            [this] { Komut([this] { cxGrid1DBTableView1DblClick(); }); });
    connect(m_siparisleriGoster, &QAction::triggered, this,
            [this] { Komut([this] { S3Click(); }); });
    QTableView *view = m_grid->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &at) { m_menu->popup(view->viewport()->mapToGlobal(at)); });
    connect(m_grid, &ListGrid::rowDoubleClicked, this,
            [this] { Komut([this] { cxGrid1DBTableView1DblClick(); }); });
    // Each resize reapplies the wide or narrow layout.
    connect(m_grid, &ListGrid::resized, this, [this] { StokListesiDuzenle(); });

    TabLoader::Spec spec;
    spec.grid = m_grid;
    spec.busy = m_busy;
    spec.dataset = &m_stok;
    const std::shared_ptr<Arama> arama = m_arama;
    // Captures the shared Arama, not this. The worker reads the text and session that StokAra
    // stored.
    spec.fetch = [arama](TServerMethods1Client &client, DataTable &stok) {
        auto oturum = std::make_unique<TSonucBilgisi>();
        oturum->Kopyala(arama->oturum);
        // Each fetch hands the server a fresh session copy. The rows go through FiyatBilgisiIle to
        // gain the summary column.
        stok = FiyatBilgisiIle(client.TrelvanStokAraGetir(arama->metin, std::move(oturum)));
    };
    // finish runs on success and on failure; a failure empties the rows.
    spec.finish = [this](bool failed) { aramaSonu(failed); };
    m_yukleyici = new TabLoader(m_bagc, spec, this);
    // The hint text goes once the first load completes.
    connect(m_yukleyici, &TabLoader::loaded, this, [this] { m_grid->setEmptyText({}); });
    connect(m_yukleyici, &TabLoader::loaded, this, &StokListesi::aramaBitti);

    // The filter intercepts Enter and the folded Turkish letters in the search box.
    m_araedit->installEventFilter(this);
}

StokListesi::~StokListesi() = default;

void StokListesi::setSiparisHareketleri(std::function<void(int)> ac)
{
    m_siparisHareketleri = std::move(ac);
    // Enabled only when the callback is non-empty.
    m_siparisleriGoster->setEnabled(bool(m_siparisHareketleri));
}

bool StokListesi::araniyor() const
{
    return m_yukleyici->isRunning();
}

void StokListesi::setRetryPause(int ms)
{
    m_yukleyici->setRetryPause(ms);
}

void StokListesi::Ara(const QString &metin)
{
    m_araedit->setText(metin);
    // Goes through the enabled check, so during a running search only the box text changes.
    SpeedButton2Click();
}

void StokListesi::SpeedButton2Click()
{
    if (m_araedit->isEnabled())
        StokAra();
}

void StokListesi::SpeedButton1Click()
{
    if (!m_araedit->isEnabled())
        return;
    // Rows are cleared only if there are any. The caption then goes back to the bare tab name.
    if (DoluMu(m_stok)) {
        m_grid->detach();
        m_stok.clearRows();
        m_grid->attach();
        baslik(sekmeAdi);
    }
    if (sekmeyiAc)
        sekmeyiAc();
    m_grid->clearFilters();
    m_araedit->clear();
    aramayaDon();
}

void StokListesi::Bosalt()
{
    // While a search runs this only marks the request; aramaSonu empties the rows when the worker
    // ends.
    if (araniyor()) {
        // The worker still fills the rows; they are dropped when it ends.
        m_arama->bosaltilacak = true;
        return;
    }
    m_grid->detach();
    m_stok.clearRows();
    m_grid->attach();
    // The "0=" prefix shows an explicit zero count.
    baslik(QStringLiteral("0=") + sekmeAdi);
}

void StokListesi::KullaniciTipiUygula(int musteriTipi)
{
    m_musteriTipi = musteriTipi;
    m_grid->setColumns(StokKolonlari(musteriTipi));
    StokListesiDuzenle();
}

void StokListesi::StokListesiDuzenle()
{
    if (!m_araedit->isEnabled())
        return; // a search is replacing the rows
    // Wide when the window is wider than the grid's threshold. Wide rows are 60 pixels; narrow
    // rows are 100 pixels so four summary lines fit.
    const bool genis = window()->width() > ListGrid::wideThreshold;
    const int kaydirma = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QString fiyatBilgisi = QString::fromUtf16(fiyatBilgisiAlani);
    m_grid->beginUpdate();
    for (const QString &alan : GenisFiyatAlanlari())
        m_grid->setColumnShown(alan, genis);
    m_grid->setColumnShown(fiyatBilgisi, !genis);
    m_grid->setDataRowHeight(genis ? 60 : 100);
    // Widths are shared out by weight, leaving room for the scrollbar plus 10 pixels.
    m_grid->applyWeightWidths(kaydirma + 10);
    // Fixed widths are set only while attached, because the column indexes come from m_stok.
    if (!genis && m_grid->isAttached()) {
        const QList<QPair<QString, int>> sabitler = {
            {QStringLiteral("OEM1"), 80},   {QStringLiteral("OEM2"), 70},
            {QStringLiteral("OEM3"), 70},   {QStringLiteral("OZELKOD"), 60},
            {fiyatBilgisi, 150 - kaydirma},
        };
        for (const auto &[alan, genislik] : sabitler) {
            const int c = m_stok.indexOf(alan);
            // No narrower than the caption, a code's value or the price lines need.
            if (c >= 0)
                m_grid->view()->setColumnWidth(c, qMax(genislik, m_grid->minimumColumnWidth(alan)));
        }
    }
    m_grid->endUpdate();
}

void StokListesi::StokAra()
{
    if (sekmeyiAc)
        sekmeyiAc();
    const QString metin = m_araedit->text();
    // Fewer than three non-blank characters only warns; for example " ab " counts as 2.
    if (metin.trimmed().size() < 3) {
        MesajGoster(QStringLiteral("Lütfen en az 3 harf giriniz !"), mtWarning, {mbOK}, 0, mbOK);
        return;
    }
    // The disabled box marks the search as running until aramaSonu enables it again.
    m_araedit->setEnabled(false);
    m_grid->clearFilters();
    // The server gets the text as typed, surrounding blanks included.
    m_arama->metin = metin;
    // Copied now, so a later account change does not reach this search.
    m_arama->oturum.Kopyala(m_sbilgi);
    // Cleared so a Bosalt request from an earlier search does not empty the new results.
    m_arama->bosaltilacak = false;
    m_yukleyici->load();
}

void StokListesi::aramaSonu(bool failed)
{
    // A failure or a Bosalt made during the search empties the rows.
    const bool bosalt = failed || m_arama->bosaltilacak;
    if (bosalt) {
        m_grid->detach();
        m_stok.clearRows();
        m_grid->attach();
    } else if (m_stok.indexOf(u"KALAN") >= 0) {
        // Sorted so the highest KALAN comes first.
        m_grid->sortBy(QStringLiteral("KALAN"), Qt::DescendingOrder);
    }
    if (failed)
        baslik(sekmeAdi);
    else
        baslik(QString::number(m_stok.rowCount()) + QLatin1Char('=') + sekmeAdi);
    m_arama->bosaltilacak = false;
    m_araedit->setEnabled(true);
    aramayaDon();
    // Must come after the box is enabled again, because StokListesiDuzenle returns early while it
    // is disabled.
    StokListesiDuzenle();
}

void StokListesi::cxGrid1DBTableView1DblClick()
{
    const int satir = m_grid->currentRow();
    // Does nothing while detached or without a valid current row.
    if (!m_grid->isAttached() || satir < 0 || satir >= m_stok.rowCount())
        return;
    const int stokno = int(m_stok.toInt(satir, m_stok.indexOf(u"STOK_STOKNO")));
    const int kdv = int(m_stok.toInt(satir, m_stok.indexOf(u"KDV")));
    // The basket as the server holds it now, so a stock already in it is changed, not
    // added a second time.
    const std::optional<DataTable> sepet = SepetiGetir(m_bagc, m_sbilgi);
    // Stops here when the connection could not be opened.
    if (!sepet)
        return;
    // Stock number and VAT rate must both match for the stock to count as already in the basket.
    const int sepetSatiri = SepetSatiriBul(*sepet, stokno, kdv);
    if (sepetSatiri >= 0)
        SepetSatirDegistir(*sepet, sepetSatiri);
    else
        StokListesindenEkle(satir);
}

void StokListesi::StokListesindenEkle(int satir)
{
    SatirEkleDiyalogu(window(), m_bagc, m_sbilgi, m_stok, satir, StokKaynagi::StokListesi,
                      m_sepetYukle);
}

void StokListesi::SepetSatirDegistir(const DataTable &sepet, int satir)
{
    SepetSatirDegistirDiyalogu(window(), m_bagc, m_sbilgi, sepet, satir, m_sepetYukle);
}

void StokListesi::S3Click()
{
    const int satir = m_grid->currentRow();
    // Needs a callback, an attached grid and a valid current row.
    if (!m_siparisHareketleri || !m_grid->isAttached() || satir < 0 || satir >= m_stok.rowCount())
        return;
    m_siparisHareketleri(int(m_stok.toInt(satir, m_stok.indexOf(u"STOK_STOKNO"))));
}

void StokListesi::baslik(const QString &metin)
{
    // baslikYaz and sekmeyiAc are optional and are called only when set.
    if (baslikYaz)
        baslikYaz(metin);
}

void StokListesi::aramayaDon()
{
    m_araedit->selectAll();
    m_araedit->setFocus();
}

bool StokListesi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_araedit && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        // Enter runs the search through Komut and is consumed, so the box never sees it.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Komut([this] { StokAra(); });
            return true;
        }
        const QString yazilan = k->text();
        // Only keys whose text is a single character are folded.
        if (yazilan.size() == 1) {
            const QChar katlanmis = AramaHarfiKatla(yazilan.front());
            if (katlanmis != yazilan.front()) {
                // The box takes the plain letter instead, as if it had been typed.
                QKeyEvent yerine(QEvent::KeyPress, k->key(), k->modifiers(), QString(katlanmis),
                                 k->isAutoRepeat(), k->count());
                // The replacement passes through this filter again, but a plain letter folds to
                // itself and so goes on to the box.
                QCoreApplication::sendEvent(m_araedit, &yerine);
                return true;
            }
        }
    }
    // Every other event is handled as usual.
    return QWidget::eventFilter(watched, event);
}
