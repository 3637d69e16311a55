// The client's own files and settings: the remember-me file, the command-line
// configuration, and the update dialog's download against a local web server.

#include "appserverprocess.h"
#include "ayardosyasi.h"
#include "fakeidentitysources.h"
#include "localhttpserver.h"
#include "scriptedplatform.h"
#include "tdosyaindir.h"
#include "yapilandirma.h"

#include "webtrust.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// All tests write into one QTemporaryDir under different file names. updateDownload adds the data
// tag to its folder, so its rows never share files.
class tst_AppSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Returns the path even if opening or writing failed, so a broken write shows up only when the
    // file is read later.
    QString write(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }

    // Decodes the file as UTF-8, and returns an empty string when the file cannot be opened.
    static QString read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    // The Turkish locale makes the progress text use comma decimals, as in "%50,00" and "1,00".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    // AyarOku reads isim, sifre and hatırla from [kullanici]. A missing flag reads as true, and
    // missing keys read as empty. Keys under another section are ignored, and \r\n line ends are
    // accepted. A file of garbage still counts as existing and yields the defaults.
    void rememberMeRead_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("remember");
        // The value "A=B1" keeps its own '=': only the first one separates the key from its value.
        QTest::newRow("all keys") << QByteArray("[kullanici]\nisim=ÇAĞRI\nsifre=A=B1\nhatırla=1\n")
                                  << "ÇAĞRI"
                                  << "A=B1" << true;
        QTest::newRow("flag 0") << QByteArray("[kullanici]\nisim=X\nsifre=Y\nhatırla=0\n") << "X"
                                << "Y" << false;
        QTest::newRow("flag missing") << QByteArray("[kullanici]\nisim=X\n") << "X"
                                      << "" << true;
        QTest::newRow("windows line ends")
            << QByteArray("[kullanici]\r\nisim=X\r\nhatırla=0\r\n") << "X"
            << "" << false;
        QTest::newRow("keys of another section")
            << QByteArray("[baska]\nisim=Z\n[kullanici]\nsifre=S\n") << ""
            << "S" << true;
        // The explicit length of 12 is needed because the literal starts with a NUL byte. Without
        // it, the QByteArray would stop at that byte and be empty.
        QTest::newRow("not an ini file") << QByteArray("\x00\x01garbage\n=\n[", 12) << ""
                                         << "" << true;
    }

    void rememberMeRead()
    {
        QFETCH(QByteArray, ini);
        const AyarOkuma okuma = AyarOku(write(QStringLiteral("read.ini"), ini));
        QVERIFY(okuma.exists);
        QTEST(okuma.ayarlar.isim, "name");
        QTEST(okuma.ayarlar.sifre, "password");
        QTEST(okuma.ayarlar.hatirla, "remember");
        // A path with no file behind it must report exists as false.
        QVERIFY(!AyarOku(dir.filePath(QStringLiteral("none.ini"))).exists);
    }

    // The server's pin and CA file from the settings file's own section, where the command
    // line gave none; what cannot be used is said, and the remember-me keys are not touched.
    void serverTrustFromSettings_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("pin"); // what is used; "!" for an error
        // Two spellings of the same 32-byte pin: 64 hex characters, or 32 colon-separated pairs
        // ("AA:" repeated 31 times plus a final "AA").
        const QByteArray pin = QByteArray(64, 'a');
        const QString aa = QStringLiteral("AA:").repeated(31) + QStringLiteral("AA");
        QTest::newRow("from the file") << "[kullanici]\nisim=X\n[sunucu]\nparmakizi=" + pin + "\n"
                                       << QStringList() << QString::fromLatin1(pin);
        // A pin given with --server-fingerprint takes precedence over the one in [sunucu].
        QTest::newRow("command line wins")
            << "[sunucu]\nparmakizi=" + pin + "\n" << QStringList{"--server-fingerprint", aa} << aa;
        QTest::newRow("none") << QByteArray("[kullanici]\nisim=X\n") << QStringList() << "";
        // Rows marked "!" must make ayarlardanTamamla fail, with an error that starts with
        // "ayar.ini: ".
        QTest::newRow("bad pin") << QByteArray("[sunucu]\nparmakizi=12:34\n") << QStringList() << "!";
        QTest::newRow("missing CA file")
            << QByteArray("[sunucu]\ncadosyasi=/yok/ca.pem\n") << QStringList() << "!";
    }

    void serverTrustFromSettings()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, args);
        QFETCH(QString, pin);
        const QString path = write(QStringLiteral("trust.ini"), ini);
        Yapilandirma c;
        QString error;
        QString answer;
        // parse must succeed in every row; the trust values are judged only when the file's
        // section is merged in.
        QVERIFY(c.parse(QStringList{QStringLiteral("trelvan")} + args, &error, &answer));
        const bool ok = c.ayarlardanTamamla(AyarOku(path).sunucu, &error);
        QCOMPARE(ok, pin != u"!");
        if (!ok) {
            QVERIFY2(error.startsWith(u"ayar.ini: "), qPrintable(error));
            return;
        }
        QCOMPARE(c.sunucuParmakIzi, pin);
        // Both spellings must reach the same trust pin as parseFingerprint gives for that text.
        QCOMPARE(c.guven().fingerprint, parseFingerprint(pin));
        // Writing the remember-me keys keeps the section.
        QCOMPARE(AyarYaz(path, {QStringLiteral("Y"), QString(), true}), QString());
        QCOMPARE(AyarOku(path).sunucu.parmakIzi, AyarOku(write(QStringLiteral("again.ini"), ini)).sunucu.parmakIzi);
    }

    void rememberMeWrite()
    {
        // Starts from a file with another section and an extra key, dil, in [kullanici], so the
        // write must merge into it instead of replacing it.
        const QString path = write(QStringLiteral("write.ini"),
                                   "[pencere]\nen=800\n[kullanici]\nisim=ESKI\ndil=tr\n");
        QCOMPARE(AyarYaz(path, {QStringLiteral("ŞÜKRÜ"), QStringLiteral("ĞÜ12"), false}),
                 QString());
        const AyarOkuma okuma = AyarOku(path);
        QCOMPARE(okuma.ayarlar.isim, QStringLiteral("ŞÜKRÜ"));
        QCOMPARE(okuma.ayarlar.sifre, QStringLiteral("ĞÜ12"));
        QCOMPARE(okuma.ayarlar.hatirla, false);
        // Other sections and keys stay; ours appear once.
        const QString text = read(path);
        QVERIFY(text.contains(QStringLiteral("[pencere]\nen=800")));
        QVERIFY(text.contains(QStringLiteral("dil=tr")));
        QCOMPARE(text.count(QStringLiteral("isim=")), 1);
        // Group read, other read and other write must all be cleared, since the file holds the
        // password written above.
        QCOMPARE(QFile::permissions(path) &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());

        const QString fresh = dir.filePath(QStringLiteral("fresh.ini"));
        QCOMPARE(AyarYaz(fresh, {QStringLiteral("A"), QStringLiteral("B"), true}), QString());
        // A new file gets exactly one section with isim, sifre and hatırla in this order, and the
        // flag written as 1.
        QCOMPARE(read(fresh), QStringLiteral("[kullanici]\nisim=A\nsifre=B\nhatırla=1\n"));

        // A folder that cannot be written reports, and the old file is not harmed.
        QVERIFY(!AyarYaz(dir.filePath(QStringLiteral("no/such/folder/ayar.ini")), {}).isEmpty());
    }

    void configuration_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("publicHost");
        QTest::addColumn<QString>("lanHost");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("webRoot");
        QTest::addColumn<QString>("computerId");
        const Yapilandirma d;
        QTest::newRow("defaults") << QStringList() << true << d.GenelSunucu << d.YerelSunucu
                                  << "9090"
                                  << "https://" + d.GenelSunucu + "/" << QString();
        // --host sets both the public and the LAN host, and the web root follows the public one.
        QTest::newRow("host sets both")
            << QStringList{"--host", "127.0.0.1", "--port", "19090"} << true << "127.0.0.1"
            << "127.0.0.1"
            << "19090"
            << "https://127.0.0.1/" << QString();
        // --web-root keeps the given scheme and port, and gains a trailing slash.
        QTest::newRow("web root and id")
            << QStringList{"--web-root", "http://127.0.0.1:18080", "--computer-id", "DEMO-PC"}
            << true << d.GenelSunucu << d.YerelSunucu << "9090"
            << "http://127.0.0.1:18080/"
            << "DEMO-PC";
        // Each invalid input must make parse return false with an error. This includes a port
        // above 65535, an option parse does not know, an unclosed bracketed host, and an
        // unreadable CA file. The empty columns are never read, because the test returns first.
        QTest::newRow("bad port") << QStringList{"--port", "70000"} << false << ""
                                  << ""
                                  << ""
                                  << ""
                                  << "";
        QTest::newRow("unknown option") << QStringList{"--colour", "red"} << false << ""
                                        << ""
                                        << ""
                                        << ""
                                        << "";
        QTest::newRow("bad address")
            << QStringList{"--public-address-service", "http://[::1"} << false << ""
            << ""
            << ""
            << ""
            << "";
        QTest::newRow("unreadable CA file")
            << QStringList{"--ca-file", "/yok/ca.pem"} << false << "" << "" << "" << "" << "";
    }

    void configuration()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, ok);
        Yapilandirma c;
        QString error;
        QString answer;
        // parse's result and an empty error must agree: true always comes with no error, and false
        // always comes with one.
        QCOMPARE(c.parse(QStringList{QStringLiteral("trelvan")} + args, &error, &answer), ok);
        QCOMPARE(error.isEmpty(), ok);
        if (!ok)
            return;
        QTEST(c.GenelSunucu, "publicHost");
        QTEST(c.YerelSunucu, "lanHost");
        QTEST(c.port, "port");
        QTEST(c.genelWebKokuOf(), "webRoot");
        QTEST(c.bilgisayarId, "computerId");
        // The setup address is always the web root followed by exe/TrelvanOtoSetup.exe.
        QCOMPARE(c.kurulumAdresiOf(),
                 c.genelWebKokuOf() + QStringLiteral("exe/TrelvanOtoSetup.exe"));
        // The help text must name each of these options.
        const QString text = Yapilandirma::helpText();
        for (const char *option :
             {"--host", "--port", "--web-root", "--public-address-service", "--computer-id"})
            QVERIFY2(text.contains(QLatin1String(option)), option);
    }

    // The version number the server checks at login is the major part of --version's.
    void versionAnswers()
    {
        // --version and --help make parse return true with the text to print in answer. A plain
        // run returns true with an empty answer.
        Yapilandirma c;
        QString error, answer;
        QVERIFY(c.parse({QStringLiteral("trelvan"), QStringLiteral("--version")}, &error, &answer));
        // --version must print "trelvan", then ProgramSurumu, then a dot, so ProgramSurumu is the
        // part before the first dot.
        QVERIFY(answer.startsWith(QStringLiteral("trelvan %1.").arg(c.ProgramSurumu)));
        QVERIFY(c.parse({QStringLiteral("trelvan"), QStringLiteral("--help")}, &error, &answer));
        QCOMPARE(answer, Yapilandirma::helpText());
        QVERIFY(c.parse({QStringLiteral("trelvan")}, &error, &answer));
        QVERIFY(answer.isEmpty());
    }

    void updateNoticeAndProgress()
    {
        // The URL points at a port the test expects no answer from, and indir is never called.
        // Only the notice and the progress display are checked.
        Tdosyaindir dialog(nullptr, 9,
                           QUrl(QStringLiteral("http://127.0.0.1:1/exe/TrelvanOtoSetup.exe")));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Dosya İndir"));
        QCOMPARE(dialog.noticeText(),
                 QStringLiteral("Trelvan Otomotiv B2B Programı Programının\nYeni versiyonu "
                                "indirilecektir\nLütfen Bekleyiniz...!\nVersion: 9-8"));
        const QString before = dialog.progressText();
        // A total of 0 means the length is unknown, so the text must stay as it was.
        dialog.ilerleme(1048576, 0); // no content length: nothing changes
        QCOMPARE(dialog.progressText(), before);
        // 1048576 of 2097152 bytes is 50%. With 1 Mb = 1048576 bytes, that reads "1,00/2,00 Mb",
        // while the bar's maximum and value carry the raw byte counts.
        dialog.ilerleme(1048576, 2097152);
        QCOMPARE(dialog.progressText(), QStringLiteral("Bilgi: %50,00  İndirilen: 1,00/2,00 Mb"));
        QCOMPARE(dialog.progressMaximum(), 2097152);
        QCOMPARE(dialog.progressValue(), 1048576);
        // Large files: no thousands separators, and the bar still fits.
        dialog.ilerleme(Q_INT64_C(1258291200), Q_INT64_C(2516582400));
        QCOMPARE(dialog.progressText(),
                 QStringLiteral("Bilgi: %50,00  İndirilen: 1200,00/2400,00 Mb"));
        QCOMPARE(dialog.progressValue() * 2, dialog.progressMaximum());
    }

    void updateDownload_data()
    {
        QTest::addColumn<int>("status");
        // served picks the body the web server sends. digestStatus is the status for the .sha256
        // file beside it.
        QTest::addColumn<QString>("served");   // "whole", "tampered", "truncated"
        QTest::addColumn<int>("digestStatus");
        QTest::addColumn<bool>("starts");       // whether the program can be started
        QTest::addColumn<QString>("error");     // in the message; empty: none
        QTest::newRow("setup program") << 200 << "whole" << 200 << true << "";
        QTest::newRow("not found") << 404 << "whole" << 200 << true << "404";
        QTest::newRow("server error") << 500 << "whole" << 200 << true << "500";
        QTest::newRow("tampered") << 200 << "tampered" << 200 << true << "özeti sunucununkiyle tutmuyor";
        QTest::newRow("truncated") << 200 << "truncated" << 200 << true << "özeti sunucununkiyle tutmuyor";
        QTest::newRow("no digest") << 200 << "whole" << 404 << true << "404";
        QTest::newRow("start fails") << 200 << "whole" << 200 << false << "kurulumu başlatılamadı";
    }

    // Only a file that matches the digest published beside it is kept and started; the
    // local folder is made when it is missing.
    void updateDownload()
    {
        QFETCH(int, status);
        QFETCH(QString, served);
        QFETCH(int, digestStatus);
        QFETCH(bool, starts);
        QFETCH(QString, error);
        FakeIdentitySources identity;
        // Each row gets its own folder, named by its data tag. "whole" rows first create that
        // folder and an old setup of 9 bytes, so the download must replace it. The other rows
        // leave the folder missing, so the dialog must create it.
        identity.local = dir.filePath(QStringLiteral("local-%1/new").arg(QTest::currentDataTag()));
        const QString target = identity.local + QStringLiteral("/TrelvanOtoSetup.exe");
        if (served == u"whole") {
            QDir().mkpath(identity.local);
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old setup") == 9);
        }

        LocalHttpServer web;
        QVERIFY(web.listen());
        // A 300000-byte body starting with "MZ". "tampered" changes byte 1000, and "truncated"
        // drops the last 1000 bytes. The digest is always taken of the original body, so neither
        // of those can match it.
        QByteArray body(300000, 'M');
        body.replace(0, 2, "MZ");
        QByteArray sent = body;
        if (served == u"tampered")
            sent[1000] = 'X';
        else if (served == u"truncated")
            sent.chop(1000);
        web.setAnswer(QStringLiteral("/exe/TrelvanOtoSetup.exe"),
                      {status, "application/octet-stream",
                       status == 200 ? sent : QByteArray("<h1>Hata</h1>"), false});
        // The digest file holds the SHA-256 in hex, two spaces, then the file name.
        web.setAnswer(QStringLiteral("/exe/TrelvanOtoSetup.exe.sha256"),
                      {digestStatus, "text/plain",
                       digestStatus == 200
                           ? QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() +
                                 "  TrelvanOtoSetup.exe\n"
                           : QByteArray("<h1>Yok</h1>"),
                       false});
        ScriptedPlatform platform;
        platform.startProgramResult = starts;
        Tdosyaindir dialog(nullptr, 9, QUrl(web.url(QStringLiteral("/exe/TrelvanOtoSetup.exe"))));
        // indir is called twice, yet the digest must be requested exactly once and the setup at
        // most once. The platform must record a single exit code of 0.
        dialog.indir();
        dialog.indir(); // a second activation starts nothing
        QCOMPARE(web.requests(QStringLiteral("/exe/TrelvanOtoSetup.exe.sha256")), 1);
        QVERIFY(web.requests(QStringLiteral("/exe/TrelvanOtoSetup.exe")) <= 1);
        QCOMPARE(platform.exitCodes, QList<int>{0});
        // The file is kept only when the setup and its digest both answer 200 and the body is
        // whole. "start fails" is still kept, but reports a message.
        const bool kept = status == 200 && served == u"whole" && digestStatus == 200;
        if (kept) {
            QFile saved(target);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QVERIFY(saved.readAll() == body);
            QVERIFY(saved.permissions().testFlag(QFile::ExeOwner));
            QCOMPARE(platform.startedPrograms,
                     (QList<QStringList>{{target, QStringLiteral("/silent")}}));
            // 300000 bytes is 300000 / 1048576 ≈ 0.286 Mb, shown as "0,29".
            QCOMPARE(dialog.progressText(),
                     QStringLiteral("Bilgi: %100,00  İndirilen: 0,29/0,29 Mb"));
            // Nothing but the setup itself is left in the folder.
            QCOMPARE(QDir(identity.local).entryList(QDir::Files), QStringList{QStringLiteral("TrelvanOtoSetup.exe")});
        } else {
            // Nothing saved, nothing started, the old file gone.
            QVERIFY(!QFile::exists(target));
            QVERIFY(platform.startedPrograms.isEmpty());
        }
        if (error.isEmpty()) {
            QVERIFY(platform.messages.isEmpty());
        } else {
            // A failure gives exactly one message, starting "Hata Oluştu !\nHata: " and then
            // naming the cause, such as the HTTP status or the digest mismatch.
            QCOMPARE(platform.messages.size(), 1);
            QVERIFY(platform.messages[0].text.startsWith(QStringLiteral("Hata Oluştu !\nHata: ")));
            QVERIFY2(platform.messages[0].text.contains(error), qPrintable(platform.messages[0].text));
        }
    }

    // From the server's own web port over HTTPS: pinned, the setup it serves is kept and
    // started; not pinned, the user is told which host's certificate failed.
    void updateOverHttps()
    {
        // The server is started with --stocks 50, and its web address must use HTTPS.
        AppServerProcess server;
        QVERIFY2(server.start({QStringLiteral("--stocks"), QStringLiteral("50")}),
                 qPrintable(server.error()));
        const QUrl address(server.webUrl(QStringLiteral("exe/TrelvanOtoSetup.exe")));
        QCOMPARE(address.scheme(), QStringLiteral("https"));
        // Without a pin the download must fail with one message naming the host whose certificate
        // failed, and keep nothing. With the server's own trust pinned, the setup must be stored
        // and started with /silent.
        for (const bool pinned : {false, true}) {
            FakeIdentitySources identity;
            identity.local = dir.filePath(QStringLiteral("https-%1").arg(pinned));
            const QString target = identity.local + QStringLiteral("/TrelvanOtoSetup.exe");
            QVERIFY(setWebTrust(pinned ? server.webTrust() : ServerTrust{}, {}, nullptr));
            ScriptedPlatform platform;
            Tdosyaindir dialog(nullptr, 9, address);
            dialog.indir();
            QCOMPARE(platform.exitCodes, QList<int>{0});
            if (pinned) {
                QVERIFY(platform.messages.isEmpty());
                QVERIFY(QFile::exists(target));
                QCOMPARE(platform.startedPrograms,
                         (QList<QStringList>{{target, QStringLiteral("/silent")}}));
            } else {
                QCOMPARE(platform.messages.size(), 1);
                const QString text = platform.messages[0].text;
                QVERIFY2(text.contains(u"certificate of 127.0.0.1"), qPrintable(text));
                QVERIFY(!QFile::exists(target));
                QVERIFY(platform.startedPrograms.isEmpty());
            }
        }
        // Clears the web trust, so later tests do not inherit the server's pin.
        setWebTrust({}, {}, nullptr);
    }

    // No server answers at this address, so indir must end with exactly one error message. It must
    // start nothing and record a single exit code of 0.
    void updateServerDown()
    {
        FakeIdentitySources identity;
        identity.local = dir.filePath(QStringLiteral("down"));
        QDir().mkpath(identity.local);
        ScriptedPlatform platform;
        Tdosyaindir dialog(nullptr, 9,
                           QUrl(QStringLiteral("http://127.0.0.1:1/exe/TrelvanOtoSetup.exe")));
        dialog.indir();
        QCOMPARE(platform.messages.size(), 1);
        QVERIFY(platform.messages[0].text.startsWith(QStringLiteral("Hata Oluştu !\nHata: ")));
        QVERIFY(platform.startedPrograms.isEmpty());
        QCOMPARE(platform.exitCodes, QList<int>{0});
    }
};

QTEST_MAIN(tst_AppSettings)
#include "tst_appsettings.moc"
