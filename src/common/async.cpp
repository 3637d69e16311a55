/*
 * Runs work on the global thread pool and queues the continuation back to the thread that called
 * Await, through a context object created there. Other helpers run or queue code on the
 * application's thread, start one-off threads and turn escaping exceptions into error boxes. An
 * exception from the background part is kept as text and reported only after the continuation has
 * run through Komut.
 */
#include "async.h"

#include "errors.h"
#include "mesajgoster.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

TAwait::TAwait(std::function<void()> async) : FAsync(std::move(async)) {}

void TAwait::Await(std::function<void()> proc)
{
    // A context object on the calling thread: the continuation is queued to it.
    auto *context = new QObject;
    QThread *caller = QThread::currentThread();
    context->moveToThread(caller);
    QPointer<QObject> guard(context);
    // FAsync is copied into the task, so the TAwait returned by Async may be released as soon as
    // Await returns.
    QThreadPool::globalInstance()->start([async = FAsync, proc = std::move(proc), guard] {
        QString escaped;
        try {
            async();
        } catch (const std::exception &e) {
            escaped = QString::fromUtf8(e.what());
        } catch (...) {
            escaped = QStringLiteral("Bilinmeyen hata");
        }
        // If the context was deleted before the work ends, the continuation is dropped, along with
        // the error it would have reported.
        if (!guard)
            return;
        QMetaObject::invokeMethod(guard.data(), [proc, escaped, guard] {
            guard->deleteLater();
            Komut(proc);
            if (!escaped.isEmpty())
                GenelHataRaporu(escaped);
        });
    });
}

std::shared_ptr<IAwait> Async(std::function<void()> async)
{
    return std::make_shared<TAwait>(std::move(async));
}

void SenkronGuncelle(const std::function<void()> &proc)
{
    QCoreApplication *app = QCoreApplication::instance();
    // On the application's own thread, a blocking queued call would wait on itself, so proc runs
    // directly; with no application it also runs at once.
    if (!app || QThread::currentThread() == app->thread()) {
        proc();
        return;
    }
    QMetaObject::invokeMethod(app, proc, Qt::BlockingQueuedConnection);
}

void KuyrukGuncelle(std::function<void()> proc)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(proc), Qt::QueuedConnection);
}

void TekSeferlikThread(std::function<void()> proc)
{
    QThread *thread = QThread::create(std::move(proc));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void GenelHataRaporu(const QString &text)
{
    MesajGoster(text, mtError, {mbOK}, 0, mbOK);
}

void Komut(const std::function<void()> &command)
{
    try {
        command();
    } catch (const TrelvanError &e) {
        GenelHataRaporu(e.message());
    } catch (const std::exception &e) {
        GenelHataRaporu(QString::fromUtf8(e.what()));
    } catch (...) {
        // Nothing may cross the event loop, whatever was thrown.
        GenelHataRaporu(QStringLiteral("Beklenmeyen bir hata oluştu."));
    }
}
