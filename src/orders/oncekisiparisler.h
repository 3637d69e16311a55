#pragma once

// The tab "Önceki Siparişler": one row per order sent for the session's account, loaded on
// every showing through the tab load pattern. Its menu opens an order's detail, the
// outstanding balances and every order line of the account.

#include "datatable.h"

#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class BusyIndicator;
class ListGrid;
class QAction;
class QMenu;
class TabLoader;
class TSonucBilgisi;
class TSQLConnection;

class OncekiSiparisler : public QWidget
{
    Q_OBJECT
public:
    // bagc and sbilgi: the main window's; busy: the tab's indicator.
    OncekiSiparisler(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi, BusyIndicator *busy,
                     QWidget *parent = nullptr);
    ~OncekiSiparisler() override;

    void soncekiShow(); // run each time the tab becomes the active page
    bool Yukleniyor() const;

    void S1Click(); // "Siparişi İncele" and the double click
    void SiparisBakiyeleri();
    void T1Click(); // "Tüm Siparişler"

    // The order movements window (owned by the main window's composition).
    std::function<void(int stokno)> siparisHareketleri;

    // For tests: the pause between connection attempts.
    void setRetryPause(int ms);

    ListGrid *grid() const { return m_grid; }
    QMenu *menu() const { return m_menu; }
    const DataTable &oncekiler() const { return m_oncekiler; }

signals:
    void yuklendi(bool failed);

private:
    const TSQLConnection &m_bagc;
    const TSonucBilgisi &m_sbilgi;
    DataTable m_oncekiler;
    ListGrid *m_grid;
    QMenu *m_menu;
    TabLoader *m_yukleyici;
    std::shared_ptr<std::atomic<int>> m_carino; // the account of the next load
    int m_retryPauseMs = -1;
};
