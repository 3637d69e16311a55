// The yardstick of the start-up benchmark: the smallest Qt Widgets program that shows a
// dialog, reporting "login" on stdout when it is shown.

#include <QApplication>
#include <QDialog>
#include <QEvent>

#include <cstdio>
#include <unistd.h>

class Shown : public QDialog
{
protected:
    void showEvent(QShowEvent *) override
    {
        std::printf("login\n");
        std::fflush(stdout);
        _exit(0);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Shown dialog;
    dialog.show();
    return app.exec();
}
