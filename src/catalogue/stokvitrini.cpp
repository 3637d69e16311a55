#include "stokvitrini.h"

#include "async.h"
#include "listgrid.h"
#include "tabload.h"
#include "tservermethods1client.h"

#include <QScreen>
#include <QVBoxLayout>

#include <atomic>

StokVitrini::StokVitrini(const TSQLConnection &bagc, BusyIndicator *busy, Ayar ayar,
                         QWidget *parent)
    : QWidget(parent), m_baslikEki(ayar.baslikEki)
{
    auto *dikey = new QVBoxLayout(this);
    dikey->setContentsMargins(0, 0, 0, 0);
    m_grid = new ListGrid(this);
    m_grid->setColumns(ayar.kolonlar);
    m_grid->setFooterSummary(QStringLiteral("OEM1"), GridSummary::Count);
    m_grid->setTable(&m_tablo);
    dikey->addWidget(m_grid);
    connect(m_grid, &ListGrid::resized, this, [this] {
        if (m_grid->isEnabled()) // not while a load fills the table
            KolonDuzenle();
    });
    connect(m_grid, &ListGrid::rowDoubleClicked, this,
            [this] { Komut([this] { CiftTiklama(); }); });

    // Set by the worker once the answer is in the table: a load that failed, or whose
    // call raised, leaves the caption as it was.
    auto dolduruldu = std::make_shared<std::atomic<bool>>(false);
    TabLoader::Spec spec;
    spec.grid = m_grid;
    spec.busy = busy;
    spec.dataset = &m_tablo;
    spec.fetch = [getir = ayar.getir, dolduruldu](TServerMethods1Client &client, DataTable &table) {
        table = getir(client);
        *dolduruldu = true;
    };
    spec.catchErrors = false;
    spec.finish = [this, dolduruldu](bool failed) {
        // Resizes during the load were skipped.
        KolonDuzenle();
        if (!failed && dolduruldu->exchange(false) && baslikYazici)
            baslikYazici(QString::number(m_tablo.rowCount()) + m_baslikEki);
    };
    m_yukleyici = new TabLoader(bagc, std::move(spec), this);
    connect(m_yukleyici, &TabLoader::loaded, this, &StokVitrini::yuklendi);
}

StokVitrini::~StokVitrini()
{
    // The loader goes first so that no continuation reaches the grid, then the grid lets
    // go of the table.
    delete m_yukleyici;
    m_grid->setTable(nullptr);
}

void StokVitrini::Yukle()
{
    m_yukleyici->load();
}

bool StokVitrini::Yukleniyor() const
{
    return m_yukleyici->isRunning();
}

void StokVitrini::CiftTiklama()
{
    const int satir = m_grid->currentRow();
    if (satir < 0)
        return;
    const int stoknoKolonu = m_tablo.indexOf(u"STOK_STOKNO");
    if (stoknoKolonu < 0)
        return;
    const int stokno = int(m_tablo.toInt(satir, stoknoKolonu));
    if (!yukluSepet)
        return;
    DataTable &sepet = yukluSepet();
    m_tablo.Locate({QStringLiteral("STOK_STOKNO")}, {stokno});

    // The stock number alone decides, whatever the line's VAT rate.
    const int sepetStokno = sepet.indexOf(u"STOKNO");
    const int sepetSirano = sepet.indexOf(u"SIRANO");
    if (sepetStokno >= 0 && sepetSirano >= 0) {
        for (int r = 0; r < sepet.rowCount(); ++r) {
            if (sepet.toInt(r, sepetStokno) == stokno) {
                sepet.setRecNo(r);
                if (satirDegistir)
                    satirDegistir(int(sepet.toInt(r, sepetSirano)));
                return;
            }
        }
    }
    if (ekle)
        ekle(stokno);
}

void StokVitrini::KolonDuzenle()
{
    int genislik = m_ekranGenisligi;
    if (genislik <= 0 && screen())
        genislik = screen()->geometry().width();
    m_grid->applyWidthRule(genislik);
}
