/*
 * Builds the date-picking dialog and the program's shared date-field helper. The constructor lays
 * out one or two labelled date fields and a default "Seç" button that accepts; tarih1 and tarih2
 * read the fields back after exec. The second row is always created and is only hidden when one
 * date is asked, so tarih2 always has a field to read.
 */
#include "ttarihsec.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

QDateEdit *tarihKutusu(QDate tarih, const QString &baslik, QWidget *parent)
{
    // An invalid date, such as a default-constructed QDate, opens at today's date.
    auto *k = new QDateEdit(tarih.isValid() ? tarih : QDate::currentDate(), parent);
    k->setCalendarPopup(true);
    k->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    k->setAccessibleName(baslik);
    return k;
}

Ttarihsec::Ttarihsec(bool ikiTarih, QDate tarih1, QDate tarih2, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tarih Seç"));
    auto *grid = new QGridLayout(this);
    auto *baslik1 = new QLabel(QStringLiteral("Tarih 1:"), this);
    tarih1Kutusu = tarihKutusu(tarih1, baslik1->text(), this);
    baslik1->setBuddy(tarih1Kutusu);
    tarih2Baslik = new QLabel(QStringLiteral("Tarih 2:"), this);
    tarih2Kutusu = tarihKutusu(tarih2, tarih2Baslik->text(), this);
    tarih2Baslik->setBuddy(tarih2Kutusu);
    sec = new QPushButton(QStringLiteral("Seç"), this);
    // As the default button, it is pressed by Enter in a date field, which accepts the dialog.
    sec->setDefault(true);
    connect(sec, &QPushButton::clicked, this, &QDialog::accept);

    grid->addWidget(baslik1, 0, 0);
    grid->addWidget(tarih1Kutusu, 0, 1);
    grid->addWidget(tarih2Baslik, 1, 0);
    grid->addWidget(tarih2Kutusu, 1, 1);
    grid->addWidget(sec, 2, 1, Qt::AlignRight);
    tarih2Baslik->setVisible(ikiTarih);
    tarih2Kutusu->setVisible(ikiTarih);
    tarih1Kutusu->setFocus();
}

QDate Ttarihsec::tarih1() const
{
    return tarih1Kutusu->date();
}

QDate Ttarihsec::tarih2() const
{
    return tarih2Kutusu->date();
}
