#pragma once

// The tab "Cari Ekstre": every movement of the session's account in the server's order with
// the running balance the client computes, loaded on every showing through the tab load
// pattern. A movement opens the invoice or collection behind it.

#include "datatable.h"

#include <QWidget>

#include <atomic>
#include <memory>

class BusyIndicator;
class ListGrid;
class QMenu;
class TabLoader;
class TSonucBilgisi;
class TSQLConnection;

class CariEkstre : public QWidget
{
    Q_OBJECT
public:
    // bagc and sbilgi: the main window's; busy: the tab's indicator.
    CariEkstre(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi, BusyIndicator *busy,
               QWidget *parent = nullptr);
    ~CariEkstre() override;

    void sccariekstreShow(); // run each time the tab becomes the active page
    bool Yukleniyor() const;
    void H1Click(); // "Hareket İncele" and the double click

    // For tests: the pause between connection attempts, and the screen width of the rule.
    void setRetryPause(int ms);
    void setEkranGenisligi(int px) { m_ekranGenisligi = px; }

    ListGrid *grid() const { return m_grid; }
    QMenu *menu() const { return m_menu; }
    const DataTable &ekstre() const { return m_ekstre; }

signals:
    void yuklendi(bool failed);

private:
    void KolonDuzenle();

    const TSQLConnection &m_bagc;
    const TSonucBilgisi &m_sbilgi;
    DataTable m_ekstre;
    ListGrid *m_grid;
    QMenu *m_menu;
    TabLoader *m_yukleyici;
    std::shared_ptr<std::atomic<int>> m_carino; // the account of the next load
    int m_retryPauseMs = -1;
    int m_ekranGenisligi = 0;
};
