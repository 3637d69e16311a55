#include "tformistekyeni.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <unistd.h>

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

QUrl Tformistekyeni::adres(const QString &webKoku, const QString &bilgisayarId)
{
    return QUrl(webKoku + QStringLiteral("formmailgonder.aspx?carino=0&kullanici= &id=") +
                bilgisayarId);
}

void IstekFormuAc(QWidget *parent, const QString &webKoku, const QString &bilgisayarId)
{
    Tformistekyeni form(parent);
    form.ac(Tformistekyeni::adres(webKoku, bilgisayarId));
    form.exec();
}

void WebMotoruHazirla()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}
