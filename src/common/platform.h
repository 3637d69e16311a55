#pragma once

// Everything that leaves the program's own hands goes through here: modal message boxes,
// file and date dialogs, the shell's "open", starting a program and ending the process.
// The real implementation talks to the system; tests install a scripted one.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QMessageBox;
class QWidget;

class Platform
{
public:
    virtual ~Platform();

    // Shows a prepared message box modally; returns the pressed button's result code.
    virtual int execMessageBox(QMessageBox &box) = 0;
    // Save-file dialog; empty when cancelled.
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &folder,
                                 const QString &filter) = 0;
    // Open-file dialog; empty when cancelled.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                                 const QString &filter) = 0;
    // The date dialog "Tarih Seç": one date, or two when twoDates; nothing when cancelled.
    struct Dates
    {
        QDate first, second; // second is first when only one was asked
    };
    virtual std::optional<Dates> pickDates(QWidget *parent, bool twoDates, QDate first,
                                           QDate second) = 0;
    // The shell's "open" of a file or web address.
    virtual bool openUrl(const QUrl &url) = 0;
    virtual bool startProgram(const QString &program, const QStringList &arguments) = 0;
    // Ends the process at once. The real one does not return; a scripted one records
    // the code and returns, and callers return right after it.
    virtual void exitProcess(int code) = 0;

    static Platform &instance();
    // Installs platform (not owned) in place of the system's; null restores the system's.
    static void install(Platform *platform);
};
