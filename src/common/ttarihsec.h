#pragma once

// "Tarih Seç": one date, or a first and a second one, chosen with calendar drop-downs.

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

class Ttarihsec : public QDialog
{
    Q_OBJECT
public:
    // ikiTarih: the second row is shown; otherwise only "Tarih 1:". Invalid dates start as
    // today.
    Ttarihsec(bool ikiTarih, QDate tarih1, QDate tarih2, QWidget *parent = nullptr);

    QDate tarih1() const;
    QDate tarih2() const;

    QDateEdit *tarih1Kutusu, *tarih2Kutusu;
    QLabel *tarih2Baslik;
    QPushButton *sec;
};

// The program's date field: a calendar to drop down, "dd.MM.yyyy", named for screen
// readers; an invalid date starts at today.
QDateEdit *tarihKutusu(QDate tarih, const QString &baslik, QWidget *parent);
