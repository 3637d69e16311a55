// The Windows identity sources, over recorded answers of the system (WMI objects as
// GetObjectText wrote them on real machines), through the computer ID rules.

#include "identitysources.h"
#include "machineidentity.h"
#include "recordedwinsys.h"

#include <QFile>
#include <QtTest>

class WindowsIdentityTest : public QObject
{
    Q_OBJECT

private:
    // Reads a recorded WMI answer from the folder named by WMI_ANSWERS; a missing file stops the
    // whole run with qFatal instead of failing just one row.
    static std::wstring answer(const QString &name)
    {
        QFile file(QStringLiteral(WMI_ANSWERS "/") + name);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("no recorded answer %s", qPrintable(name));
        return QString::fromUtf8(file.readAll()).toStdWString();
    }

private slots:
    // Each test starts from a fresh recorded machine, so a cleared name, emptied adapters or a set
    // WMI answer from one test does not leak into the next.
    void init() { recorded::machine() = recorded::Machine(); }

    void theseSourcesAreTheSystems()
    {
        // The identity sources in use are the system ones, which here read the recorded machine,
        // so the name and user come from that recording.
        QCOMPARE(&IdentitySources::current(), &systemIdentitySources());
        QCOMPARE(BilgisayarAdiAl(), QStringLiteral("BAYI-PC"));
        QCOMPARE(KullaniciAdiAl(), QStringLiteral("ahmet"));
    }

    // Rows give the recorded file, the serial exactly as DiskSeriNoAl returns it, blanks kept, and
    // the computer ID the rules derive from it.
    void computerIdFromRecordedAnswer_data()
    {
        QTest::addColumn<QString>("file"); // empty: WMI cannot be reached
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("computerId");
        const QString mac = QStringLiteral("00-1A-2B-3C-4D-5E");
        const QString placeholder = QString::fromUtf16(placeholderDiskSerial);
        QTest::newRow("hard disk, whole object, blank-led serial")
            << "hdd-full-object.mof" << "     WD-WCC4N7KX2291" << "202400001542";
        QTest::newRow("SSD, blank-padded serial")
            << "ssd-padded.mof" << "S4EWNX0R123456A     " << "S4EWNX0R123456A";
        // For the placeholder serial the ID is the computer name followed by the placeholder, so
        // two machines sharing that serial still differ.
        QTest::newRow("NVMe placeholder")
            << "nvme-placeholder.mof" << placeholder << QStringLiteral("BAYI-PC") + placeholder;
        // With two disk objects in the answer, the serial of the last one is taken.
        QTest::newRow("two objects: the last one") << "two-objects.mof" << "WD-SECOND" << "WD-SECOND";
        // Whenever no serial comes back, missing, absent objects, cut-off text or no WMI at all,
        // the ID falls back to the MAC address.
        QTest::newRow("virtual disk without serial") << "virtual-no-serial.mof" << "" << mac;
        QTest::newRow("no objects") << "no-objects.mof" << "" << mac;
        QTest::newRow("cut-off answer") << "truncated.mof" << "" << mac;
        QTest::newRow("WMI unreachable") << "" << "" << mac;
    }
    void computerIdFromRecordedAnswer()
    {
        QFETCH(QString, file);
        QFETCH(QString, serial);
        QFETCH(QString, computerId);
        // An empty file name leaves wmiAnswer unset, which is how a row asks for WMI being
        // unreachable.
        if (!file.isEmpty())
            recorded::machine().wmiAnswer = answer(file);
        QCOMPARE(DiskSeriNoAl(), serial);
        QCOMPARE(BilgisayarIdAl(), computerId);
        // The first physical disk, in the machine's own namespace.
        QCOMPARE(QString::fromStdWString(recorded::machine().askedNamespace),
                 QStringLiteral(R"(\\localhost\root\CIMV2)"));
        // The query names the first physical disk, with the backslashes of its device ID doubled
        // inside the quoted WQL value.
        QCOMPARE(QString::fromStdWString(recorded::machine().askedQuery),
                 QStringLiteral(R"(SELECT SerialNumber FROM Win32_DiskDrive WHERE DeviceID="\\\\.\\PHYSICALDRIVE0")"));
    }

    void foldersUseForwardSlashes()
    {
        const IdentitySources &sources = IdentitySources::current();
        // Folders come back with forward slashes even on Windows; the recorded machine gives no
        // roaming folder, so that one is empty.
        QCOMPARE(sources.documentsFolder(), QStringLiteral("C:/Users/ahmet/Documents"));
        QCOMPARE(sources.localDataFolder(), QStringLiteral("C:/Users/ahmet/AppData/Local"));
        QCOMPARE(sources.roamingDataFolder(), QString());
    }

    // With no computer name and no network adapters, and WMI unset since init, name, MAC and
    // computer ID all come back empty rather than failing.
    void failedNamesAreEmpty()
    {
        recorded::machine().computerName.reset();
        recorded::machine().adapters.clear();
        QCOMPARE(BilgisayarAdiAl(), QString());
        QCOMPARE(MacAdresiAl(), QString());
        QCOMPARE(BilgisayarIdAl(), QString());
    }
};

QTEST_GUILESS_MAIN(WindowsIdentityTest)
#include "tst_windowsidentity.moc"
