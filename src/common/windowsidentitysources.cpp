// Identity sources of a Windows machine: the system's names, NetBIOS adapters, the first
// physical disk's serial through WMI and the shell's known folders. The system calls
// live in src/windows, free of Qt; this file only adapts their answers.

#include "identitysources.h"

#include "winsys.h"
#include "wmianswer.h"

namespace {

// An absent system answer stays absent rather than becoming an empty string, so callers can tell a
// failed call from an empty value.
std::optional<QString> toQt(const std::optional<std::wstring> &text)
{
    if (!text)
        return std::nullopt;
    return QString::fromStdWString(*text);
}

class WindowsIdentitySources final : public IdentitySources
{
public:
    std::optional<QString> computerName() const override { return toQt(winsys::computerName()); }
    std::optional<QString> userName() const override { return toQt(winsys::userName()); }
    std::optional<QString> localHostName() const override { return toQt(winsys::localHostName()); }

    QStringList resolveIPv4(const QString &hostName) const override
    {
        QStringList addresses;
        // Every address the system returns is kept, in its order; when there are none, the list is
        // empty.
        for (const std::wstring &address : winsys::resolveIPv4(hostName.toStdWString()))
            addresses << QString::fromStdWString(address);
        return addresses;
    }

    QList<int> adapterNumbers() const override
    {
        const std::vector<int> numbers = winsys::netbiosAdapters();
        // The NetBIOS adapter numbers are copied into a Qt list in the same order.
        return QList<int>(numbers.begin(), numbers.end());
    }

    AdapterStatus adapterStatus(int adapter) const override
    {
        const winsys::AdapterStatus status = winsys::netbiosStatus(adapter);
        // The adapter's address is copied as raw bytes, with the system's status result kept
        // beside it.
        return {status.result, QByteArray(reinterpret_cast<const char *>(status.address.data()),
                                          qsizetype(status.address.size()))};
    }

    std::optional<QStringList> diskSerials() const override
    {
        const auto answer = winsys::wmiQuery(wmi::cimNamespace, wmi::diskSerialQuery);
        // A failed query and an answer that wmi::diskSerials cannot read both give nullopt; an
        // empty list is still a successful answer.
        const auto serials = answer ? wmi::diskSerials(*answer) : std::nullopt;
        if (!serials)
            return std::nullopt;
        QStringList list;
        for (const std::wstring &serial : *serials)
            list << QString::fromStdWString(serial);
        return list;
    }

    QString roamingDataFolder() const override { return folder(winsys::Folder::RoamingAppData); }
    QString localDataFolder() const override { return folder(winsys::Folder::LocalAppData); }
    QString documentsFolder() const override { return folder(winsys::Folder::Documents); }

private:
    static QString folder(winsys::Folder which)
    {
        // The rest of the client joins paths with '/'.
        return QString::fromStdWString(winsys::knownFolder(which)).replace(u'\\', u'/');
    }
};

} // namespace

// Built once on the first call, even when several threads call at once, and kept for the life of
// the process.
const IdentitySources &systemIdentitySources()
{
    static const WindowsIdentitySources sources;
    return sources;
}
