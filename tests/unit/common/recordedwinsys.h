#pragma once

// A stand-in for the Windows system calls (winsys.h) answering with what the test
// recorded, so that the Windows identity sources run on any platform.

#include <optional>
#include <string>
#include <vector>

namespace recorded {

struct Machine
{
    std::optional<std::wstring> computerName = L"BAYI-PC";
    std::optional<std::wstring> userName = L"ahmet";
    std::vector<int> adapters = {0};
    std::vector<unsigned char> address = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    std::optional<std::wstring> wmiAnswer; // nullopt: WMI cannot be reached
    std::wstring documents = LR"(C:\Users\ahmet\Documents)";
    std::wstring localAppData = LR"(C:\Users\ahmet\AppData\Local)";
    std::wstring roamingAppData; // the shell does not know it

    // What the sources asked WMI.
    std::wstring askedNamespace, askedQuery;
};

Machine &machine();

} // namespace recorded
