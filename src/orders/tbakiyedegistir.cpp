/*
 * Shows one balance line's values read-only with a spin box for the new balance. The dialog closes
 * with acceptance through "Değiştir" or through Enter in the spin box, and the caller then reads
 * yeniBakiye. The "Elimizde:" value is shown only when the caller asks for it.
 */
#include "tbakiyedegistir.h"

#include "degistirvazgec.h"
#include "numberpattern.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

Tbakiyedegistir::Tbakiyedegistir(const Satir &s, bool elimizdeGorunur, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Bakiye Değiştir"));
    auto *form = new QFormLayout;
    // Each value is a plain-text label named after its caption and added to the form as one row.
    const auto deger = [&](const QString &baslik, const QString &metin) {
        auto *l = new QLabel(metin, this);
        l->setTextFormat(Qt::PlainText);
        l->setAccessibleName(baslik);
        form->addRow(baslik, l);
        return l;
    };
    // Quantities in the general form: no grouping, as many decimals as they have.
    const auto miktar = [](double v) { return FormatFloat(QString(), v); };
    deger(QStringLiteral("Barkod:"), s.barkod);
    deger(QStringLiteral("Açıklama:"), s.aciklama);
    deger(QStringLiteral("Finish Kod:"), s.finishKod);
    deger(QStringLiteral("Marka:"), s.marka);
    deger(QStringLiteral("Model:"), s.model);
    deger(QStringLiteral("Alınan sipariş:"), miktar(s.miktar));
    deger(QStringLiteral("Teslim Edilen:"), miktar(s.teslimEdilen));
    elimizde = deger(QStringLiteral("Elimizde:"), miktar(s.eldeki));
    // Only the value label is hidden here.
    elimizde->setVisible(elimizdeGorunur);
    deger(QStringLiteral("Eski bakiye:"), miktar(s.kalan));

    yeniBakiyeKutusu = new QSpinBox(this);
    // The range keeps the result between 1 and 1000, and it starts at 1 whatever the old balance
    // was.
    yeniBakiyeKutusu->setRange(1, 1000);
    yeniBakiyeKutusu->setValue(1);
    yeniBakiyeKutusu->setAccessibleName(QStringLiteral("Yeni bakiye:"));
    // The dialog watches the spin box's keys so that Enter can accept from there.
    yeniBakiyeKutusu->installEventFilter(this);
    form->addRow(QStringLiteral("Yeni bakiye:"), yeniBakiyeKutusu);

    const DegistirVazgec tuslar = DegistirVazgecKur(this);
    degistir = tuslar.degistir;
    vazgec = tuslar.vazgec;
    degistir->setAutoDefault(false); // Enter belongs to the spin field
    connect(degistir, &QPushButton::clicked, this, &QDialog::accept);

    auto *dikey = new QVBoxLayout(this);
    dikey->addLayout(form);
    dikey->addLayout(tuslar.serit);
    // Focus starts in the spin box so the new balance can be typed at once.
    yeniBakiyeKutusu->setFocus();
}

int Tbakiyedegistir::yeniBakiye() const
{
    // Meaningful after exec; the value is always inside the spin box's range of 1 to 1000.
    return yeniBakiyeKutusu->value();
}

bool Tbakiyedegistir::eventFilter(QObject *watched, QEvent *event)
{
    // Enter and Return in the spin box are consumed whether or not the dialog closes. Every other
    // key and object goes on to the base filter.
    if (watched == yeniBakiyeKutusu && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A half-typed number is taken as typed, not as the last committed value.
            yeniBakiyeKutusu->interpretText();
            if (yeniBakiyeKutusu->value() > 0)
                accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
