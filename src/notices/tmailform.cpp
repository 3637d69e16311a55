/*
 * Sends a mail form: a subject and a free text. Button2Click checks that both are filled, checks
 * the subject's length, and turns the text's lines into one comma list with VirgulListesi. It then
 * checks that list against the size limits from maillimits, before anything is sent. The call it
 * gives gonder reads this computer's customer card on the worker and sends the card's fields with
 * the subject and the list.
 */
#include "tmailform.h"

#include "async.h"
#include "errors.h"
#include "maillimits.h"
#include "mesajgoster.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// For example, the lines abc, a b and x"y become abc,"a b","x""y". An empty line adds an empty
// unquoted item: a and an empty line give "a,".
QString VirgulListesi(const QStringList &satirlar)
{
    QStringList ogeler;
    for (const QString &satir : satirlar) {
        const bool tirnakli = std::any_of(satir.begin(), satir.end(), [](QChar c) {
            // Tab and carriage return are in Other_Control, so lines holding them are quoted too.
            return c == u' ' || c == u',' || c == u'"' || c.category() == QChar::Other_Control;
        });
        if (tirnakli) {
            QString oge = satir;
            oge.replace(u'"', QStringLiteral("\"\""));
            ogeler << u'"' + oge + u'"';
        } else {
            ogeler << satir;
        }
    }
    return ogeler.join(u',');
}

Tmailform::Tmailform(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi, QWidget *parent)
    : GonderenForm(bagc, sbilgi, parent)
{
    setWindowTitle(QStringLiteral("Mail Gönder"));
    baslik = new QLineEdit(this);
    konu = new QPlainTextEdit(this);
    konu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    konu->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // No wrapping: each line stays as typed, since each line becomes one list item.
    konu->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto *konuEtiketi = new QLabel(QStringLiteral("Konu:"), this);
    konuEtiketi->setBuddy(baslik);
    auto *mailEtiketi = new QLabel(QStringLiteral("Mail:"), this);
    mailEtiketi->setBuddy(konu);
    auto *izgara = new QGridLayout(this);
    izgara->addWidget(konuEtiketi, 0, 0);
    izgara->addWidget(baslik, 0, 1);
    izgara->addWidget(mailEtiketi, 1, 0, Qt::AlignTop);
    izgara->addWidget(konu, 1, 1);
    auto *tuslar = new QHBoxLayout;
    tuslar->addStretch();
    tuslar->addWidget(Button2);
    tuslar->addWidget(Button1);
    izgara->addLayout(tuslar, 2, 0, 1, 2);
    izgara->setRowStretch(1, 1);
    resize(620, 460);

    connect(Button2, &QPushButton::clicked, this, [this] { Komut([this] { Button2Click(); }); });
    baslik->setFocus();
}

void Tmailform::Button2Click()
{
    if (gonderiliyor())
        return;
    if (baslik->text().trimmed().isEmpty()) {
        baslik->selectAll();
        baslik->setFocus();
        MesajGoster(QStringLiteral("Lütfen Başlık Giriniz !"), mtWarning, {mbOK}, 0, mbOK);
        return;
    }
    if (konu->toPlainText().trimmed().isEmpty()) {
        konu->selectAll();
        konu->setFocus();
        MesajGoster(QStringLiteral("Lütfen Konu Giriniz !"), mtWarning, {mbOK}, 0, mbOK);
        return;
    }
    // Only the subject goes through uzunlukUygun; the text has its own limits below.
    if (!uzunlukUygun({{baslik, QStringLiteral("Konu")}}))
        return;
    // A last line break ends the last line; it does not start an empty one.
    QStringList satirlar = konu->toPlainText().split(u'\n');
    // Only one trailing empty line is dropped: a\nb\n gives a and b, while a\n\n keeps a and one
    // empty line.
    if (satirlar.size() > 1 && satirlar.last().isEmpty())
        satirlar.removeLast();
    const QString metin = VirgulListesi(satirlar);
    // What the server would refuse is said before anything is sent, and nothing is cut.
    // The card's fields travel with the text: room is kept for them.
    constexpr qsizetype kartPayi = 16 * 1024;
    // There are two limits: the list's length in characters against mailTextChars, and the UTF-8
    // bytes of the list plus the subject against mailBytes less 16 KiB. Letters such as ş take two
    // bytes in UTF-8, so the byte limit can be reached first.
    if (metin.size() > mailTextChars ||
        metin.toUtf8().size() + baslik->text().toUtf8().size() > mailBytes - kartPayi) {
        konu->setFocus();
        // The byte limit is shown in whole KB, rounded down by the integer division.
        MesajGoster(QStringLiteral("Mail çok uzun: en fazla %1 karakter ve %2 KB gönderilebilir.")
                        .arg(QLocale().toString(qlonglong(mailTextChars)))
                        .arg((mailBytes - kartPayi) / 1024),
                    mtWarning, {mbOK}, 0, mbOK);
        return;
    }
    const QString idsi = Bilgim.BILGISAYARID(); // the one this computer logged in with
    const QString konuBasligi = baslik->text();
    Gonderim g;
    // The card is read inside the call at send time, so it is the card current when the mail goes.
    g.cagri = [idsi, konuBasligi, metin](TServerMethods1Client &client) {
        const TMobilCariBilgisi *kart = client.MobilCariBilgisiGetir(0, idsi);
        if (!kart)
            throw RemoteError(QStringLiteral("Bu bilgisayarın cari kartı bulunamadı."));
        // The login password is nothing the distributor needs to read: it is not sent.
        return client.MailGonserCariNormal(
            idsi, konuBasligi, kart->CARIADI(), kart->ADRES1(), kart->ADRES2(), kart->ILCE(),
            kart->SEHIR(), kart->TEL1(), kart->FAX1(), kart->VERGIDAIRESI(), kart->VERGINO(),
            kart->YETKILI(), kart->KULLANICIADI(), QString(), kart->MAIL(), QString(), metin);
    };
    g.basarili = QStringLiteral("Mail Gönderildi !");
    g.basarisiz = QStringLiteral("Mail Göndermede Hata\nLütfen Tekrar Deneyin !");
    g.alinmadi = QStringLiteral("Sunucu maili almadı.");
    gonder(std::move(g));
}

void MailFormuAc(QWidget *parent, const TSQLConnection &bagc, const TSonucBilgisi &sbilgi)
{
    Tmailform form(bagc, sbilgi, parent);
    form.exec();
}
