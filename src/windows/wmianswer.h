#pragma once

// Reading what WMI answers a query with. Each answer object is taken as the text
// IWbemClassObject::GetObjectText gives (MOF: "instance of Class { Name = value; ... };"),
// so the reading is plain text work that runs, and is tested, on every platform.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wmi {

struct Object
{
    std::wstring className;
    // In the answer's order; a string's value unescaped, any other value as written.
    std::vector<std::pair<std::wstring, std::wstring>> properties;

    const std::wstring *value(std::wstring_view name) const; // null when absent (NULL in WMI)
};

// The objects of an answer, in order; nullopt when the text is not such an answer.
std::optional<std::vector<Object>> parseObjects(std::wstring_view text);

// The query for the serial number of physical drive 0.
inline constexpr wchar_t diskSerialQuery[] =
    LR"(SELECT SerialNumber FROM Win32_DiskDrive WHERE DeviceID="\\\\.\\PHYSICALDRIVE0")";
inline constexpr wchar_t cimNamespace[] = LR"(\\localhost\root\CIMV2)";

// Each answer object's SerialNumber, in order (empty for an object without one); nullopt
// when the answer cannot be read.
std::optional<std::vector<std::wstring>> diskSerials(std::wstring_view answer);

} // namespace wmi
