/*
 * Lists one account's outstanding balance lines, loaded through a TabLoader into m_bakiyeler, with
 * their totals and the footer of the focused line's order. After each load the finish step
 * recomputes the totals, puts the focus back on the line kept by the last change and asks for that
 * line's footer. DipIste and DipBaslat let only one footer fetch run at a time and remember only
 * the newest wanted order. Each command reads the focused row, asks the user to confirm and hands
 * a server call to Degisiklik, which runs it through UzakIsCalistir, reloads the list and then
 * runs the success step. The modal entry points load, place and exec the window, and close it when
 * the first load fails.
 */
#include "tbakiyesiparisler.h"

#include "async.h"
#include "durumhucresi.h"
#include "durumikonlari.h"
#include "ikonetiketi.h"
#include "kapatexcel.h"
#include "listgrid.h"
#include "mesajgoster.h"
#include "pencereyeri.h"
#include "siparisdippaneli.h"
#include "siparissatirkolonlari.h"
#include "siparistoplami.h"
#include "tabload.h"
#include "tbakiyedegistir.h"
#include "tfiyatdegistir.h"
#include "tgifresim.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"
#include "uzakis.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <atomic>
#include <optional>

namespace {

// "Durum Açıklaması:" and the state icons with their texts.
QWidget *durumAciklamasi(QWidget *parent)
{
    auto *serit = new QWidget(parent);
    auto *yatay = new QHBoxLayout(serit);
    yatay->setContentsMargins(4, 0, 4, 0);
    auto *baslik = new QLabel(QStringLiteral("Durum Açıklaması:"), serit);
    QFont kalin = baslik->font();
    kalin.setBold(true);
    baslik->setFont(kalin);
    yatay->addWidget(baslik);
    for (const DurumAciklamasi &d : DurumAciklamalari()) {
        if (d.code > 5)
            continue; // a balance never shows "Az var"
        const int kod = d.code;
        // The icon gets a function instead of a ready image, and the code is captured by value, so
        // each icon keeps its own state code after the loop moves on.
        auto *ikon = new IkonEtiketi([kod] { return DurumIkonu(kod); }, QSize(20, 20), serit);
        // Trimmed, so the accessible name drops any spaces around the text that the visible label
        // keeps.
        ikon->setAccessibleName(d.text.trimmed());
        yatay->addWidget(ikon);
        yatay->addWidget(new QLabel(d.text, serit));
    }
    yatay->addStretch();
    return serit;
}

} // namespace

// m_gorunum is worked out once from the entry point and the customer type, and it stays const for
// the window's life. Column visibility and menu visibility both follow it.
Tbakiyesiparisler::Tbakiyesiparisler(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi,
                                     BakiyeGirisi giris, QWidget *parent)
    : QDialog(parent), m_bagc(bagc), m_sbilgi(sbilgi), m_giris(giris),
      m_gorunum(BakiyeGorunumuVer(giris, sbilgi.MusteriTipi()))
{
    setWindowTitle(QStringLiteral("Bakiye Siparişler"));
    if (giris == BakiyeGirisi::Sekme)
        setWindowFlags(Qt::Widget); // lives inside the tab, without a frame

    m_grid = new ListGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setColumns(BakiyeKolonlari());
    m_grid->setLayoutName(QStringLiteral("bakiyesiparisler"));
    m_grid->view()->setAccessibleName(windowTitle());
    m_grid->setCellPainter(QStringLiteral("DURUM"), DurumHucresi());
    m_grid->setFooterSummary(QStringLiteral("VERILISTARIHI"), GridSummary::Count);
    m_grid->setFooterSummary(QStringLiteral("MIKTAR"), GridSummary::Sum);
    m_grid->setFooterSummary(QStringLiteral("KALAN"), GridSummary::Sum);
    m_grid->setTable(&m_bakiyeler);
    // This must run after setColumns, because it reads back the columns just set and rewrites
    // their visibility.
    KullaniciTipiUygula();
    connect(m_grid, &ListGrid::resized, this, &Tbakiyesiparisler::KolonGenislikleri);
    // Every focus change can start a footer request through OdakDegisti.
    connect(m_grid, &ListGrid::currentRowChanged, this, &Tbakiyesiparisler::OdakDegisti);

    m_menu = new QMenu(this);
    m_menu->setSeparatorsCollapsible(false); // a user without commands sees the separator
    m_sil = m_menu->addAction(QStringLiteral("Bakiyeyi Sil"));
    QAction *gizliAyrac = m_menu->addSeparator();
    m_degistir = m_menu->addAction(QStringLiteral("Bakiye Değiştir"));
    m_menu->addSeparator();
    m_fiyat = m_menu->addAction(QStringLiteral("Fiyat Değiştir"));
    // With the first separator hidden, delete and change look like one group, and only the
    // separator before the price command is drawn.
    gizliAyrac->setVisible(false);
    m_sil->setVisible(m_gorunum.silDegistir);
    m_degistir->setVisible(m_gorunum.silDegistir);
    m_fiyat->setVisible(m_gorunum.fiyatDegistir);
    connect(m_sil, &QAction::triggered, this, [this] { Komut([this] { BakiyeyiSil(); }); });
    connect(m_degistir, &QAction::triggered, this, [this] { Komut([this] { BakiyeDegistir(); }); });
    connect(m_fiyat, &QAction::triggered, this, [this] { Komut([this] { FiyatDegistir(); }); });
    QTableView *view = m_grid->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &at) {
        // Degisiklik disables the grid while a change runs, so this check keeps a second command
        // from starting through the menu until the grid is enabled again.
        if (m_grid->isEnabled())
            m_menu->popup(view->viewport()->mapToGlobal(at));
    });

    auto *alt = new QHBoxLayout;
    // The main window shows the same legend under every tab.
    QWidget *aciklama = durumAciklamasi(this);
    aciklama->setVisible(giris != BakiyeGirisi::Sekme);
    alt->addWidget(aciklama, 1);
    m_busy = new BusyIndicator(this);
    m_busy->setObjectName(QStringLiteral("gifbakiyeler"));
    alt->addWidget(m_busy);

    m_panel = new SiparisDipPaneli(this);
    m_panel->setVergiGorunur(true);
    // Inside the tab there is no close button, which matches reject ignoring Escape there.
    m_panel->kapat->setVisible(giris != BakiyeGirisi::Sekme);
    m_panel->tuslar->baglan(this, m_grid);

    auto *dikey = new QVBoxLayout(this);
    if (giris == BakiyeGirisi::Sekme)
        dikey->setContentsMargins(0, 0, 0, 0);
    dikey->addWidget(m_grid, 1);
    dikey->addLayout(alt);
    dikey->addWidget(m_panel);

    // The account is read when each load starts: the tab's session may change customer.
    auto carino = m_carino = std::make_shared<std::atomic<int>>(0);
    TabLoader::Spec spec;
    spec.grid = m_grid;
    spec.busy = m_busy;
    spec.dataset = &m_bakiyeler;
    spec.retry = false;
    spec.catchErrors = false;
    // The fetch captures the shared counter instead of this and reads it atomically, so
    // BakiyeAlalim can store a new account while a fetch reads it.
    spec.fetch = [carino](TServerMethods1Client &client, DataTable &tablo) {
        tablo = client.BakiyelerVer2(carino->load());
    };
    spec.finish = [this](bool failed) {
        if (failed)
            return; // the rows shown stay
        ToplamlariHesapla();
        // The footer follows the server's new state: ask again for the focused line.
        m_gosterilenDip = -1;
        // Clearing the flag means that after a reload the next footer failure is reported again.
        m_dipHatasiBildirildi = false;
        // The first row is the default; -1 is used when the list came back empty.
        int satir = m_bakiyeler.isEmpty() ? -1 : 0;
        const int no = m_bakiyeler.indexOf(u"STOKHAR_NO");
        for (int r = 0; no >= 0 && m_korunacakSatir > 0 && r < m_bakiyeler.rowCount(); ++r)
            if (m_bakiyeler.toInt(r, no) == m_korunacakSatir)
                satir = r;
        if (satir < 0) {
            // For an empty list the footer record is reset and the panel cleared, while
            // m_gosterilenDip stays -1.
            m_dip.Kopyala(TSiparisDipAyrinti());
            m_panel->DipTemizle();
        } else {
            m_grid->setCurrentRow(satir);
            OdakDegisti(satir); // also when the same row had the focus before
        }
    };
    m_yukleyici = new TabLoader(bagc, std::move(spec), this);
    // The exchange empties m_yuklemeSonrasi before it runs. So the continuation runs only after
    // this one load, and if something it triggers starts another load, it cannot run a second
    // time.
    connect(m_yukleyici, &TabLoader::loaded, this, [this](bool failed) {
        emit yuklendi(failed);
        if (auto sonra = std::exchange(m_yuklemeSonrasi, {}))
            sonra();
    });
}

void Tbakiyesiparisler::reject()
{
    // Inside the tab there is nothing to close: Escape must not hide the page's content.
    if (m_giris != BakiyeGirisi::Sekme)
        QDialog::reject();
}

Tbakiyesiparisler::~Tbakiyesiparisler()
{
    // The loader first, so that no continuation reaches the grid; then the grid lets go.
    delete m_yukleyici;
    m_grid->setTable(nullptr);
}

void Tbakiyesiparisler::KullaniciTipiUygula()
{
    // Shown and selectable are set together from m_gorunum. DURUM is only ever hidden here and is
    // left as it is when durumGizli is false.
    QList<GridColumn> kolonlar = m_grid->columns();
    for (GridColumn &c : kolonlar) {
        if (c.field == u"ILKFIYAT")
            c.shown = c.selectable = m_gorunum.ilkFiyat;
        else if (c.field == u"ELDEKI")
            c.shown = c.selectable = m_gorunum.eldeki;
        else if (c.field == u"ALINANSIPARIS" || c.field == u"VERILENSIPARIS")
            c.shown = c.selectable = m_gorunum.siparisMiktarlari;
        else if (c.field == u"DURUM" && m_gorunum.durumGizli)
            c.shown = c.selectable = false;
    }
    m_grid->setColumns(kolonlar);
}

void Tbakiyesiparisler::BakiyeAlalim()
{
    // The session's current CARINO is stored before every load, so a tab whose session changed
    // customer loads the new account.
    m_carino->store(m_sbilgi.CARINO());
    m_yukleyici->load();
}

bool Tbakiyesiparisler::Yukleniyor() const
{
    return m_yukleyici->isRunning();
}

void Tbakiyesiparisler::ToplamlariHesapla()
{
    m_panel->ToplamYaz(BakiyeToplamiHesapla(m_bakiyeler));
}

void Tbakiyesiparisler::setEkranGenisligi(int px)
{
    m_ekranGenisligi = px;
    KolonGenislikleri();
}

void Tbakiyesiparisler::KolonGenislikleri()
{
    // An explicit width wins. When it is 0 or less, the width of the window's screen is used; when
    // there is no screen either, the value passes on unchanged. For example,
    // setEkranGenisligi(1280) applies the rule for 1280 whatever the monitor is.
    int genislik = m_ekranGenisligi;
    if (genislik <= 0 && screen())
        genislik = screen()->geometry().width();
    m_grid->applyWidthRule(genislik);
}

void Tbakiyesiparisler::Goster()
{
    switch (m_giris) {
    case BakiyeGirisi::Sekme:
        break; // the tab's layout places and sizes it
    case BakiyeGirisi::SiparisBakiyeleri:
        PencereYerlestir(this);
        break;
    case BakiyeGirisi::CariPanosu:
        // The customer board's window opens maximised; the previous orders' window is placed by
        // PencereYerlestir.
        setWindowState(windowState() | Qt::WindowMaximized);
        break;
    }
}

int Tbakiyesiparisler::odak() const
{
    return m_grid->currentRow();
}

double Tbakiyesiparisler::sayi(int satir, QStringView alan) const
{
    // A field that is not in the table reads as 0, and one in metin reads as an empty string.
    // satirOku therefore sends 0 or an empty text for any missing column.
    const int c = m_bakiyeler.indexOf(alan);
    return c < 0 ? 0 : m_bakiyeler.toDouble(satir, c);
}

QString Tbakiyesiparisler::metin(int satir, QStringView alan) const
{
    const int c = m_bakiyeler.indexOf(alan);
    return c < 0 ? QString() : m_bakiyeler.toString(satir, c);
}

std::unique_ptr<TSonucBilgisi> Tbakiyesiparisler::oturumKopyasi() const
{
    // Each caller gets its own new record, filled by Kopyala from the session.
    auto kopya = std::make_unique<TSonucBilgisi>();
    kopya->Kopyala(m_sbilgi);
    return kopya;
}

void Tbakiyesiparisler::OdakDegisti(int satir)
{
    if (satir < 0 || satir >= m_bakiyeler.rowCount())
        return; // the focus left every line: the footer stays
    // IDNO is the line's order number and is truncated to int for the footer request.
    DipIste(int(sayi(satir, u"IDNO")));
}

void Tbakiyesiparisler::DipIste(int idno)
{
    // Only the newest wish is kept. Suppose focus moves over orders 5, 8 and 9 while 5's fetch
    // runs: m_istenenDip ends as 9, and 8 is never fetched.
    m_istenenDip = idno;
    if (!m_dipCalisiyor)
        DipBaslat();
}

void Tbakiyesiparisler::DipBaslat()
{
    // Nothing is fetched when nothing is wanted or the wanted order's footer is already shown.
    if (m_istenenDip < 0 || m_istenenDip == m_gosterilenDip) {
        m_istenenDip = -1;
        return;
    }
    // The pending wish is cleared at the start, so any value found in it when the fetch ends comes
    // from a focus change made meanwhile.
    const int idno = std::exchange(m_istenenDip, -1);
    m_dipCalisiyor = true;
    // This shared optional carries the answer from the worker to the completion. It stays empty
    // when the server returns no detail.
    auto gelen = std::make_shared<std::optional<TSiparisDipAyrinti>>();
    UzakIsCalistir(
        m_bagc, this,
        [idno, gelen](TServerMethods1Client &client) {
            if (const TSiparisDipAyrinti *dip = client.SiparisAytintisiDip(0, idno))
                gelen->emplace(*dip);
        },
        [this, idno, gelen](const QString &hata) {
            m_dipCalisiyor = false;
            if (!hata.isEmpty()) {
                // Forgetting the shown order lets a later focus on the same line try again.
                m_gosterilenDip = -1;
                // Passing many lines with the connection gone is one failure, not one each.
                if (!std::exchange(m_dipHatasiBildirildi, true))
                    GenelHataRaporu(hata);
            } else if (m_istenenDip < 0 || m_istenenDip == idno) {
                // Still the focused line's order: an unknown order shows an empty footer.
                m_dipHatasiBildirildi = false;
                m_dip.Kopyala(gelen->value_or(TSiparisDipAyrinti()));
                m_panel->DipBilgisiYaz(m_dip, false);
                m_gosterilenDip = idno;
                emit dipYazildi(idno);
            }
            // This starts the pending wish. In the 10-then-12-then-10 case, DipBaslat sees 10
            // already shown and only clears the wish.
            if (m_istenenDip >= 0)
                DipBaslat();
        });
}

void Tbakiyesiparisler::Degisiklik(
    std::function<void(TServerMethods1Client &, std::unique_ptr<TSonucBilgisi>)> cagri,
    std::function<void()> basari)
{
    const int satir = odak();
    // The focused line's STOKHAR_NO is kept so that the finish step after the reload can focus it
    // again; with no focus it is 0.
    m_korunacakSatir = satir < 0 ? 0 : int(sayi(satir, u"STOKHAR_NO"));
    // This blocks the context menu, which checks isEnabled, while the change runs.
    m_grid->setEnabled(false);
    m_busy->GosterAnim();
    // The copy is taken here; the call consumes a copy of it on the worker.
    std::shared_ptr<const TSonucBilgisi> oturum = oturumKopyasi();
    // cagri consumes a unique_ptr, so each run builds its own record from the shared const copy.
    auto is = [oturum, cagri = std::move(cagri)](TServerMethods1Client &client) {
        auto kopya = std::make_unique<TSonucBilgisi>();
        kopya->Kopyala(*oturum);
        cagri(client, std::move(kopya));
    };
    UzakIsCalistir(m_bagc, this, std::move(is), [this, basari](const QString &hata) {
        m_busy->GizleDurdur();
        const bool ok = hata.isEmpty();
        // A refused change shows the server's words; the list then shows what is true.
        if (!ok)
            MesajGoster(hata, mtError, {mbOK}, 0, mbOK);
        // This is stored, not run now, so that the success message and degisiklikBitti come only
        // after the reload's loaded signal, when listeners see the refreshed list. basari runs
        // only when the change succeeded.
        m_yuklemeSonrasi = [this, ok, basari] {
            if (ok && basari)
                basari();
            emit degisiklikBitti(ok);
        };
        // The list reloads after every change, whether it succeeded or failed.
        BakiyeAlalim();
    });
}

Tbakiyesiparisler::Satir Tbakiyesiparisler::satirOku(int satir) const
{
    // Missing columns give 0 or an empty barcode through sayi and metin, and numbers are truncated
    // to int.
    Satir s;
    s.stokno = int(sayi(satir, u"STOK_STOKNO"));
    s.sirano = int(sayi(satir, u"SIRANO"));
    s.stokharNo = int(sayi(satir, u"STOKHAR_NO"));
    s.miktar = sayi(satir, u"MIKTAR");
    s.kalan = sayi(satir, u"KALAN");
    s.barkod = metin(satir, u"BARKOD");
    return s;
}

void Tbakiyesiparisler::BakiyeyiSil()
{
    const int satir = odak();
    // The method is public, so this check repeats the menu's visibility rule and the focus
    // requirement for direct calls.
    if (!m_gorunum.silDegistir || satir < 0)
        return;
    const Satir s = satirOku(satir);
    // Delete is destructive, so No is the default button. The change command below defaults to
    // Yes.
    if (MesajGoster(QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?"), mtConfirmation,
                    {mbYes, mbNo}, 0, mbNo) != mrYes)
        return;
    // The line's current quantity and balance are sent unchanged. With no success step, only
    // degisiklikBitti reports the result.
    Degisiklik(
        [s](TServerMethods1Client &client, std::unique_ptr<TSonucBilgisi> oturum) {
            client.BakiyeDuzenle(std::move(oturum), s.stokno, s.sirano, s.stokharNo, s.miktar,
                                 s.kalan, s.barkod);
        },
        {});
}

void Tbakiyesiparisler::BakiyeDegistir()
{
    const int satir = odak();
    if (!m_gorunum.silDegistir || satir < 0)
        return;
    const Satir s = satirOku(satir);
    Tbakiyedegistir::Satir d;
    d.barkod = s.barkod;
    d.aciklama = metin(satir, u"ACIKLAMA");
    d.finishKod = metin(satir, u"FINISHKOD");
    d.marka = metin(satir, u"MARKA");
    d.model = metin(satir, u"MODEL");
    d.miktar = s.miktar;
    d.teslimEdilen = sayi(satir, u"TESLIMEDILEN");
    d.eldeki = sayi(satir, u"ELDEKI");
    d.kalan = s.kalan;
    if (MesajGoster(QStringLiteral("Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"),
                    mtConfirmation, {mbYes, mbNo}, 0, mbYes) != mrYes)
        return;
    // The on-hand stock is shown to every customer type except 0.
    Tbakiyedegistir dialog(d, m_sbilgi.MusteriTipi() != 0, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog's int becomes a double here.
    const double yeni = dialog.yeniBakiye();
    // The new quantity goes as the ordered quantity and as the balance.
    Degisiklik(
        [s, yeni](TServerMethods1Client &client, std::unique_ptr<TSonucBilgisi> oturum) {
            client.BakiyeDegistir(std::move(oturum), s.stokno, s.sirano, s.stokharNo, yeni, yeni,
                                  s.barkod);
        },
        [] {
            MesajGoster(QStringLiteral("Bakiye Değiştirildi !"), mtInformation, {mbOK}, 0, mbOK);
        });
}

void Tbakiyesiparisler::FiyatDegistir()
{
    const int satir = odak();
    if (!m_gorunum.fiyatDegistir || satir < 0)
        return;
    const Satir s = satirOku(satir);
    // The dialog starts from the line's current unit price, first discount rate and its own VAT
    // rate.
    Tfiyatdegistir dialog(sayi(satir, u"BIRIMFIYAT"), sayi(satir, u"INDIRIMORANI1"),
                          sayi(satir, u"KDV"), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const double fiyat = dialog.fiyat();
    const double ind = dialog.indirimOrani();
    // Stock number 0, and the ordered quantity as both quantities.
    Degisiklik(
        [s, fiyat, ind](TServerMethods1Client &client, std::unique_ptr<TSonucBilgisi> oturum) {
            client.BakiyeFiyatDegistir(std::move(oturum), 0, s.sirano, s.stokharNo, s.miktar,
                                       s.miktar, s.barkod, fiyat, ind);
        },
        [] {
            MesajGoster(QStringLiteral("Fiyat Değiştirildi !"), mtInformation, {mbOK}, 0, mbOK);
        });
}

namespace {

void modalAc(Tbakiyesiparisler &pencere)
{
    // A first load that fails closes the window: there is nothing to show.
    bool ilk = true;
    QObject::connect(&pencere, &Tbakiyesiparisler::yuklendi, &pencere,
                     [&pencere, &ilk](bool failed) {
                         // Only the first load's result counts. A failed reload after a change
                         // leaves the window open with the rows it showed.
                         if (std::exchange(ilk, false) && failed)
                             pencere.reject();
                     });
    // The load is started before the window is placed and exec blocks.
    pencere.BakiyeAlalim();
    pencere.Goster();
    pencere.exec();
}

} // namespace

void SiparisBakiyeleriniGoster(QWidget *parent, const TSQLConnection &bagc,
                               const TSonucBilgisi &sbilgi)
{
    Tbakiyesiparisler pencere(bagc, sbilgi, BakiyeGirisi::SiparisBakiyeleri, parent);
    modalAc(pencere);
}

void CariBakiyeleriniGoster(QWidget *parent, const TSQLConnection &bagc,
                            const TSonucBilgisi &sbilgi, int carino)
{
    // The copy carries the board's account, so the caller's record keeps its own CARINO. The
    // window keeps a reference to kopya, and kopya is declared before it, so it outlives the
    // window.
    TSonucBilgisi kopya;
    kopya.Kopyala(sbilgi);
    kopya.SetCARINO(carino);
    Tbakiyesiparisler pencere(bagc, kopya, BakiyeGirisi::CariPanosu, parent);
    modalAc(pencere);
}
