// trelvan-call against a running server: arguments by declared kind, output, exit codes.

#include "appserverprocess.h"
#include "programrun.h"

#include <QtTest>

// Runs the trelvan-call program against one server started once in initTestCase, and checks the
// exit code and output of each case.
class TrelvanCallTest : public QObject
{
    Q_OBJECT

    AppServerProcess m_server;

    using Run = ProgramRun;
    // Logged in as the demo dealer unless told otherwise.
    Run call(QStringList args, quint16 port = 0, bool logIn = true)
    {
        // With logIn set, the login options go in front of the caller's arguments, using the
        // computer id the server helper gives for that user. withoutALogin passes false to see
        // what an anonymous client may call.
        if (logIn)
            args = QStringList{QStringLiteral("--computer-id"), AppServerProcess::computerIdOf(QStringLiteral("BAYI")),
                               QStringLiteral("--user"), QStringLiteral("BAYI"),
                               QStringLiteral("--password"), QStringLiteral("BAYI123")} + args;
        // The command line is --port, then the server's trust options, then the login and caller
        // arguments. A port of 0 means the shared server's own port, so only noServerIsExitCode2
        // points elsewhere.
        return runProgram(QStringLiteral(TRELVAN_CALL_PATH),
                          QStringList{QStringLiteral("--port"), QString::number(port ? port : m_server.port())} +
                              m_server.callTrust() + args);
    }

private slots:
    void initTestCase()
    {
        // Registering PC-1 is what lets BuyukGetir PC-1 answer with FADI TEMSILCI in exitCodes and
        // withoutALogin.
        QVERIFY2(m_server.start({QStringLiteral("--register"), QStringLiteral("PC-1=TEMSILCI")}),
                 qPrintable(m_server.error()));
    }

    void exitCodes_data()
    {
        // Each row gives the arguments, the expected exit code and a text that stdout and stderr
        // together must contain. An empty text checks the code alone.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        // The non-ASCII letters check that text comes back unchanged, with a newline appended.
        QTest::newRow("scalar") << QStringList{QStringLiteral("EchoString"), QStringLiteral("Gönder ş")}
                                << 0 << QStringLiteral("Gönder ş\n");
        QTest::newRow("record") << QStringList{QStringLiteral("BuyukGetir"), QStringLiteral("PC-1")} << 0
                                << QStringLiteral("\"FADI\":\"TEMSILCI\"");

        // A failure reported by the server exits with 1 and names the method that failed.
        QTest::newRow("remote error") << QStringList{QStringLiteral("CariDurumVer"), QStringLiteral("1001")} << 1
                                      << QStringLiteral("CariDurumVer");
        // The rows from here on have arguments the program rejects: an unknown method, a missing
        // argument, text for a numeric parameter and a record of the wrong shape. All of them exit
        // with 64.
        QTest::newRow("unknown method") << QStringList{QStringLiteral("Yok")} << 64 << QString();
        QTest::newRow("missing argument") << QStringList{QStringLiteral("EchoString")} << 64 << QString();
        QTest::newRow("not a number") << QStringList{QStringLiteral("SepetVer2"), QStringLiteral("on")} << 64
                                      << QString();
        QTest::newRow("bad record") << QStringList{QStringLiteral("SepetHepsiniSil"), QStringLiteral("{\"type\":\"x\"}")}
                                    << 64 << QString();
    }
    void exitCodes()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, expected);
        const Run r = call(args);
        QCOMPARE(r.code, code);
        // The output is searched in stdout and stderr joined, so a row need not say which stream
        // carries its text.
        if (!expected.isEmpty())
            QVERIFY2((r.out + r.err).contains(expected), qPrintable(r.out + r.err));
        // An exit with 64 must come with a message on stderr, so a rejected argument never fails
        // silently.
        if (code == 64)
            QVERIFY(!r.err.isEmpty());
    }

    // Before a login only the lookup the login form needs is served.
    void withoutALogin()
    {
        const Run lookup = call({QStringLiteral("BuyukGetir"), QStringLiteral("PC-1")}, 0, false);
        QCOMPARE(lookup.code, 0);
        QVERIFY2(lookup.out.contains(u"\"FADI\":\"TEMSILCI\""), qPrintable(lookup.out + lookup.err));
        // The server refuses EchoString here, so the program exits with 1 like any remote error,
        // not with 64.
        const Run echo = call({QStringLiteral("EchoString"), QStringLiteral("x")}, 0, false);
        QCOMPARE(echo.code, 1);
        QVERIFY2(echo.err.contains(u"needs a login first"), qPrintable(echo.err));
    }

    // The same answer whatever the reply's coding; --wire says what crossed the line.
    void bytesOnTheWire()
    {
        // --wire makes the program report the request and reply sizes on stderr. The same search
        // is repeated under each --compress value.
        const QStringList search{QStringLiteral("--wire"), QStringLiteral("StokAra"), QStringLiteral("A"),
                                 QStringLiteral("1001"), QStringLiteral("0")};
        // Group 1 is the reply size as sent, group 2 the coding and group 3 the plain size. The
        // optional part is absent when nothing was compressed, e.g. "reply 9000 bytes in zstd,
        // 150000 plain" gives 9000, zstd and 150000.
        static const QRegularExpression wire(
            QStringLiteral("wire: request \\d+ bytes, reply (\\d+) bytes (?:in (\\w+), (\\d+) )?plain"));
        QString plainOut;
        qint64 plainBytes = 0;
        // "none" must come first, because it fills plainOut and plainBytes, which the compressed
        // rounds compare with.
        for (const QString &coding : {QStringLiteral("none"), QStringLiteral("zstd"), QStringLiteral("deflate")}) {
            const Run r = call(QStringList{QStringLiteral("--compress"), coding} + search);
            QCOMPARE(r.code, 0);
            const QRegularExpressionMatch m = wire.match(r.err);
            QVERIFY2(m.hasMatch(), qPrintable(r.err));
            if (coding == u"none") {
                QVERIFY(m.captured(2).isEmpty());
                plainOut = r.out;
                plainBytes = m.captured(1).toLongLong();
                // The plain reply must be over 100000 bytes, so the compression check below has
                // something to shrink.
                QVERIFY(plainBytes > 100000);
                continue;
            }
            QCOMPARE(m.captured(2), coding);
            QCOMPARE(m.captured(3).toLongLong(), plainBytes);
            // A compressed reply must be under half the plain size: with 150000 plain bytes it
            // must be below 75000.
            QVERIFY(m.captured(1).toLongLong() * 2 < plainBytes);
            // Whatever the coding, the printed answer must match the uncompressed one exactly.
            QCOMPARE(r.out, plainOut);
        }
        // A coding the program does not offer is an argument error and exits with 64.
        const Run bad = call({QStringLiteral("--compress"), QStringLiteral("br"), QStringLiteral("EchoString"),
                              QStringLiteral("x")});
        QCOMPARE(bad.code, 64);
    }

    void noServerIsExitCode2()
    {
        // A second server is started only to get a port and is then stopped, so the call finds
        // nothing listening there and must exit with 2.
        AppServerProcess gone;
        QVERIFY(gone.start());
        const quint16 port = gone.port();
        gone.stop();
        const Run r = call({QStringLiteral("EchoString"), QStringLiteral("x")}, port);
        QCOMPARE(r.code, 2);
        QVERIFY(!r.err.isEmpty());
    }

    void listNamesEveryMethod()
    {
        // --list prints one line per method, as name(parameters): result with out parameters
        // marked. The newline count pins the number of methods published.
        const Run r = call({QStringLiteral("--list")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.count(u'\n'), 107);
        QVERIFY(r.out.contains(u"SAnalPosPdfVer(sirano: Integer, out boy: Int64): stream"));
    }
};

QTEST_GUILESS_MAIN(TrelvanCallTest)
#include "tst_trelvancall.moc"
