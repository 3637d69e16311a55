#pragma once

// The platform seam for tests: message boxes, dialogs, shell and process calls are
// recorded and answered from a script instead of reaching the user or the system.

#include "platform.h"

#include <QList>
#include <QQueue>
#include <QUrl>

#include <functional>

struct RecordedMessage
{
    QString title, text;
    QStringList buttons; // captions in the box's order
    QString focused;     // caption of the default button
    int fontPointSize = 0;
};

class ScriptedPlatform : public Platform
{
public:
    ScriptedPlatform() { Platform::install(this); }
    ~ScriptedPlatform() override { Platform::install(nullptr); }

    // Message boxes: each answer is the caption of the button to press; with none
    // queued the default (focused) button is pressed.
    QQueue<QString> messageAnswers;
    QList<RecordedMessage> messages;
    std::function<void(QMessageBox &)> onMessage; // runs before the answer, e.g. to inspect

    QQueue<QString> saveFileAnswers; // empty text: cancelled
    QStringList saveFileFilters;
    QQueue<QString> openFileAnswers; // empty text: cancelled
    // Date dialogs: each answer in turn, else the dates offered; what each asked for.
    QQueue<std::optional<Dates>> dateAnswers;
    QList<bool> dateRequests; // whether two dates were asked
    QList<QUrl> openedUrls;
    bool openUrlResult = true; // false: as if no program opens the file
    QList<QStringList> startedPrograms; // program first, then its arguments
    bool startProgramResult = true;     // false: as if the program could not be started
    QList<int> exitCodes;

    int execMessageBox(QMessageBox &box) override;
    QString saveFileName(QWidget *, const QString &, const QString &,
                         const QString &filter) override;
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override;
    std::optional<Dates> pickDates(QWidget *, bool twoDates, QDate first, QDate second) override;
    bool openUrl(const QUrl &url) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;
    void exitProcess(int code) override;
};
