/*
 * Builds the modal collection detail window and loads it. Yukle fetches the entries and the
 * virtual POS order number over a clone of the main connection. A positive number reveals the "PDF
 * Al" button, and its click fetches the receipt through BelgeAlAc over the stored connection. That
 * connection is held by reference, so it must outlive the dialog. TahsilatAyrintisiniGoster
 * creates the dialog, loads it and runs it.
 */
#include "tayrinti_tahsilat.h"

#include "async.h"
#include "baglantiac.h"
#include "belgealac.h"
#include "datasethelpers.h"
#include "errors.h"
#include "kapatexcel.h"
#include "listgrid.h"
#include "pencereyeri.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace {

enum Gorunum { Gorunen, Secilebilir };

// The captions are the field names, Turkish letters and all.
GridColumn kolon(const char *alan, Gorunum gorunum,
                 Qt::Alignment hiza = Qt::AlignLeft | Qt::AlignVCenter)
{
    GridColumn c;
    c.field = QString::fromUtf8(alan);
    c.caption = c.field;
    // Both kinds are selectable; Secilebilir only starts the column hidden, as EvrakNo, Ref and
    // Saat do.
    c.shown = gorunum == Gorunen;
    c.selectable = true;
    c.alignment = hiza;
    return c;
}

QList<GridColumn> tahsilatKolonlari()
{
    return {
        kolon("Tarih", Gorunen),    kolon("Türü", Gorunen),
        kolon("Cins", Gorunen),     kolon("EvrakNo", Secilebilir),
        kolon("Vade", Gorunen),     kolon("Tutar", Gorunen, Qt::AlignRight | Qt::AlignVCenter),
        kolon("Açıklama", Gorunen), kolon("Ref", Secilebilir),
        kolon("Saat", Secilebilir),
    };
}

} // namespace

Tayrinti_tahsilat::Tayrinti_tahsilat(const TSQLConnection &bagc, QWidget *parent)
    : QDialog(parent), m_bagc(bagc)
{
    setWindowTitle(QStringLiteral("Evrak Ayrıntı"));
    m_grid = new ListGrid(this);
    m_grid->setColumns(tahsilatKolonlari());
    m_grid->setLayoutName(QStringLiteral("tahsilatayrintisi"));
    m_grid->view()->setAccessibleName(QStringLiteral("Evrak Ayrıntı"));
    m_grid->setTable(&m_satirlar);

    belgeyaz = new QPushButton(QStringLiteral("PDF Al"), this);
    belgeyaz->setObjectName(QStringLiteral("belgeyaz"));
    // Turned off so that Enter in the dialog does not press "PDF Al" by default.
    belgeyaz->setAutoDefault(false);
    belgeyaz->setMinimumHeight(36);
    // The button stays hidden until Yukle finds a positive order number.
    belgeyaz->hide();
    connect(belgeyaz, &QPushButton::clicked, this, [this] { Komut([this] { belgeyazClick(); }); });

    not_ = new QLabel(this);
    not_->setTextFormat(Qt::PlainText);
    not_->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0); font-weight: bold;"));
    not_->hide();

    tuslar = new KapatExcel(this);
    tuslar->baglan(this, m_grid);

    auto *alt = new QHBoxLayout;
    alt->addWidget(belgeyaz, 0, Qt::AlignTop);
    alt->addWidget(not_, 1);
    alt->addWidget(tuslar);
    auto *dikey = new QVBoxLayout(this);
    dikey->addWidget(m_grid, 1);
    dikey->addLayout(alt);
    PencereYerlestir(this);
}

Tayrinti_tahsilat::~Tayrinti_tahsilat()
{
    // Members are destroyed before the child grid, so the grid is cleared of m_satirlar first.
    m_grid->setTable(nullptr);
}

void Tayrinti_tahsilat::Yukle(int idno, int retryPauseMs)
{
    const std::unique_ptr<TSQLConnection> baglanti = m_bagc.Clone();
    if (BaglantiAc(*baglanti, 1, retryPauseMs)) {
        DataTable satirlar;
        // sirano stays 0 unless both calls succeed; a throw from Tahsilat skips SanalposSiranoVer.
        int sirano = 0;
        try {
            TServerMethods1Client client(baglanti.get(), false);
            satirlar = client.Tahsilat(idno);
            sirano = client.SanalposSiranoVer(idno);
        } catch (const RemoteError &e) {
            not_->setText(e.message()); // an unknown collection: an empty window says so
            not_->show();
        }
        // Unlike in the invoice loader, a RemoteError still reaches this point. The clone is
        // closed, and an empty table and a zero number replace any earlier contents.
        baglanti->Close();
        m_grid->detach();
        m_satirlar = std::move(satirlar);
        OndalikBicimle(m_satirlar);
        m_grid->attach();
        m_sanalposSirano = sirano;
    }
    // This runs even when no connection could be opened.
    m_grid->bestFit();
    // Without an opened connection, the earlier number decides; on a fresh dialog that is 0, so
    // the button stays hidden.
    belgeyaz->setVisible(m_sanalposSirano > 0);
}

void Tayrinti_tahsilat::belgeyazClick()
{
    // The number is copied so the lambda captures a value, not this. For example, 42 gives the
    // file name "sanalposodeme42.pdf".
    const int sirano = m_sanalposSirano;
    if (sirano <= 0)
        return;
    BelgeAlAc(m_bagc, QStringLiteral("sanalposodeme%1.pdf").arg(sirano),
              [sirano](TServerMethods1Client &client, qint64 &boy) {
                  return client.SAnalPosPdfVer(sirano, boy);
              });
}

void TahsilatAyrintisiniGoster(QWidget *parent, const TSQLConnection &bagc, int idno,
                               int retryPauseMs)
{
    Tayrinti_tahsilat pencere(bagc, parent);
    pencere.Yukle(idno, retryPauseMs);
    pencere.exec();
}
