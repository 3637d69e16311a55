/*
 * Makes the two buttons and their row for any dialog; only Vazgeç gets a connection.
 */
#include "degistirvazgec.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

DegistirVazgec DegistirVazgecKur(QDialog *dialog)
{
    DegistirVazgec t;
    t.degistir = new QPushButton(QStringLiteral("Değiştir"), dialog);
    t.vazgec = new QPushButton(QStringLiteral("Vazgeç"), dialog);
    // Turning off auto-default keeps Enter from being taken by Vazgeç.
    t.vazgec->setAutoDefault(false);
    QObject::connect(t.vazgec, &QPushButton::clicked, dialog, &QDialog::reject);
    // The row has no parent; the caller adds it to a layout, which then owns it.
    t.serit = new QHBoxLayout;
    t.serit->addStretch();
    t.serit->addWidget(t.degistir);
    t.serit->addWidget(t.vazgec);
    return t;
}
