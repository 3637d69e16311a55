/*
 * Implements the announcements tab: a list model of decoded announcements, a delegate that paints
 * each picture fitted into its cell, and the widget that loads them. yukle clones the main
 * connection and fetches and decodes the list on a worker into a shared result. Back on the window
 * thread, it fills the model, stops the busy indicator, reports through yuklendi and runs one
 * queued reload if one was asked for. A shared alive flag, cleared by the destructor, lets a late
 * completion return without touching a destroyed widget.
 */
#include "duyurugorunumu.h"

#include "async.h"
#include "baglantiac.h"
#include "ilanresmi.h"
#include "mesajgoster.h"
#include "tgifresim.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QDebug>
#include <QHeaderView>
#include <QPainter>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Fixed row height and column width in pixels for every announcement cell; pictures are scaled to
// fit inside them.
constexpr int satirYuksekligi = 405;
constexpr int resimGenisligi = 605;

// The picture fitted into its cell, over the row's background and selection.
class ResimHucresi : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base paint draws only the background and selection, because initStyleOption removes
        // the decoration; the full picture is drawn below.
        QStyledItemDelegate::paint(painter, option, index);
        const QImage image = index.data(Qt::DecorationRole).value<QImage>();
        if (image.isNull())
            return;
        // This leaves a margin of two pixels on each side. For example, a 300x100 picture in a
        // 605x405 cell must fit 601x401; the height allowed by the width (200) is within 401, so
        // the picture is drawn at 601x200 and centred.
        const QSize size = image.size().scaled(option.rect.size() - QSize(4, 4), Qt::KeepAspectRatio);
        const QRect target = QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, image);
        painter->restore();
    }
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features &= ~QStyleOptionViewItem::HasDecoration; // painted above, whole
        option->icon = QIcon();
    }
};

} // namespace

void DuyuruModeli::doldur(std::vector<Duyuru> duyurular)
{
    beginResetModel();
    m_duyurular = std::move(duyurular);
    endResetModel();
}

int DuyuruModeli::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_duyurular.size());
}

QVariant DuyuruModeli::data(const QModelIndex &index, int role) const
{
    // Invalid or out-of-range indexes give an empty QVariant.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Duyuru &d = m_duyurular[size_t(index.row())];
    switch (role) {
    // The picture goes out as a QImage under DecorationRole, which is where ResimHucresi reads it;
    // the title serves both screen readers and tooltips.
    case Qt::DecorationRole:
        return d.resim;
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        return d.baslik;
    default:
        return {};
    }
}

DuyuruGorunumu::DuyuruGorunumu(const TSQLConnection &bagc, BusyIndicator *busy, QWidget *parent)
    : QWidget(parent), m_bagc(bagc), m_busy(busy)
{
    m_model = new DuyuruModeli(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("cxGridduyuru"));
    m_view->setAccessibleName(QStringLiteral("Duyurular"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new ResimHucresi(m_view));
    m_view->horizontalHeader()->hide();
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(satirYuksekligi);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->horizontalHeader()->setDefaultSectionSize(resimGenisligi);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setShowGrid(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        const QString arama = m_model->duyuru(index.row()).arama;
        // A blank or whitespace-only target does nothing, and so does a missing hedefeGit;
        // otherwise the untrimmed target is passed on through Komut.
        if (!arama.trimmed().isEmpty() && hedefeGit)
            Komut([this, arama] { hedefeGit(arama); });
    });
}

DuyuruGorunumu::~DuyuruGorunumu()
{
    *m_alive = false;
}

void DuyuruGorunumu::yukle()
{
    // While a load runs, a request only sets the flag, so several requests during one load
    // collapse into a single follow-up load.
    if (m_yukleniyor) {
        m_tekrar = true;
        return;
    }
    m_yukleniyor = true;
    if (m_busy)
        m_busy->GosterAnim();
    struct Sonuc
    {
        bool acildi = false;
        bool okundu = false;
        std::vector<Duyuru> duyurular;
    };
    auto sonuc = std::make_shared<Sonuc>();
    // The worker gets its own clone of the main connection, held by a shared pointer so that it
    // lives as long as the worker lambda, whatever happens to this widget.
    const std::shared_ptr<TSQLConnection> baglanti(m_bagc.Clone().release());
    const std::shared_ptr<bool> alive = m_alive;
    Async([sonuc, baglanti] {
        // The clone is closed on every way out of the worker, including a failed open.
        const auto kapat = qScopeGuard([&] { baglanti->Close(); });
        if (!BaglantiAc(*baglanti, 0))
            return;
        // acildi is set only once the connection opens; without it, the connection error is shown
        // on the window thread.
        sonuc->acildi = true;
        TServerMethods1Client client(baglanti.get(), false);
        const TAcilisEkranlariki *liste = client.AcilisEkranlarVer2();
        if (liste) {
            const auto &ekranlar = liste->Ekranlar();
            for (int i = 0; i < ekranlar.Count(); ++i) {
                const TAcilisEkran &e = *ekranlar[i];
                QString why;
                // A picture that cannot be decoded still gives a row, with a null image, and the
                // reason goes to the log.
                QImage resim = IlanResmi(e.Resim(), &why);
                if (!why.isEmpty())
                    qWarning().noquote() << QStringLiteral("announcement %1 shows no picture: %2").arg(i + 1).arg(why);
                sonuc->duyurular.push_back({std::move(resim), e.Baslik(), e.Arama()});
            }
        }
        // okundu is set even when the server returned no list; the model is then emptied.
        sonuc->okundu = true;
    })->Await([this, sonuc, alive] {
        // The widget was destroyed while the worker ran, so nothing of it may be touched here.
        if (!*alive)
            return;
        // After a failed open the model keeps its previous rows.
        if (sonuc->okundu)
            m_model->doldur(std::move(sonuc->duyurular));
        if (m_busy)
            m_busy->GizleDurdur();
        m_yukleniyor = false;
        if (!sonuc->acildi)
            MesajGoster(QString::fromUtf16(baglantiKurulamiyor), mtError, {mbOK}, 0, mbOK);
        // failed is true exactly when the list was not read.
        emit yuklendi(!sonuc->okundu);
        // The flag is cleared before the reload, so one queued request gives exactly one more
        // load.
        if (std::exchange(m_tekrar, false))
            yukle();
    });
}
