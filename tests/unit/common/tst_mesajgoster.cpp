// The message box as the user sees it: title per kind, Turkish captions, the focused
// button, the result codes, the font, and the hand-over from a worker.

#include "mesajgoster.h"
#include "scriptedplatform.h"

#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QtTest>

class MesajGosterTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a message kind with the title the box must carry; the kind goes in as an int
    // so it fits a QTest column and is handed straight to MesajGoster.
    void titles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::newRow("warning") << int(mtWarning) << QStringLiteral("Uyarı");
        QTest::newRow("error") << int(mtError) << QStringLiteral("Hata");
        QTest::newRow("information") << int(mtInformation) << QStringLiteral("Bilgi");
        QTest::newRow("question") << int(mtConfirmation) << QStringLiteral("Soru");
    }
    void titles()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        ScriptedPlatform platform;
        // No answer is scripted here, so the result comes from the default button; with OK both
        // offered and default, the call must return mrOk.
        QCOMPARE(MesajGoster(QStringLiteral("Sepet Silindi !"), kind, {mbOK}, 0, mbOK), int(mrOk));
        // The ScriptedPlatform made above collects each box shown while it lives, so exactly one
        // entry proves a single call shows a single box.
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages[0].title, title);
        QCOMPARE(platform.messages[0].text, QStringLiteral("Sepet Silindi !"));
        QCOMPARE(platform.messages[0].focused, QStringLiteral("Tamam"));
        // The point size is checked for every kind, so a kind-specific font would fail one of the
        // four rows.
        QCOMPARE(platform.messages[0].fontPointSize, 15);
    }

    // Rows give the button made default, the caption of a scripted press (empty means none, so the
    // default one is taken, as with Enter), and the result code expected back.
    void questionAnswers_data()
    {
        QTest::addColumn<int>("focused");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("result");
        QTest::newRow("Hayır focused, Enter") << int(mbNo) << QString() << int(mrNo);
        QTest::newRow("Evet focused, Enter") << int(mbYes) << QString() << int(mrYes);
        QTest::newRow("Hayır focused, Evet pressed") << int(mbNo) << QStringLiteral("Evet") << int(mrYes);
    }
    void questionAnswers()
    {
        QFETCH(int, focused);
        QFETCH(QString, press);
        QFETCH(int, result);
        ScriptedPlatform platform;
        // Only a non-empty caption is queued; an empty list of answers is what makes the box fall
        // back to its default button.
        if (!press.isEmpty())
            platform.messageAnswers << press;
        bool focusOk = false;
        // The hook gets the QMessageBox itself, so real keyboard focus can be checked besides the
        // caption the platform records.
        platform.onMessage = [&](QMessageBox &box) {
            box.show(); // focus is only real on a shown box
            QWidget *button = box.defaultButton();
            // Focus has to sit on the default button itself, or Enter would press whatever widget
            // holds focus instead.
            focusOk = box.focusWidget() == button;
        };
        QCOMPARE(MesajGoster(QStringLiteral("Satırı silmek istiyor musunuz "), mtConfirmation, {mbYes, mbNo}, 0,
                             TMsgDlgBtn(focused)),
                 result);
        QCOMPARE(platform.messages[0].buttons, (QStringList{QStringLiteral("Evet"), QStringLiteral("Hayır")}));
        // The recorded focused caption must follow the default argument: mbNo gives Hayır, mbYes
        // gives Evet.
        QCOMPARE(platform.messages[0].focused, focused == mbNo ? QStringLiteral("Hayır") : QStringLiteral("Evet"));
        QVERIFY(focusOk);
    }

    // All ten button flags are offered at once, so each must get its own Turkish caption; the
    // check uses contains, so it does not fix the order of the buttons.
    void captionsOfEveryButton()
    {
        ScriptedPlatform platform;
        MesajGoster(QStringLiteral("x"), mtWarning,
                    {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbNoToAll, mbYesToAll, mbHelp}, 0,
                    mbCancel);
        const QStringList captions = platform.messages[0].buttons;
        for (const char *caption : {"Evet", "Hayır", "Tamam", "Vazgeç", "İptal", "Tekrar", "Atla", "Tümüne Hayır",
                                    "Tümüne Evet", "Yardım"})
            QVERIFY2(captions.contains(QString::fromUtf8(caption)), caption);
        // Focus follows the default argument even among ten buttons: mbCancel is shown as Vazgeç.
        QCOMPARE(platform.messages[0].focused, QStringLiteral("Vazgeç"));
    }

    // MesajGoster called from a worker thread has to show the box on the application's main thread
    // and still hand the result back to the worker.
    void fromAWorkerTheWindowThreadShowsIt()
    {
        ScriptedPlatform platform;
        QThread *shownOn = nullptr;
        // Records which thread the box was actually shown on.
        platform.onMessage = [&](QMessageBox &) { shownOn = QThread::currentThread(); };
        int result = -1;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            result = MesajGoster(QStringLiteral("Hata"), mtError, {mbOK}, 0, mbOK);
        }));
        worker->start();
        // The QTRY macro keeps the main event loop running while it waits, which the hand-over
        // needs; blocking in wait() here would leave the box never shown.
        QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
        QCOMPARE(result, int(mrOk));
        QCOMPARE(shownOn, QCoreApplication::instance()->thread());
    }
};

QTEST_MAIN(MesajGosterTest)
#include "tst_mesajgoster.moc"
