/*
 * Builds the "Sepete Ekle" dialog: a header of bold value labels, the stock picture, and an input
 * grid with the quantity box, four money fields and the two buttons. Doldur copies an opener's
 * values into the labels, fields and public rates and sets the quantity. Each quantity change runs
 * adetChange, which first writes the total and then recomputes the three figures. A key release in
 * any money field also recomputes, which picks up edits to a price field that was made writable.
 * Enter in the quantity box sends, and ParcaliTus1Click checks the quantity before the price and
 * only then accepts.
 */
#include "tstokayarinti.h"

#include "datasethelpers.h"
#include "mesajgoster.h"
#include "numberpattern.h"
#include "resimadresi.h"
#include "tasyncresim.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The bounds for sending. The spin box itself also allows 0, so the figures can show a typed 0.
constexpr int enAzAdet = 1;
constexpr int enCokAdet = 10000;

// A bold, word-wrapping label that shows one stock value in the header form, carrying the given
// object name.
QLabel *degerEtiketi(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A right-aligned, read-only money field. Doldur may make birimfiyat writable for salesmen.
QLineEdit *paraAlani(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setReadOnly(true);
    return e;
}

// Covers both the main Return key and the keypad Enter.
bool isEnter(const QKeyEvent *k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

} // namespace

Tstokayarinti::Tstokayarinti(QWidget *AOwner, int stoknosu) : QDialog(AOwner), _stokno(stoknosu)
{
    setObjectName(QStringLiteral("stokayarinti"));
    setWindowTitle(QStringLiteral("Sepete Ekle"));
    resize(550, 631);

    auto *baslik = new QWidget(this);
    auto *baslikDuzeni = new QFormLayout(baslik);
    barkod = degerEtiketi(baslik, "barkod");
    adi = degerEtiketi(baslik, "adi");
    finishkod = degerEtiketi(baslik, "finishkod");
    marka = degerEtiketi(baslik, "marka");
    model = degerEtiketi(baslik, "model");
    baslikDuzeni->addRow(QStringLiteral("Barkod:"), barkod);
    baslikDuzeni->addRow(QStringLiteral("Açıklama:"), adi);
    baslikDuzeni->addRow(QStringLiteral("Finish Kod:"), finishkod);
    baslikDuzeni->addRow(QStringLiteral("Marka:"), marka);
    baslikDuzeni->addRow(QStringLiteral("Model:"), model);

    // Shows the placeholder image from the resources until StokResmiGoster gives the picture an
    // address.
    AsyncResim1 = new TAsyncResim(this);
    AsyncResim1->setObjectName(QStringLiteral("AsyncResim1"));
    AsyncResim1->setPicture(QImage(QStringLiteral(":/ui/resim-yok.png")));

    // Child widgets without their own font take this 20-pixel font, so the whole input area is
    // drawn large.
    auto *giris = new QWidget(this);
    QFont buyuk = giris->font();
    buyuk.setPixelSize(20);
    giris->setFont(buyuk);
    auto *girisDuzeni = new QGridLayout(giris);
    adet = new QSpinBox(giris);
    adet->setObjectName(QStringLiteral("adet"));
    // 0 can be typed and shows 0 figures; sending asks for enAzAdet or more.
    adet->setRange(0, enCokAdet);
    adet->setValue(1);
    adet->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    birimfiyat = paraAlani(giris, "birimfiyat");
    indtutar = paraAlani(giris, "indtutar");
    kdvdahiltutar = paraAlani(giris, "kdvdahiltutar");
    geneltutar = paraAlani(giris, "geneltutar");
    Label2 = new QLabel(QStringLiteral("Fiyat:"), giris);
    Label2->setObjectName(QStringLiteral("Label2"));
    indirimoran = new QLabel(QStringLiteral("İndirim:"), giris);
    indirimoran->setObjectName(QStringLiteral("indirimoran"));
    // Each pair becomes one row of the grid, with its caption in column 0 and its field in column
    // 1.
    const QList<QPair<QWidget *, QWidget *>> satirlar = {
        {new QLabel(QStringLiteral("Adet:"), giris), adet},
        {Label2, birimfiyat},
        {indirimoran, indtutar},
        {new QLabel(QStringLiteral("KDV Dahil:"), giris), kdvdahiltutar},
        {new QLabel(QStringLiteral("Tutar:"), giris), geneltutar},
    };
    for (int i = 0; i < satirlar.size(); ++i) {
        girisDuzeni->addWidget(satirlar[i].first, i, 0);
        girisDuzeni->addWidget(satirlar[i].second, i, 1);
    }
    ParcaliTus1 = new QPushButton(QStringLiteral("Sipariş ekle"), giris);
    ParcaliTus1->setObjectName(QStringLiteral("ParcaliTus1"));
    ParcaliTus2 = new QPushButton(QStringLiteral("Vazgeç"), giris);
    ParcaliTus2->setObjectName(QStringLiteral("ParcaliTus2"));
    // Neither button is auto-default, so Enter in the dialog presses neither. Enter in the
    // quantity box reaches ParcaliTus1Click through eventFilter instead.
    for (QPushButton *b : {ParcaliTus1, ParcaliTus2})
        b->setAutoDefault(false);
    // The send button spans rows 0 to 2 of column 2, and the cancel button spans rows 3 and 4.
    girisDuzeni->addWidget(ParcaliTus1, 0, 2, 3, 1);
    girisDuzeni->addWidget(ParcaliTus2, 3, 2, 2, 1);

    auto *duzen = new QVBoxLayout(this);
    duzen->addWidget(baslik);
    // The stretch factor gives the picture all the spare height.
    duzen->addWidget(AsyncResim1, 1);
    duzen->addWidget(giris);

    // Fires on every edit, including a typed 0, and also when Doldur sets the value.
    connect(adet, &QSpinBox::textChanged, this, [this] { adetChange(); });
    connect(ParcaliTus1, &QPushButton::clicked, this, [this] { ParcaliTus1Click(); });
    connect(ParcaliTus2, &QPushButton::clicked, this, &QDialog::reject);
    // The spin box is watched for Enter, and the money fields are watched for key releases.
    adet->installEventFilter(this);
    for (QLineEdit *e : {birimfiyat, indtutar, kdvdahiltutar, geneltutar})
        e->installEventFilter(this);
    adet->setFocus();
}

Tstokayarinti::~Tstokayarinti() = default;

void Tstokayarinti::Doldur(const TStokDolgusu &d)
{
    barkod->setText(d.barkod);
    adi->setText(d.adi);
    finishkod->setText(d.finishkod);
    marka->setText(d.marka);
    model->setText(d.model);
    kdvoran = d.kdvoran;
    ind1 = d.ind1;
    ind2 = d.ind2;
    ind3 = d.ind3;
    ind4 = d.ind4;
    kdvlifiyat = d.kdvlifiyat;
    m_birimfiyat = d.birimfiyat;
    // The price is kept both as a number and as text. The number is what BirimFiyat answers while
    // the field is read-only.
    yaz(birimfiyat, d.birimfiyat);
    m_kdvdahiltutar = d.kdvdahiltutar;
    yaz(kdvdahiltutar, d.kdvdahiltutar);
    m_indtutar = d.indtutar;
    yaz(indtutar, d.indtutar);
    indirimoran->setText(d.indirimBasligi);
    Label2->setText(d.fiyatBasligi);
    // This switch decides whether BirimFiyat answers the stored price or reads the field's text.
    birimfiyat->setReadOnly(!d.fiyatDegisir);
    // A quantity other than 1 counts as a change and recomputes the figures now.
    adet->setValue(qBound(enAzAdet, d.adet, enCokAdet));
}

std::optional<double> Tstokayarinti::OkunanAdet() const
{
    bool ok = false;
    // cleanText drops any prefix or suffix. The default locale decides the decimal separator.
    const double m = QLocale().toDouble(adet->cleanText().trimmed(), &ok);
    if (!ok || m < 0)
        return std::nullopt;
    return m;
}

std::optional<double> Tstokayarinti::Miktar() const
{
    const std::optional<double> m = OkunanAdet();
    // For example, a typed 0 gives nullopt and 5 gives 5.
    if (!m || *m < enAzAdet || *m > enCokAdet)
        return std::nullopt;
    return m;
}

std::optional<double> Tstokayarinti::BirimFiyat() const
{
    // While read-only, the field only shows what yaz formatted, so the stored number is answered
    // rather than re-read.
    if (birimfiyat->isReadOnly())
        return m_birimfiyat;
    QString metin = birimfiyat->text().trimmed();
    // Grouping separators, which yaz writes, are removed before parsing.
    metin.remove(QLocale().groupSeparator());
    double deger = 0;
    if (!ParseFloat(metin, deger) || deger < 0)
        return std::nullopt;
    return deger;
}

TSatirTutarlari Tstokayarinti::SatirHesapla(double brut, double i1, double i2, double i3,
                                            double i4) const
{
    // An unreadable quantity gives no unit price rather than a division by nonsense.
    return ::SatirHesapla(brut, i1, i2, i3, i4, OkunanAdet().value_or(0));
}

void Tstokayarinti::ToplamYaz()
{
    // The quantity times the VAT-inclusive price, rounded. An unreadable quantity counts as 1, so
    // for example 3 × 12.50 gives 37.50.
    m_geneltutar = Yuvarla(OkunanAdet().value_or(1) * kdvlifiyat);
    yaz(geneltutar, m_geneltutar);
}

void Tstokayarinti::YenidenHesapla()
{
    // A typed 0 gives 0 figures; only sending asks for 1 to 10000.
    const std::optional<double> miktar = OkunanAdet();
    const std::optional<double> fiyat = BirimFiyat();
    if (!miktar || !fiyat)
        return; // the figures follow again once both read as numbers
    // All three figures come from one call, so they always stay consistent with one another.
    const TStokRakamlari r = StokRakamlari(*fiyat, ind1, ind2, ind3, ind4, kdvoran, *miktar);
    m_indtutar = r.IndirimTutari;
    yaz(indtutar, m_indtutar);
    m_kdvdahiltutar = r.KdvDahilBirim;
    yaz(kdvdahiltutar, m_kdvdahiltutar);
    m_geneltutar = r.GenelTutar;
    yaz(geneltutar, m_geneltutar);
}

void Tstokayarinti::IndirimGoster()
{
    // If all four rates are 0, the discount caption and the discount field are hidden.
    const bool var = ind1 + ind2 + ind3 + ind4 > 0;
    indirimoran->setVisible(var);
    indtutar->setVisible(var);
}

void Tstokayarinti::StokResmiGoster()
{
    // Without a picture address (before a login chose one) a bare number is no address.
    if (!ResimAdresi().isEmpty())
        AsyncResim1->SetUrl(ResimAdresiOf(_stokno));
}

void Tstokayarinti::adetChange()
{
    // The order matters. If the price does not read as a number, YenidenHesapla returns early and
    // the total from ToplamYaz stays on screen.
    ToplamYaz();
    YenidenHesapla();
}

void Tstokayarinti::ParcaliTus1Click()
{
    // The quantity is checked before the price. Each failure puts the focus on its own field and
    // selects the text, so the user can type over it.
    if (!Miktar()) {
        MesajGoster(QStringLiteral("Lütfen 1 ile 10000 arasında bir adet giriniz !"), mtWarning,
                    {mbOK}, 0, mbOK);
        adet->setFocus();
        adet->selectAll();
        return;
    }
    if (!BirimFiyat()) {
        MesajGoster(QStringLiteral("Lütfen geçerli bir fiyat giriniz !"), mtWarning, {mbOK}, 0,
                    mbOK);
        birimfiyat->setFocus();
        birimfiyat->selectAll();
        return;
    }
    // The opener reads Miktar, BirimFiyat and the figures only after an accepted run.
    accept();
}

void Tstokayarinti::yaz(QLineEdit *alan, double deger)
{
    // Always written with two decimals and thousands grouping.
    alan->setText(FormatFloat(u"#,###,##0.00", deger));
}

void Tstokayarinti::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events from the window system, such as restoring the dialog from a minimised state, do
    // not reset what was typed.
    if (event->spontaneous())
        return;
    // Only the total is refreshed here. The discount and unit figures stay as Doldur or the last
    // recompute left them.
    ToplamYaz();
    IndirimGoster();
    StokResmiGoster();
    adet->setFocus();
    adet->selectAll();
}

bool Tstokayarinti::event(QEvent *event)
{
    // Runs each time the dialog regains activation. It also selects the quantity, so that typing
    // replaces it.
    if (event->type() == QEvent::WindowActivate) {
        // The same address again fetches nothing.
        StokResmiGoster();
        adet->selectAll();
    }
    return QDialog::event(event);
}

bool Tstokayarinti::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        // This Enter is consumed, so it sends the line instead of reaching the spin box or the
        // dialog.
        if (watched == adet && isEnter(k)) {
            ParcaliTus1Click();
            return true;
        }
        // Swallowing Enter here keeps the price field from passing it on to the dialog.
        if (watched == birimfiyat && isEnter(k))
            return true;
    } else if (event->type() == QEvent::KeyRelease && watched != adet) {
        // Release events from the quantity box are left out here, because its textChanged signal
        // already recomputes.
        YenidenHesapla();
    }
    return QDialog::eventFilter(watched, event);
}
