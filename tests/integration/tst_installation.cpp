// What an installation relies on: the three programs report the build's version, and the
// server takes its settings from a file (the packaged service's) under its command line.

#include "appserverprocess.h"
#include "programrun.h"
#include "trelvanversion.h"
#include "tsqlconnection.h"

#include <QtTest>

// Runs the built programs as child processes, through runProgram or AppServerProcess, and checks
// exit codes, output and the server's answers. Every settings file a test writes goes into m_dir,
// a temporary folder that QTemporaryDir removes when the test object is destroyed.
class InstallationTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes the bytes to a file in m_dir and returns its full path. A failed open or a short
    // write stops the whole run with qFatal, since every later step would otherwise read a file
    // that is not there.
    QString writeFile(const QString &name, const QByteArray &text)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void versionOfEveryProgram_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("name");
        // Each row holds a program's built path and the name that program must print before its
        // version.
        QTest::newRow("client") << TRELVAN_CLIENT_PATH << "trelvan";
        QTest::newRow("trelvan-call") << TRELVAN_CALL_PATH << "trelvan-call";
        QTest::newRow("server") << TRELVAN_APPSERVER_PATH << "trelvan-appserver";
    }
    void versionOfEveryProgram()
    {
        QFETCH(QString, program);
        QFETCH(QString, name);
        const ProgramRun r = runProgram(program, {QStringLiteral("--version")});
        QCOMPARE(r.code, 0);
        // Standard output must be exactly the program's name, a blank, the build's version and one
        // newline, with nothing else.
        QCOMPARE(r.out, QStringLiteral("%1 %2\n").arg(name, QStringLiteral(TRELVAN_PROJECT_VERSION)));
        // The version compiled into the shared code must equal the build's. trelvanMajorVersion
        // must equal the part of that version before the first dot.
        QCOMPARE(QLatin1StringView(trelvanVersion), QLatin1StringView(TRELVAN_PROJECT_VERSION));
        QCOMPARE(trelvanMajorVersion, QStringLiteral(TRELVAN_PROJECT_VERSION).section(u'.', 0, 0).toInt());
    }

    // The command line wins over the file; repeated settings add up.
    void settingsFromFile()
    {
        // The file has a comment line, a blank line, blanks around names and values, and two
        // register lines, and the parser must accept each of them.
        const QString config = writeFile(QStringLiteral("server.conf"),
                                         "# the service's settings\n"
                                         "\n"
                                         "  port = 9 \n"
                                         "register = PC-FILE=TEMSILCI\n"
                                         "register=PC-FILE-2=BAYI\n"
                                         "limit = per-address=20\n"
                                         "no-tls = no\n");
        AppServerProcess server(AppServerProcess::Backend::Sqlite);
        QVERIFY2(server.start({QStringLiteral("--config"), config, QStringLiteral("--state-dir"),
                               server.stateFolder(), QStringLiteral("--register"), QStringLiteral("PC-ARG=BAYI")}),
                 qPrintable(server.error()));
        // The file says port 9, so a different port shows that the file's value did not take
        // effect over how the server was started.
        QVERIFY(server.port() != 9);
        QVERIFY(!server.fingerprint().isEmpty()); // "no" leaves encryption on
        // Logging in from each of the three computers shows the registrations added up: two come
        // from the file and one from --register, and none replaced another.
        for (const auto &[computer, user, password] :
             {std::tuple{"PC-FILE", "TEMSILCI", "TEMSILCI1"}, std::tuple{"PC-FILE-2", "BAYI", "BAYI123"},
              std::tuple{"PC-ARG", "BAYI", "BAYI123"}}) {
            auto connection = server.anonymousConnection();
            AppServerProcess::logInAs(*connection, QString::fromLatin1(user), QString::fromLatin1(password),
                                      QString::fromLatin1(computer));
        }
    }

    // A flag switched on in the file.
    void flagFromFile()
    {
        const QString config = writeFile(QStringLiteral("plain.conf"), "no-tls = yes\n");
        AppServerProcess server(AppServerProcess::Backend::Sqlite);
        QVERIFY2(server.start({QStringLiteral("--config"), config}), qPrintable(server.error()));
        QVERIFY(server.fingerprint().isEmpty());
        QVERIFY(server.output().contains(QStringLiteral("http://")));
        auto connection = server.anonymousConnection();
        AppServerProcess::logInAs(*connection, QStringLiteral("BAYI"), QStringLiteral("BAYI123"));
    }

    // What the package installs starts a server, given a database and state folder of the
    // test's own in place of the service's.
    void shippedSettingsAreAccepted()
    {
        AppServerProcess server(AppServerProcess::Backend::Sqlite);
        // TRELVAN_SOURCE_DIR points into the source tree, so the packaged file is read exactly as
        // shipped. The --state-dir given after it replaces only the state folder.
        QVERIFY2(server.start({QStringLiteral("--config"),
                               QStringLiteral(TRELVAN_SOURCE_DIR "/packaging/appserver/appserver.conf"),
                               QStringLiteral("--state-dir"), server.stateFolder()}),
                 qPrintable(server.error()));
        QVERIFY(!server.fingerprint().isEmpty());
        QVERIFY(server.output().contains(QStringLiteral("127.0.0.1")));
    }

    void badSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("no equals sign") << QByteArray("port = 1\nlisten 0.0.0.0\n") << ":2: expected name = value";
        QTest::newRow("no name") << QByteArray("= 1\n") << ":1: expected name = value";
        // The comment line counts in the numbering, so the unknown name on the second line is
        // reported at :2:.
        QTest::newRow("unknown setting") << QByteArray("# x\nports = 1\n") << ":2: unknown setting \"ports\"";
        // check is refused in the file like any other name the file does not know.
        QTest::newRow("not a setting of the file") << QByteArray("check = yes\n") << ":1: unknown setting \"check\"";
        // Flags accept only yes or no; any other word is an error with its own message.
        QTest::newRow("flag neither yes nor no") << QByteArray("no-tls = maybe\n") << ":1: no-tls takes yes or no";
    }
    void badSettingsFile()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        const QString config = writeFile(QStringLiteral("bad.conf"), text);
        // The --db path is given so that a server that got past the settings would leave a file
        // behind to find.
        const ProgramRun r = runProgram(QStringLiteral(TRELVAN_APPSERVER_PATH),
                          {QStringLiteral("--config"), config, QStringLiteral("--db"), m_dir.filePath(QStringLiteral("x.db"))});
        // Exit code 64 is expected both for a bad file here and for a missing one below.
        QCOMPARE(r.code, 64);
        // The path and the message must be joined directly: path, colon, line number, colon,
        // message.
        QVERIFY2(r.err.contains(config + message), qPrintable(r.err));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("x.db")))); // nothing was started
    }

    void missingSettingsFile()
    {
        // This file is never written, so reading it must fail.
        const QString config = m_dir.filePath(QStringLiteral("none.conf"));
        const ProgramRun r = runProgram(QStringLiteral(TRELVAN_APPSERVER_PATH), {QStringLiteral("--config"), config});
        QCOMPARE(r.code, 64);
        QVERIFY2(r.err.contains(QStringLiteral("cannot read the settings file ") + config), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(InstallationTest)
#include "tst_installation.moc"
