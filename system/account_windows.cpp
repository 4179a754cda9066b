#include "account.h"

#include "utf.h"
#include "windowsfiles.h"

#include <windows.h>
// The known folders' ids are defined here, not taken from uuid.lib, which
// would bring every id Windows has into the program.
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <lmcons.h>

namespace kestrane::system {

FileName homeFolder()
{
    if (const std::optional<std::wstring> profile = environmentValue(L"USERPROFILE");
        profile && FileName(*profile).isAbsolute())
        return FileName(*profile);
    return knownFolder(FOLDERID_Profile);
}

std::string accountName()
{
    wchar_t name[UNLEN + 1];
    DWORD size = UNLEN + 1;
    if (!::GetUserNameW(name, &size) || size == 0)
        return {};
    return toUtf8(std::wstring_view(name, size - 1));  // without its NUL
}

}  // namespace kestrane::system
