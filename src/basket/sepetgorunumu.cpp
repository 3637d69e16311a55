#include "sepetgorunumu.h"

#include "async.h"
#include "baglantiac.h"
#include "caribakiyeuyari.h"
#include "datasethelpers.h"
#include "durumhucresi.h"
#include "duzendeposu.h"
#include "errors.h"
#include "listgrid.h"
#include "mesajgoster.h"
#include "records.h"
#include "sepetkolonlari.h"
#include "sepettoplami.h"
#include "sepettoplampaneli.h"
#include "siparispaneli.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The order panel in its part of the splitter: never so small that "Gönder" or the totals
// leave sight; where the window is smaller still it scrolls (under the lines sideways,
// beside them up and down).
class PanelAlani : public QScrollArea
{
public:
    PanelAlani(SiparisPaneli *panel, QWidget *parent) : QScrollArea(parent), m_panel(panel)
    {
        setObjectName(QStringLiteral("siparisPaneliAlani"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setWidget(panel);
        kaydirmaSec();
    }

    // Under the lines it scrolls only sideways, beside them only up and down, and only where
    // the panel does not fit.
    void kaydirmaSec()
    {
        const bool yanda = m_panel->yanda();
        const QSize enAz = m_panel->minimumSizeHint();
        const bool kisa = yanda && height() < enAz.height();
        const bool dar = !yanda && width() < enAz.width();
        setVerticalScrollBarPolicy(kisa ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(dar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        updateGeometry();
    }

    QSize sizeHint() const override { return minimumSizeHint(); }
    QSize minimumSizeHint() const override
    {
        const QSize hint = m_panel->sizeHint();
        if (m_panel->yanda())
            return {hint.width() + (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
                                        ? verticalScrollBar()->sizeHint().width()
                                        : 0),
                    0};
        return {0, hint.height() + (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
                                        ? horizontalScrollBar()->sizeHint().height()
                                        : 0)};
    }

private:
    void resizeEvent(QResizeEvent *event) override
    {
        QScrollArea::resizeEvent(event);
        kaydirmaSec();
    }

    SiparisPaneli *m_panel;
};

} // namespace

SepetGorunumu::SepetGorunumu(TSQLConnection &bagc, TSonucBilgisi &sbilgi, QWidget *parent)
    : QWidget(parent), m_bagc(bagc), m_sbilgi(sbilgi)
{
    setObjectName(QStringLiteral("sepetGorunumu"));
    auto *dikey = new QVBoxLayout(this);
    dikey->setContentsMargins(0, 0, 0, 0);
    dikey->setSpacing(4);

    cxGrid2 = new ListGrid(this);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->setColumns(SepetKolonlari());
    cxGrid2->setLayoutName(QStringLiteral("sepet"));
    cxGrid2->setCellPainter(QStringLiteral("DURUM"), DurumHucresi());
    cxGrid2->setFooterSummary(QStringLiteral("VERILISTARIHI"), GridSummary::Count);
    cxGrid2->setFooterSummary(QStringLiteral("MIKTAR"), GridSummary::Sum, QStringLiteral("MIKTAR"));
    cxGrid2->setFooterSummary(QStringLiteral("NETTUTAR"), GridSummary::Sum,
                              QStringLiteral("NETTUTAR"));
    cxGrid2->setTable(&m_sepet);
    connect(cxGrid2, &ListGrid::resized, this, [this] { SepetKolonDuzenle(); });

    // The lines and the order panel share the tab through a splitter the user may move:
    // the panel under the lines where the tab is tall enough for both, beside them where it
    // is not (a 1024 × 700 screen), so that the lines keep room for eight rows.
    m_ayirici = new QSplitter(Qt::Vertical, this);
    m_ayirici->setObjectName(QStringLiteral("sepetAyirici"));
    m_ayirici->setChildrenCollapsible(false);
    auto *satirlar = new QWidget(m_ayirici);
    auto *satirDuzeni = new QVBoxLayout(satirlar);
    satirDuzeni->setContentsMargins(0, 0, 0, 0);
    satirDuzeni->setSpacing(4);
    cxGrid2->setParent(satirlar);
    satirDuzeni->addWidget(cxGrid2, 1);
    dikey->addWidget(m_ayirici, 1);

    auto *secimSeridi = new QWidget(satirlar);
    auto *secimYatay = new QHBoxLayout(secimSeridi);
    secimYatay->setContentsMargins(4, 0, 4, 0);
    Button4 = new QPushButton(QStringLiteral("Hepsini Seç"), secimSeridi);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button5 = new QPushButton(QStringLiteral("Seçimleri Kaldır"), secimSeridi);
    Button5->setObjectName(QStringLiteral("Button5"));
    lbluyarbakiye = new QLabel(secimSeridi);
    lbluyarbakiye->setObjectName(QStringLiteral("lbluyarbakiye"));
    lbluyarbakiye->setTextFormat(Qt::PlainText); // the server's text, never markup
    lbluyarbakiye->setStyleSheet(
        QStringLiteral("color: rgb(255, 0, 0); font-weight: bold; font-size: 16px;"));
    lbluyarbakiye->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    secimYatay->addWidget(Button4);
    secimYatay->addWidget(Button5);
    secimYatay->addWidget(lbluyarbakiye, 1);
    satirDuzeni->addWidget(secimSeridi);
    connect(Button4, &QPushButton::clicked, this, [this] { Komut([this] { Button4Click(); }); });
    connect(Button5, &QPushButton::clicked, this, [this] { Komut([this] { Button5Click(); }); });

    siparisPaneli = new SiparisPaneli(*this, bagc, sbilgi);
    toplamlar = new SepetToplamPaneli(siparisPaneli);
    siparisPaneli->mesajaEkle(toplamlar);
    m_ayirici->addWidget(satirlar);
    m_panelAlani = new PanelAlani(siparisPaneli, m_ayirici);
    m_ayirici->addWidget(m_panelAlani);
    m_ayirici->setStretchFactor(0, 1);
    m_ayirici->setStretchFactor(1, 0);
    connect(m_ayirici, &QSplitter::splitterMoved, this, [this] {
        if (DuzenDeposu *depo = DuzenDeposu::current())
            depo->setValue(ayiriciAnahtari(), m_ayirici->saveState());
    });
}

QString SepetGorunumu::ayiriciAnahtari() const
{
    return siparisPaneli->yanda() ? QStringLiteral("sepet/ayirici_yanda")
                                  : QStringLiteral("sepet/ayirici_altta");
}

void SepetGorunumu::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    YerlesimSec();
}

void SepetGorunumu::YerlesimSec()
{
    // The panel under the lines needs its own height, the selection strip's and eight rows.
    if (!siparisPaneli->yanda())
        m_alttaPanelYuksekligi = siparisPaneli->sizeHint().height();
    const int gereken = cxGrid2->heightForRows(enAzSatir) +
                        Button4->parentWidget()->sizeHint().height() + 4 +
                        m_ayirici->handleWidth() + m_alttaPanelYuksekligi;
    const bool yanda = height() < gereken;
    if (m_yerlesimSecildi && yanda == siparisPaneli->yanda())
        return;
    m_yerlesimSecildi = true;
    siparisPaneli->setYanda(yanda);
    static_cast<PanelAlani *>(m_panelAlani)->kaydirmaSec();
    m_ayirici->setOrientation(yanda ? Qt::Horizontal : Qt::Vertical);
    const DuzenDeposu *depo = DuzenDeposu::current();
    const QByteArray kayitli = depo ? depo->value(ayiriciAnahtari()).toByteArray() : QByteArray();
    // A position saved for the other arrangement, or none: the panel at its own size.
    if (kayitli.isEmpty() || !m_ayirici->restoreState(kayitli) ||
        m_ayirici->orientation() != (yanda ? Qt::Horizontal : Qt::Vertical)) {
        m_ayirici->setOrientation(yanda ? Qt::Horizontal : Qt::Vertical);
        const QSize panel = m_ayirici->widget(1)->minimumSizeHint();
        const int toplam = yanda ? m_ayirici->width() : m_ayirici->height();
        const int pay = yanda ? panel.width() : panel.height();
        m_ayirici->setSizes({qMax(0, toplam - pay), pay});
    }
}

SepetGorunumu::~SepetGorunumu()
{
    // The grid lets go of the table before the table goes.
    cxGrid2->setTable(nullptr);
}

void SepetGorunumu::setBaslikYazici(std::function<void(const QString &)> yazici)
{
    m_baslikYazici = std::move(yazici);
}

void SepetGorunumu::setAramaKutusu(QLineEdit *kutu)
{
    m_aramaKutusu = kutu;
}

void SepetGorunumu::ssepetShow()
{
    // The overdue check runs on its own thread, started before the lines load here.
    CariBakiyeUyariBak(m_bagc, m_sbilgi, lbluyarbakiye, m_retryPauseMs);
    SepetYukle();
    siparisPaneli->TeslimKargoYukle();
}

std::unique_ptr<TSQLConnection> SepetGorunumu::KopyaBaglantiAc()
{
    std::unique_ptr<TSQLConnection> baglanti = m_bagc.Clone();
    if (!BaglantiAc(*baglanti, 1, m_retryPauseMs))
        return {};
    return baglanti;
}

bool SepetGorunumu::AnaBaglantiAc()
{
    return BaglantiAc(m_bagc, 1, m_retryPauseMs);
}

void SepetGorunumu::SepetYukle()
{
    std::unique_ptr<TSQLConnection> baglanti = KopyaBaglantiAc();
    if (!baglanti)
        return; // the view keeps its lines, caption and totals
    DataTable yeni;
    {
        TServerMethods1Client client(baglanti.get(), false);
        yeni = client.SepetVer2(m_sbilgi.CARINO());
    }
    baglanti->Close();
    baglanti.reset();
    OndalikBicimle(yeni);

    cxGrid2->beginUpdate();
    cxGrid2->detach();
    m_sepet = std::move(yeni);
    cxGrid2->attach();
    cxGrid2->endUpdate();
    m_yuklendi = true;
    if (m_baslikYazici)
        m_baslikYazici(QString::number(m_sepet.rowCount()) + QStringLiteral("=Sepet"));
    SepetToplamHesapla();
    emit yuklendi();
}

void SepetGorunumu::SepetToplamHesapla()
{
    cxGrid2->beginUpdate();
    const int odak = cxGrid2->currentRow();
    toplamlar->Goster(SepetToplamiHesapla(m_sepet));
    m_sepet.setRecNo(odak < 0 ? 0 : odak);
    cxGrid2->endUpdate();
}

bool SepetGorunumu::SatirSecimGonder(int sirano, int secim)
{
    std::unique_ptr<TSQLConnection> baglanti = KopyaBaglantiAc();
    if (!baglanti)
        return false;
    try {
        TServerMethods1Client client(baglanti.get(), false);
        client.SepetSecimGuncelle(sirano, secim);
    } catch (const TrelvanError &e) {
        m_secimHatalari << e.message();
        return false;
    }
    baglanti->Close();
    return true;
}

void SepetGorunumu::Button4Click()
{
    SecimleriAyarla(1);
}

void SepetGorunumu::Button5Click()
{
    SecimleriAyarla(0);
}

void SepetGorunumu::SecimleriAyarla(int secim)
{
    m_secimHatalari.clear();
    for (m_sepet.First(); !m_sepet.Eof(); m_sepet.Next()) {
        m_sepet.Edit();
        m_sepet.FieldByName(u"SEC").setValue(secim);
        m_sepet.Post();
        // A line that cannot be stored keeps its local flag; the loop goes on.
        SatirSecimGonder(m_sepet.FieldByName(u"SIRANO").AsInteger(), secim);
    }
    cxGrid2->refresh();
    SepetToplamHesapla();

    // Lines the server refused would otherwise show ticked and counted in the totals while
    // the order takes the server's flags: say so and show the server's basket.
    if (!m_secimHatalari.isEmpty()) {
        const QStringList hatalar = std::exchange(m_secimHatalari, {});
        MesajGoster(QStringLiteral("%1 satırın seçimi kaydedilemedi:\n%2")
                        .arg(hatalar.size())
                        .arg(hatalar.first()),
                    mtError, {mbOK}, 0, mbOK);
        SepetYukle();
    }

    if (m_aramaKutusu && m_aramaKutusu->isEnabled()) {
        m_aramaKutusu->selectAll();
        m_aramaKutusu->setFocus();
    }
}

void SepetGorunumu::SepetKolonDuzenle()
{
    int genislik = m_ekranGenisligi;
    if (genislik <= 0 && screen())
        genislik = screen()->geometry().width();
    cxGrid2->applyWidthRule(genislik);
}

void SepetGorunumu::KullaniciTipiUygula(int musteriTipi)
{
    SepetKullaniciTipiUygula(*cxGrid2, musteriTipi);
    SepetKolonDuzenle();
}
