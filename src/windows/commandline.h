#pragma once

// Windows passes a program one command line, which the program splits itself
// (CommandLineToArgvW's rules). Joining arguments so that they split back unchanged is
// plain text work that runs, and is tested, on every platform.

#include <string>
#include <vector>

namespace winsys {

std::wstring joinCommandLine(const std::vector<std::wstring> &arguments);

} // namespace winsys
