#pragma once

// The collection detail "Evrak Ayrıntı": the entries of a collection or payment and, for a
// card payment through the virtual POS, its receipt as a PDF ("PDF Al"). Modal, made for
// one opening.

#include "datatable.h"

#include <QDialog>

class KapatExcel;
class ListGrid;
class QLabel;
class QPushButton;
class TSQLConnection;

class Tayrinti_tahsilat : public QDialog
{
    Q_OBJECT
public:
    // bagc: the main window's connection (not owned), used for the receipt.
    explicit Tayrinti_tahsilat(const TSQLConnection &bagc, QWidget *parent = nullptr);
    ~Tayrinti_tahsilat() override;

    // The entries and the receipt number over a copy of the connection opened with
    // BaglantiAc and its message; skipped when it cannot be opened. A collection the server
    // does not know leaves the window empty with the server's words.
    void Yukle(int idno, int retryPauseMs);
    // "PDF Al": the receipt stored as "sanalposodeme<number>.pdf" and opened.
    void belgeyazClick();

    int sanalposSirano() const { return m_sanalposSirano; }
    ListGrid *grid() const { return m_grid; }
    const DataTable &satirlar() const { return m_satirlar; }
    QPushButton *belgeyaz;
    QLabel *not_;
    KapatExcel *tuslar;

private:
    const TSQLConnection &m_bagc;
    DataTable m_satirlar;
    int m_sanalposSirano = 0;
    ListGrid *m_grid;
};

// Opens collection idno modally over parent.
void TahsilatAyrintisiniGoster(QWidget *parent, const TSQLConnection &bagc, int idno,
                               int retryPauseMs);
