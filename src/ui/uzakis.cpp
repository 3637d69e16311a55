/*
 * Runs one remote job on a pool worker. The worker opens a clone of the connection, gives work a
 * TServerMethods1Client over it, and writes any exception's text into a string it shares with the
 * completion step. Await then hands that string to done while context still exists.
 */
#include "uzakis.h"

#include "async.h"
#include "errors.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QPointer>

#include <memory>

void UzakIsCalistir(const TSQLConnection &bagc, QObject *context,
                    std::function<void(TServerMethods1Client &)> work,
                    std::function<void(const QString &hata)> done)
{
    // The copy is made here, on the window thread; the worker owns it from then on.
    std::shared_ptr<TSQLConnection> baglanti = bagc.Clone();
    // Written only by the worker and read by the completion lambda after it, so the shared pointer
    // keeps it alive for both; it stays empty when nothing threw.
    auto hata = std::make_shared<QString>();
    QPointer<QObject> guard(context);
    Async([baglanti, hata, work = std::move(work)] {
        try {
            baglanti->Open();
            TServerMethods1Client client(baglanti.get(), false);
            work(client);
            baglanti->Close();
        } catch (const TrelvanError &e) {
            *hata = e.message();
        } catch (const std::exception &e) {
            *hata = QString::fromUtf8(e.what());
        } catch (...) {
            *hata = QStringLiteral("Beklenmeyen bir hata oluştu.");
        }
        baglanti->Close(); // the socket belongs to this thread
    })->Await([guard, hata, done = std::move(done)] {
        if (guard && done)
            done(*hata);
    });
}
