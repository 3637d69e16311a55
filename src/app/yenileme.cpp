/*
 * Serialises refreshes: while one runs, iste only marks a request as pending, and the Await
 * callback starts that request once the run ends. baslat runs basinda, then the steps on an Async
 * worker with one clone of the main connection, then sonunda, bitti and any pending run. The
 * destructor clears m_alive, so a callback that arrives late does nothing.
 */
#include "yenileme.h"

#include "async.h"
#include "errors.h"
#include "tsqlconnection.h"

#include <QDebug>

Yenileme::Yenileme(const TSQLConnection &ana, const QList<Adim> &adimlar, QObject *parent)
    : QObject(parent), m_ana(ana), m_adimlar(adimlar)
{
}

Yenileme::~Yenileme()
{
    *m_alive = false;
}

void Yenileme::iste()
{
    if (m_calisiyor) {
        m_bekleyen = true;
        return;
    }
    baslat();
}

void Yenileme::baslat()
{
    m_calisiyor = true;
    m_bekleyen = false;
    if (basinda)
        Komut(basinda);
    // The list is copied so that changes to the referenced list during a run do not reach the
    // worker.
    const QList<Adim> adimlar = m_adimlar;
    const std::shared_ptr<TSQLConnection> kopya(m_ana.Clone().release());
    const std::shared_ptr<bool> alive = m_alive;
    auto durdu = std::make_shared<bool>(false); // the server was out of reach
    Async([adimlar, kopya, durdu] {
        for (int i = 0; i < adimlar.size(); ++i) {
            try {
                adimlar[i](*kopya);
            } catch (const ConnectionError &e) {
                // The steps after it need the server too: they wait for the next refresh.
                qWarning().noquote() << QStringLiteral("refresh stopped at step %1: %2").arg(i + 1).arg(e.message());
                *durdu = true;
                break;
            } catch (const TrelvanError &e) {
                qWarning().noquote() << QStringLiteral("refresh step %1 failed: %2").arg(i + 1).arg(e.message());
            } catch (const std::exception &e) {
                qWarning().noquote()
                    << QStringLiteral("refresh step %1 failed: %2").arg(i + 1).arg(QString::fromUtf8(e.what()));
            }
        }
    })->Await([this, alive, durdu] {
        if (!*alive)
            return;
        if (sonunda && !*durdu) // the closing step needs the server as well
            Komut(sonunda);
        m_calisiyor = false;
        emit bitti();
        // m_calisiyor is already false here, so baslat starts at once and clears the pending mark.
        if (m_bekleyen)
            baslat();
    });
}
