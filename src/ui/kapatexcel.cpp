/*
 * Stacks the two buttons at the top with a stretch below them; baglan later ties them to one
 * dialog and one grid.
 */
#include "kapatexcel.h"

#include "async.h"
#include "excelkaydet.h"
#include "listgrid.h"

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

KapatExcel::KapatExcel(QWidget *parent) : QWidget(parent)
{
    auto *dikey = new QVBoxLayout(this);
    dikey->setContentsMargins(0, 0, 0, 0);
    kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setObjectName(QStringLiteral("kapat"));
    excelKaydet = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    excelKaydet->setObjectName(QStringLiteral("excelKaydet"));
    for (QPushButton *t : {kapat, excelKaydet}) {
        // Not auto-default, so Enter in the dialog presses neither button.
        t->setAutoDefault(false);
        t->setMinimumHeight(36);
        dikey->addWidget(t);
    }
    dikey->addStretch();
}

void KapatExcel::baglan(QDialog *dialog, const ListGrid *grid)
{
    connect(kapat, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(excelKaydet, &QPushButton::clicked, dialog,
            [dialog, grid] { Komut([dialog, grid] { ExcelKaydet(dialog, *grid); }); });
}
