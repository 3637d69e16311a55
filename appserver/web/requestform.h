#pragma once

// The web request form behind formmailgonder.aspx: its fields, the page that asks for
// them and the page that acknowledges a stored request. Every text put into a page is
// HTML-escaped.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

struct RequestFormField
{
    const char *name;  // form and JSON name
    const char *label; // Turkish, UTF-8
    bool required;
    bool multiline;
};

const QList<RequestFormField> &requestFormFields();

// What came with the page's address: the account, the user and the computer ID.
struct RequestOrigin
{
    QString carino, kullanici, bilgisayarId;
};

// values prefills the fields (after a refused post); error is shown above the form.
QByteArray requestFormPage(const RequestOrigin &origin, const QMap<QString, QString> &values = {},
                           const QString &error = {});
QByteArray requestStoredPage(qint64 number);
// A page for an error status: title and one sentence.
QByteArray messagePage(const QString &title, const QString &text);

// Why a post cannot be stored (a required field empty, a field too long), or empty.
QString checkRequest(const QMap<QString, QString> &values);

// application/x-www-form-urlencoded into name -> value; '+' is a blank. A name sent twice
// keeps its last value.
QMap<QString, QString> parseFormBody(const QByteArray &body);
