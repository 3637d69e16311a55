#include "pencereyeri.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void PencereYerlestir(QWidget *pencere, int sol, int genislikPayi, int yukseklikPayi)
{
    // The screen of the window it opens over, else the main screen.
    const QWidget *ust = pencere->parentWidget();
    const QScreen *ekran = ust && ust->screen() ? ust->screen() : QGuiApplication::primaryScreen();
    const QRect alan = ekran ? ekran->geometry() : QRect(0, 0, 1280, 800);
    pencere->setGeometry(alan.x() + sol, alan.y() + 50, alan.width() - genislikPayi,
                         alan.height() - yukseklikPayi);
}
