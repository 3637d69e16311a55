/*
 * Shows one order in a modal dialog: a grid bound to m_satirlar, the footer panel, and an optional
 * "Tekrar Sipariş" button. SiparisAyrintisiniGoster drives a fixed order: load the lines, load the
 * footer, compute totals and footer, place the window, then exec. Each loader works on its own
 * clone of the connection, opened and then closed around one server call. The repeat hook lives in
 * a single static that SetTekrarSiparis replaces. The button's visibility is read when the dialog
 * is built, so the hook must be set before that.
 */
#include "tayrinti_siparis.h"

#include "async.h"
#include "baglantiac.h"
#include "datasethelpers.h"
#include "kapatexcel.h"
#include "listgrid.h"
#include "pencereyeri.h"
#include "siparisdippaneli.h"
#include "siparissatirkolonlari.h"
#include "siparistoplami.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
TekrarSiparis &tekrarSiparisKancasi()
{
    // A single hook for the whole program; a click reads whatever hook is current at that moment.
    static TekrarSiparis kanca;
    return kanca;
}
} // namespace

void SetTekrarSiparis(TekrarSiparis tekrar)
{
    tekrarSiparisKancasi() = std::move(tekrar);
}

Tayrinti_siparis::Tayrinti_siparis(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Sipariş Ayrıntısı"));
    m_grid = new ListGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setColumns(SiparisAyrintiKolonlari());
    m_grid->setLayoutName(QStringLiteral("siparisayrintisi"));
    m_grid->view()->setAccessibleName(QStringLiteral("Sipariş Ayrıntısı"));
    // The grid footer counts rows under the order date and sums the quantity and the remaining
    // balance.
    m_grid->setFooterSummary(QStringLiteral("VERILISTARIHI"), GridSummary::Count);
    m_grid->setFooterSummary(QStringLiteral("MIKTAR"), GridSummary::Sum);
    m_grid->setFooterSummary(QStringLiteral("KALAN"), GridSummary::Sum);
    // The grid keeps the address of m_satirlar, and the destructor clears it again.
    m_grid->setTable(&m_satirlar);
    m_grid->applyWeightWidths();

    m_panel = new SiparisDipPaneli(this);
    m_panel->tuslar->baglan(this, m_grid);

    tekrarSiparis = new QPushButton(QStringLiteral("Tekrar Sipariş"), this);
    tekrarSiparis->setObjectName(QStringLiteral("tekrarSiparis"));
    tekrarSiparis->setToolTip(
        QStringLiteral("Bu siparişin satırlarını bugünkü fiyatlarla Hızlı Sipariş'e aktarır"));
    tekrarSiparis->setAutoDefault(false);
    // Visibility is decided once here; setting the hook later does not show the button on an open
    // dialog.
    tekrarSiparis->setVisible(bool(tekrarSiparisKancasi()));
    connect(tekrarSiparis, &QPushButton::clicked, this, [this] {
        // The lines are read before accept, and the lambda captures copies of both the hook and
        // the lines, so the call does not depend on this dialog.
        const QList<TekrarSatiri> satirlar = tekrarSatirlari();
        accept(); // the quick order is a window of the main window, not of this modal one
        if (const TekrarSiparis &tekrar = tekrarSiparisKancasi())
            Komut([tekrar, satirlar] { tekrar(satirlar); });
    });

    auto *dikey = new QVBoxLayout(this);
    dikey->addWidget(m_grid, 1);
    auto *tekrarSatiri = new QHBoxLayout;
    tekrarSatiri->addStretch(1);
    tekrarSatiri->addWidget(tekrarSiparis);
    dikey->addLayout(tekrarSatiri);
    dikey->addWidget(m_panel);
    // Before any load this writes zero totals and the footer of an empty record.
    SepetHesapla();
}

// For each row, the code is the first non-blank value among BARKOD, OEMNO and FINISHKOD, in that
// order; a barcode of spaces falls through to OEMNO. A missing MIKTAR column gives quantity 1, and
// a missing STOKNO gives 0.
QList<TekrarSatiri> Tayrinti_siparis::tekrarSatirlari() const
{
    QList<TekrarSatiri> out;
    const int miktar = m_satirlar.indexOf(u"MIKTAR");
    const int stokno = m_satirlar.indexOf(u"STOKNO");
    for (int r = 0; r < m_satirlar.rowCount(); ++r) {
        TekrarSatiri t;
        for (const QStringView alan : {u"BARKOD", u"OEMNO", u"FINISHKOD"}) {
            const int c = m_satirlar.indexOf(alan);
            if (t.kod.isEmpty() && c >= 0)
                t.kod = m_satirlar.toString(r, c).trimmed();
        }
        t.miktar = miktar >= 0 ? m_satirlar.toDouble(r, miktar) : 1;
        t.stokno = stokno >= 0 ? int(m_satirlar.toInt(r, stokno)) : 0;
        out << t;
    }
    return out;
}

Tayrinti_siparis::~Tayrinti_siparis()
{
    // The members, m_satirlar among them, are destroyed before the base class deletes the child
    // grid, so the grid's table pointer is cleared first.
    m_grid->setTable(nullptr);
}

void Tayrinti_siparis::SatirlariYukle(const TSQLConnection &bagc, int carino, int idno,
                                      int retryPauseMs)
{
    // The work is done on a clone, so the caller's connection is never opened or closed here. If
    // the clone cannot be opened, the earlier lines stay in place.
    const std::unique_ptr<TSQLConnection> baglanti = bagc.Clone();
    if (!BaglantiAc(*baglanti, 1, retryPauseMs))
        return;
    DataTable satirlar =
        TServerMethods1Client(baglanti.get(), false).SiparisAyrintisi2(carino, idno);
    baglanti->Close();
    OndalikBicimle(satirlar);
    // The grid is detached while its table is replaced and attached again once the new rows are in
    // place.
    m_grid->detach();
    m_satirlar = std::move(satirlar);
    m_grid->attach();
}

void Tayrinti_siparis::DipYukle(const TSQLConnection &bagc, int idno, int retryPauseMs)
{
    const std::unique_ptr<TSQLConnection> baglanti = bagc.Clone();
    if (!BaglantiAc(*baglanti, 1, retryPauseMs))
        return;
    {
        // The block ends the client's lifetime before its connection is closed.
        TServerMethods1Client client(baglanti.get(), false);
        // The footer is asked for with account 0 whatever the account; an unknown order
        // has none, and shows an empty one.
        if (const TSiparisDipAyrinti *dip = client.SiparisAytintisiDip(0, idno))
            m_dip.Kopyala(*dip);
        else
            m_dip.Kopyala(TSiparisDipAyrinti());
    }
    baglanti->Close();
}

void Tayrinti_siparis::SepetHesapla()
{
    // Order totals add no tax, so "Genel Toplam:" equals "Ara Toplam:" here.
    m_panel->ToplamYaz(SiparisToplamiHesapla(m_satirlar));
    DipBilgisiYaz();
}

void Tayrinti_siparis::DipBilgisiYaz()
{
    // The detail always appends the seller note when there is one.
    m_panel->DipBilgisiYaz(m_dip, true);
}

void Tayrinti_siparis::Goster()
{
    PencereYerlestir(this);
}

void Tayrinti_siparis::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    m_grid->applyWeightWidths(); // the tag rule, at every change of size
}

void SiparisAyrintisiniGoster(QWidget *parent, const TSQLConnection &bagc, int carino, int idno,
                              int retryPauseMs)
{
    // The dialog lives on the stack and is destroyed when exec returns. An exception from either
    // load leaves before Goster and exec, so no window appears.
    Tayrinti_siparis pencere(parent);
    pencere.SatirlariYukle(bagc, carino, idno, retryPauseMs);
    pencere.DipYukle(bagc, idno, retryPauseMs);
    pencere.SepetHesapla();
    pencere.Goster();
    pencere.exec();
}
