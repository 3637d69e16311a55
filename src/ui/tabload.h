#pragma once

// How a tab of the main window loads its rows: busy indicator on, grid disabled, detached
// and frozen; the remote call on a pool worker over its own connection; back on the window
// thread the grid re-attached and the tab's finishing step run.
//
// A tab shown again while its load runs does not start a second fill of the same dataset:
// the loader notes it and loads once more when the running load has ended.

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class BusyIndicator;
class DataTable;
class ListGrid;
class TServerMethods1Client;
class TSQLConnection;

class TabLoader : public QObject
{
    Q_OBJECT
public:
    struct Spec
    {
        ListGrid *grid = nullptr;      // the tab's grid (detached during the load)
        BusyIndicator *busy = nullptr; // the tab's busy indicator
        DataTable *dataset = nullptr;  // the tab's dataset, replaced on the window thread
        // The remote call, on the worker: fills a table of the loader's, which replaces the
        // dataset when the load succeeded.
        std::function<void(TServerMethods1Client &, DataTable &)> fetch;
        // Open the connection with BaglantiAc's retries; false: one attempt, whose failure is
        // an error like a remote one (caught or not, as below).
        bool retry = true;
        // Apply the amount format to the new rows on the worker, after fetch.
        bool formatAmounts = true;
        // A remote error ends the load as a failure ("caught"); otherwise it escapes the
        // background part and the general error report shows it.
        bool catchErrors = true;
        // The tab's own finishing step, on the window thread, told whether the load failed
        // (caught or not).
        std::function<void(bool failed)> finish;
        // The caption written after the load, given the row count; empty: none.
        std::function<void(int rows)> caption;
    };

    // connection: the main window's; each load takes a copy of its parameters.
    TabLoader(const TSQLConnection &connection, Spec spec, QObject *parent = nullptr);
    ~TabLoader() override;

    void load();
    bool isRunning() const { return m_running; }
    // For tests: the pause between connection attempts (the real one is 500 ms).
    void setRetryPause(int ms) { m_retryPauseMs = ms; }

signals:
    void loaded(bool failed); // after the continuation, the message included; failed as in finish

private:
    void start();

    const TSQLConnection &m_connection;
    Spec m_spec;
    bool m_running = false;
    bool m_again = false;
    int m_retryPauseMs = -1;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
