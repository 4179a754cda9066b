#include "virtualstore.h"

#include "folders.h"
#include "rawfile.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace kestrane::system {

namespace {

// A folder as the environment names it, or where the system keeps it when
// the variable is not set.
std::wstring folder(const wchar_t *variable, const KNOWNFOLDERID &known)
{
    std::wstring value(::GetEnvironmentVariableW(variable, nullptr, 0), L'\0');
    if (!value.empty()) {
        value.resize(::GetEnvironmentVariableW(variable, value.data(),
                                               static_cast<DWORD>(value.size())));
        if (!value.empty())
            return value;
    }
    PWSTR path = nullptr;
    if (SUCCEEDED(::SHGetKnownFolderPath(known, 0, nullptr, &path)))
        value = path;
    ::CoTaskMemFree(path);
    return value;
}

VirtualizedFolders currentFolders()
{
    return {.programFiles = folder(L"ProgramFiles", FOLDERID_ProgramFiles),
            .programFilesX86 = folder(L"ProgramFiles(x86)", FOLDERID_ProgramFilesX86),
            .systemRoot = folder(L"SystemRoot", FOLDERID_Windows),
            .programData = folder(L"ProgramData", FOLDERID_ProgramData),
            .localAppData = localDataFolder().native()};
}

DWORD attributesOf(const std::wstring &name)
{
    std::wstring extended;
    if (extendedPath(name, extended))
        return INVALID_FILE_ATTRIBUTES;
    return ::GetFileAttributesW(extended.c_str());
}

}  // namespace

std::filesystem::path fileInUse(const std::filesystem::path &named)
{
    // Made absolute, with "." and ".." taken out, as the file is opened.
    std::wstring extended;
    if (extendedPath(named.native(), extended))
        return named;
    const std::optional<std::wstring> store = virtualStoreName(extended, currentFolders());
    if (!store)
        return named;
    const DWORD attributes = attributesOf(*store);
    if (attributes == INVALID_FILE_ATTRIBUTES
        || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
        return named;
    return *store;
}

bool refusedInProtectedFolder(const std::filesystem::path &file, std::error_code error)
{
    if (error != std::error_code(ERROR_ACCESS_DENIED, std::system_category()))
        return false;
    std::wstring extended;
    if (extendedPath(file.native(), extended) || !inVirtualizedFolder(extended, currentFolders()))
        return false;
    // A read-only file is refused for that reason, wherever it lies.
    const DWORD attributes = ::GetFileAttributesW(extended.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
}

}  // namespace kestrane::system
