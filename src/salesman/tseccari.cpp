/*
 * Builds the customer board: a row of DurumTusu buttons whose index is their list kind, a search
 * box, a ListGrid over m_cariler beside a customer card, and the Seç and Vazgeç buttons. The
 * status buttons, the search box's Enter, Seç, a double click and the row menu's entries run their
 * work inside Komut. Each list they fetch goes through ListeyiGoster, which swaps the rows in,
 * focuses the first row and refreshes the card. The card follows the grid's current row through
 * KartiGuncelle. CariSec writes the chosen customer into the caller's session record and accepts;
 * Vazgec logs out and ends the process.
 */
#include "tseccari.h"

#include "async.h"
#include "buyukharfkutusu.h"
#include "carikarti.h"
#include "carikolonlari.h"
#include "carirapor.h"
#include "carisorgulari.h"
#include "datasethelpers.h"
#include "durumtusu.h"
#include "duzendeposu.h"
#include "listgrid.h"
#include "platform.h"
#include "records.h"
#include "tsqlconnection.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QSvgRenderer>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// resim names both the SVG under :/salesman/art and the button's objectName; ipucu is its tooltip.
struct TusTanimi
{
    QString resim;
    QString ipucu;
};

// Left to right; the index is the list kind (0: all customers, by search).
QList<TusTanimi> tusTanimlari()
{
    // The order must follow the Tus enum, because the constructor uses each entry's index as the
    // list kind; sevk-edildi at index 7 is sevkTusu.
    return {
        {QStringLiteral("tum-cariler"), QStringLiteral("Tüm Carileri Listeler")},
        {QStringLiteral("sepet"),
         QStringLiteral("Sipariş sepetinde \nstok olan carileri listeler.")},
        {QStringLiteral("yeni"), QStringLiteral("Yeni Alınan \nSiparişleri Listeler")},
        {QStringLiteral("onaylandi"), QStringLiteral("Onaylanan Siparişler")},
        {QStringLiteral("goruldu"), QStringLiteral("Görülen Siparişler")},
        {QStringLiteral("parcali-hazirlandi"), QStringLiteral("Eksik Hazırlanan siparişler")},
        {QStringLiteral("hazirlandi"), QStringLiteral("Hazırlanan Siparişler")},
        {QStringLiteral("sevk-edildi"), QStringLiteral("Sevk Edilen Siparişler")},
    };
}

QString resimYolu(const QString &ad)
{
    // "sepet" gives ":/salesman/art/sepet.svg".
    return QStringLiteral(":/salesman/art/%1.svg").arg(ad);
}

QPixmap svgResim(const QString &ad, int kenar, qreal oran)
{
    // Sized in device pixels: kenar 32 at ratio 2 gives a 64x64 pixmap that shows as 32x32, and
    // painting below stays in the logical 0..32 square.
    QPixmap pixmap(QSize(kenar, kenar) * oran);
    pixmap.setDevicePixelRatio(oran);
    // A new QPixmap's contents are undefined, so it is cleared before the SVG is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer(resimYolu(ad)).render(&p, QRectF(0, 0, kenar, kenar));
    return pixmap;
}

} // namespace

Tseccari::Tseccari(const TSQLConnection &bagc, TSonucBilgisi &sbilgi, QWidget *parent)
    : QDialog(parent), m_bagc(bagc), m_sbilgi(sbilgi)
{
    setObjectName(QStringLiteral("Tseccari"));
    setWindowTitle(QStringLiteral("Cari Seçimi"));

    auto *tusSirasi = new QHBoxLayout;
    const QList<TusTanimi> tanimlar = tusTanimlari();
    for (int tur = 0; tur < tanimlar.size(); ++tur) {
        // tur is captured by value, so each button lists its own kind: 0 runs the search for all
        // customers, and the others ask the server for that list.
        auto *tus = new DurumTusu(resimYolu(tanimlar[tur].resim), tanimlar[tur].ipucu, this);
        tus->setObjectName(tanimlar[tur].resim);
        connect(tus, &QToolButton::clicked, this, [this, tur] {
            Komut([this, tur] {
                if (tur == tumCariler)
                    TumCarileriListele();
                else
                    DurumListele(tur);
            });
        });
        tusSirasi->addWidget(tus);
        m_tuslar << tus;
    }

    auto *buyutec = new QLabel(this);
    // Rendered once, at the board's pixel ratio when the board is built.
    buyutec->setPixmap(svgResim(QStringLiteral("buyutec"), 32, devicePixelRatioF()));
    m_arama = new BuyukHarfKutusu(this);
    m_arama->setObjectName(QStringLiteral("aramaKutusu"));
    m_arama->setStyleSheet(
        QStringLiteral("QLineEdit { font-size: 20px; background: rgb(255, 251, 230); }"));
    connect(m_arama, &QLineEdit::returnPressed, this, [this] { Komut([this] { AramaYap(); }); });
    auto *aramaSirasi = new QHBoxLayout;
    aramaSirasi->addWidget(buyutec);
    aramaSirasi->addWidget(m_arama, 1);

    m_grid = new ListGrid(this);
    m_grid->setColumns(CariKolonlari());
    m_grid->setLayoutName(QStringLiteral("cariler"));
    // The grid reads m_cariler in place; ListeyiGoster detaches it before that member is replaced.
    m_grid->setTable(&m_cariler);
    m_grid->setFooterSummary(QStringLiteral("CARIKOD"), GridSummary::Count);
    // The card follows every change of the current row.
    connect(m_grid, &ListGrid::currentRowChanged, this, [this] { KartiGuncelle(); });
    connect(m_grid, &ListGrid::rowDoubleClicked, this, [this] { Komut([this] { CariSec(); }); });

    m_menu = new QMenu(this);
    QAction *ozet = m_menu->addAction(QStringLiteral("Cari Özeti Göster"));
    m_menu->addSeparator();
    m_bakiyeler = m_menu->addAction(QStringLiteral("Bakiyelerini Göster"));
    m_bakiyeler->setEnabled(false); // until the composition says who shows them
    m_menu->addSeparator();
    QAction *alisSatis = m_menu->addAction(QStringLiteral("Cari Alış Satış Tablosu (Satıcılı)"));
    QAction *toplu = m_menu->addAction(QStringLiteral("Cari Toplu Alacak Vadeleri"));
    connect(ozet, &QAction::triggered, this, [this] { Komut([this] { CariOzetiGoster(); }); });
    connect(m_bakiyeler, &QAction::triggered, this,
            [this] { Komut([this] { BakiyeleriniGoster(); }); });
    connect(alisSatis, &QAction::triggered, this,
            [this] { Komut([this] { AlisSatisTablosu(); }); });
    connect(toplu, &QAction::triggered, this, [this] { Komut([this] { TopluAlacakVadeleri(); }); });
    QTableView *view = m_grid->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the position arrives in viewport coordinates, so it is mapped from the
    // viewport.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &at) { m_menu->popup(view->viewport()->mapToGlobal(at)); });

    m_kart = new CariKarti(this);
    // Hidden until a row has the focus; KartiGuncelle shows and hides it.
    m_kart->hide();
    auto *ayirici = new QSplitter(Qt::Horizontal, this);
    ayirici->addWidget(m_grid);
    ayirici->addWidget(m_kart);
    ayirici->setStretchFactor(0, 1);
    ayirici->setStretchFactor(1, 0);
    // The splitter's sizes are kept only when a layout store is current.
    if (DuzenDeposu *duzen = DuzenDeposu::current())
        duzen->keepSplitter(ayirici, QStringLiteral("cariler/ayirici"));
    // The grid cannot be collapsed away; the card can.
    ayirici->setCollapsible(0, false);

    m_sec = new QPushButton(QStringLiteral("Seç"), this);
    m_vazgec = new QPushButton(QStringLiteral("Vazgeç"), this);
    // Enter belongs to the search box, never to a button.
    for (QPushButton *b : {m_sec, m_vazgec}) {
        b->setAutoDefault(false);
        b->setMinimumSize(120, 36);
    }
    connect(m_sec, &QPushButton::clicked, this, [this] { Komut([this] { CariSec(); }); });
    connect(m_vazgec, &QPushButton::clicked, this, [this] { Vazgec(); });
    auto *altSira = new QHBoxLayout;
    altSira->addWidget(m_sec);
    altSira->addStretch(1);
    altSira->addWidget(m_vazgec);

    auto *duzen = new QVBoxLayout(this);
    duzen->addLayout(tusSirasi);
    duzen->addLayout(aramaSirasi);
    duzen->addWidget(ayirici, 1);
    duzen->addLayout(altSira);

    Yerlestir();
    m_arama->setFocus();
}

// m_cariler is a member and is destroyed before QDialog's destructor deletes the child grid, hence
// the detach in the body.
Tseccari::~Tseccari()
{
    // The grid goes with the children, after the rows: it must not read them on its way out.
    m_grid->detach();
}

void Tseccari::SepetSayisiYaz()
{
    const int sayi = SepetSayisiGetir(m_bagc, m_sbilgi);
    // 0 or less leaves the text empty, so the picture shows alone; 5 writes "5".
    m_tuslar[sepetTusu]->setText(sayi >= 1 ? QString::number(sayi) : QString());
}

void Tseccari::TusSonuclari()
{
    const TTusSonuclari t = TusSonuclariGetir(m_bagc, m_sbilgi);
    const std::pair<Tus, int> sayilar[] = {
        {yeniTusu, t.Alindi()},      {onayTusu, t.Onaylandi()},
        {gorulduTusu, t.Goruldu()},  {parcaliTusu, t.ParcaliHazirlandi()},
        {hazirTusu, t.Hazirlandi()}, {sevkTusu, t.SevkEdildi()},
    };
    // Unlike the basket count, a count of 0 is written as "0".
    for (const auto &[tus, sayi] : sayilar)
        m_tuslar[tus]->setText(QString::number(sayi));
}

void Tseccari::setBakiyeGosterici(BakiyeGosterici gosterici)
{
    m_bakiyeGosterici = std::move(gosterici);
    // Passing an empty function switches the entry off again.
    m_bakiyeler->setEnabled(bool(m_bakiyeGosterici));
}

void Tseccari::BakiyeleriniGoster()
{
    const int satir = odakSatiri();
    const int carino = m_cariler.indexOf(u"CARINO");
    // Does nothing without a focused row, a CARINO column or a handler.
    if (satir < 0 || carino < 0 || !m_bakiyeGosterici)
        return;
    m_bakiyeGosterici(this, m_bagc, m_sbilgi, int(m_cariler.toInt(satir, carino)));
}

int Tseccari::odakCarino() const
{
    const int satir = odakSatiri();
    const int carino = m_cariler.indexOf(u"CARINO");
    // Also 0 when CARINO is missing from the list's columns, so callers test carino <= 0.
    return satir < 0 || carino < 0 ? 0 : int(m_cariler.toInt(satir, carino));
}

QString Tseccari::odakSaticisi() const
{
    const int satir = odakSatiri();
    const int satici = m_cariler.indexOf(u"SATICISI");
    return satir < 0 || satici < 0 ? QString() : m_cariler.toString(satir, satici);
}

void Tseccari::CariOzetiGoster()
{
    const int carino = odakCarino();
    // Without a focused customer odakCarino gives 0, which a request reads as every customer, so
    // the method returns first.
    if (carino <= 0)
        return;
    const QDate bugun = QDate::currentDate();
    const auto tarih = Platform::instance().pickDates(this, false, bugun, bugun);
    // A cancelled picker gives nothing and no report is fetched; only the first date is used.
    if (!tarih)
        return;
    RaporAl(m_bagc, m_sbilgi.Sirano(), CariOzetiIstegi(carino, odakSaticisi(), tarih->first));
}

void Tseccari::AlisSatisTablosu()
{
    // The report is about the customer the salesman picked on the board.
    const int carino = odakCarino();
    if (carino <= 0)
        return;
    const QDate bugun = QDate::currentDate();
    // true here, and both dates of the answer are used, unlike the other two reports.
    const auto tarih = Platform::instance().pickDates(this, true, bugun, bugun);
    if (!tarih)
        return;
    RaporAl(m_bagc, m_sbilgi.Sirano(),
            AlisSatisTablosuIstegi(carino, odakSaticisi(), tarih->first, tarih->second));
}

void Tseccari::TopluAlacakVadeleri()
{
    const QDate bugun = QDate::currentDate();
    const auto tarih = Platform::instance().pickDates(this, false, bugun, bugun);
    if (!tarih)
        return;
    // Needs no focused customer: the request is built from the session's user type and name.
    RaporAl(m_bagc, m_sbilgi.Sirano(),
            TopluAlacakVadeleriIstegi(m_sbilgi.MusteriTipi(), m_sbilgi.ADI(), tarih->first));
}

int Tseccari::odakSatiri() const
{
    return m_grid->currentRow();
}

void Tseccari::keyPressEvent(QKeyEvent *event)
{
    // Escape would close the board without a choice, which after login ends the program.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tseccari::AramaYap()
{
    ListeyiGoster(CariAraGetir(m_bagc, m_sbilgi, CariAramaMetni(m_arama->text())));
    // Focus goes back to the box with its text selected, so the next typing replaces the search.
    AramayaDon();
}

void Tseccari::TumCarileriListele()
{
    // Cleared first, so the box matches the list of all customers.
    m_arama->clear();
    ListeyiGoster(CariAraGetir(m_bagc, m_sbilgi, QString()));
    AramayaDon();
}

void Tseccari::DurumListele(int tur)
{
    ListeyiGoster(CariListesiGetir(m_bagc, m_sbilgi, tur));
    // Only the basket list returns to the search box; the order lists leave the focus where it
    // was.
    if (tur == sepetTusu)
        AramayaDon();
}

void Tseccari::CariSec()
{
    const int row = odakSatiri();
    const int carino = m_cariler.indexOf(u"CARINO");
    // Rows without a positive CARINO, null included, cannot be chosen; the board stays open.
    if (row < 0 || carino < 0 || m_cariler.isNull(row, carino) || m_cariler.toInt(row, carino) <= 0)
        return;
    const auto alan = [this, row](QStringView name) {
        const int c = m_cariler.indexOf(name);
        // A missing column gives an empty text instead of failing.
        return c < 0 ? QString() : m_cariler.toString(row, c);
    };
    m_sbilgi.SetCARINO(int(m_cariler.toInt(row, carino)));
    m_sbilgi.Setcarikod(alan(u"CARIKOD"));
    m_sbilgi.SetCariAdi(alan(u"CARIADI"));
    // Ends exec with Accepted, which CariSecimiAc turns into true.
    accept();
}

void Tseccari::Vazgec()
{
    m_bagc.Clone()->Logout(); // the token ends with the client
    Platform::instance().exitProcess(0);
    reject(); // only reached when a test platform records the exit
}

// The rows arrive whole before the grid lets go of the old ones, so a failed call leaves
// the list as it was.
void Tseccari::ListeyiGoster(DataTable cariler)
{
    // Applied to the new rows while the grid still shows the old ones.
    OndalikBicimle(cariler);
    // Detach, move, then attach, so the grid never sees m_cariler half replaced.
    m_grid->detach();
    m_cariler = std::move(cariler);
    m_grid->attach();
    m_grid->bestFit();
    if (m_grid->visibleRowCount() > 0) {
        // The first row, on its first shown cell, so typing searches a visible column.
        QTableView *v = m_grid->view();
        const QHeaderView *h = v->horizontalHeader();
        // Walks the columns in their shown order, since they may have been moved, and takes the
        // first one that is not hidden.
        for (int visual = 0; visual < h->count(); ++visual) {
            const int logical = h->logicalIndex(visual);
            if (!h->isSectionHidden(logical)) {
                v->setCurrentIndex(v->model()->index(0, logical));
                break;
            }
        }
    }
    // Also reached for an empty list, where odakSatiri is -1 and the card hides.
    KartiGuncelle();
}

void Tseccari::KartiGuncelle()
{
    const int row = odakSatiri();
    if (row < 0) {
        m_kart->hide();
        return;
    }
    m_kart->Doldur(m_cariler, row);
    m_kart->show();
}

void Tseccari::AramayaDon()
{
    m_arama->selectAll();
    m_arama->setFocus();
}

void Tseccari::Yerlestir()
{
    // Without a parent the primary screen is used; with no screen at all the size Qt chose stays.
    const QScreen *ekran =
        parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!ekran)
        return;
    const QRect alan = ekran->availableGeometry();
    // 50 px off each edge: an available area of 1920x1040 at (0,0) gives 1820x940 at (50,50).
    setGeometry(alan.x() + 50, alan.y() + 50, alan.width() - 100, alan.height() - 100);
}
