#include "tabload.h"

#include "async.h"
#include "baglantiac.h"
#include "datasethelpers.h"
#include "datatable.h"
#include "errors.h"
#include "listgrid.h"
#include "mesajgoster.h"
#include "tgifresim.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QMap>
#include <QScopeGuard>

TabLoader::TabLoader(const TSQLConnection &connection, Spec spec, QObject *parent)
    : QObject(parent), m_connection(connection), m_spec(std::move(spec))
{
}

TabLoader::~TabLoader()
{
    *m_alive = false;
}

void TabLoader::load()
{
    if (m_running) {
        m_again = true;
        return;
    }
    start();
}

void TabLoader::start()
{
    m_running = true;
    m_again = false;
    if (m_spec.busy)
        m_spec.busy->GosterAnim();
    if (m_spec.grid) {
        m_spec.grid->setEnabled(false);
        m_spec.grid->beginUpdate();
        m_spec.grid->detach();
    }

    // Everything the worker needs is copied here, on the window thread.
    struct State
    {
        bool hata = false;     // a caught failure: the connection message follows
        bool basarili = false; // gelen holds the new answer
        // The worker's own table: the view's dataset is touched only on the window thread,
        // so a view destroyed during a load leaves the worker nothing to write into.
        DataTable gelen;
    };
    auto state = std::make_shared<State>();
    // The worker's own connection, with the parameters, time limits and token of the view's.
    const std::shared_ptr<TSQLConnection> kopya(m_connection.Clone().release());
    const int pauseMs = m_retryPauseMs;
    const Spec spec = m_spec;
    const std::shared_ptr<bool> alive = m_alive;

    Async([state, kopya, pauseMs, spec] {
        TSQLConnection &connection = *kopya;
        // Its socket belongs to this thread: closed here whatever way the load ends.
        const auto closeHere = qScopeGuard([&connection] { connection.Close(); });
        if (spec.retry) {
            const bool open =
                pauseMs < 0 ? BaglantiAc(connection, 0) : BaglantiAc(connection, 0, pauseMs);
            if (!open) {
                state->hata = true;
                return;
            }
        }
        try {
            connection.Open(); // no-op after BaglantiAc
            TServerMethods1Client client(&connection, false);
            spec.fetch(client, state->gelen);
            if (spec.formatAmounts)
                OndalikBicimle(state->gelen);
            connection.Close();
            state->hata = false;
            state->basarili = true;
        } catch (const std::exception &) {
            if (!spec.catchErrors)
                throw;
            state->hata = true;
        }
    })->Await([this, state, spec, alive] {
        if (!*alive)
            return; // the tab went away with its window
        if (state->basarili)
            *spec.dataset = std::move(state->gelen); // a failed load keeps the rows
        if (spec.grid) {
            spec.grid->attach();
            spec.grid->endUpdate();
            spec.grid->setEnabled(true);
        }
        if (spec.finish)
            spec.finish(!state->basarili);
        if (spec.busy)
            spec.busy->GizleDurdur();
        if (spec.caption)
            spec.caption(spec.dataset->rowCount());
        m_running = false;
        if (state->hata)
            MesajGoster(QString::fromUtf16(baglantiKurulamiyor), mtError, {mbOK}, 0, mbOK);
        emit loaded(!state->basarili);
        if (*alive && m_again)
            start();
    });
}
