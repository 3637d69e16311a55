// Work on a pool worker with its continuation back on the window thread, and the other
// hand-off forms.

#include "async.h"
#include "errors.h"
#include "scriptedplatform.h"

#include <QThread>
#include <QtTest>

#include <atomic>

class AsyncTest : public QObject
{
    Q_OBJECT

private slots:
    // Async work runs off the calling thread, and the continuation given to Await runs later on
    // the calling thread, after the work has finished.
    void continuationRunsOnTheCallingThreadAfterTheWork()
    {
        QThread *workOn = nullptr, *continueOn = nullptr;
        // Atomic because the worker writes it and the window thread reads it.
        std::atomic<bool> workDone{false};
        bool doneBeforeContinuation = false, finished = false;
        Async([&] {
            workOn = QThread::currentThread();
            workDone = true;
        })->Await([&] {
            continueOn = QThread::currentThread();
            doneBeforeContinuation = workDone;
            finished = true;
        });
        QVERIFY(!finished); // Await returns at once
        // QTRY spins the event loop, which is what lets the queued continuation run.
        QTRY_VERIFY_WITH_TIMEOUT(finished, 10000);
        QVERIFY(workOn != QThread::currentThread());
        QCOMPARE(continueOn, QThread::currentThread());
        QVERIFY(doneBeforeContinuation);
    }

    // An exception thrown by the work still lets the continuation run, and the error appears in a
    // message box only after it, with the exception's text.
    void escapedErrorIsReportedAfterTheContinuation()
    {
        ScriptedPlatform platform;
        bool continued = false;
        int messagesWhenContinued = -1;
        Async([] { throw RemoteError(QStringLiteral("Sunucu hatası")); })->Await([&] {
            continued = true;
            messagesWhenContinued = int(platform.messages.size());
        });
        QTRY_COMPARE_WITH_TIMEOUT(platform.messages.size(), 1, 10000);
        QVERIFY(continued); // the view's finishing step ran, so it is usable again
        // Zero messages at continuation time shows that the report comes after the continuation.
        QCOMPARE(messagesWhenContinued, 0);
        QCOMPARE(platform.messages[0].text, QStringLiteral("Sunucu hatası"));
        QCOMPARE(platform.messages[0].title, QStringLiteral("Hata"));
    }

    // SenkronGuncelle blocks the worker until its function has run on the window thread;
    // KuyrukGuncelle only queues the function. TekSeferlikThread runs its function on a thread
    // other than the window thread.
    void handOffForms()
    {
        QThread *syncOn = nullptr, *queuedOn = nullptr, *oneOffOn = nullptr;
        std::atomic<bool> workerSawSync{false};
        std::atomic<bool> oneOffDone{false};
        TekSeferlikThread([&] {
            oneOffOn = QThread::currentThread();
            SenkronGuncelle([&] { syncOn = QThread::currentThread(); });
            workerSawSync = syncOn != nullptr; // the worker waited for it
            KuyrukGuncelle([&] { queuedOn = QThread::currentThread(); });
            oneOffDone = true;
        });
        // queuedOn can be set after oneOffDone, so the test waits for both.
        QTRY_VERIFY_WITH_TIMEOUT(oneOffDone && queuedOn, 10000);
        QVERIFY(workerSawSync);
        QCOMPARE(syncOn, QThread::currentThread());
        QCOMPARE(queuedOn, QThread::currentThread());
        QVERIFY(oneOffOn != QThread::currentThread());
    }

    // Komut reports an escaping error before it returns, so the count is checked without spinning
    // the event loop. A function that throws nothing adds no message.
    void commandsReportWhatEscapes()
    {
        ScriptedPlatform platform;
        Komut([] { throw ConnectionError(QStringLiteral("Bağlantı yok")); });
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages[0].text, QStringLiteral("Bağlantı yok"));
        Komut([] {});
        QCOMPARE(platform.messages.size(), 1);
    }
};

QTEST_MAIN(AsyncTest)
#include "tst_async.moc"
