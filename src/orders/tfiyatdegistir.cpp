/*
 * Edits a price and a discount rate in two money fields, showing the net and VAT-inclusive price
 * they give. Hesapla runs once when the dialog is built and again on each user edit. Değiştir
 * checks both fields and only then accepts; the caller reads fiyat() and indirimOrani() after
 * exec.
 */
#include "tfiyatdegistir.h"

#include "degistirvazgec.h"
#include "mesajgoster.h"
#include "numberpattern.h"
#include "parakutusu.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The display format shared by both entry fields.
const QString paraBicimi = QStringLiteral(",0.00 TL;-,0.00 TL");
// The format of the two computed labels.
const QString sonucBicimi = QStringLiteral("#,###,##00.00");
} // namespace

Tfiyatdegistir::Tfiyatdegistir(double fiyat, double indirimOrani, double kdv, QWidget *parent)
    : QDialog(parent), m_kdv(kdv)
{
    setWindowTitle(QStringLiteral("Fiyat Değiştir"));
    fiyatKutusu = new ParaKutusu(paraBicimi, this);
    fiyatKutusu->setObjectName(QStringLiteral("fiyat"));
    fiyatKutusu->setAccessibleName(QStringLiteral("Fiyat:"));
    fiyatKutusu->setValue(fiyat);
    indirimKutusu = new ParaKutusu(paraBicimi, this);
    indirimKutusu->setObjectName(QStringLiteral("indirimOrani"));
    indirimKutusu->setAccessibleName(QStringLiteral("İndirim Oranı %:"));
    indirimKutusu->setValue(indirimOrani);
    netFiyat = new QLabel(this);
    netFiyat->setAccessibleName(QStringLiteral("Net Fiyat:"));
    kdvDahilFiyat = new QLabel(this);
    kdvDahilFiyat->setAccessibleName(QStringLiteral("KDV Dahil Fiyat:"));
    for (QLabel *l : {netFiyat, kdvDahilFiyat})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Fiyat:"), fiyatKutusu);
    form->addRow(QStringLiteral("İndirim Oranı %:"), indirimKutusu);
    form->addRow(QStringLiteral("Net Fiyat:"), netFiyat);
    form->addRow(QStringLiteral("KDV Dahil Fiyat:"), kdvDahilFiyat);

    const DegistirVazgec tuslar = DegistirVazgecKur(this);
    degistir = tuslar.degistir;
    vazgec = tuslar.vazgec;
    degistir->setDefault(true);
    connect(degistir, &QPushButton::clicked, this, &Tfiyatdegistir::Degistir);

    auto *dikey = new QVBoxLayout(this);
    dikey->addLayout(form);
    dikey->addLayout(tuslar.serit);

    // textEdited fires only on the user's typing, not on the setValue calls above. That is why
    // Hesapla is also called once below to fill the labels at the start.
    for (ParaKutusu *k : {fiyatKutusu, indirimKutusu})
        connect(k, &QLineEdit::textEdited, this, &Tfiyatdegistir::Hesapla);
    Hesapla();
}

double Tfiyatdegistir::fiyat() const
{
    return fiyatKutusu->value();
}

double Tfiyatdegistir::indirimOrani() const
{
    return indirimKutusu->value();
}

void Tfiyatdegistir::Hesapla()
{
    const double p = fiyat();
    const double d = indirimOrani();
    // A rate of 0 or less leaves the price as it is. For example, p=200 and d=15 give 200 -
    // 15*200/100 = 170, and with a VAT rate of 20 the VAT-inclusive price is 170*1.2 = 204.
    const double net = d > 0 ? p - d * p / 100 : p;
    netFiyat->setText(FormatFloat(sonucBicimi, net));
    kdvDahilFiyat->setText(FormatFloat(sonucBicimi, net * (1 + m_kdv / 100)));
}

void Tfiyatdegistir::Degistir()
{
    bool fiyatOk = false, oranOk = false;
    const double p = fiyatKutusu->value(&fiyatOk);
    const double d = indirimKutusu->value(&oranOk);
    // An empty discount is no discount.
    if (!oranOk && indirimKutusu->text().trimmed().isEmpty())
        oranOk = true;
    // A price that does not parse or is negative keeps the dialog open, with the focus back on the
    // price field.
    if (!fiyatOk || p < 0) {
        MesajGoster(QStringLiteral("Fiyat 0 ya da daha büyük bir sayı olmalıdır."), mtWarning,
                    {mbOK}, 0, mbOK);
        fiyatKutusu->setFocus();
        return;
    }
    // The rate must parse and lie between 0 and 100, both ends included.
    if (!oranOk || d < 0 || d > 100) {
        MesajGoster(QStringLiteral("İndirim oranı 0 ile 100 arasında olmalıdır."), mtWarning,
                    {mbOK}, 0, mbOK);
        indirimKutusu->setFocus();
        return;
    }
    accept();
}
