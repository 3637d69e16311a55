#pragma once

// The totals of the ticked basket lines: five caption/value pairs, values right-aligned,
// the last pair bold. The discount and VAT rows show only when their total is above 1.00.

#include <QWidget>

class QLabel;
struct SepetToplami;

class SepetToplamPaneli : public QWidget
{
    Q_OBJECT
public:
    explicit SepetToplamPaneli(QWidget *parent = nullptr);

    void Goster(const SepetToplami &toplam);

    QLabel *aratoplaml;
    QLabel *indiriml;
    QLabel *nettutarl;
    QLabel *vergil;
    QLabel *geneltoplaml;
    // The captions whose rows come and go.
    QLabel *indirimBaslik;
    QLabel *vergiBaslik;
};
