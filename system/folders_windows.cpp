#include "folders.h"

#include "rawfile.h"
#include "windowsfiles.h"
#include "windowsnames.h"

#include <windows.h>
// The known folders' ids are defined here, not taken from uuid.lib, which
// would bring every id Windows has into the program.
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <optional>
#include <string>
#include <string_view>

namespace kestrane::system {

namespace {

// Makes the one folder `extended` names; `made` tells whether it is new or
// was there already.
std::error_code makeFolder(const std::wstring &extended, bool &made)
{
    made = ::CreateDirectoryW(extended.c_str(), nullptr) != 0;
    if (made)
        return {};
    if (::GetLastError() != ERROR_ALREADY_EXISTS)
        return lastSystemError();
    const DWORD attributes = ::GetFileAttributesW(extended.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return lastSystemError();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::make_error_code(std::errc::not_a_directory);
    return {};
}

}  // namespace

std::error_code makeFolders(const FileName &folder)
{
    FileName name = folder;
    while (name.lastPart().empty() && name.parent() != name)
        name = name.parent();  // "a\b\" is the folder "a\b"
    std::wstring extended;
    if (const std::error_code error = extendedPath(name.native(), extended))
        return error;

    bool made = false;
    std::error_code error = makeFolder(extended, made);
    const FileName parent = name.parent();
    if (error == std::error_code(ERROR_PATH_NOT_FOUND, std::system_category()) && !parent.empty()
        && parent != name) {
        // A parent is missing: that one first, then this one.
        if ((error = makeFolders(parent)))
            return error;
        error = makeFolder(extended, made);
    }
    if (error || !made)
        return error;
    return syncFolder(parent);
}

std::error_code listFiles(const FileName &folder, std::vector<FileName> &names)
{
    names.clear();
    std::wstring pattern;
    if (const std::error_code error = extendedPath(folder.native(), pattern))
        return error;
    if (!pattern.ends_with(L'\\'))
        pattern += L'\\';
    pattern += L'*';

    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        // Only the root of an empty drive has not even "." to match.
        if (::GetLastError() == ERROR_FILE_NOT_FOUND)
            return {};
        return lastSystemError();
    }
    do {
        const std::wstring_view name = found.cFileName;
        // A link counts as the kind it was made as: a file link or a folder
        // link.
        if (name != L"." && name != L".." && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.emplace_back(FileName::String(name));
    } while (::FindNextFileW(search, &found));
    std::error_code error;
    if (::GetLastError() != ERROR_NO_MORE_FILES)
        error = lastSystemError();
    ::FindClose(search);
    return error;
}

std::error_code removeFile(const FileName &file)
{
    std::wstring extended;
    if (const std::error_code error = extendedPath(file.native(), extended))
        return error;
    if (!::DeleteFileW(extended.c_str()))
        return lastSystemError();
    return {};
}

std::error_code makePrivateFolder(const FileName &folder)
{
    // The folders under the user's profile are the user's own already.
    return makeFolders(folder);
}

FileName::String realFolder(const FileName &file)
{
    std::wstring extended;
    if (extendedPath(file.native(), extended))
        return file.parent().native();
    const std::wstring folder = FileName(extended).parent().native();
    // The folder itself, whatever links and junctions lead to it. Opened
    // for nothing but its name.
    const std::optional<std::wstring> real = QueryHandle(folder).finalName();
    // Only a name on a drive or a share is one the copies can be told by.
    if (!real || !windowsnames::isVerbatim(*real))
        return folder;
    return *real;
}

FileName localDataFolder()
{
    if (const std::optional<std::wstring> value = environmentValue(L"LOCALAPPDATA");
        value && FileName(*value).isAbsolute())
        return FileName(*value);
    return knownFolder(FOLDERID_LocalAppData);
}

}  // namespace kestrane::system
