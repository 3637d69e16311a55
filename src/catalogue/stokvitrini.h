#pragma once

// A list of stocks the distributor points out (the new stocks, the campaign stocks): loaded
// whole on every showing of its tab through the tab load pattern, captioned with its row
// count, and a double click routes the stock to the basket line that holds it or to a new
// one.

#include "datatable.h"

#include <QWidget>

#include <functional>
#include <memory>

class BusyIndicator;
class ListGrid;
class TabLoader;
class TServerMethods1Client;
class TSQLConnection;
struct GridColumn;

class StokVitrini : public QWidget
{
    Q_OBJECT
public:
    struct Ayar
    {
        QList<GridColumn> kolonlar;
        // The remote call on the worker: answers the list.
        std::function<DataTable(TServerMethods1Client &)> getir;
        // Written after a load: the row count, then this ("=Yeni Stoklar").
        QString baslikEki;
    };
    // connection: the main window's; busy: the tab's indicator in the search bar.
    StokVitrini(const TSQLConnection &bagc, BusyIndicator *busy, Ayar ayar,
                QWidget *parent = nullptr);
    ~StokVitrini() override;

    // Run each time the tab becomes the active page.
    void Yukle();
    bool Yukleniyor() const;

    // Double click on a row. Does nothing without a focused row, and nothing but the
    // basket's first load until the add and change dialogs are given.
    void CiftTiklama();
    void KolonDuzenle();

    // What a double click needs of the basket and the stock dialog.
    std::function<DataTable &()> yukluSepet;       // the basket, loaded if it never was
    std::function<void(int sirano)> satirDegistir; // change the basket line
    std::function<void(int stokno)> ekle;          // add the stock as a new line

    // Where the caption goes.
    std::function<void(const QString &)> baslikYazici;

    DataTable &tablo() { return m_tablo; }
    ListGrid *grid() const { return m_grid; }
    TabLoader *yukleyici() const { return m_yukleyici; }
    // For tests: the screen width of the column rule (0: the real screen's).
    void setEkranGenisligi(int px) { m_ekranGenisligi = px; }

signals:
    // After each load and its message, failed or not.
    void yuklendi(bool basarisiz);

private:
    ListGrid *m_grid;
    DataTable m_tablo;
    TabLoader *m_yukleyici;
    QString m_baslikEki;
    int m_ekranGenisligi = 0;
};
