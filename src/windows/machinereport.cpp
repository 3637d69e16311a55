// trelvan-machine: prints what this Windows machine says about itself, as the client
// reads it for its computer ID. For support, when a dealer's computer is not recognised.

#include "winsys.h"
#include "wmianswer.h"

#include <cstdio>

namespace {

void line(const wchar_t *what, const std::optional<std::wstring> &value)
{
    // %-22ls pads each label to 22 columns so the values line up; a nullopt value prints the
    // placeholder instead.
    std::wprintf(L"%-22ls %ls\n", what, value ? value->c_str() : L"(cannot be read)");
}

} // namespace

int main()
{
    line(L"Computer name", winsys::computerName());
    line(L"User name", winsys::userName());
    const auto host = winsys::localHostName();
    line(L"Host name", host);
    // Without a host name there is nothing to resolve, so no address lines are printed.
    if (host)
        for (const std::wstring &address : winsys::resolveIPv4(*host))
            line(L"IPv4 address", address);
    for (const int adapter : winsys::netbiosAdapters()) {
        const winsys::AdapterStatus status = winsys::netbiosStatus(adapter);
        // The address is printed whatever the result; only results 0 and 6 carry the hardware
        // address, so the status column says whether the bytes mean anything.
        std::wprintf(L"NetBIOS adapter %-6d status %d, %02X-%02X-%02X-%02X-%02X-%02X\n", adapter,
                     status.result, status.address[0], status.address[1], status.address[2],
                     status.address[3], status.address[4], status.address[5]);
    }
    const auto answer = winsys::wmiQuery(wmi::cimNamespace, wmi::diskSerialQuery);
    line(L"WMI answer", answer);
    // The raw answer is printed first so that one which does not parse can still be read. Serials
    // are listed only when it parses, each in brackets so leading or trailing spaces show.
    if (const auto serials = answer ? wmi::diskSerials(*answer) : std::nullopt)
        for (const std::wstring &serial : *serials)
            line(L"Disk 0 serial", L"[" + serial + L"]");
    line(L"Roaming data folder", winsys::knownFolder(winsys::Folder::RoamingAppData));
    line(L"Local data folder", winsys::knownFolder(winsys::Folder::LocalAppData));
    line(L"Documents folder", winsys::knownFolder(winsys::Folder::Documents));
    return 0;
}
