// The login against a real server: the decisions in their order, the remember-me file,
// the server choice, the ways out that end the process, and the main window's shell
// (user types, close confirmation, tab loads on every show, the web-site item).

#include "girissurucusu.h"
#include "appserverprocess.h"
#include "ayardosyasi.h"
#include "fakeidentitysources.h"
#include "kayanserit.h"
#include "localhttpserver.h"
#include "mesajgoster.h"
#include "notificationchannel.h"
#include "records.h"
#include "resimadresi.h"
#include "resimbicimleri.h"
#include "scriptedplatform.h"
#include "sekmekontrol.h"
#include "tform1.h"
#include "tgifresim.h"
#include "tgirisform.h"
#include "tsqlconnection.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Drives the login dialog Tgirisform and the main window TForm1 against an application server
// process and a local HTTP service that answers the public-address query. config builds the
// settings each test starts from and sets the address that service returns. Login wraps one
// dialog, records the steps the dialog asks for through callbacks, and runs one attempt, waiting
// for denemeBitti. A ScriptedPlatform made in a test collects the messages shown, the exit codes
// requested and the URLs opened, and supplies scripted answers, so asking the user or ending the
// process becomes something the test can read. init removes the remember-me file before each test.
const QString centralAddress = QStringLiteral("85.105.210.34");

// Types text the way a keyboard does, letters outside ASCII included.
void type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace

class tst_Login : public QObject
{
    Q_OBJECT

    AppServerProcess server;
    LocalHttpServer web; // the public-address service
    QTemporaryDir home;
    // Recreated in init for every test, with its two folders pointing into the temporary home.
    std::unique_ptr<FakeIdentitySources> identity;
    GifBicimKaydi gif;

    Yapilandirma config(const QString &publicAddress = QStringLiteral("203.0.113.7"))
    {
        // Every call rewrites what /ip answers, so the address passed here is the public address
        // the next login sees.
        web.setAnswer(QStringLiteral("/ip"), {200, "text/plain", publicAddress.toUtf8(), false});
        Yapilandirma c;
        // The public and local hosts differ, and so do the two web roots, so serverChoice can tell
        // which one the login picked.
        c.GenelSunucu = QStringLiteral("127.0.0.1");
        c.YerelSunucu = QStringLiteral("localhost");
        c.port = QString::number(server.port());
        c.sunucuParmakIzi = server.fingerprint();
        // The login uses the local server only when the service answers exactly this address.
        c.MerkezDisIp = centralAddress;
        c.DisIpServisi = web.url(QStringLiteral("/ip"));
        c.genelWebKoku = QStringLiteral("http://127.0.0.1:1/");
        c.yerelWebKoku = QStringLiteral("http://localhost:2/");
        c.bilgisayarId = QStringLiteral("PC-BAYI");
        return c;
    }

    struct Login
    {
        TSQLConnection bagc;
        TSonucBilgisi bilgi;
        QStringList steps;
        bool chooseCustomer = true;
        std::unique_ptr<Tgirisform> dialog;

        Login(const Yapilandirma &c, quint16 port)
        {
            bagc.SetParam(QStringLiteral("HostName"), c.GenelSunucu);
            bagc.SetParam(QStringLiteral("Port"), QString::number(port));
            // Trust is applied after the host and port are set and before the dialog is built.
            c.SunucuyaGuven(bagc); // as the main window sets it up
            Tgirisform::Adimlar adimlar;
            // Each callback appends a text to steps, the list decisions compares with its expected
            // steps. CariSecimiAc returns chooseCustomer, and a false there ends the process, as
            // the salesman cancels row expects.
            adimlar.GuncellemeAc = [this](int v) { steps << QStringLiteral("güncelle %1").arg(v); };
            adimlar.IstekFormuAc = [this](const QString &root) {
                steps << QStringLiteral("istek ") + root;
            };
            adimlar.CariSecimiAc = [this] {
                steps << QStringLiteral("cari seçimi");
                return chooseCustomer;
            };
            dialog = std::make_unique<Tgirisform>(bagc, bilgi, c, adimlar);
            dialog->setRetryPause(1);
            dialog->show();
        }

        // Types the credentials and presses "Giriş"; true when the attempt ended in time.
        bool attempt(const QString &name, const QString &password)
        {
            // The fields are cleared first, since remember-me may have filled them.
            dialog->adi->clear();
            dialog->sifre->clear();
            QTest::keyClicks(dialog->adi, name);
            QTest::keyClicks(dialog->sifre, password);
            // The spy exists before the click, so an attempt that ends during the click is still
            // counted.
            QSignalSpy done(dialog.get(), &Tgirisform::denemeBitti);
            dialog->Button1->click();
            // Up to 20 seconds, for the round trips to the server.
            return done.wait(20000);
        }
    };

    QString iniText() const
    {
        QFile f(AyarDosyasi());
        // Empty when the file cannot be opened, including when it does not exist.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(web.listen());
        // The shared server registers three computer ids, each bound to one user name.
        QVERIFY2(
            server.start({QStringLiteral("--register"), QStringLiteral("PC-BAYI=BAYI"),
                          QStringLiteral("--register"), QStringLiteral("PC-PASIF=PASIF"),
                          QStringLiteral("--register"), QStringLiteral("PC-TEMSILCI=TEMSILCI")}),
            qPrintable(server.error()));
    }

    void init()
    {
        identity = std::make_unique<FakeIdentitySources>();
        identity->roaming = home.path() + QStringLiteral("/roaming");
        identity->local = home.path() + QStringLiteral("/local");
        // Each test starts with no remember-me file unless it writes one itself.
        QFile::remove(AyarDosyasi());
    }

    void cleanup() { identity.reset(); }

    void rememberMeFile_data()
    {
        QTest::addColumn<QString>("ini"); // empty: no file
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::newRow("no file") << QString() << true << QString() << QString();
        // With flag 0 the box is unchecked and both fields stay empty, though the file holds
        // values.
        QTest::newRow("flag 0 keeps fields empty")
            << QStringLiteral("[kullanici]\nisim=BAYI\nsifre=BAYI123\nhatırla=0\n") << false
            << QString() << QString();
        QTest::newRow("flag missing counts as set")
            << QStringLiteral("[kullanici]\nisim=BAYI\nsifre=BAYI123\n") << true
            << QStringLiteral("BAYI") << QStringLiteral("BAYI123");
        // A remembered name with no password fills only the name.
        QTest::newRow("password missing") << QStringLiteral("[kullanici]\nisim=ŞÜKRÜ\nhatırla=1\n")
                                          << true << QStringLiteral("ŞÜKRÜ") << QString();
    }

    void rememberMeFile()
    {
        QFETCH(QString, ini);
        QFETCH(bool, checked);
        if (!ini.isEmpty()) {
            QFile f(AyarDosyasi());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Written as UTF-8, so the key hatırla and Turkish names read back as written.
            f.write(ini.toUtf8());
        }
        Login login(config(), server.port());
        QCOMPARE(login.dialog->benihatirla->isChecked(), checked);
        QTEST(login.dialog->adi->text(), "name");
        QTEST(login.dialog->sifre->text(), "password");
    }

    void dialogAsDesigned()
    {
        Login login(config(), server.port());
        QCOMPARE(login.dialog->windowTitle(), QStringLiteral("Giriş"));
        QCOMPARE(login.dialog->size(), QSize(368, 550));
        QCOMPARE(login.dialog->windowType(), Qt::Tool); // a tool window's frame
        QCOMPARE(login.dialog->idsi(), QStringLiteral("PC-BAYI"));
        QVERIFY(login.dialog->RxGIFAnimator1->isHidden());
        // Picture addresses start from the public web root until a login picks a server.
        QCOMPARE(ResimAdresi(), QStringLiteral("http://127.0.0.1:1/resimgoster.ashx?id="));
        // Typed letters become capitals, Turkish ones included.
        type(login.dialog->adi, QStringLiteral("bayi şube"));
        QCOMPARE(login.dialog->adi->text(), QStringLiteral("BAYI ŞUBE"));
        QCOMPARE(login.dialog->sifre->echoMode(), QLineEdit::Password);
    }

    void enterInEmptyFields()
    {
        ScriptedPlatform platform;
        Login login(config(), server.port());
        QApplication::setActiveWindow(login.dialog.get());
        // A name made only of blanks counts as empty.
        login.dialog->adi->setText(QStringLiteral("  "));
        login.dialog->adi->setFocus();
        QTest::keyClick(login.dialog->adi, Qt::Key_Return);
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages[0].text, QStringLiteral("Lütfen kullanıcı adını giriniz !"));
        QCOMPARE(QApplication::focusWidget(), login.dialog->adi);

        QTest::keyClicks(login.dialog->adi, QStringLiteral("X"));
        // With a name present, Return moves to the password field instead of starting a login.
        QTest::keyClick(login.dialog->adi, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), login.dialog->sifre);
        QTest::keyClick(login.dialog->sifre, Qt::Key_Return);
        QCOMPARE(platform.messages.size(), 2);
        QCOMPARE(platform.messages[1].text, QStringLiteral("Lütfen kullanıcı şifresini giriniz !"));
        QVERIFY(login.dialog->Button1->isEnabled()); // nothing was started
        QVERIFY(platform.exitCodes.isEmpty());

        // Escape is no way out: only "Vazgeç" and the frame's close button are.
        QTest::keyClick(login.dialog.get(), Qt::Key_Escape);
        QVERIFY(login.dialog->isVisible());
        QVERIFY(platform.exitCodes.isEmpty());
    }

    void decisions_data()
    {
        QTest::addColumn<QStringList>("serverArgs"); // empty: the shared server
        QTest::addColumn<QString>("computerId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("chooseCustomer");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<bool>("remembered");

        const QString wrong =
            QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !");
        const QString form = QStringLiteral("istek http://127.0.0.1:1/");
        // dealer: accepted with no extra steps; the process keeps running and the file is written.
        QTest::newRow("dealer") << QStringList() << "PC-BAYI"
                                << "BAYI"
                                << "BAYI123" << true << QStringList() << QStringList() << true
                                << false << true;
        QTest::newRow("wrong password")
            << QStringList() << "PC-BAYI"
            << "BAYI"
            << "BAYI12" << true << QStringList() << QStringList{wrong} << false << false << false;
        // An inactive account gets the same wrong-credentials message as a bad password, yet the
        // file is still written.
        QTest::newRow("inactive, right credentials")
            << QStringList() << "PC-PASIF"
            << "PASIF"
            << "PASIF123" << true << QStringList() << QStringList{wrong} << false << false << true;
        // An unknown computer is sent to the request form on the public web root and the process
        // ends; nothing is remembered.
        QTest::newRow("unregistered, empty fields")
            << QStringList() << "PC-YOK"
            << ""
            << "" << true << QStringList{form} << QStringList() << false << true << false;
        QTest::newRow("salesman chooses") << QStringList() << "PC-TEMSILCI"
                                          << "TEMSILCI"
                                          << "TEMSILCI1" << true << QStringList{"cari seçimi"}
                                          << QStringList() << true << false << true;
        // Cancelling the customer choice ends the process after the credentials matched, so the
        // file is written.
        QTest::newRow("salesman cancels") << QStringList() << "PC-TEMSILCI"
                                          << "TEMSILCI"
                                          << "TEMSILCI1" << false << QStringList{"cari seçimi"}
                                          << QStringList() << false << true << true;
        // A newer client version on the server brings the update step first, then the request
        // form.
        QTest::newRow("new version before registration")
            << QStringList{"--client-version", "9"} << "PC-YOK"
            << ""
            << "" << true << QStringList{"güncelle 9", form} << QStringList() << false << true
            << false;
        QTest::newRow("new version, then credentials")
            << QStringList{"--client-version", "9", "--register", "PC-BAYI=BAYI"} << "PC-BAYI"
            << "BAYI"
            << "BAYI123" << true << QStringList{"güncelle 9"} << QStringList() << true << false
            << true;
    }

    void decisions()
    {
        QFETCH(QStringList, serverArgs);
        QFETCH(QString, computerId);
        QFETCH(bool, accepted);
        QFETCH(bool, ended);
        QFETCH(bool, remembered);
        AppServerProcess own;
        // A private server is started only for rows with arguments, and its fingerprint then
        // replaces the shared server's.
        if (!serverArgs.isEmpty())
            QVERIFY2(own.start(serverArgs), qPrintable(own.error()));
        ScriptedPlatform platform;
        Yapilandirma c = config();
        c.bilgisayarId = computerId;
        if (!serverArgs.isEmpty())
            c.sunucuParmakIzi = own.fingerprint();
        Login login(c, serverArgs.isEmpty() ? server.port() : own.port());
        QFETCH(bool, chooseCustomer);
        login.chooseCustomer = chooseCustomer;
        QFETCH(QString, name);
        QFETCH(QString, password);
        QVERIFY(login.attempt(name, password));

        QTEST(login.steps, "steps");
        QStringList texts;
        for (const RecordedMessage &m : std::as_const(platform.messages))
            texts << m.text;
        QTEST(texts, "messages");
        QCOMPARE(login.dialog->result() == QDialog::Accepted, accepted);
        // Exit code 0 is requested once when the row ends the process, and not at all otherwise.
        QCOMPARE(platform.exitCodes, ended ? QList<int>{0} : QList<int>{});
        // The file exists exactly when the row expects the credentials to be remembered.
        QCOMPARE(QFile::exists(AyarDosyasi()), remembered);
        if (!accepted && !ended) {
            // Back to idle: "Giriş!" enabled again, the name selected for a new try.
            QVERIFY(login.dialog->Button1->isEnabled());
            QCOMPARE(login.dialog->Button1->text(), QStringLiteral("Giriş!"));
            QCOMPARE(login.dialog->adi->selectedText(), login.dialog->adi->text());
        }
        if (accepted) {
            // On acceptance the result carries the typed name, the address the server reports and
            // the machine fields.
            QCOMPARE(login.bilgi.ADI(), name);
            QCOMPARE(login.bilgi.Disip(), QStringLiteral("127.0.0.1")); // the server's word
            // The copy's machine fields were filled again.
            QCOMPARE(login.bilgi.BILGISAYARID(), computerId);
            QCOMPARE(login.bilgi.BilgiSayarAdi(), QStringLiteral("BAYI-PC"));
        }
    }

    void rememberMeWrittenOnMatch()
    {
        ScriptedPlatform platform;
        Login login(config(), server.port());
        // The box is unchecked, yet a matched login still writes the file and stores the flag as
        // 0.
        login.dialog->benihatirla->setChecked(false);
        QVERIFY(login.attempt(QStringLiteral("BAYI"), QStringLiteral("BAYI123")));
        QCOMPARE(login.dialog->result(), int(QDialog::Accepted));
        const AyarOkuma okuma = AyarOku(AyarDosyasi());
        QCOMPARE(okuma.ayarlar.isim, QStringLiteral("BAYI"));
        QCOMPARE(okuma.ayarlar.sifre, QStringLiteral("BAYI123"));
        QCOMPARE(okuma.ayarlar.hatirla, false);
        QVERIFY(iniText().contains(QStringLiteral("hatırla=0")));
        // Neither group nor others may read the file that holds the password.
        QCOMPARE(QFile::permissions(AyarDosyasi()) & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
    }

    void serverChoice_data()
    {
        QTest::addColumn<QString>("publicAddress");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("pictures");
        // From outside, the public server and the public picture root are used.
        QTest::newRow("outside") << "203.0.113.7"
                                 << "127.0.0.1"
                                 << "http://127.0.0.1:1/resimgoster.ashx?id=";
        QTest::newRow("inside the distributor's network")
            << centralAddress << "localhost"
            << "http://localhost:2/resimgoster.ashx?id=";
        // A central address with blanks around it is not the central address.
        QTest::newRow("not exactly central") << centralAddress + QStringLiteral("\n") << "127.0.0.1"
                                             << "http://127.0.0.1:1/resimgoster.ashx?id=";
    }

    void serverChoice()
    {
        QFETCH(QString, publicAddress);
        ScriptedPlatform platform;
        Login login(config(publicAddress), server.port());
        QVERIFY(login.attempt(QStringLiteral("BAYI"), QStringLiteral("BAYI123")));
        QCOMPARE(login.dialog->result(), int(QDialog::Accepted));
        // The connection's HostName after login is the server that was chosen.
        QTEST(login.bagc.Param(QStringLiteral("HostName")), "host");
        QTEST(ResimAdresi(), "pictures");
    }

    void connectionFailures_data()
    {
        QTest::addColumn<QString>("service"); // what the address service answers; "down": nothing
        QTest::addColumn<bool>("serverUp");
        QTest::addColumn<QString>("message");
        // Blanks from the service fail the attempt with one message.
        QTest::newRow("blank address")
            << "  " << true << "Bağlantı Kurulamıyor Lütfen Tekrar Deneyiniz !";
        // The service answers, but nothing listens on the server port.
        QTest::newRow("server down") << "203.0.113.7" << false << "Bağlantı Kurulamadı !";
        // An unreachable service counts as 127.0.0.1: the public server is used, login works.
        QTest::newRow("address service down") << "down" << true << "";
    }

    void connectionFailures()
    {
        QFETCH(QString, service);
        QFETCH(bool, serverUp);
        QFETCH(QString, message);
        ScriptedPlatform platform;
        Yapilandirma c = config(service);
        QTcpServer closed;
        if (service == QLatin1String("down")) {
            // Listening and then closing gives a local port that was free a moment ago and now has
            // no listener.
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            c.DisIpServisi = QStringLiteral("http://127.0.0.1:%1/ip").arg(closed.serverPort());
            closed.close(); // nobody listens there any more
        }
        quint16 port = server.port();
        QTcpServer unused;
        if (!serverUp) {
            // The same trick gives a server port with nothing behind it.
            QVERIFY(unused.listen(QHostAddress::LocalHost));
            port = unused.serverPort();
            unused.close();
        }
        Login login(c, port);
        QVERIFY(login.attempt(QStringLiteral("BAYI"), QStringLiteral("BAYI123")));
        // An empty expected message means an unreachable service must not stop the login.
        if (message.isEmpty()) {
            QVERIFY(platform.messages.isEmpty());
            QCOMPARE(login.dialog->result(), int(QDialog::Accepted));
            QCOMPARE(login.bilgi.Disip().isEmpty(), false);
            return;
        }
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages[0].text, message);
        QCOMPARE(platform.messages[0].title, QStringLiteral("Hata"));
        // A failed connection leaves the dialog ready for another try and the process running.
        QVERIFY(login.dialog->Button1->isEnabled());
        QVERIFY(platform.exitCodes.isEmpty());
    }

    void cancelEndsTheProcess()
    {
        ScriptedPlatform platform;
        Login login(config(), server.port());
        // Button2 ends the process with code 0.
        login.dialog->Button2->click();
        QCOMPARE(platform.exitCodes, QList<int>{0});
    }

    void afterTheDialog()
    {
        ScriptedPlatform platform;
        TForm1 form(config());
        form.sbilgi().SetDisip(QStringLiteral("203.0.113.7"));
        // A rejected dialog ends the process with 0.
        QVERIFY(!form.GirisSonucu(QDialog::Rejected));
        QCOMPARE(platform.exitCodes, QList<int>{0});

        TForm1 blank(config());
        blank.sbilgi().SetDisip(QStringLiteral(" \t"));
        // Accepted, but with only whitespace for the address, also ends it.
        QVERIFY(!blank.GirisSonucu(QDialog::Accepted));
        QCOMPARE(platform.exitCodes, (QList<int>{0, 0}));

        TForm1 fine(config());
        fine.sbilgi().SetDisip(QStringLiteral("203.0.113.7"));
        // A usable address returns true and requests no further exit.
        QVERIFY(fine.GirisSonucu(QDialog::Accepted));
        QCOMPARE(platform.exitCodes.size(), 2);
    }

    void userTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("otherCustomer");
        QTest::addColumn<bool>("reports");
        QTest::addColumn<bool>("campaignTab");
        QTest::newRow("dealer") << 0 << false << false << true;
        // Types 1 and 2 show the other-customer control and the reports item. Type 4 alone hides
        // the campaign tab, and an unknown type behaves like type 0.
        QTest::newRow("representative") << 1 << true << true << true;
        QTest::newRow("regional") << 2 << true << true << true;
        QTest::newRow("type 3") << 3 << false << false << true;
        QTest::newRow("type 4") << 4 << false << false << false;
        QTest::newRow("unknown") << 9 << false << false << true;
    }

    void userTypes()
    {
        QFETCH(int, type);
        TForm1 form(config());
        form.show();
        int told = -1;
        // The callback reports the type that was applied.
        form.kullaniciTipiDegisti = [&told](int t) { told = t; };
        form.KullaniciTipiUygula(type);
        QTEST(form.musteritus->isVisible(), "otherCustomer");
        QTEST(form.R1->isVisible(), "reports");
        QTEST(form.sPageControl1->isTabVisible(TForm1::skampanyali), "campaignTab");
        QCOMPARE(told, type);
    }

    void closeConfirmation()
    {
        ScriptedPlatform platform;
        TForm1 form(config());
        form.show();
        form.sPageControl1->setCurrentIndex(TForm1::sccariekstre);

        // Answers are used in order, one for each question asked.
        platform.messageAnswers << QStringLiteral("Hayır");
        form.G1->trigger();
        QCOMPARE(platform.messages.size(), 1);
        const RecordedMessage &m = platform.messages[0];
        QCOMPARE(m.text, QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"));
        QCOMPARE(m.title, QStringLiteral("Soru"));
        QCOMPARE(m.buttons, (QStringList{QStringLiteral("Evet"), QStringLiteral("Hayır")}));
        // Evet has the focus, yet the scripted answer is Hayır.
        QCOMPARE(m.focused, QStringLiteral("Evet"));
        QCOMPARE(m.fontPointSize, 15);
        QVERIFY(form.isVisible());
        // Declining leaves the window open and on the tab it was showing.
        QCOMPARE(form.sPageControl1->currentIndex(), int(TForm1::sccariekstre));
        QVERIFY(platform.exitCodes.isEmpty());

        platform.messageAnswers << QStringLiteral("Evet");
        form.close(); // the frame's close button takes the same way
        QCOMPARE(platform.messages.size(), 2);
        QCOMPARE(platform.exitCodes, QList<int>{0});
    }

    void tabLoadsOnEveryShow()
    {
        TForm1 form(config());
        form.show();
        int loads = 0;
        QLabel view(QStringLiteral("önceki"));
        // sekmeKur binds a view and a load function to a tab; the function here counts how often
        // the tab is shown.
        form.sekmeKur(TForm1::sonceki, &view, [&loads] { ++loads; });
        SekmeKontrol *tabs = form.sPageControl1;
        QCOMPARE(tabs->currentIndex(), int(TForm1::sstoklistesi));

        tabs->tabButton(TForm1::sonceki)->click();
        QCOMPARE(loads, 1);
        QVERIFY(view.isVisible());
        tabs->tabButton(TForm1::sonceki)->click(); // already active: nothing is shown anew
        QCOMPARE(loads, 1);
        tabs->tabButton(TForm1::ssepet)->click();
        tabs->tabButton(TForm1::sonceki)->click();
        // Leaving the tab and coming back counts as a new show.
        QCOMPARE(loads, 2);
        form.sPageControl1->setCurrentIndex(TForm1::ssepet);
        form.sPageControl1->setCurrentIndex(TForm1::sonceki); // the program switching counts too
        QCOMPARE(loads, 3);
    }

    void shellAsDesigned()
    {
        ScriptedPlatform platform;
        Yapilandirma c = config();
        // A public server name that the web-site item below builds its text and URL from.
        c.GenelSunucu = QStringLiteral("b2b.example.com.tr");
        TForm1 form(c);
        form.resize(1280, 900);
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Trelvan Otomotiv B2B Programı"));
        const QStringList captions = {"Stok Listesi", "Sepet",        "Önceki Siparişler",
                                      "Cari Ekstre",  "Yeni Stoklar", "Kampanyalı Stoklar",
                                      "Duyurular",    "Bakiyeler"};
        QCOMPARE(form.sPageControl1->count(), captions.size());
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(form.sPageControl1->tabText(i), captions[i]);
        QCOMPARE(form.sPageControl1->tabButton(0)->size(), QSize(120, 45));
        QStringList menu;
        for (QAction *a : form.Genelmenu->actions())
            menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(menu, (QStringList{"Mail Gönder", "-", "Şifre Değiştirme İsteği", "-",
                                    "www.b2b.example.com.tr", "-", "Çıkış", "-", "Raporlar"}));
        QVERIFY(!form.R1->isVisible());
        QVERIFY(form.musteritus->isHidden());
        QCOMPARE(form.RxGIFAnimator2->height(), 0);
        QVERIFY(form.RealTimeMarquee1->isHidden());
        QVERIFY(form.GifResim1->isRunning());

        // The web site follows the public server's name, not the server chosen at login.
        form.bagc().SetParam(QStringLiteral("HostName"), QStringLiteral("localhost"));
        // The search text is set before the item is triggered, so the test can check afterwards
        // that it ends up selected.
        form.araedit->setText(QStringLiteral("FREN"));
        form.WebSitesi1->trigger();
        // The scripted platform records the URL instead of opening it.
        QCOMPARE(platform.openedUrls,
                 QList<QUrl>{QUrl(QStringLiteral("http://www.b2b.example.com.tr/"))});
        QCOMPARE(form.araedit->selectedText(), QStringLiteral("FREN"));

        // Narrow windows put the tabs in several rows.
        form.resize(500, 700);
        // The tab rows are recomputed after the resize, so the check retries.
        QTRY_VERIFY(form.sPageControl1->rowCount() > 1);
    }

    void loginToMainWindow()
    {
        ScriptedPlatform platform;
        TForm1 form(config());
        // The driver is given BAYI's credentials and lives through FormCreate.
        const GirisSurucusu driver(QStringLiteral("BAYI"), QStringLiteral("BAYI123"));
        QSignalSpy refreshed(&form, &TForm1::baslangicYenilendi);
        // FormCreate must return true; the header is filled later, which baslangicYenilendi
        // signals.
        QVERIFY(form.FormCreate());
        QVERIFY(refreshed.wait(10000));
        QCOMPARE(form.kullanicilbl->text(), QStringLiteral("BAYI"));
        QVERIFY(!form.cariadilbl->text().isEmpty());
        QVERIFY(form.saticilbl->text().contains(QStringLiteral(" Telefonu: ")));
        // The port is still the one config set.
        QCOMPARE(form.bagc().Param(QStringLiteral("Port")), QString::number(server.port()));
        QVERIFY(platform.exitCodes.isEmpty());

        // The window registered its channel; a notification refreshes the header again.
        QVERIFY(form.geriBildirimKanali());
        QTRY_VERIFY_WITH_TIMEOUT(form.geriBildirimKanali()->isRegistered(), 10000);
        int steps = 0;
        // The step added to yenilemeAdimlari runs once per refresh, so it counts the refreshes the
        // notification triggers.
        form.yenilemeAdimlari << [&steps](const TSQLConnection &) { ++steps; };
        // The user label is cleared, so seeing it filled again shows the header was refreshed.
        form.kullanicilbl->clear();
        QSignalSpy notified(&form, &TForm1::geriBildirimYenilendi);
        QProcess notify;
        // Runs the server executable's notify command against the same port and database as the
        // running server.
        notify.start(
            QStringLiteral(TRELVAN_APPSERVER_PATH),
            {QStringLiteral("notify"), QStringLiteral("--port"), QString::number(server.port()),
             QStringLiteral("--db"), server.databasePath()});
        QVERIFY(notified.wait(10000));
        QCOMPARE(form.kullanicilbl->text(), QStringLiteral("BAYI"));
        QCOMPARE(steps, 1);
        // The window answers the notification from its event loop, so wait with it running.
        QTRY_COMPARE_WITH_TIMEOUT(notify.state(), QProcess::NotRunning, 10000);
        QCOMPARE(notify.exitCode(), 0);
    }
};

QTEST_MAIN(tst_Login)
#include "tst_login.moc"
