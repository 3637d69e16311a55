#pragma once

// The order detail "Sipariş Ayrıntısı": the lines of one order, its totals and its footer.
// Modal, made for one opening.

#include "datatable.h"
#include "records.h"

#include <QDialog>

#include <functional>

class ListGrid;
class QPushButton;
class SiparisDipPaneli;
class TSQLConnection;

// "Tekrar Sipariş": the order's lines (a code the search finds each stock by, the quantity
// and the stock itself) handed to the quick order once the window has closed; set by the composition.
// Without it the button does not show.
struct TekrarSatiri
{
    QString kod;   // barcode, else OEM number, else finish code
    double miktar = 0;
    int stokno = 0; // the stock the line was for
};
using TekrarSiparis = std::function<void(const QList<TekrarSatiri> &satirlar)>;
void SetTekrarSiparis(TekrarSiparis tekrar);

class Tayrinti_siparis : public QDialog
{
    Q_OBJECT
public:
    explicit Tayrinti_siparis(QWidget *parent = nullptr);
    ~Tayrinti_siparis() override;

    // Each load opens a copy of bagc with BaglantiAc and its message; one that cannot be
    // opened is skipped (the window shows what it has). A failing call throws.
    void SatirlariYukle(const TSQLConnection &bagc, int carino, int idno, int retryPauseMs);
    void DipYukle(const TSQLConnection &bagc, int idno, int retryPauseMs);
    // Totals and footer from what was loaded.
    void SepetHesapla();
    void DipBilgisiYaz();
    void Goster(); // placement on the screen

    ListGrid *grid() const { return m_grid; }
    SiparisDipPaneli *dipPaneli() const { return m_panel; }
    const DataTable &satirlar() const { return m_satirlar; }
    const TSiparisDipAyrinti &dip() const { return m_dip; }
    // The lines as "Tekrar Sipariş" hands them on: the barcode (else the OEM number) and
    // the quantity of each.
    QList<TekrarSatiri> tekrarSatirlari() const;
    QPushButton *tekrarSiparis; // hidden without SetTekrarSiparis

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    DataTable m_satirlar;
    TSiparisDipAyrinti m_dip;
    ListGrid *m_grid;
    SiparisDipPaneli *m_panel;
};


// Opens the detail of order idno of account carino modally over parent. A call the server
// refuses throws before the window is shown; the caller's command reports it.
void SiparisAyrintisiniGoster(QWidget *parent, const TSQLConnection &bagc, int carino, int idno,
                              int retryPauseMs);
