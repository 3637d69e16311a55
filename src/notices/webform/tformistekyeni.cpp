#include "tformistekyeni.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineView>

Tformistekyeni::Tformistekyeni(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Trelvan Otomotiv B2B Programı İstek Formu"));
    m_browser = new QWebEngineView(this);
    m_kapat = new QPushButton(QStringLiteral("Kapat"), this);
    m_kapat->setAutoDefault(false);
    connect(m_kapat, &QPushButton::clicked, this, &QDialog::accept);

    auto *panel = new QHBoxLayout;
    panel->addStretch();
    panel->addWidget(m_kapat);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(m_browser, 1);
    layout->addLayout(panel);
    resize(900, 700);
}

void Tformistekyeni::ac(const QUrl &url)
{
    m_browser->setUrl(url);
}

void trelvan_istek_formu_ac(QWidget *parent, const QUrl *url)
{
    Tformistekyeni form(parent);
    form.ac(*url);
    form.exec();
}
