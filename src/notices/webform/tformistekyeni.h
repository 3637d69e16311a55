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

    void ac(const QUrl &url);
    QWebEngineView *browser() const { return m_browser; }
    QPushButton *Kapat() const { return m_kapat; }

    // The form's address under a web root. The computer ID is appended as it is, and the
    // blank after "kullanici=" belongs to the address (it travels as "%20").
    static QUrl adres(const QString &webKoku, const QString &bilgisayarId);

private:
    QWebEngineView *m_browser;
    QPushButton *m_kapat;
};

// Opens the request form for this computer modally; returns when it is closed.
void IstekFormuAc(QWidget *parent, const QString &webKoku, const QString &bilgisayarId);

// Call before the application object exists: the embedded browser shares its GL contexts
// and cannot use its sandbox when the program runs as root (test machines do).
void WebMotoruHazirla();
