#pragma once

// The invoice detail "Evrak Ayrıntısı": an invoice's lines, its header read from the lines
// and the totals the server computed. Modal, made for one opening.

#include "datatable.h"

#include <QDialog>

class KapatExcel;
class ListGrid;
class QLabel;
class TSQLConnection;

class Tayrinti_fatura : public QDialog
{
    Q_OBJECT
public:
    explicit Tayrinti_fatura(QWidget *parent = nullptr);
    ~Tayrinti_fatura() override;

    // Each load opens a copy of bagc with BaglantiAc and its message and is skipped when it
    // cannot. A document the server does not know leaves the window empty with the server's
    // words under the figures; a connection that fails during a call throws.
    void SatirlariYukle(const TSQLConnection &bagc, int carino, int idno, int retryPauseMs);
    void ToplamlariYukle(const TSQLConnection &bagc, int idno, int retryPauseMs);
    // Columns fitted, header and totals written, the amount format, the placement.
    void EnIyile();

    ListGrid *grid() const { return m_grid; }
    const DataTable &satirlar() const { return m_satirlar; }
    QLabel *tarih, *evrakCinsi, *temsilci, *evrakNo, *vade;
    QLabel *toplaml, *indiriml, *aratoplaml, *vergil, *geneltoplaml;
    QLabel *not_; // the server's words when it does not know the document
    KapatExcel *tuslar;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void sunucuNotu(const QString &metin);

    DataTable m_satirlar;
    DataTable m_toplamlar;
    ListGrid *m_grid;
};

// Opens invoice idno of account carino over a copy of bagc, modally.
void FaturaAyrintisiniGoster(QWidget *parent, const TSQLConnection &bagc, int carino, int idno,
                             int retryPauseMs);
