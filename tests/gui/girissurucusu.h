#pragma once

// Logs in through the login dialog the main window shows at its start: once the dialog is
// up, the user and password are typed and "Giriş" pressed, as a dealer would.

#include "tgirisform.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

class GirisSurucusu
{
public:
    GirisSurucusu(const QString &adi, const QString &sifre)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, adi, sifre] {
            auto *login = qobject_cast<Tgirisform *>(QApplication::activeModalWidget());
            if (!login)
                return;
            m_timer.stop();
            login->adi->setText(adi);
            login->sifre->setText(sifre);
            login->Button1->click();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};
