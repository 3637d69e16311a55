/*
 * Defines the winsys functions over one shared recorded::Machine. A test edits the machine()
 * fields before calling the Windows identity code and reads askedNamespace and askedQuery
 * afterwards. The instance is static, so changes stay in place for later tests in the same
 * process.
 */
#include "recordedwinsys.h"

#include "winsys.h"

#include <algorithm>

recorded::Machine &recorded::machine()
{
    static Machine m;
    return m;
}

namespace winsys {

std::optional<std::wstring> computerName() { return recorded::machine().computerName; }
std::optional<std::wstring> userName() { return recorded::machine().userName; }
// The host name is taken from the computer name field.
std::optional<std::wstring> localHostName() { return recorded::machine().computerName; }
// Returns the same single address whatever name is asked.
std::vector<std::wstring> resolveIPv4(const std::wstring &) { return {L"192.168.1.20"}; }
std::vector<int> netbiosAdapters() { return recorded::machine().adapters; }

// Every adapter number gets the same status, with result 0.
AdapterStatus netbiosStatus(int)
{
    AdapterStatus status;
    status.result = 0;
    const auto &address = recorded::machine().address;
    // Copies at most as many bytes as status.address holds. A shorter recorded address leaves the
    // remaining bytes as AdapterStatus sets them.
    std::copy_n(address.begin(), std::min(address.size(), status.address.size()), status.address.begin());
    return status;
}

std::optional<std::wstring> wmiQuery(const wchar_t *nameSpace, const wchar_t *query)
{
    recorded::machine().askedNamespace = nameSpace;
    recorded::machine().askedQuery = query;
    return recorded::machine().wmiAnswer;
}

std::wstring knownFolder(Folder folder)
{
    const recorded::Machine &m = recorded::machine();
    // Any folder other than Documents and LocalAppData gets the roaming value.
    return folder == Folder::Documents      ? m.documents
           : folder == Folder::LocalAppData ? m.localAppData
                                            : m.roamingAppData;
}

// Opening through the shell always reports failure.
bool shellOpen(const std::wstring &, const std::wstring &) { return false; }

} // namespace winsys
