/*
 * Shows message boxes with Turkish captions through QMessageBox, on the application's thread when
 * an application exists; a worker blocks until the user answers. The window set by
 * SetMesajAnaPencere is the parent while it is visible, and SetMesajFontBoyutu sets the point size
 * of every later box. The pressed button is mapped back to its TModalResult through the button
 * table.
 */
#include "mesajgoster.h"

#include "platform.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QThread>

namespace {

// QPointer clears itself when the window is destroyed, so a destroyed main window is never used as
// parent.
QPointer<QWidget> mainWindow;
int fontPoints = 15;

struct ButtonInfo
{
    TMsgDlgBtn button;
    QMessageBox::StandardButton standard;
    const char16_t *caption; // null: the toolkit's own
    TModalResult result;
};

// Maps each button flag to a standard button, a Turkish caption and the result to answer.
// mbYesToAll uses the SaveAll standard button, and the answer comes from this table, not from the
// standard button.
constexpr ButtonInfo buttonTable[] = {
    {mbYes, QMessageBox::Yes, u"Evet", mrYes},
    {mbNo, QMessageBox::No, u"Hayır", mrNo},
    {mbOK, QMessageBox::Ok, u"Tamam", mrOk},
    {mbCancel, QMessageBox::Cancel, u"Vazgeç", mrCancel},
    {mbAbort, QMessageBox::Abort, u"İptal", mrAbort},
    {mbRetry, QMessageBox::Retry, u"Tekrar", mrRetry},
    {mbIgnore, QMessageBox::Ignore, u"Atla", mrIgnore},
    {mbAll, QMessageBox::YesToAll, nullptr, mrAll},
    {mbNoToAll, QMessageBox::NoToAll, u"Tümüne Hayır", mrNoToAll},
    {mbYesToAll, QMessageBox::SaveAll, u"Tümüne Evet", mrYesToAll},
    {mbHelp, QMessageBox::Help, u"Yardım", mrHelp},
};

int showOnWindowThread(const QString &text, int kind, const TMsgDlgButtons &buttons,
                       TMsgDlgBtn focused)
{
    // A hidden main window is not used as parent; the parentless box is then centred on the
    // primary screen further down.
    QWidget *parent = mainWindow && mainWindow->isVisible() ? mainWindow.data() : nullptr;
    QMessageBox box(parent);
    box.setText(text);
    QFont font = box.font();
    font.setPointSize(fontPoints);
    box.setFont(font);

    switch (kind) {
    case mtWarning:
        box.setWindowTitle(QStringLiteral("Uyarı"));
        box.setIcon(QMessageBox::Warning);
        break;
    case mtError:
        box.setWindowTitle(QStringLiteral("Hata"));
        box.setIcon(QMessageBox::Critical);
        break;
    case mtInformation:
        box.setWindowTitle(QStringLiteral("Bilgi"));
        box.setIcon(QMessageBox::Information);
        break;
    case mtConfirmation:
        box.setWindowTitle(QStringLiteral("Soru"));
        box.setIcon(QMessageBox::Question);
        break;
    default:
        // The program's title, which the main window carries.
        box.setWindowTitle(mainWindow ? mainWindow->windowTitle()
                                      : QApplication::applicationDisplayName());
        break;
    }
    // No named system sounds here: a beep stands for each of them.
    if (kind >= mtWarning && kind <= mtConfirmation)
        QApplication::beep();

    QList<std::pair<QAbstractButton *, TModalResult>> results;
    for (const ButtonInfo &info : buttonTable) {
        if (!buttons.contains(info.button))
            continue;
        QPushButton *b = box.addButton(info.standard);
        if (info.caption)
            b->setText(QString::fromUtf16(info.caption));
        // mbAll gets the caption All, whatever the toolkit's own text is.
        if (info.button == mbAll)
            b->setText(QStringLiteral("All"));
        results.append({b, info.result});
        // A focused flag that is not among buttons leaves no default button set here.
        if (info.button == focused) {
            box.setDefaultButton(b);
        }
    }
    if (QAbstractButton *def = box.defaultButton())
        def->setFocus();

    if (!parent) {
        box.adjustSize();
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            box.move(screen->availableGeometry().center() - box.rect().center());
    }

    Platform::instance().execMessageBox(box);
    const QAbstractButton *pressed = box.clickedButton();
    for (const auto &[button, result] : results)
        if (button == pressed)
            return result;
    // When no listed button was pressed, mrNone is answered.
    return mrNone;
}

} // namespace

// helpContext is accepted and ignored.
int MesajGoster(const QString &text, int kind, const TMsgDlgButtons &buttons, int /*helpContext*/,
                TMsgDlgBtn focused)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return showOnWindowThread(text, kind, buttons, focused);
    int result = mrNone;
    // result is captured by reference, which holds because the blocking queued call returns only
    // after the lambda has run.
    QMetaObject::invokeMethod(
        app, [&] { result = showOnWindowThread(text, kind, buttons, focused); },
        Qt::BlockingQueuedConnection);
    return result;
}

void SetMesajAnaPencere(QWidget *window)
{
    mainWindow = window;
}

void SetMesajFontBoyutu(int points)
{
    fontPoints = points;
}
