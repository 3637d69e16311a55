// Identity sources of a Linux machine: host and user names from the system, adapters
// from sysfs in interface-index order, the first physical disk's serial from sysfs or udev,
// and the XDG folders.

#include "identitysources.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QStandardPaths>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Answers an empty string when the file cannot be opened, so a missing sysfs entry and an empty
// one look alike to callers.
QString readTrimmed(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

// Drops names that start with any of the listed prefixes, then keeps only names that have a device
// entry under /sys/block; for example, sda passes when /sys/block/sda/device exists, and loop0
// never does.
bool isPhysicalDisk(const QString &name)
{
    static const char *const virtualPrefixes[] = {"loop", "ram", "dm-", "zram", "sr", "md", "fd", "nbd"};
    for (const char *prefix : virtualPrefixes)
        if (name.startsWith(QLatin1StringView(prefix)))
            return false;
    return QFile::exists(QStringLiteral("/sys/block/%1/device").arg(name));
}

// Reads the disk's major:minor pair and opens udev's record under /run/udev/data/b followed by
// that pair. ID_SERIAL_SHORT wins at once; otherwise the last ID_SERIAL line wins. The answer is
// empty when neither is present or the record is missing.
QString udevSerial(const QString &disk)
{
    const QString devNumbers = readTrimmed(QStringLiteral("/sys/block/%1/dev").arg(disk)); // "8:0"
    if (devNumbers.isEmpty())
        return {};
    QFile data(QStringLiteral("/run/udev/data/b") + devNumbers);
    if (!data.open(QIODevice::ReadOnly))
        return {};
    QString serial;
    while (!data.atEnd()) {
        const QString line = QString::fromUtf8(data.readLine()).trimmed();
        if (line.startsWith(u"E:ID_SERIAL_SHORT="))
            return line.mid(18);
        if (line.startsWith(u"E:ID_SERIAL="))
            serial = line.mid(12);
    }
    return serial;
}

class LinuxIdentitySources final : public IdentitySources
{
public:
    std::optional<QString> computerName() const override
    {
        // The zeroed buffer and the length passed one short of it keep a terminator even when the
        // name fills the buffer.
        char name[256] = {};
        if (gethostname(name, sizeof name - 1) != 0)
            return std::nullopt;
        // The short name, as the machine calls itself on the local network.
        return QString::fromLocal8Bit(name).section(u'.', 0, 0);
    }

    std::optional<QString> userName() const override
    {
        // The effective user's password entry comes first and USER from the environment second;
        // nullopt only when both are missing or empty.
        if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name)
            return QString::fromLocal8Bit(pw->pw_name);
        const QString fromEnv = qEnvironmentVariable("USER");
        return fromEnv.isEmpty() ? std::nullopt : std::optional<QString>(fromEnv);
    }

    std::optional<QString> localHostName() const override
    {
        const QString name = QHostInfo::localHostName();
        return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    }

    QStringList resolveIPv4(const QString &hostName) const override
    {
        QStringList addresses;
        // Only IPv4 addresses are kept, in the order the lookup answered them.
        for (const QHostAddress &a : QHostInfo::fromName(hostName).addresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol)
                addresses << a.toString();
        return addresses;
    }

    QList<int> adapterNumbers() const override
    {
        QList<int> numbers;
        for (const QNetworkInterface &i : QNetworkInterface::allInterfaces())
            numbers << i.index();
        // Sorted ascending, so adapters come in interface-index order, not enumeration order.
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

    AdapterStatus adapterStatus(int adapter) const override
    {
        // The address is read from sysfs as colon-separated hex, and fromHex skips the colons. An
        // invalid index or fewer than six bytes gives the default status, result 1, which callers
        // treat as a failed adapter.
        const QNetworkInterface i = QNetworkInterface::interfaceFromIndex(adapter);
        const QString text = readTrimmed(QStringLiteral("/sys/class/net/%1/address").arg(i.name()));
        const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
        if (!i.isValid() || bytes.size() < 6)
            return {};
        return {0, bytes};
    }

    std::optional<QStringList> diskSerials() const override
    {
        // Sorting the physical disk names and taking the first makes the choice the same on every
        // start; for example, nvme0n1 comes before sda.
        QStringList disks = QDir(QStringLiteral("/sys/block")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        disks.erase(std::remove_if(disks.begin(), disks.end(), [](const QString &d) { return !isPhysicalDisk(d); }),
                    disks.end());
        // nullopt only when no physical disk exists; a disk without any readable serial gives an
        // empty list instead.
        if (disks.isEmpty())
            return std::nullopt;
        std::sort(disks.begin(), disks.end());
        const QString disk = disks.first();
        // The device's serial file is tried before the block device's own, then udev's record.
        for (const QString &path : {QStringLiteral("/sys/block/%1/device/serial"),
                                    QStringLiteral("/sys/block/%1/serial")}) {
            const QString serial = readTrimmed(path.arg(disk));
            if (!serial.isEmpty())
                return QStringList{serial};
        }
        const QString serial = udevSerial(disk);
        if (serial.isEmpty())
            return QStringList{};
        return QStringList{serial};
    }

    QString roamingDataFolder() const override
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    }
    QString localDataFolder() const override
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    }
    QString documentsFolder() const override
    {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
};

} // namespace

const IdentitySources &systemIdentitySources()
{
    // One instance for the whole process, built on first use.
    static const LinuxIdentitySources sources;
    return sources;
}
