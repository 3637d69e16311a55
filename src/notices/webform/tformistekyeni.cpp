/*
 * Shows a web page in an embedded browser inside a dialog and decides itself on the certificates
 * the browser refuses. A certificate passes only if it matches the pin given to ac, or, without a
 * pin, if it verifies against the process's authorities. Any other is rejected, and the page is
 * replaced with a short Turkish explanation. trelvan_istek_formu_ac is the C entry that builds,
 * loads and runs the dialog.
 */
#include "tformistekyeni.h"

#include <QCryptographicHash>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSslCertificate>
#include <QSslError>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineView>

Tformistekyeni::Tformistekyeni(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Trelvan Otomotiv B2B Programı İstek Formu"));
    m_browser = new QWebEngineView(this);
    m_kapat = new QPushButton(QStringLiteral("Kapat"), this);
    m_kapat->setAutoDefault(false);
    // Kapat accepts, but the entry below does not read the result.
    connect(m_kapat, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_browser->page(), &QWebEnginePage::certificateError, this,
            [this](QWebEngineCertificateError error) {
                const QList<QSslCertificate> chain = error.certificateChain();
                // The pinned certificate; without a pin, one the process's authorities
                // vouch for (its CA file among them, which the browser does not read).
                const bool trusted =
                    !chain.isEmpty() &&
                    (m_pin.isEmpty()
                         ? QSslCertificate::verify(chain, error.url().host()).isEmpty()
                         : chain.first().digest(QCryptographicHash::Sha256) == m_pin);
                // Even a trusted certificate is rejected when the browser marks the error as not
                // overridable.
                if (trusted && error.isOverridable()) {
                    error.acceptCertificate();
                    return;
                }
                error.rejectCertificate();
                reddet(error.url().host(), error.description());
            });

    auto *panel = new QHBoxLayout;
    panel->addStretch();
    panel->addWidget(m_kapat);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(m_browser, 1);
    layout->addLayout(panel);
    resize(900, 700);
}

void Tformistekyeni::ac(const QUrl &url, const QByteArray &pin)
{
    // The pin is stored before setUrl, so the handler sees it for the first load.
    m_pin = pin;
    m_browser->setUrl(url);
}

void Tformistekyeni::reddet(const QString &host, const QString &why)
{
    // In place of the browser's own page: the user reads who was refused and why, in Turkish.
    const QString text = QStringLiteral("%1 adresindeki sunucunun sertifikası doğrulanamadı; form açılmadı.")
                             .arg(host.toHtmlEscaped());
    const QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Sertifika "
                                        "Doğrulanamadı</title></head><body><h3>%1</h3><p>%2</p>"
                                        "</body></html>")
                             .arg(text, why.toHtmlEscaped());
    // Queued, so setHtml runs after the certificate handler has returned rather than inside it.
    QMetaObject::invokeMethod(
        this, [this, html] { m_browser->setHtml(html); }, Qt::QueuedConnection);
}

void trelvan_istek_formu_ac(QWidget *parent, const QUrl *url, const QByteArray *pin)
{
    Tformistekyeni form(parent);
    // url must not be null, since it is dereferenced; a null pin means no pin.
    form.ac(*url, pin ? *pin : QByteArray());
    form.exec();
}
