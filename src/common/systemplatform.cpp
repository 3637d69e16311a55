/*
 * Supplies the real Platform, used unless a test installs another. Message boxes run their own
 * modal loop, file dialogs are Qt's and the date dialog is Ttarihsec. Opening files and starting
 * programs goes through the Windows shell on Windows and through Qt elsewhere. One static
 * SystemPlatform lives here, and the pointer current chooses which object instance() returns;
 * install only swaps that pointer. exitProcess flushes the C streams and then ends the process
 * without running destructors or exit handlers.
 */
#include "platform.h"

#include "ttarihsec.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_WIN
#include "commandline.h"
#include "winsys.h"
#endif

namespace {

class SystemPlatform final : public Platform
{
public:
    int execMessageBox(QMessageBox &box) override { return box.exec(); }

    QString saveFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter) override
    {
        // DontConfirmOverwrite: the dialog asks nothing when an existing file is picked.
        return QFileDialog::getSaveFileName(parent, caption, folder, filter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    }

    QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    }

    std::optional<Dates> pickDates(QWidget *parent, bool twoDates, QDate first,
                                   QDate second) override
    {
        Ttarihsec dialog(twoDates, first, second, parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // With one date asked, second repeats the first, so callers can treat the answer as a
        // range either way.
        return Dates{dialog.tarih1(), twoDates ? dialog.tarih2() : dialog.tarih1()};
    }

#ifdef Q_OS_WIN
    // The shell's "open" itself: a document opens in its associated program, and a setup
    // program that asks for elevation starts (CreateProcess would refuse it).
    bool openUrl(const QUrl &url) override
    {
        const QString target = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile())
                                                 : url.toString(QUrl::FullyEncoded);
        return winsys::shellOpen(target.toStdWString());
    }

    bool startProgram(const QString &program, const QStringList &arguments) override
    {
        std::vector<std::wstring> wide;
        for (const QString &argument : arguments)
            wide.push_back(argument.toStdWString());
        // The program path gets native separators, and the arguments are joined into one command
        // line for the shell.
        return winsys::shellOpen(QDir::toNativeSeparators(program).toStdWString(),
                                 winsys::joinCommandLine(wide));
    }
#else
    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }

    bool startProgram(const QString &program, const QStringList &arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
#endif

    void exitProcess(int code) override
    {
        // std::_Exit need not flush stdio buffers, so every open output stream is flushed first.
        std::fflush(nullptr);
        std::_Exit(code); // at once: no clean-up, running work is cut off
    }
};

SystemPlatform systemPlatform;
Platform *current = &systemPlatform;

} // namespace

Platform::~Platform() = default;

Platform &Platform::instance()
{
    return *current;
}

void Platform::install(Platform *platform)
{
    // Null falls back to the static system platform, so instance() always has an object to return.
    current = platform ? platform : &systemPlatform;
}
