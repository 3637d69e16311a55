#pragma once

// The request form of the distributor's web site, in an embedded browser: where a
// computer the server does not know asks to be registered.

#include <QDialog>
#include <QUrl>

class QPushButton;
class QWebEngineView;

class Tformistekyeni : public QDialog
{
    Q_OBJECT
public:
    explicit Tformistekyeni(QWidget *parent = nullptr);

    // pin: the SHA-256 of the server's certificate, accepted when the browser's authorities
    // do not vouch for it (a server's own certificate); without one, a certificate that
    // verifies against the process's TLS authorities (a CA file given) is accepted. Any
    // other is refused.
    void ac(const QUrl &url, const QByteArray &pin = {});
    QWebEngineView *browser() const { return m_browser; }
    QPushButton *Kapat() const { return m_kapat; }

private:
    void reddet(const QString &host, const QString &why);

    QByteArray m_pin;
    QWebEngineView *m_browser;
    QPushButton *m_kapat;
};

// The entry the client resolves after loading this library: shows the form at url
// modally over parent and returns when it is closed.
extern "C" Q_DECL_EXPORT void trelvan_istek_formu_ac(QWidget *parent, const QUrl *url, const QByteArray *pin);
