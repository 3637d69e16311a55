#pragma once

// The panel under an order's lines and under the balances: the order's footer (state,
// delivery, cargo, who sent it, both messages), the "Tutar" group and the buttons "Kapat"
// and "Excel Kaydet" stacked at the right.

#include <QWidget>

class KapatExcel;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TSiparisDipAyrinti;
struct SiparisToplami;

class SiparisDipPaneli : public QWidget
{
    Q_OBJECT
public:
    explicit SiparisDipPaneli(QWidget *parent = nullptr);

    // The footer's labels and boxes. With saticiNotuyla a seller's note that is not blank is
    // appended to "Siparişi Alanın Notu:" under a line of hyphens.
    void DipBilgisiYaz(const TSiparisDipAyrinti &dip, bool saticiNotuyla);
    // Every footer label and box empty (an unknown order, no focused line).
    void DipTemizle();
    // The "Tutar" group; "Genel Toplam:" shows at least two digits before the decimals.
    void ToplamYaz(const SiparisToplami &toplam);
    void setVergiGorunur(bool gorunur);

    QLabel *durumu, *teslimCinsi, *kargoCinsi, *kargo, *veren;
    QPlainTextEdit *sizinMesaj, *bizimMesaj;
    QLabel *toplaml, *indiriml, *aratoplaml, *vergil, *geneltoplaml;
    KapatExcel *tuslar;
    QPushButton *kapat, *excelKaydet;

private:
    QLabel *m_vergiBaslik;
};
