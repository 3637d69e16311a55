/*
 * An event filter on the whole application watches Show events and acts on two windows. When the
 * login dialog shows, it prints "login" and may queue a picture of it. It then either ends the
 * process or fills in name and password from the environment and queues a click on the dialog's
 * button. When the main window shows, it prints "main" and ends, unless a picture is asked for; in
 * that case it may switch tabs, then saves the picture and ends two seconds later.
 */
#include "startupprobe.h"

#include "sekmekontrol.h"
#include "tform1.h"
#include "tgirisform.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

class Probe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every event passes on unchanged; the filter only looks.
        if (event->type() != QEvent::Show)
            return false;
        if (auto *login = qobject_cast<Tgirisform *>(watched)) {
            report("login");
            // A picture of the login dialog, then on as asked.
            if (const QString shot = qEnvironmentVariable("TRELVAN_PROBE_LOGIN_SHOT");
                !shot.isEmpty()) {
                QTimer::singleShot(0, login, [login, shot] { login->grab().save(shot); });
            }
            const QByteArray credentials = qgetenv("TRELVAN_PROBE_LOGIN");
            if (credentials.isEmpty()) {
                // With a picture asked for, the exit is queued behind the grab, so it runs after
                // the picture is saved.
                if (qEnvironmentVariableIsEmpty("TRELVAN_PROBE_LOGIN_SHOT"))
                    _exit(0);
                QTimer::singleShot(0, login, [] { _exit(0); });
                return false;
            }
            // Splits at the first colon, so the password part may itself hold colons.
            const qsizetype colon = credentials.indexOf(':');
            login->adi->setText(QString::fromUtf8(credentials.left(colon)));
            login->sifre->setText(QString::fromUtf8(credentials.mid(colon + 1)));
            // Queued, so the login runs after this Show event has been handled.
            QTimer::singleShot(0, login->Button1, &QPushButton::click);
        } else if (auto *form = qobject_cast<TForm1 *>(watched)) {
            report("main");
            const QString shot = qEnvironmentVariable("TRELVAN_PROBE_SHOT");
            if (shot.isEmpty())
                _exit(0);
            // A picture of the window, on the tab asked for, once its first loads have had
            // time to arrive.
            bool ok = false;
            // The tab is switched only when the variable parses as an integer.
            const int tab = qEnvironmentVariableIntValue("TRELVAN_PROBE_TAB", &ok);
            if (ok)
                QTimer::singleShot(0, form,
                                   [form, tab] { form->sPageControl1->setCurrentIndex(tab); });
            QTimer::singleShot(2000, form, [form, shot] {
                form->grab().save(shot);
                _exit(0);
            });
        }
        return false;
    }

private:
    static void report(const char *point)
    {
        std::printf("%s\n", point);
        std::fflush(stdout);
    }
};

} // namespace

void installStartupProbe(QApplication &app)
{
    // Parented to app, so the probe lives as long as the application. Installed on the
    // application, it sees events sent to every object.
    app.installEventFilter(new Probe(&app));
}
