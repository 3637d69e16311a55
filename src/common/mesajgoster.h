#pragma once

// The program's one message box: Turkish title, sound, Turkish button captions, the
// focused button, centred on the main window (on the screen before it is shown), shown
// through Platform so tests can answer it.

#include <QList>
#include <QString>

class QWidget;

enum TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

enum TMsgDlgBtn {
    mbYes = 0,
    mbNo = 1,
    mbOK = 2,
    mbCancel = 3,
    mbAbort = 4,
    mbRetry = 5,
    mbIgnore = 6,
    mbAll = 7,
    mbNoToAll = 8,
    mbYesToAll = 9,
    mbHelp = 10,
};
using TMsgDlgButtons = QList<TMsgDlgBtn>;

// Results of the pressed button.
enum TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
    mrHelp = 11,
};

// Shows the box and returns the pressed button's result. On a worker the box is handed
// to the window thread and the worker waits until it is closed.
int MesajGoster(const QString &text, int kind, const TMsgDlgButtons &buttons, int helpContext,
                TMsgDlgBtn focused);

// The window message boxes are centred on, once it is shown (not owned).
void SetMesajAnaPencere(QWidget *mainWindow);
// The message-box font size in points, set at start-up.
void SetMesajFontBoyutu(int points);
