#pragma once

// "Şifre Değiştirme İsteği": the firm's and the user's data with the wanted user name and
// password, sent through the application server as a request. Opened prefilled from the
// session and the customer card of this computer; the send runs on a worker.

#include "gonderenform.h"

class QLabel;
class QLineEdit;

class Tkullanicikayit : public GonderenForm
{
    Q_OBJECT
public:
    enum class TIstek { teski };

    Tkullanicikayit(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi, QWidget *parent = nullptr);

    // Fills the card's fields from the server; false when the call failed (its text is in
    // *error and the form is not to be shown). A connection that cannot be opened, or a
    // computer without a card, leaves the fields empty.
    bool KartiOku(QString *error);
    void Button2Click();

    QLabel *lblid;
    QLineEdit *firmaadi, *adres1, *adres2, *ilce, *sehir, *telefon, *fax, *vd, *vn, *yetkili;
    QLineEdit *kullaniciadi, *sifre, *mail, *kargoambar;
    TIstek durum = TIstek::teski;

private:
    QString _idsi;
};

// The menu entry "Şifre Değiştirme İsteği": the form, prefilled, modal over parent; an
// error reading the card is shown instead of the form.
void SifreIstegiAc(QWidget *parent, const TSQLConnection &bagc, const TSonucBilgisi &sbilgi);
