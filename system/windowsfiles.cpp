/*
 * Opens existing files and folders only to ask the system about them, and reads environment
 * variables and known folders. A QueryHandle holds its handle from construction and closes it when
 * destroyed; finalName and isSameAs work through that open handle. String results come through
 * systemString's grow-and-retry loop.
 */
#include "windowsfiles.h"

#include <shlobj.h>

namespace kestrane::system {

// OPEN_EXISTING never creates anything, and FILE_FLAG_BACKUP_SEMANTICS lets folders open as well
// as files. A name that cannot be opened leaves INVALID_HANDLE_VALUE, which isOpen reports.
QueryHandle::QueryHandle(const std::wstring &name, DWORD access)
    : m_handle(::CreateFileW(name.c_str(), access,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr))
{
}

QueryHandle::~QueryHandle()
{
    if (isOpen())
        ::CloseHandle(m_handle);
}

std::optional<std::wstring> QueryHandle::finalName() const
{
    std::wstring name;
    if (systemString(name, [this](wchar_t *buffer, DWORD size) {
            return ::GetFinalPathNameByHandleW(m_handle, buffer, size,
                                               FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        }))
        return std::nullopt;
    return name;
}

bool QueryHandle::isFile(const BY_HANDLE_FILE_INFORMATION &file) const
{
    BY_HANDLE_FILE_INFORMATION mine{};
    // One file is the same volume serial number and the same 64-bit index, kept in its high and
    // low halves.
    return ::GetFileInformationByHandle(m_handle, &mine)
        && mine.dwVolumeSerialNumber == file.dwVolumeSerialNumber
        && mine.nFileIndexHigh == file.nFileIndexHigh && mine.nFileIndexLow == file.nFileIndexLow;
}

bool QueryHandle::isSameAs(const QueryHandle &other) const
{
    BY_HANDLE_FILE_INFORMATION theirs{};
    return ::GetFileInformationByHandle(other.m_handle, &theirs) && isFile(theirs);
}

std::optional<std::wstring> environmentValue(const wchar_t *name)
{
    std::wstring value;
    ::SetLastError(ERROR_SUCCESS);  // an empty value leaves it so
    const std::error_code error = systemString(value, [name](wchar_t *buffer, DWORD size) {
        return ::GetEnvironmentVariableW(name, buffer, size);
    });
    // Only an unset variable gives none; an empty value comes back as an empty string.
    if (error == std::error_code(ERROR_ENVVAR_NOT_FOUND, std::system_category()))
        return std::nullopt;
    return value;
}

FileName knownFolder(const GUID &id)
{
    PWSTR path = nullptr;
    FileName folder;
    // The call can leave an allocation in `path` even when it fails, so it is freed on both paths;
    // freeing nullptr does nothing.
    if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &path)))
        folder = FileName(path);
    ::CoTaskMemFree(path);
    return folder;
}

}  // namespace kestrane::system
