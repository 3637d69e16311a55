#include "tbakiyedegistir.h"

#include "numberpattern.h"

#include <QFormLayout>
#include <QHBoxLayout>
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
    elimizde->setVisible(elimizdeGorunur);
    deger(QStringLiteral("Eski bakiye:"), miktar(s.kalan));

    yeniBakiyeKutusu = new QSpinBox(this);
    yeniBakiyeKutusu->setRange(1, 1000);
    yeniBakiyeKutusu->setValue(1);
    yeniBakiyeKutusu->setAccessibleName(QStringLiteral("Yeni bakiye:"));
    yeniBakiyeKutusu->installEventFilter(this);
    form->addRow(QStringLiteral("Yeni bakiye:"), yeniBakiyeKutusu);

    degistir = new QPushButton(QStringLiteral("Değiştir"), this);
    vazgec = new QPushButton(QStringLiteral("Vazgeç"), this);
    for (QPushButton *t : {degistir, vazgec})
        t->setAutoDefault(false);
    connect(degistir, &QPushButton::clicked, this, &QDialog::accept);
    connect(vazgec, &QPushButton::clicked, this, &QDialog::reject);
    auto *tuslar = new QHBoxLayout;
    tuslar->addStretch();
    tuslar->addWidget(degistir);
    tuslar->addWidget(vazgec);

    auto *dikey = new QVBoxLayout(this);
    dikey->addLayout(form);
    dikey->addLayout(tuslar);
    yeniBakiyeKutusu->setFocus();
}

int Tbakiyedegistir::yeniBakiye() const
{
    return yeniBakiyeKutusu->value();
}

bool Tbakiyedegistir::eventFilter(QObject *watched, QEvent *event)
{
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
