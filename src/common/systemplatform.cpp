#include "platform.h"

#include <QCalendarWidget>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

namespace {

class SystemPlatform final : public Platform
{
public:
    int execMessageBox(QMessageBox &box) override { return box.exec(); }

    QString saveFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, folder, filter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    }

    std::optional<QDate> pickDate(QWidget *parent, const QString &caption, QDate initial) override
    {
        QDialog dialog(parent);
        dialog.setWindowTitle(caption);
        auto *calendar = new QCalendarWidget(&dialog);
        calendar->setSelectedDate(initial.isValid() ? initial : QDate::currentDate());
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Vazgeç"));
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(calendar);
        layout->addWidget(buttons);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return calendar->selectedDate();
    }

    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }

    bool startProgram(const QString &program, const QStringList &arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }

    void exitProcess(int code) override
    {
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
    current = platform ? platform : &systemPlatform;
}
