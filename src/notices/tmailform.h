#pragma once

// "Mail Gönder": a subject and a free text to the distributor, sent through the
// application server with the customer card of the account registered for this computer.
// The send runs on a worker over the form's own connection; while it runs the form does
// not close.

#include "gonderenform.h"

#include <QStringList>

class QLineEdit;
class QPlainTextEdit;

// The lines of a text as one comma list: an item with a blank, a control character, a
// comma or a double quote goes in double quotes, its quotes doubled.
QString VirgulListesi(const QStringList &satirlar);

class Tmailform : public GonderenForm
{
    Q_OBJECT
public:
    Tmailform(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi, QWidget *parent = nullptr);

    QLineEdit *baslik;
    QPlainTextEdit *konu;

    void Button2Click();
};

// The menu entry "Mail Gönder": the form, modal over parent, gone when closed.
void MailFormuAc(QWidget *parent, const TSQLConnection &bagc, const TSonucBilgisi &sbilgi);
