#include "virtualstore.h"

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

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace kestrane::system {

namespace names = windowsnames;

namespace {

// A folder as the environment names it, or where the system keeps it when
// the variable is not set.
std::wstring folder(const wchar_t *variable, const KNOWNFOLDERID &known)
{
    if (std::optional<std::wstring> value = environmentValue(variable); value && !value->empty())
        return std::move(*value);
    return knownFolder(known).native();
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

// The final name of an existing file or folder. One on an administrative
// share of a drive ("\\?\UNC\localhost\C$\...") is given by its name on the
// drive, where that is the same file: then the share is this computer's.
std::optional<std::wstring> finalName(const std::wstring &name)
{
    const QueryHandle named(name);
    if (!named.isOpen())
        return std::nullopt;
    const std::optional<std::wstring> resolved = named.finalName();
    if (!resolved)
        return std::nullopt;
    if (const std::optional<std::wstring> onDrive = names::driveNameOfShare(*resolved)) {
        const QueryHandle local(*onDrive);
        if (local.isOpen() && local.isSameAs(named)) {
            if (std::optional<std::wstring> localName = local.finalName())
                return localName;
        }
    }
    return resolved;
}

// `extended`, a name from extendedPath, as the system resolves it: the
// final name of the file, or, for a file that does not exist, of the
// nearest folder above it that does, followed by the rest of the name as
// it is. `extended` itself where none of it can be resolved.
std::wstring resolvedName(const std::wstring &extended)
{
    // "\\?\C:" or "\\?\UNC\server\share": the root is resolved last.
    const std::size_t root = names::rootLength(extended);
    if (root == 0 || extended.ends_with(L'\\'))
        return extended;
    std::wstring head = extended;
    std::wstring tail;
    for (;;) {
        const bool atRoot = head.size() <= root;
        if (atRoot)
            head += L'\\';  // the root folder, not the volume
        if (std::optional<std::wstring> resolved = finalName(head)) {
            if (tail.empty())
                return *resolved;
            while (resolved->ends_with(L'\\'))
                resolved->pop_back();
            return *resolved + tail;
        }
        if (atRoot)
            return extended;
        const std::size_t cut = head.rfind(L'\\');
        tail.insert(0, head, cut);
        head.resize(cut);
    }
}

// The folders as the system resolves them: the environment may name them
// by short names, say.
VirtualizedFolders resolvedFolders()
{
    VirtualizedFolders folders = currentFolders();
    for (std::wstring *value : {&folders.programFiles, &folders.programFilesX86,
                                &folders.systemRoot, &folders.programData}) {
        // Only absolute names on a drive name a folder (see splitDriveName).
        const bool onDrive = names::isVerbatim(*value)
            || (names::startsWithDrive(*value) && names::isAbsoluteName(*value));
        std::wstring extended;
        if (onDrive && !extendedPath(*value, extended))
            *value = resolvedName(extended);
    }
    return folders;
}

// The copy of the file of that name, if there is one as a file.
std::optional<std::wstring> existingCopy(std::wstring_view named, const VirtualizedFolders &folders)
{
    std::optional<std::wstring> store = virtualStoreName(named, folders);
    if (!store)
        return std::nullopt;
    const DWORD attributes = attributesOf(*store);
    if (attributes == INVALID_FILE_ATTRIBUTES
        || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
        return std::nullopt;
    return store;
}

}  // namespace

FileName fileInUse(const FileName &named)
{
    // Made absolute, with "." and ".." taken out, as the file is opened.
    std::wstring extended;
    if (extendedPath(named.native(), extended))
        return named;
    // The copy is named as the user named the file: by a "\\?\" name only
    // for a "\\?\" name.
    const bool verbatim = names::isVerbatim(named.native());
    const auto asNamed = [verbatim](const std::wstring &name) {
        // The names that extendedPath makes of names without "\\?\", and
        // the system's final names, have no component that holds "/" or is
        // "." or "..", which are all the system would take out: without
        // the prefix they name the same file.
        return verbatim ? name : names::withoutVerbatimPrefix(name);
    };
    // Windows keeps the copy where the name that the game uses leads, and
    // the system resolves the file's other names to that one. The name as
    // it is still counts, as it always did.
    std::optional<std::wstring> store =
        existingCopy(asNamed(resolvedName(extended)), resolvedFolders());
    if (!store)
        store = existingCopy(asNamed(extended), currentFolders());
    return store ? FileName(*store) : named;
}

FileName virtualStoreCopyOf(const FileName &named)
{
    std::wstring extended;
    if (extendedPath(named.native(), extended))
        return {};
    std::optional<std::wstring> store =
        virtualStoreName(resolvedName(extended), resolvedFolders());
    if (!store)
        return {};
    return FileName(names::isVerbatim(named.native()) ? *store
                                                      : names::withoutVerbatimPrefix(*store));
}

bool refusedInProtectedFolder(const FileName &file, std::error_code error)
{
    if (error != std::error_code(ERROR_ACCESS_DENIED, std::system_category()))
        return false;
    std::wstring extended;
    if (extendedPath(file.native(), extended)
        || !(inVirtualizedFolder(resolvedName(extended), resolvedFolders())
             || inVirtualizedFolder(extended, currentFolders())))
        return false;
    // A read-only file is refused for that reason, wherever it lies.
    const DWORD attributes = ::GetFileAttributesW(extended.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
}

}  // namespace kestrane::system
