/*
 * Builds the account statement tab: a ListGrid over m_ekstre with fixed columns, footer sums of
 * debit and credit, sorting off, and a context menu and double click that both reach H1Click.
 * Loading goes through a TabLoader whose fetch asks the server for the statement of the account
 * held in the shared atomic, computes the running balances with BakiyeHesapla and moves the result
 * into the table; finish reapplies the column width rule. sccariekstreShow stores the account
 * number before starting the load, so each showing fetches the current account. H1Click maps the
 * selected row's TURADI to a movement kind and opens the matching detail for its IDNO.
 */
#include "cariekstre.h"

#include "async.h"
#include "baglantiac.h"
#include "ekstrehesabi.h"
#include "listgrid.h"
#include "records.h"
#include "tabload.h"
#include "tayrinti_fatura.h"
#include "tayrinti_tahsilat.h"
#include "tservermethods1client.h"

#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// CARINO and IDNO stay in the table but are not shown; H1Click reads IDNO to find the document
// behind a row.
QList<GridColumn> ekstreKolonlari()
{
    constexpr Qt::Alignment sag = Qt::AlignRight | Qt::AlignVCenter;
    return {
        GizliKolon("CARINO", QString(), false),
        GorunenKolon("TARIH", QStringLiteral("Tarih"), 1),
        GorunenKolon("TURADI", QStringLiteral("Tür Adı"), 2),
        GorunenKolon("EVRAK", QStringLiteral("Evrak No"), 1),
        GorunenKolon("BORC", QStringLiteral("Borç"), 1, sag),
        GorunenKolon("ALACAK", QStringLiteral("Alacak"), 1, sag),
        GorunenKolon("KUR", QStringLiteral("Kur"), 1),
        GorunenKolon("BAKIYE", QStringLiteral("Bakiye"), 1, sag),
        GorunenKolon("D", QStringLiteral("D"), 1, Qt::AlignCenter),
        GizliKolon("IDNO", QString(), false),
        GorunenKolon("ACIKLAMA", QStringLiteral("Açıklama"), 3),
    };
}

} // namespace

CariEkstre::CariEkstre(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi, BusyIndicator *busy,
                       QWidget *parent)
    : QWidget(parent), m_bagc(bagc), m_sbilgi(sbilgi),
      m_carino(std::make_shared<std::atomic<int>>(0))
{
    setObjectName(QStringLiteral("cariEkstre"));
    auto *dikey = new QVBoxLayout(this);
    dikey->setContentsMargins(0, 0, 0, 0);
    m_grid = new ListGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid4"));
    m_grid->setColumns(ekstreKolonlari());
    m_grid->setLayoutName(QStringLiteral("cariekstre"));
    m_grid->view()->setAccessibleName(QStringLiteral("Cari Ekstre"));
    // The running balance follows the server's order: a statement sorted by amount would
    // show balances that belong to no date.
    m_grid->setSortable(false);
    m_grid->setFooterSummary(QStringLiteral("BORC"), GridSummary::Sum);
    m_grid->setFooterSummary(QStringLiteral("ALACAK"), GridSummary::Sum);
    QFont yazi = m_grid->view()->font();
    yazi.setPointSizeF(yazi.pointSizeF() + 1); // one size larger than the other lists
    m_grid->view()->setFont(yazi);
    m_grid->setTable(&m_ekstre);
    dikey->addWidget(m_grid);
    connect(m_grid, &ListGrid::rowDoubleClicked, this, [this] { Komut([this] { H1Click(); }); });
    connect(m_grid, &ListGrid::resized, this, [this] {
        if (m_grid->isEnabled()) // not while a load fills the table
            KolonDuzenle();
    });

    m_menu = new QMenu(this);
    connect(m_menu->addAction(QStringLiteral("Hareket İncele")), &QAction::triggered, this,
            [this] { Komut([this] { H1Click(); }); });
    QTableView *view = m_grid->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click position is in viewport coordinates; the menu pops up at its global equivalent.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &at) { m_menu->popup(view->viewport()->mapToGlobal(at)); });

    TabLoader::Spec spec;
    spec.grid = m_grid;
    spec.busy = busy;
    spec.dataset = &m_ekstre;
    // The balance is computed on the worker, while the grid is detached: one pass over
    // tens of thousands of movements would stall the window. The amount format follows.
    spec.fetch = [carino = m_carino](TServerMethods1Client &client, DataTable &tablo) {
        DataTable gelen = client.CariEkstreVer(carino->load());
        BakiyeHesapla(gelen);
        tablo = std::move(gelen);
    };
    // The width rule is applied whether or not the load failed.
    spec.finish = [this](bool) { KolonDuzenle(); };
    m_yukleyici = new TabLoader(bagc, std::move(spec), this);
    connect(m_yukleyici, &TabLoader::loaded, this, &CariEkstre::yuklendi);
}

CariEkstre::~CariEkstre()
{
    // Deleted here rather than left to the parent, which would delete it only after m_ekstre, its
    // dataset, is destroyed.
    delete m_yukleyici;
    // The grid is a child widget and outlives m_ekstre during destruction, so it is detached from
    // the table first.
    m_grid->setTable(nullptr);
}

void CariEkstre::setRetryPause(int ms)
{
    // Also kept for H1Click, which passes it to the detail dialogs.
    m_retryPauseMs = ms;
    m_yukleyici->setRetryPause(ms);
}

bool CariEkstre::Yukleniyor() const
{
    return m_yukleyici->isRunning();
}

void CariEkstre::sccariekstreShow()
{
    // Stored before the load starts so the fetch reads this account.
    m_carino->store(m_sbilgi.CARINO());
    m_yukleyici->load();
}

void CariEkstre::KolonDuzenle()
{
    // A width set through setEkranGenisligi wins; otherwise the screen's width is used, and with
    // neither the rule receives zero or less.
    int genislik = m_ekranGenisligi;
    if (genislik <= 0 && screen())
        genislik = screen()->geometry().width();
    m_grid->applyWidthRule(genislik);
}

void CariEkstre::H1Click()
{
    const int satir = m_grid->currentRow();
    const int tur = m_ekstre.indexOf(u"TURADI");
    const int idno = m_ekstre.indexOf(u"IDNO");
    // Does nothing without a current row, without the TURADI or IDNO column, or while a load has
    // the grid disabled.
    if (satir < 0 || tur < 0 || idno < 0 || !m_grid->isEnabled())
        return;
    const int belge = int(m_ekstre.toInt(satir, idno));
    // The default of -1 selects baglantiBeklemeMs; a value set through setRetryPause replaces it.
    const int bekleme = m_retryPauseMs < 0 ? baglantiBeklemeMs : m_retryPauseMs;
    switch (HareketTuruVer(m_ekstre.toString(satir, tur))) {
    case HareketTuru::Tahsilat:
        TahsilatAyrintisiniGoster(window(), m_bagc, belge, bekleme);
        break;
    case HareketTuru::Fatura:
        FaturaAyrintisiniGoster(window(), m_bagc, m_sbilgi.CARINO(), belge, bekleme);
        break;
    // Other movement types open nothing.
    case HareketTuru::Yok:
        break;
    }
}
