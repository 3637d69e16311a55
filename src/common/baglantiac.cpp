/*
 * Opens a database connection with a fixed number of retries and can report the final failure in
 * an error box.
 */
#include "baglantiac.h"

#include "errors.h"
#include "mesajgoster.h"
#include "tsqlconnection.h"

#include <QThread>

bool BaglantiAc(TSQLConnection &connection, int report)
{
    return BaglantiAc(connection, report, baglantiBeklemeMs);
}

bool BaglantiAc(TSQLConnection &connection, int report, int pauseMs)
{
    connection.Close();
    // The loop ends at the first successful Open, and only TrelvanError is retried. Each failure
    // pauses, the last one included, so eleven failures at 500 ms wait 5.5 s.
    for (int attempt = 0; attempt < baglantiDenemeSayisi && !connection.Connected(); ++attempt) {
        try {
            connection.Open();
        } catch (const TrelvanError &) {
            connection.Close();
            // The retry pause is the rule itself, not a wait for something to happen.
            QThread::msleep(ulong(pauseMs));
        }
    }
    if (!connection.Connected() && report == 1)
        MesajGoster(QString::fromUtf16(baglantiKurulamiyor), mtError, {mbOK}, 0, mbOK);
    return connection.Connected();
}
