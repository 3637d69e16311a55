/*
 * The order panel builds its widgets once in the constructor, and duzenKur can re-lay them out in
 * two ways. TeslimKargoYukle fills the delivery and cargo type groups. A cargo type click loads
 * that type's firms into m_kargo and kargocombo, and choosing a firm shows its warning.
 * Button1Click checks the choices, confirms with TONAYSIP, sends with SiparisGonder and reloads
 * the basket on success. The type lists use a copy connection, while firm loading and sending use
 * the shared m_bagc, and each connection is closed on scope exit.
 */
#include "siparispaneli.h"

#include "async.h"
#include "datasethelpers.h"
#include "excelkaydet.h"
#include "listgrid.h"
#include "mesajgoster.h"
#include "radyogrubu.h"
#include "records.h"
#include "sepetgorunumu.h"
#include "sepettoplampaneli.h"
#include "siparisonay.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// The id in the first column and the name in the second, row by row.
void idAdDoldur(RadyoGrubu &grup, const DataTable &satirlar)
{
    // The group is cleared first, so an empty table leaves it with no items.
    grup.clear();
    for (int r = 0; r < satirlar.rowCount(); ++r)
        grup.addItem(satirlar.toString(r, 1), int(satirlar.toInt(r, 0)));
}

void uyar(const QString &metin)
{
    MesajGoster(metin, mtWarning, {mbOK}, 0, mbOK);
}

} // namespace

SiparisPaneli::SiparisPaneli(SepetGorunumu &sepet, TSQLConnection &bagc, TSonucBilgisi &sbilgi,
                             QWidget *parent)
    : QWidget(parent), m_sepet(sepet), m_bagc(bagc), m_sbilgi(sbilgi)
{
    setObjectName(QStringLiteral("siparisPaneli"));
    teslimbox = new RadyoGrubu(QStringLiteral("Teslim Durumu"), this);
    teslimbox->setObjectName(QStringLiteral("teslimbox"));
    boxkargo = new RadyoGrubu(QStringLiteral("Kargo Türleri"), this);
    boxkargo->setObjectName(QStringLiteral("boxkargo"));

    auto *kargoGrubu = new QGroupBox(QStringLiteral("Kargo"), this);
    auto *kargoDuzeni = new QVBoxLayout(kargoGrubu);
    kargocombo = new QComboBox(kargoGrubu);
    kargocombo->setObjectName(QStringLiteral("kargocombo"));
    kargocombo->setEditable(false);
    kargocombo->setMinimumWidth(180);
    uyarikargo = new QLabel(kargoGrubu);
    uyarikargo->setObjectName(QStringLiteral("uyarikargo"));
    uyarikargo->setWordWrap(true);
    uyarikargo->setTextFormat(Qt::PlainText);
    uyarikargo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    uyarikargo->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    kargoDuzeni->addWidget(kargocombo);
    kargoDuzeni->addWidget(uyarikargo, 1);
    // The groups and the memo layout are kept as members so that duzenKur and mesajaEkle can reach
    // them later.
    m_kargoGrubu = kargoGrubu;

    auto *mesajGrubu = new QGroupBox(QStringLiteral("Mesaj"), this);
    m_mesajGrubu = mesajGrubu;
    // A plain QBoxLayout is used, not QHBoxLayout, so that duzenKur can switch its direction.
    auto *mesajDuzeni = new QBoxLayout(QBoxLayout::LeftToRight, mesajGrubu);
    m_mesajDuzeni = mesajDuzeni;
    aciklamagir = new QPlainTextEdit(mesajGrubu);
    aciklamagir->setObjectName(QStringLiteral("aciklamagir"));
    aciklamagir->setMinimumSize(220, 90);
    aciklamagir->setTabChangesFocus(true);
    mesajDuzeni->addWidget(aciklamagir, 1);

    Button1 = new QPushButton(QStringLiteral("Gönder"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // This also sets m_yanda to false, so a later setYanda(false) rebuilds nothing.
    duzenKur(false);

    connect(boxkargo, &RadyoGrubu::itemClicked, this,
            [this] { Komut([this] { boxkargoClick(); }); });
    // The firm warning only reads m_kargo, and the slot is called directly rather than through
    // Komut.
    connect(kargocombo, &QComboBox::currentIndexChanged, this, [this] { kargocomboChange(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Komut([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { Komut([this] { ExcelKaydet(this, *m_sepet.cxGrid2); }); });
}

void SiparisPaneli::setYanda(bool yanda)
{
    if (yanda != m_yanda)
        duzenKur(yanda);
}

bool SiparisPaneli::yanda() const
{
    return m_yanda;
}

// Under the lines: one row, groups side by side and the buttons at the right end. Beside
// them: a narrow column, the two choices in a row, then cargo, the message over the
// totals, and the two buttons in the last row.
void SiparisPaneli::duzenKur(bool yanda)
{
    // A widget cannot install a second layout, so without this delete the new layout built on this
    // would not take effect.
    delete layout(); // the widgets stay; the new layout takes them
    m_yanda = yanda;
    // The memo and whatever mesajaEkle added are stacked in the side layout and sit in a row in
    // the bottom one.
    m_mesajDuzeni->setDirection(yanda ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (!yanda) {
        auto *yatay = new QHBoxLayout(this);
        yatay->setContentsMargins(4, 0, 4, 4);
        yatay->addWidget(teslimbox);
        yatay->addWidget(boxkargo);
        yatay->addWidget(m_kargoGrubu, 1);
        yatay->addWidget(m_mesajGrubu, 2);
        auto *dugmeler = new QVBoxLayout;
        dugmeler->addWidget(Button1);
        dugmeler->addWidget(Button2);
        dugmeler->addStretch(1);
        yatay->addLayout(dugmeler);
        return;
    }
    auto *izgara = new QGridLayout(this);
    izgara->setContentsMargins(4, 0, 4, 0);
    izgara->setVerticalSpacing(3); // a 700-pixel screen has no pixel to spare
    izgara->addWidget(teslimbox, 0, 0);
    izgara->addWidget(boxkargo, 0, 1);
    izgara->addWidget(m_kargoGrubu, 1, 0, 1, 2);
    izgara->addWidget(m_mesajGrubu, 2, 0, 1, 2);
    izgara->addWidget(Button1, 3, 0);
    izgara->addWidget(Button2, 3, 1);
    // The message row takes any spare height.
    izgara->setRowStretch(2, 1);
}

void SiparisPaneli::mesajaEkle(QWidget *w)
{
    // Reparenting first puts w in the message group, so it follows that layout's direction on
    // every rebuild.
    w->setParent(m_mesajGrubu);
    m_mesajDuzeni->addWidget(w);
}

void SiparisPaneli::TeslimKargoYukle()
{
    std::unique_ptr<TSQLConnection> baglanti = m_sepet.KopyaBaglantiAc();
    if (!baglanti)
        return;
    DataTable teslimler, kargolar;
    {
        // The guard closes the copy connection when the scope ends, including when a call throws.
        auto kapat = qScopeGuard([&] { baglanti->Close(); });
        TServerMethods1Client client(baglanti.get(), false);
        // Both answers first: a failing second call leaves both lists as they were.
        teslimler = client.TeslimVer();
        kargolar = client.KargoVer();
    }
    idAdDoldur(*teslimbox, teslimler);
    // The second entry is the usual choice; with one entry that one.
    teslimbox->setItemIndex(teslimbox->count() > 1 ? 1 : teslimbox->count() - 1);
    idAdDoldur(*boxkargo, kargolar);
    // No cargo type is preselected, so the firm list is loaded only by the user's click.
    boxkargo->setItemIndex(-1);
}

void SiparisPaneli::boxkargoClick()
{
    // The previous firm's warning is cleared even when no type ends up selected.
    uyarikargo->clear();
    const int secili = boxkargo->itemIndex();
    if (secili >= 0)
        KargoFirmaYukle(boxkargo->itemId(secili));
}

void SiparisPaneli::KargoFirmaYukle(int kargoTuru)
{
    // If the connection fails to open, m_kargo, m_kargoTuru and the drop-down all keep the
    // previous type's firms.
    if (!m_sepet.AnaBaglantiAc())
        return;
    {
        auto kapat = qScopeGuard([&] { m_bagc.Close(); });
        TServerMethods1Client client(&m_bagc, false);
        m_kargo = client.KargolarVer(kargoTuru);
    }
    // Set only after the load, so it always names the type whose firms are in m_kargo.
    m_kargoTuru = kargoTuru;
    const int ad = m_kargo.indexOf(u"ADI");
    // Index 0 is the blank entry, and Button1Click treats it like no choice; without an ADI column
    // only the blank is listed.
    QStringList adlar{QStringLiteral(" ")};
    for (int r = 0; ad >= 0 && r < m_kargo.rowCount(); ++r)
        adlar << m_kargo.toString(r, ad);
    kargocombo->clear();
    kargocombo->addItems(adlar);
    // No firm is preselected, so the user has to pick one.
    kargocombo->setCurrentIndex(-1);
}

// With duplicate names the first row wins, and its SIRANO is used.
int SiparisPaneli::firmaId(const QString &adi) const
{
    const int ad = m_kargo.indexOf(u"ADI");
    const int sirano = m_kargo.indexOf(u"SIRANO");
    if (ad < 0 || sirano < 0)
        return -1;
    for (int r = 0; r < m_kargo.rowCount(); ++r) {
        if (m_kargo.toString(r, ad) == adi)
            return int(m_kargo.toInt(r, sirano));
    }
    return -1;
}

void SiparisPaneli::kargocomboChange()
{
    const int ad = m_kargo.indexOf(u"ADI");
    const int uyari = m_kargo.indexOf(u"UYARI");
    const QString secilen = kargocombo->currentText();
    // A name that matches nothing, such as the blank entry or no selection, falls through and
    // clears the warning.
    for (int r = 0; ad >= 0 && uyari >= 0 && r < m_kargo.rowCount(); ++r) {
        if (m_kargo.toString(r, ad) == secilen) {
            uyarikargo->setText(m_kargo.displayText(r, uyari));
            return;
        }
    }
    uyarikargo->clear();
}

QString SiparisPaneli::Aciklama() const
{
    // The editor breaks lines with "\n", and each of these becomes "\r\n"; for example, "a\nb"
    // becomes "a\r\nb".
    return aciklamagir->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

void SiparisPaneli::Button1Click()
{
    // The checks run in order (ticked lines, delivery, cargo type, firm), and the first one that
    // fails warns and stops.
    if (!SeciliVarMi(m_sepet.sepet())) {
        uyar(QStringLiteral("Gönderilecek Parça Yok "));
        return;
    }
    const int teslim = teslimbox->itemIndex();
    if (teslim < 0) {
        uyar(QStringLiteral("Lütfen Teslim Durumu Seçiniz !"));
        return;
    }
    const int kargoTuru = boxkargo->itemIndex();
    if (kargoTuru < 0) {
        uyar(QStringLiteral("Lütfen Kargo Türünü Seçiniz !"));
        return;
    }
    // Refused too: a name that matches no firm of the list, and firms of another cargo type
    // (their list stays when the chosen type's firms could not be loaded).
    const int firma = kargocombo->currentIndex() > 0 && boxkargo->itemId(kargoTuru) == m_kargoTuru
                          ? firmaId(kargocombo->currentText())
                          : -1;
    if (firma < 0) {
        uyar(QStringLiteral("Lütfen Kargo  Seçiniz !"));
        kargocombo->setFocus();
        return;
    }

    // The amount in the summary is the text the totals panel currently shows, not a figure
    // computed here.
    const QString ozet =
        SiparisOzeti(m_sbilgi.ADI(), m_sbilgi.CariAdi(), teslimbox->itemText(teslim),
                     boxkargo->itemText(kargoTuru), m_sepet.toplamlar->geneltoplaml->text(),
                     kargocombo->currentText(), Aciklama());
    // Parenting to the window lets TONAYSIP::showEvent centre the dialog on the main window.
    TONAYSIP onay(ozet, window());
    if (onay.exec() != QDialog::Accepted)
        return;

    // The server receives the ids of the chosen items, not their list positions, and the firm's
    // SIRANO.
    if (SiparisGonder(firma, boxkargo->itemId(kargoTuru), teslimbox->itemId(teslim))) {
        MesajGoster(QStringLiteral("Siparişiniz Gönderildi !"), mtInformation, {mbOK}, 0, mbOK);
        // The memo is cleared only after success; after a failure it keeps its text.
        m_sepet.SepetYukle();
        aciklamagir->clear();
    } else {
        MesajGoster(QStringLiteral("Sipariş Göndermede Hata"), mtError, {mbOK}, 0, mbOK);
    }
}

bool SiparisPaneli::SiparisGonder(int firma, int kargoTuru, int teslim)
{
    // The session copy is made before the connection opens and is simply dropped when opening
    // fails.
    auto oturum = std::make_unique<TSonucBilgisi>();
    oturum->Kopyala(m_sbilgi);
    if (!m_sepet.AnaBaglantiAc())
        return false;
    // The guard closes m_bagc after SiparisKaydet returns, whatever it returned.
    auto kapat = qScopeGuard([&] { m_bagc.Close(); });
    TServerMethods1Client client(&m_bagc, false);
    return client.SiparisKaydet(std::move(oturum), m_sbilgi.CARINO(), teslim, kargoTuru, Aciklama(),
                                m_sbilgi.Sirano(), firma);
}
