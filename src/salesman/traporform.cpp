/*
 * Builds the "Raporlar" dialog: a date strip above two tabs, each holding a ListGrid bound to a
 * DataTable created with that report's fixed columns. Each grid has its own TabLoader, set up by
 * yukleyici, whose fetch reads a shared pair of day counts and calls the matching report on the
 * server. GosterClick writes the two dates into the pair of the tab in front, disables Göster and
 * starts that tab's loader. The loaded signal enables Göster again and is passed on as yuklendi.
 * The destructor removes the loaders before unbinding the grids.
 */
#include "traporform.h"

#include "daycount.h"
#include "listgrid.h"
#include "tabload.h"
#include "tgifresim.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"
#include "ttarihsec.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Right-aligned and vertically centred; used for the money and quantity columns.
const Qt::Alignment sagda = Qt::AlignRight | Qt::AlignVCenter;

// Captions are the field names; the salesman is the group, never a column of its own.
QList<GridColumn> siparisKolonlari()
{
    // SATICIADI is hidden and listed first; setGroupBy in the constructor groups the rows by it.
    return {
        GizliKolon("SATICIADI", {}, false),
        GorunenKolon("TARIH", {}, 2),
        GorunenKolon("VERGI", {}, 2, sagda),
        GorunenKolon("NETTUTAR", {}, 2, sagda),
        GorunenKolon("TUTAR", {}, 2, sagda),
        GorunenKolon("KARGO", {}, 2),
        GorunenKolon("TESLIM", {}, 2),
        GorunenKolon("VEREN", {}, 2),
        GorunenKolon("CARIKOD", {}, 2),
        GorunenKolon("CARIADI", {}, 4),
        GorunenKolon("DURUM", {}, 2),
        GorunenKolon("KARGOADI", {}, 2),
        GizliKolon("IDNO", {}, true),
        GizliKolon("CARINO", {}, true),
        GizliKolon("KUR", {}, true),
        GizliKolon("KURTL", {}, true),
        GizliKolon("VERENIDNO", {}, true),
    };
}

QList<GridColumn> stokKolonlari()
{
    return {
        GorunenKolon("BARKOD", {}, 2),       GorunenKolon("KOD", {}, 2),
        GorunenKolon("ADI", {}, 4),          GorunenKolon("DEPARTMAN", {}, 2),
        GorunenKolon("MIKTAR", {}, 1, sagda), GorunenKolon("NETTUTAR", {}, 2, sagda),
        GorunenKolon("TLVERGI", {}, 2, sagda), GorunenKolon("TUTAR", {}, 2, sagda),
    };
}

// The fixed columns of the two reports: the grids show them, with zero footers, before the
// first load too.
DataTable siparisTablosu()
{
    // metin makes a String column of the given size, sayi a column of the given type with size 0;
    // these names must match the field names that the grid columns refer to.
    const auto metin = [](const char *ad, int boy) { return ColumnDef{QString::fromLatin1(ad), FieldType::String, boy}; };
    const auto sayi = [](const char *ad, FieldType tur) { return ColumnDef{QString::fromLatin1(ad), tur, 0}; };
    return DataTable({metin("SATICIADI", 50), sayi("IDNO", FieldType::Float), sayi("CARINO", FieldType::Integer),
                      sayi("TARIH", FieldType::Date), metin("KUR", 5), sayi("KURTL", FieldType::Float),
                      sayi("VERENIDNO", FieldType::Integer), metin("KARGO", 50), metin("TESLIM", 50),
                      metin("VEREN", 50), metin("CARIKOD", 25), metin("CARIADI", 100), metin("DURUM", 100),
                      metin("KARGOADI", 50), sayi("VERGI", FieldType::Float), sayi("NETTUTAR", FieldType::Float),
                      sayi("TUTAR", FieldType::Float)});
}

DataTable stokTablosu()
{
    const auto metin = [](const char *ad, int boy) { return ColumnDef{QString::fromLatin1(ad), FieldType::String, boy}; };
    const auto sayi = [](const char *ad) { return ColumnDef{QString::fromLatin1(ad), FieldType::Float, 0}; };
    return DataTable({metin("BARKOD", 50), metin("KOD", 50), metin("ADI", 100), metin("DEPARTMAN", 50),
                      sayi("MIKTAR"), sayi("NETTUTAR"), sayi("TLVERGI"), sayi("TUTAR")});
}

} // namespace

Traporform::Traporform(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi, QWidget *parent)
    : QDialog(parent), m_con(bagc.Clone()), m_siparisTablo(siparisTablosu()), m_stokTablo(stokTablosu()),
      m_siparisTarihleri(std::make_shared<Tarihler>()), m_stokTarihleri(std::make_shared<Tarihler>())
{
    // Copied before the loaders are built below, because yukleyici copies m_bilgi again into each
    // fetch.
    m_bilgi.Kopyala(sbilgi);
    setWindowTitle(QStringLiteral("Raporlar"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *serit = new QHBoxLayout;
    auto *baslik = new QLabel(QStringLiteral("Tarihler"), this);
    m_tarih1 = tarihKutusu({}, QStringLiteral("Tarihler: ilk tarih"), this);
    m_tarih2 = tarihKutusu({}, QStringLiteral("Tarihler: son tarih"), this);
    baslik->setBuddy(m_tarih1);
    m_goster = new QPushButton(QStringLiteral("Göster"), this);
    // Not the dialog's default button, so Enter in a date box does not start a load.
    m_goster->setAutoDefault(false);
    m_busy = new BusyIndicator(this);
    m_busy->setObjectName(QStringLiteral("gifrapor"));
    serit->addWidget(baslik);
    serit->addWidget(m_tarih1);
    serit->addWidget(m_tarih2);
    serit->addWidget(m_goster);
    serit->addWidget(m_busy);
    serit->addStretch();

    m_siparisGrid = new ListGrid(this);
    m_siparisGrid->setObjectName(QStringLiteral("alinanSiparisler"));
    m_siparisGrid->view()->setAccessibleName(QStringLiteral("Alınan Siparişler"));
    m_siparisGrid->setColumns(siparisKolonlari());
    m_siparisGrid->setLayoutName(QStringLiteral("rapor_alinansiparisler"));
    // The footer counts the orders under TARIH and totals TUTAR.
    m_siparisGrid->setFooterSummary(QStringLiteral("TARIH"), GridSummary::Count);
    m_siparisGrid->setFooterSummary(QStringLiteral("TUTAR"), GridSummary::Sum);
    m_siparisGrid->setGroupBy(QStringLiteral("SATICIADI"));
    // The grid keeps a pointer to the member table; the destructor takes it back.
    m_siparisGrid->setTable(&m_siparisTablo);

    m_stokGrid = new ListGrid(this);
    m_stokGrid->setObjectName(QStringLiteral("satilanStoklar"));
    m_stokGrid->view()->setAccessibleName(QStringLiteral("Satılan Stoklar"));
    m_stokGrid->setColumns(stokKolonlari());
    m_stokGrid->setLayoutName(QStringLiteral("rapor_satilanstoklar"));
    // Each of the four figures gets a sum footer.
    for (const char *alan : {"MIKTAR", "NETTUTAR", "TLVERGI", "TUTAR"})
        m_stokGrid->setFooterSummary(QString::fromLatin1(alan), GridSummary::Sum);
    m_stokGrid->setTable(&m_stokTablo);

    m_sekmeler = new QTabWidget(this);
    m_sekmeler->addTab(m_siparisGrid, QStringLiteral("Alınan Siparişler"));
    m_sekmeler->addTab(m_stokGrid, QStringLiteral("Satılan Stoklar"));

    auto *dikey = new QVBoxLayout(this);
    dikey->addLayout(serit);
    dikey->addWidget(m_sekmeler, 1);

    // Built last, because each spec captures the grid, the table and m_busy, which must already
    // exist.
    m_siparisYukleyici = yukleyici(m_siparisGrid, &m_siparisTablo, m_siparisTarihleri, true);
    m_stokYukleyici = yukleyici(m_stokGrid, &m_stokTablo, m_stokTarihleri, false);
    connect(m_goster, &QPushButton::clicked, this, &Traporform::GosterClick);
    resize(1200, 800);
}

Traporform::~Traporform()
{
    // The loaders first, so that no continuation reaches a grid; then the grids let go.
    delete m_siparisYukleyici;
    delete m_stokYukleyici;
    // Members such as the tables are destroyed before QDialog's destructor deletes the child
    // grids, so each grid must drop its table pointer here.
    m_siparisGrid->setTable(nullptr);
    m_stokGrid->setTable(nullptr);
}

TabLoader *Traporform::yukleyici(ListGrid *grid, DataTable *tablo, std::shared_ptr<Tarihler> tarihler,
                                 bool siparisler)
{
    TabLoader::Spec spec;
    spec.grid = grid;
    spec.busy = m_busy;
    spec.dataset = tablo;
    // A failing call is not this window's to explain: the general error report shows it.
    spec.catchErrors = false;
    // A copy taken once and shared by the fetch, so the worker never reads m_bilgi itself.
    const auto bilgi = std::make_shared<TSonucBilgisi>();
    bilgi->Kopyala(m_bilgi);
    spec.fetch = [bilgi, tarihler, siparisler](TServerMethods1Client &client, DataTable &gelen) {
        // Each call gets a new copy, because the client method takes ownership of it.
        auto kopya = std::make_unique<TSonucBilgisi>();
        kopya->Kopyala(*bilgi);
        // These are the dates GosterClick stored last; the atomics keep this read on the worker
        // from racing with the write on the window thread.
        const double ilk = (*tarihler)[0], son = (*tarihler)[1];
        gelen = siparisler ? client.RaporAlinanSiparisler(std::move(kopya), ilk, son)
                           : client.RaporEnCokSatilanStoklar(std::move(kopya), ilk, son);
    };
    spec.finish = [this, grid, siparisler](bool failed) {
        // On failure the grid is left untouched, so the previous rows stay.
        if (failed)
            return;
        grid->bestFit();
        // The stock report then focuses its first visible row; tableRow maps view row 0 to its row
        // in the table.
        if (siparisler)
            grid->setAllGroupsExpanded(false); // the salesmen first; their orders on demand
        else if (grid->visibleRowCount() > 0)
            grid->setCurrentRow(grid->tableRow(0));
    };
    auto *loader = new TabLoader(*m_con, std::move(spec), this);
    connect(loader, &TabLoader::loaded, this, [this](bool failed) {
        // Enabled again whether the load failed or not.
        m_goster->setEnabled(true);
        emit yuklendi(failed);
    });
    return loader;
}

void Traporform::GosterClick()
{
    // GosterClick is public and may be called while a load runs; the disabled button marks that,
    // so only one load is in flight across both tabs.
    if (!m_goster->isEnabled())
        return;
    // Index 0 is the orders tab, the first one added.
    const bool siparisler = m_sekmeler->currentIndex() == 0;
    Tarihler &tarihler = siparisler ? *m_siparisTarihleri : *m_stokTarihleri;
    // The date part only; the server answers an inverted range as it sees fit.
    tarihler[0] = toDayCount(m_tarih1->date());
    tarihler[1] = toDayCount(m_tarih2->date());
    // Stays disabled until the loader's loaded signal.
    m_goster->setEnabled(false);
    (siparisler ? m_siparisYukleyici : m_stokYukleyici)->load();
}

void RaporlariAc(QWidget *parent, const TSQLConnection &bagc, const TSonucBilgisi &sbilgi)
{
    // On the stack: exec blocks until the dialog closes, and the window is destroyed when this
    // function returns.
    Traporform form(bagc, sbilgi, parent);
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    form.exec();
}
