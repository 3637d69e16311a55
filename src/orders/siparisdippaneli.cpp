/*
 * Builds the footer panel from left to right: an info group of caption and value rows, two
 * read-only message boxes, a "Tutar" group of right-aligned amounts, and the close and Excel
 * buttons. The helpers satir and kutu make each caption the buddy of its value and hand back the
 * value widget. The constructor stores these widgets in public members, which DipBilgisiYaz,
 * ToplamYaz and setVergiGorunur later fill or hide. It ends by hiding the tax row and writing zero
 * totals, so the panel shows values before any order arrives.
 */
#include "siparisdippaneli.h"

#include "kapatexcel.h"
#include "numberpattern.h"
#include "records.h"
#include "siparistoplami.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

const QString tutarBicimi = QStringLiteral("#,###,##0.00");
// The two mandatory digits before the decimal point are what give "Genel Toplam:" at least two
// digits there, unlike the other amounts.
const QString genelBicimi = QStringLiteral("#,###,##00.00");

// A caption and its value label in a row of grid; the value is named after its caption, so
// screen readers read "Kargo:" and not an anonymous text.
QLabel *satir(QGridLayout *grid, const QString &baslik, const char *ad, Qt::Alignment hiza,
              QLabel **baslikEtiketi = nullptr)
{
    auto *b = new QLabel(baslik);
    auto *d = new QLabel;
    d->setObjectName(QLatin1String(ad));
    d->setTextFormat(Qt::PlainText); // "&" and markup as they came
    d->setAlignment(hiza | Qt::AlignVCenter);
    d->setAccessibleName(baslik);
    d->setTextInteractionFlags(Qt::TextSelectableByMouse);
    b->setBuddy(d);
    // Long names are cut rather than widening the window past a small screen.
    if (!(hiza & Qt::AlignRight)) {
        // The Ignored horizontal policy lets the label shrink below its text width, and the 80
        // pixel minimum keeps part of the text visible; right-aligned amounts skip this and keep
        // their full text.
        d->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        d->setMinimumWidth(80);
    }
    // Each call appends a row below the existing ones, so the order of the satir calls is the
    // order on screen.
    const int r = grid->rowCount();
    grid->addWidget(b, r, 0);
    grid->addWidget(d, r, 1);
    // Only the tax row asks for its caption, so that setVergiGorunur can hide the caption together
    // with the value.
    if (baslikEtiketi)
        *baslikEtiketi = b;
    return d;
}

// Adds a column to yatay with the caption above a read-only box; the box takes all spare height,
// and the column shares spare width equally with the other stretched items.
QPlainTextEdit *kutu(QHBoxLayout *yatay, const QString &baslik, const char *ad)
{
    auto *sutun = new QVBoxLayout;
    auto *b = new QLabel(baslik);
    auto *k = new QPlainTextEdit;
    k->setObjectName(QLatin1String(ad));
    k->setReadOnly(true);
    k->setAccessibleName(baslik);
    // Tab moves focus out of the box instead of being typed into it.
    k->setTabChangesFocus(true);
    b->setBuddy(k);
    sutun->addWidget(b);
    sutun->addWidget(k, 1);
    yatay->addLayout(sutun, 1);
    return k;
}

} // namespace

SiparisDipPaneli::SiparisDipPaneli(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("siparisDipPaneli"));
    auto *yatay = new QHBoxLayout(this);
    yatay->setContentsMargins(4, 4, 4, 4);

    auto *bilgi = new QGroupBox(QStringLiteral("Sipariş Bilgileri"), this);
    auto *bilgiGrid = new QGridLayout(bilgi);
    bilgiGrid->setVerticalSpacing(2);
    durumu = satir(bilgiGrid, QStringLiteral("Sipariş Durumu:"), "durumu", Qt::AlignLeft);
    teslimCinsi = satir(bilgiGrid, QStringLiteral("Teslim Cinsi:"), "teslimCinsi", Qt::AlignLeft);
    kargoCinsi = satir(bilgiGrid, QStringLiteral("Kargo Cinsi:"), "kargoCinsi", Qt::AlignLeft);
    kargo = satir(bilgiGrid, QStringLiteral("Kargo:"), "kargo", Qt::AlignLeft);
    veren = satir(bilgiGrid, QStringLiteral("Veren:"), "veren", Qt::AlignLeft);
    bilgiGrid->setColumnStretch(1, 1);
    // The info group and both message boxes stretch; the "Tutar" group and the buttons are added
    // without stretch and keep their natural width.
    yatay->addWidget(bilgi, 1);

    sizinMesaj = kutu(yatay, QStringLiteral("Mesajınız:"), "sizinMesaj");
    bizimMesaj = kutu(yatay, QStringLiteral("Siparişi Alanın Notu:"), "bizimMesaj");

    auto *tutar = new QGroupBox(QStringLiteral("Tutar"), this);
    auto *tutarGrid = new QGridLayout(tutar);
    tutarGrid->setVerticalSpacing(2);
    const Qt::Alignment sag = Qt::AlignRight;
    toplaml = satir(tutarGrid, QStringLiteral("Toplam:"), "toplaml", sag);
    indiriml = satir(tutarGrid, QStringLiteral("İndirim Toplam:"), "indiriml", sag);
    aratoplaml = satir(tutarGrid, QStringLiteral("Ara Toplam:"), "aratoplaml", sag);
    vergil = satir(tutarGrid, QStringLiteral("Vergi:"), "vergil", sag, &m_vergiBaslik);
    geneltoplaml = satir(tutarGrid, QStringLiteral("Genel Toplam:"), "geneltoplaml", sag);
    // A common minimum width keeps the five amounts aligned as one column.
    for (QLabel *l : {toplaml, indiriml, aratoplaml, vergil, geneltoplaml})
        l->setMinimumWidth(110);
    QFont kalin = geneltoplaml->font();
    kalin.setBold(true);
    geneltoplaml->setFont(kalin);
    yatay->addWidget(tutar);

    tuslar = new KapatExcel(this);
    // Aliases of the buttons owned by tuslar, kept so callers can reach them through the panel.
    kapat = tuslar->kapat;
    excelKaydet = tuslar->excelKaydet;
    yatay->addWidget(tuslar);

    // The tax row starts hidden; only callers that total tax show it.
    setVergiGorunur(false);
    // A default SiparisToplami has every field at 0, so the amounts show zeros until the first
    // real total.
    ToplamYaz(SiparisToplami{});
}

void SiparisDipPaneli::DipBilgisiYaz(const TSiparisDipAyrinti &dip, bool saticiNotuyla)
{
    const auto yaz = [](QLabel *l, const QString &metin) {
        l->setText(metin);
        l->setToolTip(metin); // the whole text where the label cuts it
    };
    yaz(durumu, dip.Durumu());
    yaz(teslimCinsi, dip.TeslimCinsi());
    yaz(kargoCinsi, dip.KargoCinsi());
    yaz(kargo, dip.Kargo());
    yaz(veren, dip.Veren());
    sizinMesaj->setPlainText(dip.SizinMesaj());
    QString bizim = dip.BizimMesaj();
    // The note must be non-blank after trimming. The newline is added only when the taker's note
    // has text. For example, "Acil" with the note "x" becomes "Acil", the hyphen line, "Satıcı
    // Notu:" and "x", one per line.
    if (saticiNotuyla && !dip.SaticiNotu().trimmed().isEmpty()) {
        if (!bizim.isEmpty())
            bizim += QLatin1Char('\n');
        bizim += QStringLiteral("----------------------\nSatıcı Notu:\n") + dip.SaticiNotu();
    }
    bizimMesaj->setPlainText(bizim);
}

void SiparisDipPaneli::DipTemizle()
{
    // Writes a default record without the seller note, so each label and box gets that record's
    // texts.
    DipBilgisiYaz(TSiparisDipAyrinti(), false);
}

void SiparisDipPaneli::ToplamYaz(const SiparisToplami &t)
{
    toplaml->setText(FormatFloat(tutarBicimi, t.toplam));
    indiriml->setText(FormatFloat(tutarBicimi, t.indirim));
    aratoplaml->setText(FormatFloat(tutarBicimi, t.net));
    vergil->setText(FormatFloat(tutarBicimi, t.vergi));
    // Only the general total uses genelBicimi; net goes under "Ara Toplam:".
    geneltoplaml->setText(FormatFloat(genelBicimi, t.genel));
}

void SiparisDipPaneli::setVergiGorunur(bool gorunur)
{
    // m_vergiBaslik is set by the satir call for "Vergi:", so this works only after the
    // constructor has run that call.
    m_vergiBaslik->setVisible(gorunur);
    vergil->setVisible(gorunur);
}
