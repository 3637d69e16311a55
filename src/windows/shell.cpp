// The shell's "open".

#include "winsys.h"

#include <windows.h>
#include <shellapi.h>

namespace winsys {

bool shellOpen(const std::wstring &target, const std::wstring &parameters)
{
    // An empty parameters string becomes null, so no arguments are passed. The HINSTANCE result is
    // only a status code, read as an integer below.
    const HINSTANCE result = ShellExecuteW(nullptr, L"open", target.c_str(),
                                           parameters.empty() ? nullptr : parameters.c_str(), nullptr,
                                           SW_SHOWNORMAL);
    // Values above 32 mean success.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

} // namespace winsys
