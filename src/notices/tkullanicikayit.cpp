/*
 * Builds the password-change request form on GonderenForm, whose buttons, connection con, session
 * Bilgim and send helpers it uses. SifreIstegiAc builds the form and calls KartiOku on the window
 * thread to fill the card fields. It shows the form modally only when that read did not fail.
 * Button2Click checks the required fields and the lengths, then hands gonder a call that carries
 * the fourteen field texts. The computer ID is read once from the session; the label, the card
 * read and the request all use that value.
 */
#include "tkullanicikayit.h"

#include "async.h"
#include "baglantiac.h"
#include "errors.h"
#include "maillimits.h"
#include "mesajgoster.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

QLineEdit *alan(QWidget *parent, const QString &ad)
{
    // The accessible name doubles as the field's name: Button2Click passes it to uzunlukUygun.
    auto *edit = new QLineEdit(parent);
    edit->setAccessibleName(ad);
    return edit;
}

// Two fields on one row under one caption ("İlçe/Şehir:").
QWidget *ikili(QLineEdit *a, QLineEdit *b, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *row = new QHBoxLayout(w);
    // With zero margins, a pair lines up with the single fields in the same form.
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(a);
    row->addWidget(b);
    return w;
}

} // namespace

Tkullanicikayit::Tkullanicikayit(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi, QWidget *parent)
    : GonderenForm(bagc, sbilgi, parent), _idsi(Bilgim.BILGISAYARID())
{
    setWindowTitle(QStringLiteral("Şifre Değiştirme İsteği"));
    lblid = new QLabel(QStringLiteral("Bilgisayar ID: ") + _idsi, this);

    auto *firma = new QGroupBox(QStringLiteral("Firma Bilgileri"), this);
    firmaadi = alan(firma, QStringLiteral("Firma Adı"));
    adres1 = alan(firma, QStringLiteral("Adres"));
    adres2 = alan(firma, QStringLiteral("Adres2"));
    ilce = alan(firma, QStringLiteral("İlçe"));
    sehir = alan(firma, QStringLiteral("Şehir"));
    telefon = alan(firma, QStringLiteral("Telefon"));
    fax = alan(firma, QStringLiteral("Fax"));
    vd = alan(firma, QStringLiteral("Vergi Dairesi"));
    vn = alan(firma, QStringLiteral("Vergi No"));
    yetkili = alan(firma, QStringLiteral("Yetkili"));
    auto *firmaForm = new QFormLayout(firma);
    firmaForm->addRow(QStringLiteral("Firma Adı:"), firmaadi);
    firmaForm->addRow(QStringLiteral("Adres:"), adres1);
    firmaForm->addRow(QStringLiteral("Adres2:"), adres2);
    firmaForm->addRow(QStringLiteral("İlçe/Şehir:"), ikili(ilce, sehir, firma));
    firmaForm->addRow(QStringLiteral("Telefon/Fax:"), ikili(telefon, fax, firma));
    firmaForm->addRow(QStringLiteral("Vergi Dairesi / No:"), ikili(vd, vn, firma));
    firmaForm->addRow(QStringLiteral("Yetkili:"), yetkili);

    auto *kullanici = new QGroupBox(QStringLiteral("Kullanıcı Bilgileri"), this);
    kullaniciadi = alan(kullanici, QStringLiteral("Kullanıcı Adı"));
    sifre = alan(kullanici, QStringLiteral("Şifre"));
    sifre->setEchoMode(QLineEdit::Password); // the new password: not for the room to read
    mail = alan(kullanici, QStringLiteral("Mail"));
    kargoambar = alan(kullanici, QStringLiteral("Kargo Ambar"));
    auto *kullaniciForm = new QFormLayout(kullanici);
    kullaniciForm->addRow(QStringLiteral("Kullanıcı Adı:"), kullaniciadi);
    kullaniciForm->addRow(QStringLiteral("Şifre:"), sifre);
    kullaniciForm->addRow(QStringLiteral("Mail:"), mail);
    kullaniciForm->addRow(QStringLiteral("Kargo Ambar:"), kargoambar);

    auto *tuslar = new QHBoxLayout;
    tuslar->addStretch();
    tuslar->addWidget(Button2);
    tuslar->addWidget(Button1);
    auto *dikey = new QVBoxLayout(this);
    dikey->addWidget(lblid);
    dikey->addWidget(firma);
    dikey->addWidget(kullanici);
    dikey->addLayout(tuslar);

    // Tab goes through the fields in on-screen order, then to Button2 and Button1. The loop chains
    // these 16 widgets with 15 setTabOrder calls, each linking one widget to the next.
    QWidget *sira[] = {firmaadi, adres1, adres2, ilce, sehir, telefon, fax, vd, vn, yetkili,
                       kullaniciadi, sifre, mail, kargoambar, Button2, Button1};
    for (size_t i = 1; i < std::size(sira); ++i)
        setTabOrder(sira[i - 1], sira[i]);

    // Only the user name and the firm name come from the session; the other card fields are filled
    // by KartiOku.
    kullaniciadi->setText(Bilgim.ADI());
    firmaadi->setText(Bilgim.CariAdi());
    connect(Button2, &QPushButton::clicked, this, [this] { Komut([this] { Button2Click(); }); });
    resize(560, 520);
}

// Runs on the calling thread and blocks it until the server answers; SifreIstegiAc calls it before
// exec.
bool Tkullanicikayit::KartiOku(QString *error)
{
    TSQLConnection &baglanti = *con;
    // The guard closes the connection on every exit, exceptions included.
    const auto kapat = qScopeGuard([&baglanti] { baglanti.Close(); });
    if (!BaglantiAc(baglanti, 1))
        return true; // its message was shown; the fields stay empty
    // TrelvanError is caught first for its own message, and any other std::exception gives its
    // what() as UTF-8. Both return false, so the caller shows the error instead of the form.
    try {
        TServerMethods1Client client(&baglanti, false);
        // With no card, the fields stay empty while the firm and user names keep their session
        // values. Yetkili is never filled from the card.
        if (const TMobilCariBilgisi *kart = client.MobilCariBilgisiGetir(0, _idsi)) {
            adres1->setText(kart->ADRES1());
            adres2->setText(kart->ADRES2());
            ilce->setText(kart->ILCE());
            sehir->setText(kart->SEHIR());
            telefon->setText(kart->TEL1());
            fax->setText(kart->FAX1());
            vd->setText(kart->VERGIDAIRESI());
            vn->setText(kart->VERGINO());
        }
    } catch (const TrelvanError &e) {
        *error = e.message();
        return false;
    } catch (const std::exception &e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

void Tkullanicikayit::Button2Click()
{
    // A click while a send runs is ignored.
    if (gonderiliyor())
        return;
    // The fields are checked in this order, and only the first blank one is reported and focused.
    // With Adres and Şehir both empty, only Adres is reported. A field of blanks counts as empty.
    // Adres2, Fax, the tax fields and Kargo Ambar may stay empty.
    const std::pair<QLineEdit *, const char *> zorunlu[] = {
        {firmaadi, "Firma Adı boş olamaz !"},   {adres1, "Adres boş olamaz !"},
        {ilce, "İlçe Adı boş olamaz !"},        {sehir, "Şehir Adı boş olamaz !"},
        {telefon, "Telefon  boş olamaz !"},     {yetkili, "Yetkili  boş olamaz !"},
        {kullaniciadi, "Kullanıcı  boş olamaz !"}, {sifre, "Şifre  boş olamaz !"},
        {mail, "Mail  boş olamaz !"},
    };
    for (const auto &[edit, mesaj] : zorunlu) {
        if (edit->text().trimmed().isEmpty()) {
            edit->selectAll();
            edit->setFocus();
            MesajGoster(QString::fromUtf8(mesaj), mtWarning, {mbOK}, 0, mbOK);
            return;
        }
    }
    // In the order the request carries them.
    const QList<QLineEdit *> alanlar = {firmaadi, adres1, adres2, ilce, sehir, telefon, fax,
                                        vd, vn, yetkili, kullaniciadi, sifre, mail, kargoambar};
    QList<std::pair<QLineEdit *, QString>> adlar;
    for (QLineEdit *e : alanlar)
        adlar.append({e, e->accessibleName()});
    // Sending stops here when uzunlukUygun returns false.
    if (!uzunlukUygun(adlar))
        return;
    // The texts are taken untrimmed at click time. They are copied with the ID into the call, so
    // the worker never reads the widgets.
    QStringList d;
    for (QLineEdit *e : alanlar)
        d << e->text();
    const QString idsi = _idsi;
    Gonderim g;
    g.cagri = [idsi, d](TServerMethods1Client &client) {
        // The indices follow alanlar: d[0] is the firm name, d[11] the password and d[13] Kargo
        // Ambar.
        return client.MailGonserCari(idsi, QStringLiteral("Şifre Değiştirme İsteği"), d[0], d[1], d[2],
                                     d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11], d[12],
                                     d[13]);
    };
    // Only the success and not-received texts are set here; basarisiz keeps whatever the base
    // gives it.
    g.basarili = QStringLiteral("İsteğiniz Gönderildi!");
    g.alinmadi = QStringLiteral("İsteğiniz sunucuya ulaşmadı; lütfen tekrar deneyiniz.");
    gonder(std::move(g));
}

void SifreIstegiAc(QWidget *parent, const TSQLConnection &bagc, const TSonucBilgisi &sbilgi)
{
    // The form lives on the stack. exec blocks until it closes, and the form goes when this
    // function returns.
    Tkullanicikayit form(bagc, sbilgi, parent);
    QString error;
    if (!form.KartiOku(&error)) {
        MesajGoster(error, mtError, {mbOK}, 0, mbOK);
        return;
    }
    form.exec();
}
