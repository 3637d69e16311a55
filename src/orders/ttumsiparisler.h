#pragma once

// The order movements window "Sipariş Hareketleri": the order lines of the session's
// account, all of them or those of one stock. Modal, made for one opening.

#include "datatable.h"

#include <QDialog>

#include <memory>

class ListGrid;
class QPushButton;
class TSQLConnection;
struct TSonucBilgisi;

class Ttumsiparisler : public QDialog
{
    Q_OBJECT
public:
    // sbilgi is the main window's session record (not owned); con is the window's own
    // clone of the main connection.
    Ttumsiparisler(TSonucBilgisi &sbilgi, int stokno, std::unique_ptr<TSQLConnection> con,
                   QWidget *parent = nullptr);
    ~Ttumsiparisler() override;

    void KullaniciTipiUygula(int musteriTipi);
    // One attempt to open the connection, the call, the amount format. Throws on any
    // failure; the rows stay as they were then.
    void Getir();
    void Goster(); // placement on the screen

    ListGrid *grid() const { return m_grid; }
    const DataTable &hareketler() const { return m_hareketler; }
    QPushButton *excelKaydet() const { return m_excel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TSonucBilgisi &m_sbilgi;
    const int m_stokno;
    std::unique_ptr<TSQLConnection> m_con;
    DataTable m_hareketler;
    ListGrid *m_grid;
    QPushButton *m_excel;
};

// Opens the movements of stokno (0: every stock) for the session's account over a clone of
// bagc, modally. A connection that does not open or a failing call throws before the
// window is shown; the caller's command reports it.
void SiparisHareketleriniGoster(QWidget *parent, const TSQLConnection &bagc, TSonucBilgisi &sbilgi,
                                int stokno);
