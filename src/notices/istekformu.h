#pragma once

// The request form of an unregistered computer: a page of the distributor's web site in an
// embedded browser. The browser lives in a library of its own, loaded on first use.

#include <QString>
#include <QUrl>

class QWidget;

// The form's address under a web root. The computer ID is appended as it is, and the blank
// after "kullanici=" belongs to the address (it travels as "%20").
QUrl IstekFormuAdresi(const QString &webKoku, const QString &bilgisayarId);

// Shows the form modally and returns when it is closed. When the browser cannot be loaded
// the user is told why, and the call returns all the same.
void IstekFormuAc(QWidget *parent, const QString &webKoku, const QString &bilgisayarId);

// Call before the application object exists: the embedded browser shares its GL contexts
// and cannot use its sandbox when the program runs as root (test machines do).
void WebMotoruHazirla();
