// The computer ID and the names it is built from, with identity sources set by the test,
// and the real machine's ID compared across two processes.

#include "fakeidentitysources.h"
#include "machineidentity.h"

#include <QProcess>
#include <QtTest>

class MachineIdentityTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the disk serials, whether the query fails, the computer name and the ID that
    // BilgisayarIdAl should return. Blanks are removed everywhere and letters are upper-cased.
    // With several serials the last one is used. Two exact serials map to the same fixed ID, and a
    // serial with one extra character does not. The placeholder serial gets the computer name put
    // in front. No serial, a blank serial or a failed query falls back to the adapter address.
    void computerId_data()
    {
        QTest::addColumn<QStringList>("serials");
        QTest::addColumn<bool>("serialQueryFails");
        QTest::addColumn<QString>("computerName");
        QTest::addColumn<QString>("expected");
        const QString placeholder = QString::fromUtf16(placeholderDiskSerial);
        QTest::newRow("serial upper-cased") << QStringList{QStringLiteral("wd-abc123")} << false
                                            << QStringLiteral("PC") << QStringLiteral("WD-ABC123");
        QTest::newRow("blanks removed everywhere") << QStringList{QStringLiteral("  S3Z 9NB 0K ")} << false
                                                   << QStringLiteral("PC") << QStringLiteral("S3Z9NB0K");
        QTest::newRow("last serial wins") << QStringList{QStringLiteral("ONE"), QStringLiteral("TWO")} << false
                                          << QStringLiteral("PC") << QStringLiteral("TWO");
        QTest::newRow("alias one") << QStringList{QStringLiteral("WD-WCC4N7KX2291")} << false
                                   << QStringLiteral("PC") << QStringLiteral("202400001542");
        QTest::newRow("alias two") << QStringList{QStringLiteral("S3Z9NB0K612345X")} << false
                                   << QStringLiteral("PC") << QStringLiteral("202400001542");
        QTest::newRow("alias compared exactly") << QStringList{QStringLiteral("WD-WCC4N7KX22910")} << false
                                                << QStringLiteral("PC") << QStringLiteral("WD-WCC4N7KX22910");
        QTest::newRow("placeholder gets the computer name") << QStringList{placeholder} << false
                                                            << QStringLiteral("BAYI-PC")
                                                            << QStringLiteral("BAYI-PC") + placeholder;
        // The fallback is upper-case hex byte pairs joined by hyphens: bytes 00 1a 2b 3c 4d 5e
        // give "00-1A-2B-3C-4D-5E".
        QTest::newRow("no serial: adapter address") << QStringList{} << false << QStringLiteral("PC")
                                                    << QStringLiteral("00-1A-2B-3C-4D-5E");
        QTest::newRow("blank serial: adapter address") << QStringList{QStringLiteral("   ")} << false
                                                       << QStringLiteral("PC") << QStringLiteral("00-1A-2B-3C-4D-5E");
        QTest::newRow("query fails: adapter address") << QStringList{} << true << QStringLiteral("PC")
                                                      << QStringLiteral("00-1A-2B-3C-4D-5E");
    }
    void computerId()
    {
        QFETCH(QStringList, serials);
        QFETCH(bool, serialQueryFails);
        QFETCH(QString, computerName);
        QFETCH(QString, expected);
        FakeIdentitySources sources;
        // Covers both an empty successful result and a failed query (nullopt).
        sources.serials = serialQueryFails ? std::nullopt : std::optional<QStringList>(serials);
        sources.computer = computerName;
        // The fallback rows read this adapter: number 1, result 0 and six address bytes.
        sources.addAdapter(1, 0, QByteArray::fromHex("001a2b3c4d5e"));
        QCOMPARE(BilgisayarIdAl(), expected);
    }

    // Rows show how MacAdresiAl walks adapters in order. Results 0 and 6 both count as read, and
    // an all-zero address moves on to the next adapter. Any other result stops the walk with what
    // was found so far, which is empty if the first adapter fails. At most three adapters are
    // tried, so three zero addresses give zeros.
    void adapterSearch_data()
    {
        QTest::addColumn<QList<int>>("results");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QString>("expected");
        const QString zero = QStringLiteral("000000000000");
        QTest::newRow("first adapter") << QList<int>{0, 0} << QStringList{QStringLiteral("a0b1c2d3e4f5"), QStringLiteral("111111111111")}
                                       << QStringLiteral("A0-B1-C2-D3-E4-F5");
        QTest::newRow("all-zero moves on") << QList<int>{0, 0} << QStringList{zero, QStringLiteral("111111111111")}
                                           << QStringLiteral("11-11-11-11-11-11");
        QTest::newRow("buffer too small still counts") << QList<int>{6} << QStringList{QStringLiteral("0a0b0c0d0e0f")}
                                                       << QStringLiteral("0A-0B-0C-0D-0E-0F");
        QTest::newRow("failed first adapter ends empty") << QList<int>{1, 0} << QStringList{zero, QStringLiteral("111111111111")}
                                                         << QString();
        QTest::newRow("failure after zeros keeps zeros") << QList<int>{0, 1} << QStringList{zero, QStringLiteral("111111111111")}
                                                         << QStringLiteral("00-00-00-00-00-00");
        QTest::newRow("only three adapters asked") << QList<int>{0, 0, 0, 0} << QStringList{zero, zero, zero, QStringLiteral("222222222222")}
                                                   << QStringLiteral("00-00-00-00-00-00");
        QTest::newRow("no adapters") << QList<int>{} << QStringList{} << QString();
    }
    void adapterSearch()
    {
        QFETCH(QList<int>, results);
        QFETCH(QStringList, addresses);
        QFETCH(QString, expected);
        FakeIdentitySources sources;
        for (qsizetype i = 0; i < results.size(); ++i)
            sources.addAdapter(int(i + 1), results[i], QByteArray::fromHex(addresses[i].toLatin1()));
        QCOMPARE(MacAdresiAl(), expected);
    }

    // Both names are kept whole up to 15 characters. A 16-character name gives an empty string
    // rather than a cut one, and a failed lookup also gives an empty string.
    void namesFitFifteenCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("15 characters whole") << QStringLiteral("MUHASEBE-PC-015") << QStringLiteral("MUHASEBE-PC-015");
        QTest::newRow("16 characters do not fit") << QStringLiteral("MUHASEBE-PC-0016") << QString();
        QTest::newRow("short") << QStringLiteral("PC1") << QStringLiteral("PC1");
    }
    void namesFitFifteenCharacters()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        FakeIdentitySources sources;
        sources.computer = name;
        sources.user = name;
        QCOMPARE(BilgisayarAdiAl(), expected);
        QCOMPARE(KullaniciAdiAl(), expected);
        sources.computer = std::nullopt;
        sources.user = std::nullopt;
        QCOMPARE(BilgisayarAdiAl(), QString());
        QCOMPARE(KullaniciAdiAl(), QString());
    }

    // IpAdresiAl returns the resolved address. With no address resolved, or no host name at all,
    // it falls back to 127.0.0.1.
    void localAddressFallsBack()
    {
        FakeIdentitySources sources;
        QCOMPARE(IpAdresiAl(), QStringLiteral("192.168.1.20"));
        sources.addresses.clear();
        QCOMPARE(IpAdresiAl(), QStringLiteral("127.0.0.1"));
        sources.host = std::nullopt;
        QCOMPARE(IpAdresiAl(), QStringLiteral("127.0.0.1"));
    }

    // Starts this executable again with printId, so that main prints the ID instead of running
    // tests. Only the first line of the child's output is compared, and the child is given 30 s.
    void sameIdInAnotherProcess()
    {
        // The real machine: the ID must not change between starts.
        const QString here = BilgisayarIdAl();
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("printId")});
        QVERIFY(child.waitForFinished(30000));
        const QString there = QString::fromUtf8(child.readAllStandardOutput()).section(u'\n', 0, 0);
        QCOMPARE(there, QStringLiteral("ID=") + here);
    }
};

// With exactly the one argument printId, prints "ID=" followed by the ID and returns 0 without
// running tests. Otherwise it runs MachineIdentityTest through QTest::qExec with the given
// arguments.
int main(int argc, char **argv)
{
    if (argc == 2 && qstrcmp(argv[1], "printId") == 0) {
        QCoreApplication app(argc, argv);
        std::printf("ID=%s\n", qPrintable(BilgisayarIdAl()));
        return 0;
    }
    QCoreApplication app(argc, argv);
    MachineIdentityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_machineidentity.moc"
