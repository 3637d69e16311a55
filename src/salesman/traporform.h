#pragma once

// "Raporlar": a representative's two reports over a date range, the orders received
// (grouped by salesman) and the stocks sold. Each "Göster" loads the report of the tab in
// front on a worker, over a connection of the window's own; the other keeps what it showed.

#include "datatable.h"
#include "records.h"

#include <QDialog>

#include <array>
#include <atomic>
#include <memory>

class BusyIndicator;
class ListGrid;
class QDateEdit;
class QPushButton;
class QTabWidget;
class TabLoader;
class TSQLConnection;

class Traporform : public QDialog
{
    Q_OBJECT
public:
    // bagc and sbilgi are the main window's; the window clones the one and copies the other
    // for each call.
    Traporform(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi, QWidget *parent = nullptr);
    ~Traporform() override;

    QDateEdit *tarih1() const { return m_tarih1; }
    QDateEdit *tarih2() const { return m_tarih2; }
    QPushButton *Goster() const { return m_goster; }
    QTabWidget *sekmeler() const { return m_sekmeler; }
    ListGrid *siparisler() const { return m_siparisGrid; }
    ListGrid *stoklar() const { return m_stokGrid; }
    BusyIndicator *mesgul() const { return m_busy; }

    void GosterClick();

signals:
    // A load of the tab in front has ended (failed: the rows shown stay).
    void yuklendi(bool failed);

private:
    using Tarihler = std::array<std::atomic<double>, 2>; // read by the worker
    TabLoader *yukleyici(ListGrid *grid, DataTable *tablo, std::shared_ptr<Tarihler> tarihler,
                         bool siparisler);

    std::unique_ptr<TSQLConnection> m_con;
    TSonucBilgisi m_bilgi;
    DataTable m_siparisTablo, m_stokTablo;
    std::shared_ptr<Tarihler> m_siparisTarihleri, m_stokTarihleri;
    QDateEdit *m_tarih1, *m_tarih2;
    QPushButton *m_goster;
    BusyIndicator *m_busy;
    QTabWidget *m_sekmeler;
    ListGrid *m_siparisGrid, *m_stokGrid;
    TabLoader *m_siparisYukleyici, *m_stokYukleyici;
};

// The menu entry "Raporlar": the window, modal over parent, maximised, gone when closed.
void RaporlariAc(QWidget *parent, const TSQLConnection &bagc, const TSonucBilgisi &sbilgi);
