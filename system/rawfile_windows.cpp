#include "rawfile.h"

#include "windowsfiles.h"
#include "windowsnames.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace kestrane::system {

namespace names = windowsnames;

namespace {

// One call moves at most this much; the files are small anyway.
constexpr std::size_t kChunk = 1u << 20;

std::error_code badName() { return {ERROR_BAD_PATHNAME, std::system_category()}; }

std::error_code splitRoot(std::wstring_view name, std::wstring &root, std::wstring_view &rest)
{
    switch (names::splitRoot(name, root, rest)) {
    case names::RootSplit::Split:
        return {};
    case names::RootSplit::NotAFile:
        return FileError::NotRegularFile;
    case names::RootSplit::BadName:
        break;
    }
    return badName();
}

std::error_code currentFolder(std::wstring &folder)
{
    return systemString(folder, [](wchar_t *buffer, DWORD size) {
        return ::GetCurrentDirectoryW(size, buffer);
    });
}

// The current folder of a drive, which "X:name" is relative to. Only the
// drive is passed, so there is no trailing dot or space to strip.
std::error_code driveFolder(wchar_t drive, std::wstring &folder)
{
    const wchar_t name[] = {drive, L':', L'\0'};
    return systemString(folder, [&](wchar_t *buffer, DWORD size) {
        return ::GetFullPathNameW(name, size, buffer, nullptr);
    });
}

// Repeats a read or write until all `size` bytes have moved, a chunk at a
// time: `call(done, wanted, moved)` moves at most `wanted` bytes of the rest
// and says how many it moved, as ReadFile and WriteFile do. A call that
// moves nothing, or finds the end of the file, ends it with `stalled`.
template <typename Call>
std::error_code transferAll(std::size_t size, FileError stalled, Call call)
{
    std::size_t done = 0;
    while (done < size) {
        const auto wanted = static_cast<DWORD>(std::min(size - done, kChunk));
        DWORD moved = 0;
        if (!call(done, wanted, moved)) {
            if (::GetLastError() == ERROR_HANDLE_EOF)
                return stalled;
            return lastSystemError();
        }
        if (moved == 0)
            return stalled;
        done += moved;
    }
    return {};
}

OVERLAPPED at(std::uint64_t offset)
{
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

// A file open on a handle of its own, closed with it.
class WindowsFile final : public OpenFile {
public:
    WindowsFile(HANDLE handle, std::uint64_t size) : m_handle(handle), m_size(size) {}
    // Whoever needs to know how the close went calls close() before.
    ~WindowsFile() override { close(); }
    WindowsFile(const WindowsFile &) = delete;
    WindowsFile &operator=(const WindowsFile &) = delete;

    std::uint64_t size() const override { return m_size; }

    std::error_code currentSize(std::uint64_t &size) const override
    {
        LARGE_INTEGER now{};
        if (!::GetFileSizeEx(m_handle, &now))
            return lastSystemError();
        size = static_cast<std::uint64_t>(now.QuadPart);
        return {};
    }

    // The name is opened anew, for its attributes only and sharing
    // everything, so that it gets in no one's way; a file is the same one
    // when its volume and its ID on that volume are.
    bool isNamed(const FileName &fileName) const override
    {
        BY_HANDLE_FILE_INFORMATION mine{};
        if (!::GetFileInformationByHandle(m_handle, &mine) || mine.nNumberOfLinks == 0)
            return false;
        std::wstring name;
        if (extendedPath(fileName.native(), name))
            return false;
        const QueryHandle named(name, FILE_READ_ATTRIBUTES);
        return named.isOpen() && named.isFile(mine);
    }

    std::error_code readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override
    {
        return transferAll(buffer.size(), FileError::UnexpectedEnd,
                           [&](std::size_t done, DWORD wanted, DWORD &moved) {
                               OVERLAPPED position = at(offset + done);
                               return ::ReadFile(m_handle, buffer.data() + done, wanted, &moved,
                                                 &position);
                           });
    }

    std::error_code writeAt(std::uint64_t offset, std::span<const std::uint8_t> buffer) override
    {
        return transferAll(buffer.size(), FileError::ShortWrite,
                           [&](std::size_t done, DWORD wanted, DWORD &moved) {
                               OVERLAPPED position = at(offset + done);
                               return ::WriteFile(m_handle, buffer.data() + done, wanted, &moved,
                                                  &position);
                           });
    }

    std::error_code sync() override
    {
        if (!::FlushFileBuffers(m_handle))
            return lastSystemError();
        return {};
    }

    std::error_code close() override
    {
        std::error_code error;
        if (m_handle != INVALID_HANDLE_VALUE && !::CloseHandle(m_handle))
            error = lastSystemError();
        m_handle = INVALID_HANDLE_VALUE;
        return error;
    }

private:
    HANDLE m_handle;
    std::uint64_t m_size;
};

std::error_code openHandle(const FileName &fileName, OpenMode mode, HANDLE &handle,
                           std::uint64_t &size)
{
    std::wstring name;
    if (const std::error_code error = extendedPath(fileName.native(), name))
        return error;

    if (mode == OpenMode::CreateNew) {
        handle = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (::GetLastError() == ERROR_FILE_EXISTS)
                return std::make_error_code(std::errc::file_exists);
            return lastSystemError();
        }
        size = 0;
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
    if (mode == OpenMode::ReadWrite && (attributes & FILE_ATTRIBUTE_READONLY))
        return {ERROR_ACCESS_DENIED, std::system_category()};

    // The game may hold its save open while the editor works on it. Without
    // delete sharing, no one can delete the file or rename another over it
    // while the editor holds it: Windows refuses them.
    const DWORD access = mode == OpenMode::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    handle = ::CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return lastSystemError();
    std::error_code error;
    LARGE_INTEGER length{};
    if (::GetFileType(handle) != FILE_TYPE_DISK)
        error = FileError::NotRegularFile;
    else if (!::GetFileSizeEx(handle, &length))
        error = lastSystemError();
    if (error) {
        ::CloseHandle(handle);
        return error;
    }
    size = static_cast<std::uint64_t>(length.QuadPart);
    return {};
}

}  // namespace

std::error_code extendedPath(const std::wstring &name, std::wstring &extended)
{
    if (name.find(L'\0') != std::wstring::npos)
        return FileError::NulInName;
    if (name.empty())
        return {ERROR_PATH_NOT_FOUND, std::system_category()};

    std::wstring root;
    std::wstring_view rest;
    if (names::isVerbatim(name)) {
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
    } else if (names::startsWithDrive(slashed) && slashed.size() > 2 && slashed[2] == L'\\') {
        absolute = std::move(slashed);
    } else if (names::startsWithDrive(slashed)) {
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
        extended = names::joinComponents(std::move(root), slashed);
        return {};
    } else {
        if (const std::error_code error = currentFolder(base))
            return error;
        absolute = base + L'\\' + slashed;
    }
    if (const std::error_code error = splitRoot(absolute, root, rest))
        return error;
    extended = names::joinComponents(std::move(root), rest);
    return {};
}

std::unique_ptr<OpenFile> openFile(const FileName &fileName, OpenMode mode,
                                   const FileWrapper &wrap, std::error_code &error)
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::uint64_t size = 0;
    error = openHandle(fileName, mode, handle, size);
    if (error)
        return nullptr;
    std::unique_ptr<OpenFile> file = std::make_unique<WindowsFile>(handle, size);
    return wrap ? wrap(fileName, std::move(file)) : std::move(file);
}

// Windows keeps a new file's name once the file itself is flushed.
std::error_code syncFolder(const FileName &) { return {}; }

}  // namespace kestrane::system
