// The yardstick of the start-up benchmark: the smallest Qt Widgets program that shows a
// dialog, reporting "login" on stdout when it is shown. With --text-field the dialog holds
// one label and one text field, the least a login dialog has: it shows what text alone
// costs (Qt sets up its font database for the first text field).

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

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
    if (app.arguments().contains(QStringLiteral("--text-field"))) {
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(QStringLiteral("Kullanıcı Adı:"), &dialog));
        layout->addWidget(new QLineEdit(&dialog));
    }
    dialog.show();
    return app.exec();
}
