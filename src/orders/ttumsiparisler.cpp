/*
 * Shows every order movement of one stock for the session's account, in a grid with a count and
 * sums in its footer. The window owns its own connection. SiparisHareketleriniGoster sets columns
 * by customer type, fetches the rows with Getir, places the window and runs it modally. Getir
 * opens the connection, fetches, closes it, formats the numbers and swaps the rows in while the
 * grid is detached.
 */
#include "ttumsiparisler.h"

#include "async.h"
#include "datasethelpers.h"
#include "durumhucresi.h"
#include "excelkaydet.h"
#include "listgrid.h"
#include "pencereyeri.h"
#include "records.h"
#include "siparissatirkolonlari.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// sbilgi is kept as a reference and must outlive the window; the connection passes into the
// window's ownership.
Ttumsiparisler::Ttumsiparisler(TSonucBilgisi &sbilgi, int stokno,
                               std::unique_ptr<TSQLConnection> con, QWidget *parent)
    : QDialog(parent), m_sbilgi(sbilgi), m_stokno(stokno), m_con(std::move(con))
{
    setWindowTitle(QStringLiteral("Sipariş Hareketleri"));
    m_grid = new ListGrid(this);
    m_grid->setColumns(SiparisHareketKolonlari());
    m_grid->setLayoutName(QStringLiteral("siparishareketleri"));
    m_grid->setCellPainter(QStringLiteral("DURUM"), DurumHucresi());
    m_grid->setFooterSummary(QStringLiteral("VERILISTARIHI"), GridSummary::Count);
    m_grid->setFooterSummary(QStringLiteral("MIKTAR"), GridSummary::Sum);
    m_grid->setFooterSummary(QStringLiteral("KALAN"), GridSummary::Sum);
    m_grid->setTable(&m_hareketler);

    m_excel = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    connect(m_excel, &QPushButton::clicked, this,
            [this] { Komut([this] { ExcelKaydet(this, *m_grid); }); });
    auto *kapat = new QPushButton(QStringLiteral("Kapat"), this);
    // Turning autoDefault off means neither button becomes the dialog's default, so Enter does not
    // press one.
    for (QPushButton *b : {m_excel, kapat})
        b->setAutoDefault(false);
    connect(kapat, &QPushButton::clicked, this, &QDialog::accept);

    auto *panel = new QHBoxLayout;
    panel->addStretch();
    panel->addWidget(m_excel);
    panel->addWidget(kapat);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(panel);
}

Ttumsiparisler::~Ttumsiparisler()
{
    m_grid->detach(); // the grid must not read the rows while they go
}

void Ttumsiparisler::KullaniciTipiUygula(int musteriTipi)
{
    QList<GridColumn> columns = m_grid->columns();
    for (GridColumn &c : columns) {
        // Types 1 and 2 show ELDEKI, and type 3 hides DURUM. Any other type leaves the columns as
        // SiparisHareketKolonlari set them.
        if ((musteriTipi == 1 || musteriTipi == 2) && c.field == u"ELDEKI")
            c.shown = c.selectable = true;
        if (musteriTipi == 3 && c.field == u"DURUM")
            c.shown = c.selectable = false;
    }
    m_grid->setColumns(columns);
}

void Ttumsiparisler::Getir()
{
    m_con->Open(); // one attempt: a failure is the command's error
    TServerMethods1Client client(m_con.get(), false);
    DataTable rows = client.TumSiparislerVer(m_sbilgi.CARINO(), m_stokno);
    m_con->Close();
    OndalikBicimle(rows);
    // The grid is detached while the new rows move in and attached again afterwards, so it never
    // reads the table during the swap.
    m_grid->detach();
    m_hareketler = std::move(rows);
    m_grid->attach();
    m_grid->applyWeightWidths();
}

void Ttumsiparisler::Goster()
{
    PencereYerlestir(this);
}

void Ttumsiparisler::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    m_grid->applyWeightWidths(); // the columns always share the whole width
}

void SiparisHareketleriniGoster(QWidget *parent, const TSQLConnection &bagc, TSonucBilgisi &sbilgi,
                                int stokno)
{
    // Clone gives the window a connection of its own, which it owns until it is destroyed.
    Ttumsiparisler pencere(sbilgi, stokno, bagc.Clone(), parent);
    pencere.KullaniciTipiUygula(sbilgi.MusteriTipi());
    // The rows are fetched before the window is placed and shown.
    pencere.Getir();
    pencere.Goster();
    pencere.exec();
}
