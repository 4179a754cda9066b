#include "rawfile.h"

#include "names.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace kestrane::system {

namespace {

OVERLAPPED at(std::uint64_t offset)
{
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

// One call moves at most this much; the files are small anyway.
constexpr std::size_t kChunk = 1u << 20;

constexpr std::wstring_view kVerbatim = L"\\\\?\\";

bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool hasDrive(std::wstring_view name)
{
    return name.size() >= 2 && isDriveLetter(name[0]) && name[1] == L':';
}

bool startsWithNoCase(std::wstring_view text, std::wstring_view prefix)
{
    return text.size() >= prefix.size()
        && sameNameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::error_code badName() { return {ERROR_BAD_PATHNAME, std::system_category()}; }

// The root of an absolute name written with backslashes, as "\\?\X:" or
// "\\?\UNC\server\share", and the rest of the name after it. Only files
// on a drive or a share have a root here: device and pipe names do not.
std::error_code splitRoot(std::wstring_view name, std::wstring &root, std::wstring_view &rest)
{
    std::wstring_view body = name;
    const bool verbatim = name.starts_with(kVerbatim);
    if (verbatim)
        body.remove_prefix(kVerbatim.size());
    else if (name.starts_with(L"\\\\.\\") || name.starts_with(L"\\??\\") || name == L"\\\\."
             || name == L"\\\\?")
        return FileError::NotRegularFile;

    // "X:" alone names the volume itself, not a file on it.
    if (hasDrive(body) && body.size() == 2 && verbatim)
        return FileError::NotRegularFile;
    if (hasDrive(body) && (body.size() == 2 || body[2] == L'\\')) {
        root = std::wstring(kVerbatim) + std::wstring(body.substr(0, 2));
        rest = body.substr(2);
        return {};
    }
    std::wstring_view unc;
    if (verbatim) {
        if (!startsWithNoCase(body, L"UNC\\"))
            return FileError::NotRegularFile;  // \\?\GLOBALROOT, \\?\Volume{...}, ...
        unc = body.substr(4);
    } else if (body.starts_with(L"\\\\")) {
        unc = body.substr(2);
    } else {
        return badName();
    }
    const std::size_t serverEnd = unc.find(L'\\');
    if (serverEnd == 0 || serverEnd == std::wstring_view::npos)
        return badName();
    const std::size_t shareEnd = std::min(unc.find(L'\\', serverEnd + 1), unc.size());
    if (shareEnd == serverEnd + 1)
        return badName();
    root = std::wstring(kVerbatim) + L"UNC\\" + std::wstring(unc.substr(0, shareEnd));
    rest = unc.substr(shareEnd);
    return {};
}

// The root followed by the components of the rest, with "." and ".."
// taken out and empty components dropped. Every other component stays as
// it is, trailing dots and spaces included.
std::wstring joinComponents(std::wstring root, std::wstring_view rest)
{
    std::vector<std::wstring_view> components;
    std::size_t start = 0;
    while (start <= rest.size()) {
        const std::size_t end = std::min(rest.find(L'\\', start), rest.size());
        const std::wstring_view component = rest.substr(start, end - start);
        if (component == L"..") {
            if (!components.empty())
                components.pop_back();
        } else if (!component.empty() && component != L".") {
            components.push_back(component);
        }
        start = end + 1;
    }
    std::wstring joined = std::move(root);
    for (const std::wstring_view component : components) {
        joined += L'\\';
        joined += component;
    }
    if (components.empty())
        joined += L'\\';
    return joined;
}

// Asks a sizing call for a string until the buffer is big enough.
template <typename Call>
std::error_code systemString(std::wstring &text, Call call)
{
    text.assign(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = call(static_cast<DWORD>(text.size()), text.data());
        if (length == 0)
            return lastSystemError();
        if (length < text.size()) {
            text.resize(length);
            return {};
        }
        text.assign(length, L'\0');
    }
}

std::error_code currentFolder(std::wstring &folder)
{
    return systemString(folder, [](DWORD size, wchar_t *buffer) {
        return ::GetCurrentDirectoryW(size, buffer);
    });
}

// The current folder of a drive, which "X:name" is relative to. Only the
// drive is passed, so there is no trailing dot or space to strip.
std::error_code driveFolder(wchar_t drive, std::wstring &folder)
{
    const wchar_t name[] = {drive, L':', L'\0'};
    return systemString(folder, [&](DWORD size, wchar_t *buffer) {
        return ::GetFullPathNameW(name, size, buffer, nullptr);
    });
}

}  // namespace

std::error_code lastSystemError()
{
    return {static_cast<int>(::GetLastError()), std::system_category()};
}

std::error_code extendedPath(const std::wstring &name, std::wstring &extended)
{
    if (hasNul(name))
        return FileError::NulInName;
    if (name.empty())
        return {ERROR_PATH_NOT_FOUND, std::system_category()};

    std::wstring root;
    std::wstring_view rest;
    if (name.starts_with(kVerbatim)) {
        // Taken as it is, but only on a drive or a share.
        if (const std::error_code error = splitRoot(name, root, rest))
            return error;
        extended = name;
        return {};
    }

    std::wstring slashed = name;
    std::replace(slashed.begin(), slashed.end(), L'/', L'\\');
    if (slashed.starts_with(L"\\??\\"))
        return FileError::NotRegularFile;  // the system's own object names
    std::wstring absolute;
    std::wstring base;
    if (slashed.starts_with(L"\\\\")) {
        absolute = std::move(slashed);  // a share, or a device that splitRoot turns away
    } else if (hasDrive(slashed) && slashed.size() > 2 && slashed[2] == L'\\') {
        absolute = std::move(slashed);
    } else if (hasDrive(slashed)) {
        if (const std::error_code error = driveFolder(slashed[0], base))
            return error;
        absolute = base + L'\\' + slashed.substr(2);
    } else if (slashed.starts_with(L'\\')) {
        // From the root of the current folder's drive or share.
        if (const std::error_code error = currentFolder(base))
            return error;
        std::wstring_view ignored;
        if (const std::error_code error = splitRoot(base, root, ignored))
            return error;
        extended = joinComponents(std::move(root), slashed);
        return {};
    } else {
        if (const std::error_code error = currentFolder(base))
            return error;
        absolute = base + L'\\' + slashed;
    }
    if (const std::error_code error = splitRoot(absolute, root, rest))
        return error;
    extended = joinComponents(std::move(root), rest);
    return {};
}

// Whoever needs to know how the close went called close() before.
RawFile::~RawFile() { close(); }

std::error_code RawFile::close()
{
    std::error_code error;
    if (m_handle && !::CloseHandle(m_handle))
        error = lastSystemError();
    m_handle = nullptr;
    m_size = 0;
    return error;
}

std::error_code RawFile::open(const std::filesystem::path &fileName, Mode mode)
{
    close();
    std::wstring name;
    if (const std::error_code error = extendedPath(fileName.native(), name))
        return error;

    if (mode == Mode::CreateNew) {
        HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (::GetLastError() == ERROR_FILE_EXISTS)
                return std::make_error_code(std::errc::file_exists);
            return lastSystemError();
        }
        m_handle = handle;
        return {};
    }

    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return lastSystemError();
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return FileError::NotRegularFile;
    // CreateFileW refuses to write a read-only file, except to a process
    // that may ignore the attribute (Wine run as root, say): it is the
    // user's own wish, so it holds for the editor in any case.
    if (mode == Mode::ReadWrite && (attributes & FILE_ATTRIBUTE_READONLY))
        return {ERROR_ACCESS_DENIED, std::system_category()};

    // The game may hold its save open while the editor works on it. Without
    // delete sharing, no one can delete the file or rename another over it
    // while the editor holds it: Windows refuses them.
    const DWORD access = mode == Mode::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    HANDLE handle = ::CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return lastSystemError();
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        return FileError::NotRegularFile;
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle, &size)) {
        const std::error_code error = lastSystemError();
        ::CloseHandle(handle);
        return error;
    }
    m_handle = handle;
    m_size = static_cast<std::uint64_t>(size.QuadPart);
    return {};
}

std::error_code RawFile::currentSize(std::uint64_t &size) const
{
    LARGE_INTEGER now{};
    if (!::GetFileSizeEx(m_handle, &now))
        return lastSystemError();
    size = static_cast<std::uint64_t>(now.QuadPart);
    return {};
}

// The name is opened anew, for its attributes only and sharing everything,
// so that it gets in no one's way; a file is the same one when its volume
// and its ID on that volume are.
bool RawFile::isNamed(const std::filesystem::path &fileName) const
{
    BY_HANDLE_FILE_INFORMATION mine{};
    if (!::GetFileInformationByHandle(m_handle, &mine) || mine.nNumberOfLinks == 0)
        return false;
    std::wstring name;
    if (extendedPath(fileName.native(), name))
        return false;
    HANDLE other = ::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (other == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION named{};
    const bool known = ::GetFileInformationByHandle(other, &named);
    ::CloseHandle(other);
    return known && named.dwVolumeSerialNumber == mine.dwVolumeSerialNumber
        && named.nFileIndexHigh == mine.nFileIndexHigh
        && named.nFileIndexLow == mine.nFileIndexLow;
}

std::error_code RawFile::readAt(std::uint64_t offset, std::span<std::uint8_t> buffer)
{
    std::size_t done = 0;
    while (done < buffer.size()) {
        OVERLAPPED position = at(offset + done);
        const auto wanted = static_cast<DWORD>(std::min(buffer.size() - done, kChunk));
        DWORD n = 0;
        if (!::ReadFile(m_handle, buffer.data() + done, wanted, &n, &position)) {
            if (::GetLastError() == ERROR_HANDLE_EOF)
                return FileError::UnexpectedEnd;
            return lastSystemError();
        }
        if (n == 0)
            return FileError::UnexpectedEnd;
        done += n;
    }
    return {};
}

std::error_code RawFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> buffer)
{
    std::size_t done = 0;
    while (done < buffer.size()) {
        OVERLAPPED position = at(offset + done);
        const auto wanted = static_cast<DWORD>(std::min(buffer.size() - done, kChunk));
        DWORD n = 0;
        if (!::WriteFile(m_handle, buffer.data() + done, wanted, &n, &position))
            return lastSystemError();
        if (n == 0)
            return FileError::ShortWrite;
        done += n;
    }
    return {};
}

std::error_code RawFile::sync()
{
    if (!::FlushFileBuffers(m_handle))
        return lastSystemError();
    return {};
}

// Windows keeps a new file's name once the file itself is flushed.
std::error_code syncFolder(const std::filesystem::path &) { return {}; }

}  // namespace kestrane::system
