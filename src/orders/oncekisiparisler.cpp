/*
 * Lists the logged-in account's previous orders in a ListGrid filled by a TabLoader. A double
 * click or the context menu opens an order's details or the account's balances. "Tüm Siparişler"
 * calls the siparisHareketleri callback. soncekiShow starts each load and stores the account
 * number in an atomic shared with the fetch, so the worker reads a value set on the window thread.
 * The destructor deletes the loader before it detaches the table from the grid.
 */
#include "oncekisiparisler.h"

#include "async.h"
#include "baglantiac.h"
#include "listgrid.h"
#include "records.h"
#include "tabload.h"
#include "tayrinti_siparis.h"
#include "tbakiyesiparisler.h"
#include "tservermethods1client.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

#include <atomic>

namespace {

QList<GridColumn> oncekiKolonlari()
{
    constexpr Qt::Alignment sag = Qt::AlignRight | Qt::AlignVCenter;
    QList<GridColumn> c = {
        GizliKolon("CARINO", QString(), false),
        GorunenKolon("IDNO", QStringLiteral("Sipariş No"), 1, sag),
        GorunenKolon("TARIH", QStringLiteral("Tarih"), 1),
        GizliKolon("KUR", QStringLiteral("Kur"), false),
        GizliKolon("KURTL", QStringLiteral("Kur TL"), false),
        GizliKolon("VERENIDNO", QString(), false),
        GorunenKolon("KARGO", QStringLiteral("Kargo Türü"), 1),
        GorunenKolon("TESLIM", QStringLiteral("Teslim"), 1),
        GorunenKolon("VEREN", QStringLiteral("Veren"), 1),
        GizliKolon("CARIKOD", QStringLiteral("Cari Kod"), true),
        GizliKolon("CARIADI", QStringLiteral("Cari Adı"), true),
        GorunenKolon("VERGI", QStringLiteral("Vergi Tutarı"), 1, sag),
        GorunenKolon("NETTUTAR", QStringLiteral("Net Tutar"), 1, sag),
        GorunenKolon("TUTAR", QStringLiteral("Tutar"), 1, sag),
        GorunenKolon("DURUM", QStringLiteral("Durum"), 1),
        GorunenKolon("KARGOADI", QStringLiteral("Kargo Adı"), 1),
        GorunenKolon("VERENINNOTU", QStringLiteral("Verenin Notu"), 1),
        GorunenKolon("ALANNOTU", QStringLiteral("Alanın Notu"), 1),
    };
    // Wrapping is set after the list is built, on the two note columns only.
    for (GridColumn &k : c) {
        if (k.field == u"VERENINNOTU" || k.field == u"ALANNOTU")
            k.wrap = true; // the notes run over several lines
    }
    return c;
}

// The note columns are set to this width after bestFit, and their text wraps within it.
constexpr int notGenisligi = 200;

} // namespace

OncekiSiparisler::OncekiSiparisler(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi,
                                   BusyIndicator *busy, QWidget *parent)
    : QWidget(parent), m_bagc(bagc), m_sbilgi(sbilgi)
{
    setObjectName(QStringLiteral("oncekiSiparisler"));
    auto *dikey = new QVBoxLayout(this);
    dikey->setContentsMargins(0, 0, 0, 0);
    m_grid = new ListGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid3"));
    m_grid->setColumns(oncekiKolonlari());
    m_grid->setLayoutName(QStringLiteral("oncekisiparisler"));
    m_grid->view()->setAccessibleName(QStringLiteral("Önceki Siparişler"));
    m_grid->setTable(&m_oncekiler);
    dikey->addWidget(m_grid);
    connect(m_grid, &ListGrid::rowDoubleClicked, this, [this] { Komut([this] { S1Click(); }); });

    m_menu = new QMenu(this);
    QAction *incele = m_menu->addAction(QStringLiteral("Siparişi İncele"));
    m_menu->addSeparator();
    QAction *bakiyeler = m_menu->addAction(QStringLiteral("Sipariş Bakiyeleriniz"));
    m_menu->addSeparator();
    QAction *tumu = m_menu->addAction(QStringLiteral("Tüm Siparişler"));
    connect(incele, &QAction::triggered, this, [this] { Komut([this] { S1Click(); }); });
    connect(bakiyeler, &QAction::triggered, this,
            [this] { Komut([this] { SiparisBakiyeleri(); }); });
    connect(tumu, &QAction::triggered, this, [this] { Komut([this] { T1Click(); }); });
    QTableView *view = m_grid->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position comes relative to the view's viewport, so it is mapped from there to global
    // coordinates.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &at) { m_menu->popup(view->viewport()->mapToGlobal(at)); });

    // Atomic, because the window thread stores the account and the worker reads it. It holds 0
    // until the first soncekiShow.
    auto carino = std::make_shared<std::atomic<int>>(0);
    TabLoader::Spec spec;
    spec.grid = m_grid;
    spec.busy = busy;
    spec.dataset = &m_oncekiler;
    // The account is read on the window thread when each load starts.
    spec.fetch = [carino](TServerMethods1Client &client, DataTable &tablo) {
        tablo = client.OncekiSiparisler(carino->load());
    };
    spec.finish = [this](bool) {
        m_grid->bestFit();
        QHeaderView *h = m_grid->view()->horizontalHeader();
        // indexOf gives -1 for a column the table lacks, and such a column is skipped.
        for (const QStringView alan : {u"VERENINNOTU", u"ALANNOTU"}) {
            const int c = m_oncekiler.indexOf(alan);
            if (c >= 0)
                h->resizeSection(c, notGenisligi);
        }
    };
    m_yukleyici = new TabLoader(bagc, std::move(spec), this);
    connect(m_yukleyici, &TabLoader::loaded, this, &OncekiSiparisler::yuklendi);
    m_carino = carino;
}

OncekiSiparisler::~OncekiSiparisler()
{
    // m_oncekiler, a member, is destroyed before the grid, a child that goes in the QWidget base.
    // Detaching keeps the grid from pointing at a destroyed table.
    delete m_yukleyici;
    m_grid->setTable(nullptr);
}

void OncekiSiparisler::setRetryPause(int ms)
{
    // Also kept for S1Click, which passes it to the detail window; a negative value stands for
    // baglantiBeklemeMs.
    m_retryPauseMs = ms;
    m_yukleyici->setRetryPause(ms);
}

bool OncekiSiparisler::Yukleniyor() const
{
    return m_yukleyici->isRunning();
}

void OncekiSiparisler::soncekiShow()
{
    // The account is read from the session at each show, so the next load follows a changed
    // account.
    m_carino->store(m_sbilgi.CARINO());
    m_yukleyici->load();
}

void OncekiSiparisler::S1Click()
{
    const int satir = m_grid->currentRow();
    const int idno = m_oncekiler.indexOf(u"IDNO");
    // Nothing opens with no current row, with no IDNO column, or while the grid is disabled.
    if (satir < 0 || idno < 0 || !m_grid->isEnabled())
        return;
    SiparisAyrintisiniGoster(window(), m_bagc, m_sbilgi.CARINO(),
                             int(m_oncekiler.toInt(satir, idno)),
                             m_retryPauseMs < 0 ? baglantiBeklemeMs : m_retryPauseMs);
}

void OncekiSiparisler::SiparisBakiyeleri()
{
    SiparisBakiyeleriniGoster(window(), m_bagc, m_sbilgi);
}

void OncekiSiparisler::T1Click()
{
    // The callback may be unset, and then nothing happens; it is given 0.
    if (siparisHareketleri)
        siparisHareketleri(0);
}
