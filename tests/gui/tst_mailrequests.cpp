// The mail form and the password-change request against the substitute server: what
// reaches the server's mail table, the checks before a send, and the form that will not
// close while its send runs.

#include "appserverprocess.h"
#include "bayioturumu.h"
#include "scriptedpeer.h"
#include "scriptedplatform.h"
#include "sunucuveritabani.h"
#include "tkullanicikayit.h"
#include "tmailform.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// The dealer's computer id, obtained from the server process for the user BAYI; the mail table's
// bilgisayarid column and the request form's id label are compared against it.
const QString bayiBilgisayari = AppServerProcess::computerIdOf(QStringLiteral("BAYI"));

// Builds the dealer session with its computer id replaced, so every form in these tests sends as
// that computer; each call returns its own copy.
TSonucBilgisi oturum()
{
    TSonucBilgisi s = bayi::oturum();
    s.SetBILGISAYARID(bayiBilgisayari);
    return s;
}

} // namespace

// The test functions share one server started in initTestCase and one mail table, so each test
// counts rows before acting and compares afterwards instead of assuming an empty table.
class tst_MailRequests : public QObject
{
    Q_OBJECT

    AppServerProcess m_server;
    // Client connection that the forms send through; it comes from the started server.
    std::unique_ptr<TSQLConnection> m_bagc;
    // Direct handle on the server's database file, used to read back what the server stored.
    std::unique_ptr<SunucuVeritabani> m_db;

    // Reads one column of the row with the highest sirano, that is, the newest mail. The column
    // name is spliced into the SQL text, so only the fixed names written in these tests are
    // passed.
    QVariant mailAlani(const QString &alan)
    {
        return m_db->deger(QStringLiteral("SELECT %1 FROM mailler ORDER BY sirano DESC LIMIT 1").arg(alan));
    }
    int mailSayisi() { return m_db->deger(QStringLiteral("SELECT COUNT(*) FROM mailler")).toInt(); }

private slots:
    void initTestCase()
    {
        // If the start fails, the server's error text becomes the failure message.
        QVERIFY2(m_server.start({QStringLiteral("--stocks"), QStringLiteral("50")}), qPrintable(m_server.error()));
        m_bagc = m_server.connection();
        m_db = std::make_unique<SunucuVeritabani>(m_server.databasePath(), QStringLiteral("mailtest"));
    }

    // The rows show the quoting rule: an item is quoted when it holds a blank, a quote, a comma or
    // a control character, and is left bare otherwise. An empty line becomes an empty item with no
    // quotes, so three lines with an empty middle one give "a,,b".
    void commaList_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("list");
        QTest::newRow("two lines") << QStringList{"Merhaba dünya", "Test"} << "\"Merhaba dünya\",Test";
        QTest::newRow("empty line") << QStringList{"a", "", "b"} << "a,,b";
        // The inner quote is doubled and the whole item is quoted, so 5" jant becomes "5"" jant".
        QTest::newRow("quotes doubled") << QStringList{"5\" jant"} << "\"5\"\" jant\"";
        QTest::newRow("comma") << QStringList{"bir,iki"} << "\"bir,iki\"";
        // The tab stays a raw tab inside the quotes and is not escaped.
        QTest::newRow("tab is a control character") << QStringList{"a\tb"} << "\"a\tb\"";
        QTest::newRow("Turkish letters alone") << QStringList{"ŞĞÜİÖÇışğüöç"} << "ŞĞÜİÖÇışğüöç";
        QTest::newRow("only a blank") << QStringList{" "} << "\" \"";
    }

    void commaList()
    {
        QFETCH(QStringList, lines);
        // QTEST compares the result with this row's "list" column.
        QTEST(VirgulListesi(lines), "list");
    }

    // The mail reaches the server's table with the subject, the customer card's fields, the
    // text as the comma list, and no password; sending twice sends twice.
    void mailStoredOnTheServer()
    {
        ScriptedPlatform platform;
        Tmailform form(*m_bagc, oturum());
        QCOMPARE(form.windowTitle(), QStringLiteral("Mail Gönder"));
        form.baslik->setText(QStringLiteral("Sipariş hakkında"));
        const QString metin = QStringLiteral("Merhaba, \"acil\"\n\tSekmeli satır\n\nŞükrü Öztürk");
        form.konu->setPlainText(metin);
        const int once = mailSayisi();
        // A new spy is made on each pass, so first() holds this send's result. The messages and
        // rows grow by one per pass, so pass 2 expects 2 messages and once + 2 rows.
        for (int gonderim = 1; gonderim <= 2; ++gonderim) {
            QSignalSpy bitti(&form, &Tmailform::gonderimBitti);
            form.Button2->click();
            // gonderiliyor() is already true right after the click, so the send runs in the
            // background; wait() spins the event loop until gonderimBitti arrives.
            QVERIFY(form.gonderiliyor());
            QVERIFY(bitti.wait(20000));
            QCOMPARE(bitti.first().first().toBool(), true);
            QVERIFY(!form.gonderiliyor());
            QCOMPARE(platform.messages.size(), gonderim);
            QCOMPARE(platform.messages.last().text, QStringLiteral("Mail Gönderildi !"));
            QCOMPARE(mailSayisi(), once + gonderim);
        }
        QCOMPARE(mailAlani(QStringLiteral("tur")).toString(), QStringLiteral("mesaj"));
        QCOMPARE(mailAlani(QStringLiteral("bilgisayarid")).toString(), bayiBilgisayari);
        QCOMPARE(mailAlani(QStringLiteral("baslik")).toString(), QStringLiteral("Sipariş hakkında"));
        // Worked through the code: "Merhaba, \"acil\"" has a comma and quotes, so it is quoted
        // with its quotes doubled. The tab line is quoted. The empty line gives ",,". "Şükrü
        // Öztürk" is quoted for its blank.
        QCOMPARE(mailAlani(QStringLiteral("konu")).toString(),
                 QStringLiteral("\"Merhaba, \"\"acil\"\"\",\"\tSekmeli satır\",,\"Şükrü Öztürk\""));
        // A plain mail stores an empty password.
        QCOMPARE(mailAlani(QStringLiteral("sifre")).toString(), QString());
        // Every field of the card as the server gives it, the password not among them.
        const TMobilCariBilgisi *kart =
            m_server.clientAs(QStringLiteral("BAYI")).MobilCariBilgisiGetir(0, bayiBilgisayari);
        QVERIFY(kart);
        // Each column is paired with the card getter it must match; kargoambar is expected empty
        // for a plain mail.
        const QList<std::pair<const char *, QString>> alanlar = {
            {"firmaadi", kart->CARIADI()}, {"adres1", kart->ADRES1()},     {"adres2", kart->ADRES2()},
            {"ilce", kart->ILCE()},         {"sehir", kart->SEHIR()},       {"telefon", kart->TEL1()},
            {"fax", kart->FAX1()},          {"vd", kart->VERGIDAIRESI()},   {"vn", kart->VERGINO()},
            {"yetkili", kart->YETKILI()},   {"kullaniciadi", kart->KULLANICIADI()},
            {"mail", kart->MAIL()},         {"kargoambar", QString()},
        };
        for (const auto &[alan, deger] : alanlar)
            QCOMPARE(mailAlani(QString::fromLatin1(alan)).toString(), deger);
        // Checks that the comparisons above were not made against empty values.
        QVERIFY(!kart->ADRES1().isEmpty() && !kart->VERGINO().isEmpty());
    }

    // A last line break ends the text without an empty item; a field over what the server
    // takes is named, not cut.
    void mailTextEndsAndLongFields()
    {
        ScriptedPlatform platform;
        Tmailform form(*m_bagc, oturum());
        form.baslik->setText(QStringLiteral("Satır sonu"));
        // The trailing newline adds no empty item: "bir\niki\n" is stored as "bir,iki", not
        // "bir,iki,".
        form.konu->setPlainText(QStringLiteral("bir\niki\n"));
        QSignalSpy bitti(&form, &Tmailform::gonderimBitti);
        form.Button2->click();
        QVERIFY(bitti.wait(20000));
        QCOMPARE(mailAlani(QStringLiteral("konu")).toString(), QStringLiteral("bir,iki"));
        const int once = mailSayisi();
        // 1001 characters is one over the 1000 named in the message. The subject stays at its full
        // 1001 characters and no row is added.
        form.baslik->setText(QString(1001, u'k'));
        form.Button2->click();
        QCOMPARE(platform.messages.last().text, QStringLiteral("Konu en fazla 1000 karakter olabilir !"));
        QCOMPARE(form.baslik->text().size(), 1001);
        QCOMPARE(mailSayisi(), once);
    }

    // Blank subject or text: the warning, and nothing sent; a text over what the server
    // takes is said, not cut.
    void mailChecksBeforeSending()
    {
        ScriptedPlatform platform;
        Tmailform form(*m_bagc, oturum());
        const int once = mailSayisi();
        // A subject made only of blanks counts as blank.
        form.baslik->setText(QStringLiteral("   "));
        form.konu->setPlainText(QStringLiteral("bir şey"));
        form.Button2->click();
        QCOMPARE(platform.messages.last().text, QStringLiteral("Lütfen Başlık Giriniz !"));
        form.baslik->setText(QStringLiteral("Konu"));
        // A text of only blanks and line breaks counts as blank.
        form.konu->setPlainText(QStringLiteral("  \n \n"));
        form.Button2->click();
        QCOMPARE(platform.messages.last().text, QStringLiteral("Lütfen Konu Giriniz !"));
        // 70 * 1024 gives 71680 characters. Only the start of the message is checked, and Gönder
        // stays enabled because no send started.
        form.konu->setPlainText(QString(70 * 1024, u'x'));
        form.Button2->click();
        QVERIFY2(platform.messages.last().text.startsWith(u"Mail çok uzun"), qPrintable(platform.messages.last().text));
        QVERIFY(form.Button2->isEnabled());
        QCOMPARE(mailSayisi(), once);
    }

    // A server that stops answering mid-send: the failure, "Gönder" back, the text kept;
    // until then neither "Kapat", the frame's button nor Escape closes the form.
    void silentServerEndsTheSendAndTheFormStaysOpenMeanwhile()
    {
        // The peer completes the greeting and then reads without ever replying, so the mail call
        // can end only through the connection's timeouts.
        ScriptedPeer peer([](QTcpSocket &s) {
            ScriptedPeer::greet(s);
            ScriptedPeer::waitUntilClosed(s); // reads the call and never answers
        });
        TSQLConnection bagc;
        bagc.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        bagc.SetParam(QStringLiteral("Port"), QString::number(peer.port()));
        // Short timeouts let the failure arrive well inside the 20-second wait below.
        bagc.SetTimeouts(2000, 1500);
        ScriptedPlatform platform;
        Tmailform form(bagc, oturum());
        form.show();
        form.baslik->setText(QStringLiteral("Konu"));
        form.konu->setPlainText(QStringLiteral("Metin"));
        QSignalSpy bitti(&form, &Tmailform::gonderimBitti);
        QSignalSpy kapandi(&form, &QDialog::finished);
        form.Button2->click();
        QVERIFY(form.gonderiliyor());
        // Three ways to close are tried during the send: the Kapat button, Escape, and close(),
        // which returns false. The finished spy stays at zero and the form stays visible.
        form.Button1->click();
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QCOMPARE(kapandi.size(), 0);

        QVERIFY(bitti.wait(20000));
        // A false argument on gonderimBitti marks the failed send.
        QCOMPARE(bitti.first().first().toBool(), false);
        QVERIFY(platform.messages.last().text.startsWith(
            QStringLiteral("Mail Göndermede Hata\nLütfen Tekrar Deneyin !")));
        QVERIFY(form.Button2->isEnabled());
        QCOMPARE(form.konu->toPlainText(), QStringLiteral("Metin"));
        // Once the send has ended, Kapat closes the form and finished is emitted exactly once.
        form.Button1->click();
        QCOMPARE(kapandi.size(), 1);
    }

    // Opened with the session's user and firm and the card's address, telephone, fax and
    // tax fields; the password is masked.
    void requestFormPrefilled()
    {
        ScriptedPlatform platform;
        Tkullanicikayit form(*m_bagc, oturum());
        QString error;
        // KartiOku fills the fields from the server; on failure its error text is the failure
        // message.
        QVERIFY2(form.KartiOku(&error), qPrintable(error));
        QCOMPARE(form.windowTitle(), QStringLiteral("Şifre Değiştirme İsteği"));
        QCOMPARE(form.lblid->text(), QStringLiteral("Bilgisayar ID: ") + bayiBilgisayari);
        QCOMPARE(form.kullaniciadi->text(), QStringLiteral("BAYI"));
        // The firm name comes from the session, while adres1 and vn come from the cariler row for
        // bayi::carino in the server's own database.
        QCOMPARE(form.firmaadi->text(), bayi::oturum().CariAdi());
        QCOMPARE(form.adres1->text(),
                 m_db->deger(QStringLiteral("SELECT adres1 FROM cariler WHERE carino = ?"), {bayi::carino}).toString());
        QCOMPARE(form.vn->text(),
                 m_db->deger(QStringLiteral("SELECT vergino FROM cariler WHERE carino = ?"), {bayi::carino}).toString());
        // The fields the user must type start empty.
        QVERIFY(form.yetkili->text().isEmpty() && form.sifre->text().isEmpty() && form.mail->text().isEmpty());
        QCOMPARE(form.sifre->echoMode(), QLineEdit::Password);
        // A successful read shows no message.
        QVERIFY(platform.messages.isEmpty());
    }

    // The checks in their order, each stopping at the first empty field with its message.
    void requestChecksInOrder()
    {
        ScriptedPlatform platform;
        Tkullanicikayit form(*m_bagc, oturum());
        // The list order is the check order. adres2, fax, vd, vn and kargoambar are absent because
        // blanks there do not stop a send.
        const QList<std::pair<QLineEdit *, QString>> checks = {
            {form.firmaadi, "Firma Adı boş olamaz !"},   {form.adres1, "Adres boş olamaz !"},
            {form.ilce, "İlçe Adı boş olamaz !"},         {form.sehir, "Şehir Adı boş olamaz !"},
            {form.telefon, "Telefon  boş olamaz !"},      {form.yetkili, "Yetkili  boş olamaz !"},
            {form.kullaniciadi, "Kullanıcı  boş olamaz !"}, {form.sifre, "Şifre  boş olamaz !"},
            {form.mail, "Mail  boş olamaz !"},
        };
        // Every field gets two blanks, so blank-only text counts as empty, and each click stops at
        // the first checked field still blank.
        for (QLineEdit *e : {form.firmaadi, form.adres1, form.adres2, form.ilce, form.sehir, form.telefon,
                             form.fax, form.vd, form.vn, form.yetkili, form.kullaniciadi, form.sifre,
                             form.mail, form.kargoambar})
            e->setText(QStringLiteral("  "));
        // The form is shown so that focusWidget() reports where the check put the focus.
        form.show();
        const int once = mailSayisi();
        for (const auto &[edit, message] : checks) {
            form.Button2->click();
            QCOMPARE(platform.messages.last().text, message);
            QCOMPARE(form.focusWidget(), edit);
            // The failing field's whole text is selected, so typing replaces the blanks.
            QCOMPARE(edit->selectedText(), edit->text());
            // Filling the field lets the next click reach the next check. No click follows the
            // last fill, so nothing is sent.
            edit->setText(QStringLiteral("Değer"));
        }
        // Exactly one message per check, and no row is added.
        QCOMPARE(platform.messages.size(), checks.size());
        QCOMPARE(mailSayisi(), once);
    }

    // The request reaches the server with its title and the fields in order.
    void requestStoredOnTheServer()
    {
        ScriptedPlatform platform;
        Tkullanicikayit form(*m_bagc, oturum());
        QString error;
        QVERIFY(form.KartiOku(&error));
        form.yetkili->setText(QStringLiteral("Ayşe Yılmaz"));
        form.sifre->setText(QStringLiteral("yeni-Şifre 1"));
        form.mail->setText(QStringLiteral("ayse@bayi.example"));
        form.kargoambar->setText(QStringLiteral("Aras"));
        QSignalSpy bitti(&form, &Tkullanicikayit::gonderimBitti);
        form.Button2->click();
        // Gönder is disabled while the request is sent and enabled again once gonderimBitti has
        // arrived.
        QVERIFY(!form.Button2->isEnabled());
        QVERIFY(bitti.wait(20000));
        QCOMPARE(bitti.first().first().toBool(), true);
        QCOMPARE(platform.messages.last().text, QStringLiteral("İsteğiniz Gönderildi!"));
        QVERIFY(form.Button2->isEnabled());
        QCOMPARE(mailAlani(QStringLiteral("tur")).toString(), QStringLiteral("istek"));
        QCOMPARE(mailAlani(QStringLiteral("baslik")).toString(), QStringLiteral("Şifre Değiştirme İsteği"));
        QCOMPARE(mailAlani(QStringLiteral("yetkili")).toString(), QStringLiteral("Ayşe Yılmaz"));
        // Unlike a plain mail, the request stores the password exactly as typed.
        QCOMPARE(mailAlani(QStringLiteral("sifre")).toString(), QStringLiteral("yeni-Şifre 1"));
        QCOMPARE(mailAlani(QStringLiteral("kargoambar")).toString(), QStringLiteral("Aras"));
        // The fields typed above are checked by their literals. The rest must equal what KartiOku
        // put into the form.
        const QList<std::pair<const char *, QLineEdit *>> alanlar = {
            {"firmaadi", form.firmaadi}, {"adres1", form.adres1}, {"adres2", form.adres2},
            {"ilce", form.ilce},         {"sehir", form.sehir},   {"telefon", form.telefon},
            {"fax", form.fax},           {"vd", form.vd},         {"vn", form.vn},
            {"kullaniciadi", form.kullaniciadi}, {"mail", form.mail}};
        for (const auto &[alan, edit] : alanlar)
            QCOMPARE(mailAlani(QString::fromLatin1(alan)).toString(), edit->text());
        // The card's district and city differ, so a swap of the two would show.
        QVERIFY(form.ilce->text() != form.sehir->text());
    }
};

QTEST_MAIN(tst_MailRequests)
#include "tst_mailrequests.moc"
