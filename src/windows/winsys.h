#pragma once

// The Windows side of the client's platform layer: what the machine says about itself,
// the user's folders and the shell. Plain C++ over the Windows API, without Qt, so that
// it cross-compiles on every build machine; the client's Qt side adapts it
// (windowsidentitysources.cpp, systemplatform.cpp). Nothing here throws: a failure is an
// empty answer, as the identity rules want.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace winsys {

// Names, read with room for any length; the identity rules decide what fits.
std::optional<std::wstring> computerName();
std::optional<std::wstring> userName();
std::optional<std::wstring> localHostName();
// Dotted IPv4 addresses of a host name, in the resolver's order.
std::vector<std::wstring> resolveIPv4(const std::wstring &hostName);

// NetBIOS: the LAN adapter numbers in enumeration order, and one adapter's status after
// a reset (result 0 or 6 carries the hardware address).
std::vector<int> netbiosAdapters();
struct AdapterStatus
{
    int result = 1;
    std::array<unsigned char, 6> address{};
};
AdapterStatus netbiosStatus(int adapter);

// The text (GetObjectText) of every object a WQL query answers, one after the other;
// nullopt when WMI cannot be reached or the query fails.
std::optional<std::wstring> wmiQuery(const wchar_t *nameSpace, const wchar_t *query);

enum class Folder { RoamingAppData, LocalAppData, Documents };
// The folder's path; empty when it cannot be determined.
std::wstring knownFolder(Folder folder);

// The shell's "open" of a document, web address or program, in a normal window and with
// no working directory. Programs that ask for elevation (setup programs) start through
// it, where CreateProcess would refuse them.
bool shellOpen(const std::wstring &target, const std::wstring &parameters = {});

} // namespace winsys
