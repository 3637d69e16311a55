/*
 * Lays out five caption/value label pairs in a two-column grid and fills them from a SepetToplami.
 * In the constructor, the cift lambda adds one pair on the next grid row, returns both labels and
 * can hand out the caption label. Goster formats all five values with one pattern and shows or
 * hides the discount and VAT rows.
 */
#include "sepettoplampaneli.h"

#include "numberpattern.h"
#include "sepettoplami.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const QString tutarBicimi = QStringLiteral("#,###,##0.00");

} // namespace

SepetToplamPaneli::SepetToplamPaneli(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("toplamPaneli"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(12);

    int satir = 0;
    // satir is captured by reference, so each call takes the next row: "Toplam:" lands on row 0
    // and "Genel Toplam:" on row 4.
    auto cift = [&](const QString &baslik, const char *ad, QLabel **baslikEtiketi) {
        auto *b = new QLabel(baslik, this);
        auto *d = new QLabel(this);
        d->setObjectName(QString::fromLatin1(ad));
        d->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        d->setMinimumWidth(120);
        grid->addWidget(b, satir, 0);
        grid->addWidget(d, satir, 1);
        ++satir;
        if (baslikEtiketi)
            *baslikEtiketi = b;
        // The caption is also returned so that the last pair's caption can be made bold with its
        // value.
        return std::pair{b, d};
    };
    aratoplaml = cift(QStringLiteral("Toplam:"), "aratoplaml", nullptr).second;
    indiriml = cift(QStringLiteral("İndirim Toplam:"), "indiriml", &indirimBaslik).second;
    nettutarl = cift(QStringLiteral("Ara Toplam:"), "nettutarl", nullptr).second;
    vergil = cift(QStringLiteral("Vergi:"), "vergil", &vergiBaslik).second;
    auto [genelBaslik, genel] = cift(QStringLiteral("Genel Toplam:"), "geneltoplaml", nullptr);
    geneltoplaml = genel;
    QFont kalin = geneltoplaml->font();
    kalin.setBold(true);
    genelBaslik->setFont(kalin);
    geneltoplaml->setFont(kalin);

    // Zeros are shown at once, and because 0 is not above 1, the discount and VAT rows start
    // hidden.
    Goster(SepetToplami{});
}

void SepetToplamPaneli::Goster(const SepetToplami &toplam)
{
    aratoplaml->setText(FormatFloat(tutarBicimi, toplam.brut));
    indiriml->setText(FormatFloat(tutarBicimi, toplam.indirim));
    nettutarl->setText(FormatFloat(tutarBicimi, toplam.net));
    vergil->setText(FormatFloat(tutarBicimi, toplam.vergi));
    geneltoplaml->setText(FormatFloat(tutarBicimi, toplam.genel));
    // The threshold is one lira, not zero: a few kuruş of rounding show no row.
    const bool vergiVar = toplam.vergi > 1;
    const bool indirimVar = toplam.indirim > 1;
    vergiBaslik->setVisible(vergiVar);
    vergil->setVisible(vergiVar);
    indirimBaslik->setVisible(indirimVar);
    indiriml->setVisible(indirimVar);
}
