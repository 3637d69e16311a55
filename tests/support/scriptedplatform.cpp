/*
 * Records each platform call in the public lists and answers it from the queues declared in the
 * header, using a fixed default when a queue is empty. A message box is answered by clicking the
 * button whose caption matches, so the box's own result reflects that choice.
 */
#include "scriptedplatform.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

int ScriptedPlatform::execMessageBox(QMessageBox &box)
{
    RecordedMessage m;
    m.title = box.windowTitle();
    m.text = box.text();
    for (QAbstractButton *b : box.buttons())
        m.buttons << b->text();
    if (box.defaultButton())
        m.focused = box.defaultButton()->text();
    m.fontPointSize = box.font().pointSize();
    messages << m;
    if (onMessage)
        onMessage(box);

    // With no queued answer the default button's caption is used. If the box has no default
    // button, or no caption matches, nothing is clicked and the box's untouched result is
    // returned.
    const QString answer = messageAnswers.isEmpty() ? m.focused : messageAnswers.dequeue();
    for (QAbstractButton *b : box.buttons())
        if (b->text() == answer) {
            b->click();
            break;
        }
    return box.result();
}

QString ScriptedPlatform::saveFileName(QWidget *, const QString &, const QString &,
                                       const QString &filter)
{
    saveFileFilters << filter;
    // An empty queue gives an empty string, which callers read as cancelled.
    return saveFileAnswers.isEmpty() ? QString() : saveFileAnswers.dequeue();
}

QString ScriptedPlatform::openFileName(QWidget *, const QString &, const QString &,
                                       const QString &)
{
    return openFileAnswers.isEmpty() ? QString() : openFileAnswers.dequeue();
}

std::optional<Platform::Dates> ScriptedPlatform::pickDates(QWidget *, bool twoDates, QDate first,
                                                           QDate second)
{
    dateRequests << twoDates;
    if (!dateAnswers.isEmpty())
        return dateAnswers.dequeue();
    // With nothing queued, the offered dates come back, and the first date is used twice when only
    // one was asked for. A queued nullopt is returned as it is.
    return Dates{first, twoDates ? second : first};
}

bool ScriptedPlatform::openUrl(const QUrl &url)
{
    openedUrls << url;
    return openUrlResult;
}

bool ScriptedPlatform::startProgram(const QString &program, const QStringList &arguments)
{
    startedPrograms << (QStringList{program} + arguments);
    return startProgramResult;
}

// Only records the code; the test process keeps running.
void ScriptedPlatform::exitProcess(int code)
{
    exitCodes << code;
}
