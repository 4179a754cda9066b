#include "virtualstore.h"

#include "folders.h"
#include "rawfile.h"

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

constexpr std::wstring_view kVerbatim = L"\\\\?\\";

// A file or folder opened only to ask the system about it: no access to
// its contents, so that no other program's sharing stands in the way.
class Query {
public:
    explicit Query(const std::wstring &name)
        : m_handle(::CreateFileW(name.c_str(), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr))
    {
    }
    ~Query()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_handle);
    }
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

    // The name the system reaches it by in the end: "\\?\C:\..." with long
    // names, and the drives and junctions on the way resolved.
    std::optional<std::wstring> finalName() const
    {
        std::wstring name(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length = ::GetFinalPathNameByHandleW(
                m_handle, name.data(), static_cast<DWORD>(name.size()),
                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
            if (length == 0)
                return std::nullopt;
            if (length < name.size()) {
                name.resize(length);
                return name;
            }
            name.assign(length, L'\0');
        }
    }

    bool isSameAs(const Query &other) const
    {
        BY_HANDLE_FILE_INFORMATION mine{};
        BY_HANDLE_FILE_INFORMATION theirs{};
        return ::GetFileInformationByHandle(m_handle, &mine)
            && ::GetFileInformationByHandle(other.m_handle, &theirs)
            && mine.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber
            && mine.nFileIndexHigh == theirs.nFileIndexHigh
            && mine.nFileIndexLow == theirs.nFileIndexLow;
    }

private:
    HANDLE m_handle;
};

// The final name of an existing file or folder. One on an administrative
// share of a drive ("\\?\UNC\localhost\C$\...") is given by its name on the
// drive, where that is the same file: then the share is this computer's.
std::optional<std::wstring> finalName(const std::wstring &name)
{
    const Query named(name);
    if (!named.isOpen())
        return std::nullopt;
    const std::optional<std::wstring> resolved = named.finalName();
    if (!resolved)
        return std::nullopt;
    if (const std::optional<std::wstring> onDrive = driveNameOfShare(*resolved)) {
        const Query local(*onDrive);
        if (local.isOpen() && local.isSameAs(named)) {
            if (std::optional<std::wstring> localName = local.finalName())
                return localName;
        }
    }
    return resolved;
}

// How long the root of a name from extendedPath is: "\\?\C:" or
// "\\?\UNC\server\share". 0 for any other name.
std::size_t rootLength(std::wstring_view name)
{
    if (!name.starts_with(kVerbatim))
        return 0;
    const std::wstring_view body = name.substr(kVerbatim.size());
    if (body.size() >= 2 && body[1] == L':')
        return body.size() == 2 || body[2] == L'\\' ? kVerbatim.size() + 2 : 0;
    if (body.size() < 4 || ::CompareStringOrdinal(body.data(), 4, L"UNC\\", 4, TRUE) != CSTR_EQUAL)
        return 0;
    const std::size_t serverEnd = body.find(L'\\', 4);
    if (serverEnd == std::wstring_view::npos)
        return 0;
    return kVerbatim.size() + std::min(body.find(L'\\', serverEnd + 1), body.size());
}

// `extended`, a name from extendedPath, as the system resolves it: the
// final name of the file, or, for a file that does not exist, of the
// nearest folder above it that does, followed by the rest of the name as
// it is. `extended` itself where none of it can be resolved.
std::wstring resolvedName(const std::wstring &extended)
{
    const std::size_t root = rootLength(extended);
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
        // Only absolute names on a drive name a folder (see splitName).
        const bool onDrive = value->starts_with(kVerbatim)
            || (value->size() >= 3 && (*value)[1] == L':'
                && ((*value)[2] == L'\\' || (*value)[2] == L'/'));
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

// "C:\..." for "\\?\C:\...", "\\server\..." for "\\?\UNC\server\...": the
// same file for the names that extendedPath makes of names without "\\?\"
// and for the system's final names, whose components hold no "/" and are
// not "." or "..", which are all that the system would take out.
std::wstring withoutVerbatimPrefix(const std::wstring &name)
{
    if (name.size() > kVerbatim.size() + 4
        && ::CompareStringOrdinal(name.data() + kVerbatim.size(), 4, L"UNC\\", 4, TRUE)
            == CSTR_EQUAL)
        return L"\\\\" + name.substr(kVerbatim.size() + 4);
    if (name.starts_with(kVerbatim))
        return name.substr(kVerbatim.size());
    return name;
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
    const bool verbatim = named.native().starts_with(kVerbatim);
    const auto asNamed = [verbatim](const std::wstring &name) {
        return verbatim ? name : withoutVerbatimPrefix(name);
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
