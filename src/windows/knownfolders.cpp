// The user's folders, as the shell knows them.

#include "winsys.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace winsys {

std::wstring knownFolder(Folder folder)
{
    const KNOWNFOLDERID &id = folder == Folder::RoamingAppData ? FOLDERID_RoamingAppData
                              : folder == Folder::LocalAppData ? FOLDERID_LocalAppData
                                                               : FOLDERID_Documents;
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path)
        result = path;
    CoTaskMemFree(path); // also after a failure, as the documentation asks
    return result;
}

} // namespace winsys
